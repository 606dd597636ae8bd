#pragma once

#include "platform/rtmp/FlvTag.h"

#include <QAudioFormat>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVideoFrame>

#include <atomic>
#include <deque>
#include <memory>

namespace zavri::media {

enum class MediaKind { Audio, Video };

// Why a tag of a stream's picture or sound was dropped.
enum class StreamFault { None, UnknownCodec, MalformedHeader, TruncatedTag, DecoderError };

struct DecodedPicture {
    QVideoFrame frame;
    qint64 timestampMs = 0;
};

struct DecodedSound {
    QByteArray samples; // interleaved, in the decoder's sound format
    qint64 timestampMs = 0;
    qint64 durationMs = 0;
};

// How much may wait between the network and the decoder, and between the
// decoder and the presenter. Whatever does not fit is dropped.
struct QueueLimits {
    int tags = 256;
    int pictures = 8;
    int soundMs = 1000;
};

struct DecoderStats {
    int queuedTags = 0;
    int peakQueuedTags = 0;
    int queuedPictures = 0;
    int peakQueuedPictures = 0;
    qint64 queuedSoundMs = 0;
    qint64 peakQueuedSoundMs = 0;
    qint64 processedTags = 0;
    qint64 droppedTags = 0;
    qint64 droppedPictures = 0;
    qint64 decodedPictures = 0;
    qint64 decodedSounds = 0;
};

// Decodes FLV audio and video tags with FFmpeg. push() and takeOutput() may
// be called from any thread; decodePending() runs where the object lives
// (a worker thread, or the caller's thread for synchronous use) and works
// through what push() queued. A tag the decoder cannot use is dropped: the
// picture waits for the next key frame or sequence header, the sound for the
// next packet it can decode, and both go on from there (a publisher that
// restarts its encoder, with a new picture size say, is shown again).
// streamFault tells of the first dropped tag of each such gap.
class MediaDecoder : public QObject
{
    Q_OBJECT
public:
    MediaDecoder(const QAudioFormat &soundFormat, QueueLimits limits, QObject *parent = nullptr);
    ~MediaDecoder() override;

    // Queues a tag; true when the decoder needs a decodePending() call to
    // pick it up (no call is pending yet).
    bool push(const rtmp::FlvTag &tag);
    // Moves the decoded pictures and sound out.
    void takeOutput(QList<DecodedPicture> &pictures, QList<DecodedSound> &sounds);
    // Makes decodePending() return as soon as possible; later tags are ignored.
    void cancel();
    DecoderStats stats() const;

public slots:
    void decodePending();

signals:
    // Output is waiting for takeOutput(); sent once until it is taken.
    void outputReady();
    // Tags of that kind are being dropped; once per gap in the picture or
    // sound, until something of that kind is decoded again.
    void streamFault(zavri::media::MediaKind kind, zavri::media::StreamFault fault);

private:
    struct Codecs;
    void decode(const rtmp::FlvTag &tag);
    void decodeVideo(const rtmp::FlvTag &tag);
    void decodeAudio(const rtmp::FlvTag &tag);
    // Drops what could not be decoded. waitForKey: the pictures after it
    // depend on what was lost, so they wait for the next key frame.
    void drop(MediaKind kind, StreamFault fault, const char *why, bool waitForKey = true);
    void deliverPicture(DecodedPicture picture);
    void deliverSound(DecodedSound sound);
    bool dropOldestTag();

    const QueueLimits m_limits;
    std::unique_ptr<Codecs> m_codecs; // decoding thread only

    mutable QMutex m_mutex; // guards everything below
    std::deque<rtmp::FlvTag> m_tags;
    QList<DecodedPicture> m_pictures;
    QList<DecodedSound> m_sounds;
    DecoderStats m_stats;
    bool m_wakePending = false;
    bool m_outputSignalled = false;
    bool m_skipVideoToKey = false;
    std::atomic_bool m_cancelled = false;
};

} // namespace zavri::media

Q_DECLARE_METATYPE(zavri::media::MediaKind)
Q_DECLARE_METATYPE(zavri::media::StreamFault)
