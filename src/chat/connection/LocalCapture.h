#pragma once

#include "platform/media/CaptureDevices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zavri {

class AppConfig;
class UserModel;

// The user's own camera and microphone: obtains them from the capture
// devices in use, configures them from the configuration record's settings
// (capture size, frame rate, bandwidth, sound codec), keeps the signed-in
// user's device flags (camera, microphone: "1" usable, "0" missing or
// refused) current, and applies the camera and microphone settings the
// application registry announces ("MY_CONFIG_CAM_01".."05",
// "MY_CONFIG_MIC_01".."07").
//
// The devices live in the configuration record (deviceCamera,
// deviceMicrophone, owned by it): they are obtained once and kept for the
// run. The room connection owns one LocalCapture and asks it for the devices
// before publishing.
class LocalCapture : public QObject {
    Q_OBJECT
public:
    LocalCapture(AppConfig *config, UserModel *user, QObject *parent = nullptr);

    // Obtains and configures the devices still missing, of the kinds asked
    // for (the user's own switches decide which): the camera at the
    // configured size and frame rate with the bandwidth limit, the
    // microphone with its sound codec. A missing camera does not keep the
    // microphone from being set up, nor the reverse.
    void connectDevices(bool camera, bool microphone);
    // Chooses the camera by number n: the camera named "n" where at least
    // two cameras exist, else the camera named "0" (n is then taken as 0).
    void chooseCamera(qint32 n);

    media::CameraDevice *camera() const;
    media::MicrophoneDevice *microphone() const;

    // The capture frame rate when the devices are set up: the setting where
    // it lies in 1..11, else 3.
    static int connectFrameRate(quint32 setting);
    // The capture frame rate when a camera setting changes: the setting
    // where it is 11 or less (0 included), else 3.
    static int settingFrameRate(quint32 setting);
    // The sound codec the configuration asks for: Speex when the codec
    // setting reads "SPEEX", else Nellymoser at the configured rate.
    static media::SoundCodecSettings soundCodec(const AppConfig &config);

private:
    void onAnnounced(const QString &key, const QVariant &value);
    void applyCameraSetting(const QString &key, const QVariant &value);
    void applyMicrophoneSetting(const QString &key, const QVariant &value);
    void watchCamera(media::CameraDevice *camera);
    void watchMicrophone(media::MicrophoneDevice *microphone);
    void onCameraAccess();
    void onMicrophoneAccess();
    void onCameraActivity(bool active);

    QPointer<AppConfig> m_config;
    QPointer<UserModel> m_user;
};

} // namespace zavri
