#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class AnimationLoader;

// The picture of one list row. Pictures are shared through the
// application's picture cache (AnimationLoader::shared()) under a key: the
// first row that needs a key fetches it, every later row shows the same
// pixels at once when they are there, or when they arrive within WaitMs.
// The fallback picture shows when the row has no picture address; while the
// picture loads, and when the fetch fails, is refused or the wait runs out,
// the box stays empty.
class RowPhoto : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the rows")
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QUrl fallback READ fallback NOTIFY changed)
    Q_PROPERTY(bool showFallback READ showFallback NOTIFY changed)
public:
    static constexpr int WaitMs = 30 * 1000;

    explicit RowPhoto(QObject *parent = nullptr);

    // Shows the picture at url, shared under key.
    void show(const QString &key, const QString &url);
    // Shows only the fallback picture.
    void showDefault(const QUrl &fallback);

    QString key() const { return m_key; }
    bool ready() const { return m_ready; }
    bool waiting() const { return m_waiting; }
    QUrl fallback() const { return m_fallback; }
    bool showFallback() const { return !m_fallback.isEmpty(); }

    // The loader rows share; tests may put their own.
    static AnimationLoader *loader();
    static void setLoader(AnimationLoader *loader);

signals:
    void changed();

private:
    void onLoaded(const QString &key);
    void onFailed(const QString &key);
    void connectLoader();

    QString m_key;
    bool m_ready = false;
    bool m_waiting = false;
    bool m_deadline = false; // a later row waits at most WaitMs
    QUrl m_fallback;
    QElapsedTimer m_since;
    QTimer m_giveUp;
    AnimationLoader *m_connected = nullptr;
};

} // namespace zavri
