#pragma once

// Capture devices for tests: a camera that delivers synthetic pictures and a
// microphone that delivers silence or a tone when the test asks, either of
// which can be missing or refused.

#include "platform/media/CaptureDevices.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace zavri::test {

class FakeCamera final : public media::CameraDevice {
public:
    media::DeviceAccess accessState = media::DeviceAccess::Allowed;
    bool running = false;
    int setModeCalls = 0;
    int framesDelivered = 0;

    void setMode(int width, int height, int framesPerSecond) override
    {
        ++setModeCalls;
        CameraDevice::setMode(width, height, framesPerSecond);
    }
    media::DeviceAccess access() const override { return accessState; }
    void start() override
    {
        running = true;
        emit activityChanged(true);
    }
    void stop() override { running = false; }

    // One synthetic picture of the mode's size (a moving bar on a gradient);
    // nothing while stopped.
    void deliver()
    {
        if (!running)
            return;
        QImage picture(size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, 128));
        QPainter p(&picture);
        p.fillRect((framesDelivered * 8) % picture.width(), 0, 24, picture.height(), Qt::white);
        p.end();
        ++framesDelivered;
        emit frameCaptured(picture);
    }
    void refuse()
    {
        accessState = media::DeviceAccess::Refused;
        emit accessChanged();
    }
};

class FakeMicrophone final : public media::MicrophoneDevice {
public:
    media::DeviceAccess accessState = media::DeviceAccess::Allowed;
    bool running = false;
    double toneHz = 440; // 0: silence

    media::DeviceAccess access() const override { return accessState; }
    void start() override { running = true; }
    void stop() override { running = false; }

    // ms milliseconds of 16-bit mono sound at rate; nothing while stopped.
    void deliver(int ms, int rate = 16000)
    {
        if (!running)
            return;
        const int count = rate * ms / 1000;
        QByteArray samples(count * 2, Qt::Uninitialized);
        for (int i = 0; i < count; ++i) {
            const double v = toneHz > 0 ? 8000 * std::sin(2 * M_PI * toneHz * double(m_phase + i) / rate) : 0;
            qToLittleEndian<qint16>(qint16(v), samples.data() + 2 * i);
        }
        m_phase += count;
        emit soundCaptured(samples, rate, 1);
    }
    void refuse()
    {
        accessState = media::DeviceAccess::Refused;
        emit accessChanged();
    }

private:
    qint64 m_phase = 0;
};

// The set of devices a test installs (CaptureDevices::install): which exist,
// whether they are refused from the start, and how many cameras there are.
class FakeCaptureDevices final : public media::CaptureDevices {
public:
    bool hasCamera = true;
    bool hasMicrophone = true;
    bool cameraRefused = false;
    bool microphoneRefused = false;
    int cameraCount = 1;
    int camerasMade = 0;
    int microphonesMade = 0;
    QString lastCameraName;
    QPointer<FakeCamera> camera_;
    QPointer<FakeMicrophone> microphone_;

    FakeCaptureDevices() { install(this); }
    ~FakeCaptureDevices() override { install(nullptr); }

    std::unique_ptr<media::CameraDevice> defaultCamera() override
    {
        return hasCamera ? makeCamera() : nullptr;
    }
    std::unique_ptr<media::MicrophoneDevice> defaultMicrophone() override
    {
        if (!hasMicrophone)
            return nullptr;
        ++microphonesMade;
        auto m = std::make_unique<FakeMicrophone>();
        if (microphoneRefused)
            m->accessState = media::DeviceAccess::Refused;
        microphone_ = m.get();
        return m;
    }
    QStringList cameraNames() override
    {
        QStringList names;
        for (int i = 0; hasCamera && i < cameraCount; ++i)
            names << QString::number(i);
        return names;
    }
    std::unique_ptr<media::CameraDevice> camera(const QString &name) override
    {
        if (!cameraNames().contains(name))
            return nullptr;
        lastCameraName = name;
        return makeCamera();
    }

private:
    std::unique_ptr<media::CameraDevice> makeCamera()
    {
        ++camerasMade;
        auto c = std::make_unique<FakeCamera>();
        if (cameraRefused)
            c->accessState = media::DeviceAccess::Refused;
        camera_ = c.get();
        return c;
    }
};

} // namespace zavri::test
