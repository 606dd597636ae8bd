#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>

#include <memory>

namespace zavri::media {

// Whether a capture device can be used: it delivers, or the user (or the
// platform on the user's behalf) refused access to it.
enum class DeviceAccess { Allowed, Refused };

// The user's own camera. The owner sets the capture mode and the quality,
// then start() makes it deliver pictures (frameCaptured, on the thread the
// device lives on) at about the mode's frame rate; stop() ends that.
// accessChanged() follows the user's permission, activityChanged() reports
// the camera starting and stopping to deliver.
class CameraDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Capture size and frame rate; a frame rate of 0 leaves the rate to the
    // camera (every picture it gives is taken).
    virtual void setMode(int width, int height, int framesPerSecond);
    // Bandwidth limit in bytes per second and picture quality (0: the
    // bandwidth alone decides the picture quality).
    void setQuality(quint32 bytesPerSecond, quint32 quality);

    QSize size() const { return m_size; }
    int framesPerSecond() const { return m_fps; }
    quint32 bandwidth() const { return m_bandwidth; }
    quint32 quality() const { return m_quality; }

    virtual DeviceAccess access() const = 0;
    bool muted() const { return access() == DeviceAccess::Refused; }
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void frameCaptured(const QImage &picture);
    void accessChanged();
    void activityChanged(bool active);

private:
    QSize m_size{320, 240};
    int m_fps = 15;
    quint32 m_bandwidth = 16384;
    quint32 m_quality = 0;
};

// How the microphone's sound is to be encoded.
struct SoundCodecSettings {
    enum class Codec { Speex, Nellymoser };
    Codec codec = Codec::Nellymoser;
    int rateKHz = 8;          // Nellymoser sampling rate
    int encodeQuality = 6;    // Speex quality 0..10
    int framesPerPacket = 1;  // Speex frames in one audio message
    int silenceLevel = 0;     // 0: sound is sent all the time
};

// The user's own microphone. start() makes it deliver 16-bit signed
// interleaved samples (soundCaptured, with their rate and channel count);
// stop() ends that.
class MicrophoneDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setCodec(const SoundCodecSettings &codec) { m_codec = codec; }
    SoundCodecSettings codec() const { return m_codec; }
    // Asks for echo suppression; false when the platform has none to give.
    virtual bool setEchoSuppression(bool on);
    bool echoSuppression() const { return m_echoSuppression; }

    virtual DeviceAccess access() const = 0;
    bool muted() const { return access() == DeviceAccess::Refused; }
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void soundCaptured(const QByteArray &samples, int sampleRate, int channels);
    void accessChanged();
    void activityChanged(bool active);

protected:
    bool m_echoSuppression = false;

private:
    SoundCodecSettings m_codec;
};

// Where the cameras and microphones come from. The production set is the
// platform's (Qt Multimedia), made by the media module (MediaModule); tests
// install their own.
class CaptureDevices {
public:
    virtual ~CaptureDevices() = default;
    // The default camera / microphone, or null when there is none.
    virtual std::unique_ptr<CameraDevice> defaultCamera() = 0;
    virtual std::unique_ptr<MicrophoneDevice> defaultMicrophone() = 0;
    // The cameras' names ("0", "1", ... by position), and one camera by name
    // (null when no camera has that name).
    virtual QStringList cameraNames() = 0;
    virtual std::unique_ptr<CameraDevice> camera(const QString &name) = 0;

    // The set in use: the platform's unless one was installed; a set
    // without devices where the media module cannot be loaded. install()
    // does not take ownership; installing null goes back to the platform's.
    static CaptureDevices *current();
    static void install(CaptureDevices *devices);

    // The module's entry point giving the platform's set (owned by the
    // module).
    static constexpr const char *kModuleDevices = "zavriCaptureDevices";
};

} // namespace zavri::media
