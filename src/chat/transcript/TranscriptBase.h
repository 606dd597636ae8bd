#pragma once

#include "TranscriptRows.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {
class AnimationLoader;
}

namespace zavri::transcript {

class Scheduler;

// What the room and the private transcript share: the row list, the counts
// and limits, trimming, the follow flag and touch lock that decide when the
// view is brought to its newest row, system messages, and the sender photos
// and animation panels that rows wait for.
//
// The transcript view (TranscriptView.qml) shows rows() in a ListView and
// reports its sizes and the user's touches here; everything it does on its
// own is layout.
class TranscriptBase : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TranscriptBase)
    QML_UNCREATABLE("made by the room and private transcripts")
    Q_PROPERTY(zavri::transcript::TranscriptRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool scrollMax READ scrollMax NOTIFY scrollMaxChanged)
    Q_PROPERTY(int mainH READ mainH WRITE setMainH NOTIFY mainHChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewWidthChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(int rowGap READ rowGap CONSTANT)
    Q_PROPERTY(QString rowBackground READ rowBackground CONSTANT)
    Q_PROPERTY(bool roomStyle READ roomStyle CONSTANT)
public:
    static constexpr int MAX_NUMBER = 50;
    static constexpr int MAX_NUMBER_INOUT = 7;
    static constexpr int SCROLL_W = 12;
    static constexpr int PhotoWaitMs = 30 * 1000;     // later rows wait 30 ticks of 1 s
    static constexpr int AnimationWaitMs = 20 * 1000; // later panels wait 20 ticks of 1 s

    ~TranscriptBase() override;

    TranscriptRows *rows() { return &m_rows; }
    const TranscriptRows *rows() const { return &m_rows; }

    // --- counts and flags (read by tests and the view) ---
    int NUMBER = 0;
    int NUMBER_INOUT = 0;
    int W = 0;
    int SYSTEM_FONT_SIZE = 14;
    QString SYSTEM_STYLE = QStringLiteral("1");
    bool SCROLL_B = true;
    bool UPDATE_RUN = false;
    bool CHECK_LOCK_RUN = false;
    QString CHECK_LOCK_TYPE;
    bool CHECK_MAX_NUMBER_RUN = false;

    bool scrollMax() const { return m_scrollMax; }
    int mainH() const { return m_mainH; }
    void setMainH(int h);
    qreal viewWidth() const { return m_viewWidth; }
    void setViewWidth(qreal w);
    qreal contentHeight() const { return m_contentHeight; }
    void setContentHeight(qreal h);
    virtual int rowGap() const = 0;
    virtual QString rowBackground() const = 0;
    virtual bool roomStyle() const = 0;

    // Who is signed in; the own-row test compares a line's sender with it.
    // Defaults to the signed-in user of the application registry.
    void setOwnUid(std::function<QString()> ownUid) { m_ownUid = std::move(ownUid); }
    QString ownUid() const;

    void setScheduler(Scheduler *scheduler) { m_scheduler = scheduler; }
    Scheduler *scheduler() const { return m_scheduler; }
    void setLoader(AnimationLoader *loader);
    AnimationLoader *loader() const { return m_loader; }
    // Base of the animation files ("<content host>/mood" by default, from the settings).
    void setContentBase(const QString &base) { m_contentBase = base; }
    QString contentBase() const;
    // Interval of the deferred interface work (50 ms).
    int delayTime() const;

    // --- operations ---
    Q_INVOKABLE void ALERT(const QString &text);
    Q_INVOKABLE void UPDATE();
    Q_INVOKABLE void UPDATE_END();
    Q_INVOKABLE void RESIZE();
    Q_INVOKABLE void CHECK_LOCK_DOWN();
    Q_INVOKABLE void CHECK_LOCK_UP();
    Q_INVOKABLE void CHECK_LOCK_START();
    // End of a touch scroll: the view's top position within the content,
    // the view's height and the content's height.
    Q_INVOKABLE void CHECK_LOCK(qreal position, qreal viewHeight, qreal contentHeight);
    Q_INVOKABLE void SET_FONT_SIZE(int size);
    Q_INVOKABLE void SET_STYLE(const QString &style);
    void CHECK_MAX_NUMBER();
    // Empties the rows and the counters; the room transcript also forgets
    // the lines kept for the repetition test.
    virtual void clear();

    // A tap on a sender, addressee or notice name in a row.
    Q_INVOKABLE void nameClicked(const QString &uid, const QString &name, const QString &sex);

signals:
    void scrollMaxChanged();
    void mainHChanged();
    void viewWidthChanged();
    void contentHeightChanged();
    // Bring the newest row into view now.
    void scrollToEnd();
    // A member's name was tapped in a row that reacts to taps.
    void memberTapped(const QString &uid, const QString &name, const QString &sex);

protected:
    explicit TranscriptBase(QObject *parent = nullptr);

    virtual void trim() = 0;
    virtual bool tapsEnabled() const = 0;
    // Deferred trim after a row was added (next frame, plus extraMs).
    void scheduleTrim(int extraMs = 0);
    void trimFollowUp();

    // Sets up the sender photo of a row, sharing pictures by key.
    void preparePhoto(Row &row, const QString &key, const QString &url);
    // Sets up an animation panel of a row for an emoticon or gift code.
    void prepareAnimation(Picture &picture, const QString &code);

    // Message rows use the transcript's width less the scroll margin.
    void updateW();

    TranscriptRows m_rows;

private:
    bool heightCheck();
    void UPDATE1();
    void preparePicture(Picture &picture, const QString &key, const QString &url, int waitMs);
    void onLoaded(const QString &key);
    void onFailed(const QString &key);
    void setScrollMax(bool on);

    Scheduler *m_scheduler;
    AnimationLoader *m_loader = nullptr;
    std::function<QString()> m_ownUid;
    QString m_contentBase;
    bool m_scrollMax = false;
    int m_mainH = 0;
    qreal m_viewWidth = 0;
    qreal m_contentHeight = 0;
};

} // namespace zavri::transcript
