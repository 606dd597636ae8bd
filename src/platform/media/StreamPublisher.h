#pragma once

#include "CaptureDevices.h"
#include "MediaPublisher.h"
#include "platform/amf/AmfValue.h"
#include "platform/rtmp/FlvTag.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QThread;

namespace zavri::rtmp {
class NetStream;
}

namespace zavri::media {

class MediaEncoder;

// Sends the user's camera and microphone into a publishing NetStream: the
// devices' pictures and sound are encoded on a worker thread (MediaEncoder)
// and the tags go out on the UI thread through NetStream::sendTag, the
// stream's metadata first, timestamps in milliseconds since start() and
// never decreasing.
//
// A slow network: when sendTag refuses a picture, the pictures up to the
// next key frame are dropped too (a key frame is asked for at once), so
// players never get part of a group of pictures; refused sound is dropped.
// At most a few pictures and sound blocks wait for the encoder; further
// ones are dropped, so memory stays bounded whatever the devices deliver.
//
// Tags encoded before the stream publishes are dropped. The devices are
// started by start() and stopped when the publisher goes.
class StreamPublisher : public QObject, public MediaPublisher {
    Q_OBJECT
public:
    using Output = MediaPublisher::Output;
    using Stats = MediaPublisher::Stats;
    // Either device may be null (not sent).
    StreamPublisher(rtmp::NetStream *stream, CameraDevice *camera, MicrophoneDevice *microphone,
                    QObject *parent = nullptr);
    StreamPublisher(Output output, CameraDevice *camera, MicrophoneDevice *microphone, QObject *parent = nullptr);
    ~StreamPublisher() override;

    enum class Encoding { WorkerThread, Synchronous };
    // Synchronous encoding (tests) encodes inside the device's signal. Set
    // before start().
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    // Milliseconds since start (tests inject a clock).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Opens the encoders from the devices' settings and starts the devices.
    // False when neither kind could be set up.
    bool start() override;

    CameraDevice *camera() const override { return m_camera; }
    MicrophoneDevice *microphone() const override { return m_microphone; }

    Stats stats() const override { return m_stats; }
    // Captured pictures and sound blocks waiting for the encoder at most.
    static constexpr int maxWaitingPictures = 2;
    static constexpr int maxWaitingSound = 16;

signals:
    // Every tag sent, for observers.
    void tagSent(const zavri::rtmp::FlvTag &tag);

private:
    void onPicture(const QImage &picture);
    void onSound(const QByteArray &samples, int sampleRate, int channels);
    void onEncoded(const rtmp::FlvTag &tag);
    qint64 now() const;

    Output m_output;
    QPointer<CameraDevice> m_camera;
    QPointer<MicrophoneDevice> m_microphone;
    MediaEncoder *m_encoder = nullptr;
    QThread *m_thread = nullptr;
    Encoding m_encoding = Encoding::WorkerThread;
    std::function<qint64()> m_clock;
    QElapsedTimer m_elapsed;
    std::shared_ptr<std::atomic<int>> m_waitingPictures;
    std::shared_ptr<std::atomic<int>> m_waitingSound;
    bool m_metaDataSent = false;
    bool m_waitForKeyFrame = true;
    bool m_started = false;
    quint32 m_lastTimestamp = 0;
    Stats m_stats;
};

} // namespace zavri::media
