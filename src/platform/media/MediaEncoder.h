#pragma once

#include "CaptureDevices.h"
#include "platform/amf/AmfValue.h"
#include "platform/rtmp/FlvTag.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

namespace zavri::media {

// Encodes pictures and sound with FFmpeg into FLV tags (tagEncoded).
//
// Video is Sorenson H.263 (FFmpeg's "flv1"): every client of a room can
// decode it, and it needs no optional library; H.264 would need libx264,
// which is GPL and not always present. Sound is Speex (libspeex, 16 kHz
// wideband) or Nellymoser (built into FFmpeg) as the microphone's codec
// settings say; without libspeex Speex falls back to Nellymoser.
//
// The encode functions run where the object lives (a worker thread while
// publishing); requestKeyFrame() may be called from any thread.
class MediaEncoder : public QObject {
    Q_OBJECT
public:
    explicit MediaEncoder(QObject *parent = nullptr);
    ~MediaEncoder() override;

    // Sets up the video encoder: picture size, frame rate (0 is taken as the
    // usual 15 for the encoder's rate control) and bandwidth in bytes per
    // second. False when FFmpeg refuses.
    bool openVideo(QSize size, int framesPerSecond, quint32 bytesPerSecond);
    // Sets up the sound encoder. False when FFmpeg refuses.
    bool openAudio(const SoundCodecSettings &settings);
    bool hasVideo() const;
    bool hasAudio() const;

    // One picture taken at timestampMs (milliseconds since publishing began;
    // not decreasing). The picture is scaled to the video size.
    void encodePicture(const QImage &picture, qint64 timestampMs);
    // 16-bit signed interleaved samples that began at timestampMs.
    void encodeSound(const QByteArray &samples, int sampleRate, int channels, qint64 timestampMs);
    // The next picture is encoded as a key frame.
    void requestKeyFrame() { m_keyFrameWanted.store(true); }

    // The stream's "onMetaData" object (size, frame rate, codecs, rates).
    amf::Value metaData() const;
    // FLV sound format of the open sound encoder (11 Speex, 4-6 Nellymoser),
    // -1 when none is open.
    int soundFormat() const;

signals:
    void tagEncoded(const zavri::rtmp::FlvTag &tag);

private:
    struct Video;
    struct Audio;
    void drainVideo();
    void drainAudio();

    std::unique_ptr<Video> m_video;
    std::unique_ptr<Audio> m_audio;
    std::atomic<bool> m_keyFrameWanted{false};
};

} // namespace zavri::media
