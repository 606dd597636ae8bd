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
    Q_PROPERTY(bool filled READ filled NOTIFY filledChanged)
    Q_PROPERTY(int viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewHeightChanged)
    Q_PROPERTY(qreal viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewWidthChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(int rowGap READ rowGap CONSTANT)
    Q_PROPERTY(QString rowBackground READ rowBackground CONSTANT)
    Q_PROPERTY(bool roomStyle READ roomStyle CONSTANT)
public:
    // At this many message rows (chat lines and system messages) the oldest go.
    static constexpr int MessageLimit = 50;
    // Above this many notice groups the oldest three go.
    static constexpr int NoticeGroupLimit = 7;
    // Width the view keeps free beside the rows for its scroll bar.
    static constexpr int ScrollMargin = 12;
    static constexpr int PhotoWaitMs = 30 * 1000;     // later rows wait 30 ticks of 1 s
    static constexpr int AnimationWaitMs = 20 * 1000; // later panels wait 20 ticks of 1 s

    ~TranscriptBase() override;

    TranscriptRows *rows() { return &m_rows; }
    const TranscriptRows *rows() const { return &m_rows; }

    // --- counts and flags (read by tests and the view) ---
    int messageCount = 0;     // message rows shown
    int noticeGroupCount = 0; // notice groups shown
    int rowWidth = 0;         // width the rows were last laid out for
    int fontSize = 14;        // text size of new message and system rows
    // "1": coloured system rows and entry tags; anything else: grey ones.
    QString colorStyle = QStringLiteral("1");
    bool followLatest = true;   // new rows are brought into view
    bool followPending = false; // a scroll to the newest row is on its way
    bool touchLocked = false;   // a touch holds the list where it is
    bool trimming = false;      // a trim is running

    // The rows have filled the area (it stays so until cleared): the list
    // then takes the whole height and scrolls.
    bool filled() const { return m_filled; }
    int viewHeight() const { return m_viewHeight; }
    void setViewHeight(int h);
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
    Q_INVOKABLE void addSystemMessage(const QString &text);
    // Brings the newest row into view after a short delay, when the rows fill
    // the area, new rows are followed and no touch holds the list; requests
    // within the delay fold into one.
    Q_INVOKABLE void requestFollow();
    // Brings the newest row into view after a short delay, unconditionally.
    Q_INVOKABLE void scrollToEndLater();
    // The view's size changed: lays the rows out anew and, when they fill
    // the area, brings the newest into view.
    Q_INVOKABLE void applySize();
    // A press on the list holds it until the release; a touch scroll holds
    // it until shortly after its end.
    Q_INVOKABLE void touchPressed();
    Q_INVOKABLE void touchReleased();
    Q_INVOKABLE void touchScrollStarted();
    // End of a touch scroll: the view's top position within the content,
    // the view's height and the content's height.
    // New rows are followed again when it ended within 5 of the end.
    Q_INVOKABLE void touchScrollEnded(qreal position, qreal viewHeight, qreal contentHeight);
    // Text size of later rows; ignored while the view has no width.
    Q_INVOKABLE void setFontSize(int size);
    // "1" gives the coloured style, anything else the grey one.
    Q_INVOKABLE void setColorStyle(const QString &style);
    // Removes the oldest rows when a limit is passed.
    void trimToLimit();
    // Empties the rows and the counters, and follows new rows again; the
    // room transcript also forgets the lines kept for the repetition test.
    virtual void clear();

    // A tap on a sender, addressee or notice name in a row.
    Q_INVOKABLE void nameClicked(const QString &uid, const QString &name, const QString &sex);

signals:
    void filledChanged();
    void viewHeightChanged();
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
    void follow();
    void preparePicture(Picture &picture, const QString &key, const QString &url, int waitMs);
    void onLoaded(const QString &key);
    void onFailed(const QString &key);
    void setFilled(bool on);

    // What holds the list: a press (released by touchReleased) or a touch
    // scroll (released shortly after its end).
    enum class Touch { None, Press, Scroll };
    Touch m_touch = Touch::None;

    Scheduler *m_scheduler;
    AnimationLoader *m_loader = nullptr;
    std::function<QString()> m_ownUid;
    QString m_contentBase;
    bool m_filled = false;
    int m_pendingTrims = 0; // trims due on the next frame
    int m_viewHeight = 0;
    qreal m_viewWidth = 0;
    qreal m_contentHeight = 0;
};

} // namespace zavri::transcript
