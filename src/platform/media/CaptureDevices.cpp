#include "CaptureDevices.h"

#include "MediaModule.h"

namespace zavri::media {

void CameraDevice::setMode(int width, int height, int framesPerSecond)
{
    m_size = QSize(qMax(width, 16), qMax(height, 16));
    m_fps = qMax(framesPerSecond, 0);
}

void CameraDevice::setQuality(quint32 bytesPerSecond, quint32 quality)
{
    m_bandwidth = bytesPerSecond;
    m_quality = quality;
}

bool MicrophoneDevice::setEchoSuppression(bool on)
{
    Q_UNUSED(on)
    m_echoSuppression = false;
    return false;
}

namespace {

// Where the media module cannot be loaded: no camera, no microphone.
class NoDevices final : public CaptureDevices {
public:
    std::unique_ptr<CameraDevice> defaultCamera() override { return nullptr; }
    std::unique_ptr<MicrophoneDevice> defaultMicrophone() override { return nullptr; }
    QStringList cameraNames() override { return {}; }
    std::unique_ptr<CameraDevice> camera(const QString &) override { return nullptr; }
};

CaptureDevices *g_installed = nullptr;

} // namespace

CaptureDevices *CaptureDevices::current()
{
    if (g_installed)
        return g_installed;
    // The platform's set lives in the media module, asked for once.
    static CaptureDevices *const platform = [] () -> CaptureDevices * {
        const auto entry = reinterpret_cast<CaptureDevices *(*)()>(MediaModule::resolve(kModuleDevices));
        CaptureDevices *devices = entry ? entry() : nullptr;
        if (devices)
            return devices;
        static NoDevices none;
        return &none;
    }();
    return platform;
}

void CaptureDevices::install(CaptureDevices *devices)
{
    g_installed = devices;
}

} // namespace zavri::media
