#pragma once

#include "AudioOutput.h"
#include "MediaDecoder.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVideoSink>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace zavri::media {

// Plays one live stream: FLV tags in (feed(), from NetStream::tagReceived on
// the UI thread), pictures out to a QVideoSink (a QML VideoOutput's
// videoSink) and sound out to an AudioOutput. Decoding runs on a worker
// thread; presentation runs here on the UI thread.
//
// Time: while sound is heard its output is the clock; otherwise a wall clock
// anchored at the first presented picture's timestamp. A picture waits for
// its time; when several are due only the newest is shown, the others are
// dropped as late. Every queue on the way is bounded.
//
// A tag that cannot be decoded is dropped (streamFault, fault()): the
// picture stays on the last one shown until the next key frame or sequence
// header, the sound goes on with the next packet that decodes; the other
// kind is not touched. While the sound has such a gap, pictures keep time by
// the wall clock.
class StreamPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(qreal volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
public:
    enum class Decoding { WorkerThread, Synchronous };
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit StreamPlayer(QObject *parent = nullptr);
    ~StreamPlayer() override;

    QVideoSink *videoSink() const { return m_videoSink; }
    void setVideoSink(QVideoSink *sink);
    qreal volume() const { return m_volume; }
    void setVolume(qreal volume);
    bool isPlaying() const { return m_decoder != nullptr; }
    QSize videoSize() const { return m_videoSize; }

    // Test and fuzz seams; set before start(). Synchronous decoding decodes
    // each tag inside feed(). Without an audio output the default device is
    // used (silent when there is none).
    void setDecoding(Decoding decoding) { m_decoding = decoding; }
    void setAudioOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput *audioOutput() const { return m_audioOutput.get(); }
    void setClock(Clock clock);
    void setQueueLimits(QueueLimits limits) { m_limits = limits; }

    void start();
    // Stops decoding, forgets everything queued and clears the picture.
    void stop();

    void feed(const zavri::rtmp::FlvTag &tag);

    // Payload bytes fed, in total and during the last whole second of the
    // clock (the byte-rate samples of a subscription).
    qint64 receivedBytes(MediaKind kind) const;
    qint64 byteRate(MediaKind kind) const;

    // The last reason a tag of that kind was dropped since start(), or None.
    StreamFault fault(MediaKind kind) const;
    DecoderStats decoderStats() const;
    // Decoded pictures waiting for their time here.
    int waitingPictures() const { return int(m_pictures.size()); }
    qint64 presentedPictures() const { return m_presented; }
    qint64 latePictures() const { return m_late; }

    // One presentation step: takes decoded output, writes sound, shows the
    // picture that is due. Runs on a timer while playing.
    void present();

signals:
    void videoSinkChanged();
    void volumeChanged();
    void playingChanged();
    void videoSizeChanged();
    // Tags of that kind are being dropped (once per gap).
    void streamFault(zavri::media::MediaKind kind, zavri::media::StreamFault fault);

private:
    struct ByteCounter {
        qint64 total = 0;
        qint64 second = -1;     // the clock second being counted
        qint64 inSecond = 0;    // bytes in that second
        qint64 lastSecond = 0;  // bytes in the second before
    };
    void count(ByteCounter &counter, qint64 bytes);
    qint64 mediaTime();
    bool soundIsClock() const;
    qint64 catchUp(const std::vector<qint64> &arrived, qint64 now);
    void onStreamFault(MediaKind kind, StreamFault fault);

    QPointer<QVideoSink> m_videoSink;
    qreal m_volume = 1.0;
    QSize m_videoSize;
    Decoding m_decoding = Decoding::WorkerThread;
    QueueLimits m_limits;
    Clock m_clock;
    std::unique_ptr<AudioOutput> m_audioOutput;
    MediaDecoder *m_decoder = nullptr;
    QThread *m_thread = nullptr;
    QTimer m_timer;
    std::deque<DecodedPicture> m_pictures;
    ByteCounter m_audioBytes;
    ByteCounter m_videoBytes;
    StreamFault m_videoFault = StreamFault::None;
    StreamFault m_audioFault = StreamFault::None;
    bool m_soundGap = false; // sound was dropped and none has come since
    bool m_anchored = false;
    qint64 m_anchorTimestamp = 0;
    qint64 m_anchorClock = 0;
    qint64 m_presented = 0;
    qint64 m_late = 0;
    qint64 m_leadWindowStart = -1; // clock time the current lead window began
    qint64 m_minimumLead = 0;      // smallest lead of a picture in that window
};

} // namespace zavri::media
