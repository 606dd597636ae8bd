/*
 * Delivers pictures and sound from Qt Multimedia devices as signals. One PlatformDevices object
 * serves the whole run and wraps the default input, or a camera chosen by number, in a new object
 * that the caller owns; it returns null where there is no such input. The camera sends frames
 * through a capture session to a video sink, where onFrame() thins them out and scales them, while
 * the microphone reads its input whenever bytes are ready. Capture begins with start(), and a
 * device that the platform denies shows this through access() and accessChanged().
 */
#include "PlatformCaptureDevices.h"

#include "platform/core/Logging.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

namespace zavri::media {

namespace {

// A camera of the platform: QCamera in a capture session whose pictures go
// to a video sink; each picture is scaled to the mode's size and passed on
// at no more than the mode's frame rate.
class PlatformCamera final : public CameraDevice {
public:
    explicit PlatformCamera(const QCameraDevice &device)
        : m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, &PlatformCamera::onFrame);
        connect(&m_camera, &QCamera::activeChanged, this, &CameraDevice::activityChanged);
        connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            if (error == QCamera::NoError)
                return;
            // The platform would not give the camera (access denied, or it
            // is busy or gone): for the user this is a refused camera.
            qCDebug(lcMedia) << "camera error:" << text;
            // Stays set for the life of this object, so access() keeps answering Refused after a
            // later start().
            m_refused = true;
            emit accessChanged();
        });
    }
    ~PlatformCamera() override { m_camera.stop(); }

    void setMode(int width, int height, int framesPerSecond) override
    {
        CameraDevice::setMode(width, height, framesPerSecond);
        // The format nearest the wanted size (ties: nearest frame rate);
        // pictures are scaled to the exact size anyway.
        const QList<QCameraFormat> formats = m_camera.cameraDevice().videoFormats();
        QCameraFormat best;
        double bestScore = 0;
        for (const QCameraFormat &f : formats) {
            const QSize s = f.resolution();
            // The pixel count decides, and the frame rate is divided down so that it only breaks
            // ties. With 320x240 at 15 wanted, 320x240 at 30 scores 0.15 and 640x480 at 15 scores
            // 230400, so the first wins.
            const double score = std::abs(double(s.width() * s.height() - width * height))
                                 + std::abs(double(f.maxFrameRate() - framesPerSecond)) / 100.0;
            if (best.isNull() || score < bestScore) {
                best = f;
                bestScore = score;
            }
        }
        // A camera that lists no formats keeps the format the platform gives it.
        if (!best.isNull())
            m_camera.setCameraFormat(best);
    }

    DeviceAccess access() const override { return m_refused ? DeviceAccess::Refused : DeviceAccess::Allowed; }
    void start() override
    {
        // With the clock invalid, the first picture after a start passes at once, however recently
        // one was passed on before.
        m_clock.invalidate();
        m_camera.start();
    }
    void stop() override { m_camera.stop(); }

private:
    void onFrame(const QVideoFrame &frame)
    {
        if (!frame.isValid())
            return;
        const int fps = framesPerSecond();
        // At 15 frames per second the gap is 1000 / 15 = 66 ms: a picture 50 ms after the last one
        // passed on is dropped, one after 66 ms goes through. A rate of 0 means no limit, and
        // testing it first avoids a division by zero.
        if (fps > 0 && m_clock.isValid() && m_clock.elapsed() < 1000 / fps)
            return;
        m_clock.start();
        QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        // A 1280x720 picture for a 320x240 mode becomes about 426x240, which covers the mode's
        // size undistorted; the copy then keeps the left 320 columns.
        if (picture.size() != size())
            picture = picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                          .copy(QRect(QPoint(0, 0), size()));
        emit frameCaptured(picture);
    }

    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    QElapsedTimer m_clock;
    bool m_refused = false;
};

// A microphone of the platform: QAudioSource in 16-bit mono at 16 kHz where
// the device takes it, else in the device's preferred format (the encoder
// converts). Qt offers no echo suppression, so none is applied.
class PlatformMicrophone final : public MicrophoneDevice {
public:
    explicit PlatformMicrophone(const QAudioDevice &device)
        : m_device(device)
    {
    }
    ~PlatformMicrophone() override { stop(); }

    DeviceAccess access() const override { return m_refused ? DeviceAccess::Refused : DeviceAccess::Allowed; }

    void start() override
    {
        if (m_source)
            return;
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!m_device.isFormatSupported(format)) {
            format = m_device.preferredFormat();
            // Only the rate and channel count come from the device. The samples stay 16-bit
            // because soundCaptured names no sample format and StreamPublisher::onSound() counts
            // two bytes per sample.
            format.setSampleFormat(QAudioFormat::Int16);
        }
        m_format = format;
        m_source = new QAudioSource(m_device, format, this);
        // Connected before start(), so that a failure to open the device is noticed even when it
        // is reported during that call.
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (!m_source)
                return;
            if (m_source->error() == QAudio::OpenError) {
                m_refused = true;
                emit accessChanged();
            }
            emit activityChanged(state == QAudio::ActiveState);
        });
        // The source owns the device it returns here, which is why stop() deletes the source alone
        // and merely clears m_input.
        m_input = m_source->start();
        if (!m_input)
            return;
        connect(m_input, &QIODevice::readyRead, this, [this] {
            if (!m_input)
                return;
            const QByteArray bytes = m_input->readAll();
            if (!bytes.isEmpty())
                emit soundCaptured(bytes, m_format.sampleRate(), m_format.channelCount());
        });
    }

    void stop() override
    {
        if (!m_source)
            return;
        m_source->stop();
        delete m_source;
        m_source = nullptr;
        m_input = nullptr;
    }

private:
    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    QPointer<QIODevice> m_input;
    bool m_refused = false;
};

class PlatformDevices final : public CaptureDevices {
public:
    std::unique_ptr<CameraDevice> defaultCamera() override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<PlatformCamera>(device);
    }
    std::unique_ptr<MicrophoneDevice> defaultMicrophone() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return nullptr;
        return std::make_unique<PlatformMicrophone>(device);
    }
    // Names are positions in the platform's list: two cameras give "0" and "1", which camera()
    // reads back as indexes. A name therefore means the same camera only while that list is
    // unchanged.
    QStringList cameraNames() override
    {
        QStringList names;
        const qsizetype n = QMediaDevices::videoInputs().size();
        for (qsizetype i = 0; i < n; ++i)
            names << QString::number(i);
        return names;
    }
    std::unique_ptr<CameraDevice> camera(const QString &name) override
    {
        bool ok = false;
        const int index = name.toInt(&ok);
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        // With two cameras, "2", "-1" and text that is not a number all end here.
        if (!ok || index < 0 || index >= inputs.size())
            return nullptr;
        return std::make_unique<PlatformCamera>(inputs.at(index));
    }
};

} // namespace

CaptureDevices *platformCaptureDevices()
{
    // Built at the first call and kept until the program exits; callers borrow the pointer and
    // must not delete it.
    static PlatformDevices platform;
    return &platform;
}

} // namespace zavri::media
