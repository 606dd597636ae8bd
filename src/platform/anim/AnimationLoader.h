#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace zavri {

// The frames of one decoded picture file. A still picture has one frame and
// no delay. Frames are implicitly shared images: every player that shows the
// file reads the same pixels and keeps its own position in the sequence.
struct DecodedAnimation {
    QList<QImage> frames;
    QList<int> delaysMs;   // one per frame; 0 for a still picture
    int loopCount = -1;    // as the file says; -1 loops forever
    QByteArray format;     // the image format that decoded it ("gif", "png", ...)

    bool animated() const { return frames.size() > 1; }
    QSize size() const { return frames.isEmpty() ? QSize() : frames.first().size(); }
};
using AnimationPtr = QSharedPointer<const DecodedAnimation>;

// Fetches picture and animation files over HTTP and keeps them decoded, one
// entry per key, for the whole run. Used for the emoticon and gift animations
// and for member photos.
//
// Only http and https addresses are fetched, at most maxBytes per file, and
// only passive image formats are decoded (the file is data, never code).
// There is at most one fetch per key at a time; a fetch that fails or gives
// nothing decodable drops the key, so a later request fetches again.
class AnimationLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxBytes = 2 * 1024 * 1024;
    // Guards against decompression bombs: frames and total pixel memory.
    static constexpr int MaxFrames = 300;
    static constexpr qint64 MaxDecodedBytes = 64ll * 1024 * 1024;

    enum class State { None, Loading, Loaded };

    explicit AnimationLoader(QObject *parent = nullptr);
    ~AnimationLoader() override;

    // The loader the application shares (created on first use).
    static AnimationLoader *shared();

    // Starts fetching url for key unless key is loading or loaded already.
    // Returns false (and emits nothing) when the address is refused.
    bool request(const QString &key, const QUrl &url);

    State state(const QString &key) const;
    // The decoded file, or null while it is not loaded.
    AnimationPtr animation(const QString &key) const;
    // Number of fetches started since construction (for diagnostics and tests).
    int fetchCount() const { return m_fetches; }

    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    // A fetch with no progress for this long fails (default 30 s).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Only http and https, with a host.
    static bool isAllowedUrl(const QUrl &url);
    // Decodes bytes as one of the passive image formats; null when it is none
    // of them or is broken or too large.
    static AnimationPtr decode(const QByteArray &bytes);
    // The formats decode() accepts.
    static QList<QByteArray> allowedFormats();

    // Forgets every entry and aborts running fetches (tests).
    void clear();

signals:
    void loaded(const QString &key);
    void failed(const QString &key);

private:
    void onFinished(const QString &key, QNetworkReply *reply);

    QNetworkAccessManager *m_nam;
    QHash<QString, AnimationPtr> m_loaded;
    QHash<QString, QPointer<QNetworkReply>> m_loading;
    qint64 m_maxBytes = DefaultMaxBytes;
    int m_timeoutMs = 30000;
    int m_fetches = 0;
};

} // namespace zavri
