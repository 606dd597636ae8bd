/*
 * Links the default camera and microphone to the application's configuration and the user's state.
 * connectDevices sets the devices up, stores them in AppConfig and listens to them; announced
 * settings later update the configuration and are applied to the device held there. Access changes
 * flow the other way, into the user's camera and microphone flags. camera() and microphone() look
 * the device up in AppConfig on each call, so a replaced device is picked up without a second
 * pointer to keep in step.
 */
#include "LocalCapture.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"

#include <cmath>

namespace zavri {

namespace {

// Text flags for the user's camera and microphone fields; avConnectState, in contrast, is a
// number.
const QString on = QStringLiteral("1");
const QString off = QStringLiteral("0");

// A keyed value as a number, the way a loosely typed setting converts.
double numberOf(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Text skips this return even when QVariant could parse it, so that all strings follow the
    // rules of textToNumber.
    if (value.typeId() != QMetaType::QString && ok)
        return d;
    return amf::textToNumber(value.toString());
}

// A keyed value as a flag: empty text, 0 and NaN are false.
bool flagOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any non-empty text is true, so the string "0" is true while the number 0 is false.
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    const double d = value.toDouble();
    return d != 0 && !std::isnan(d);
}

} // namespace

// Both config and user may be null; the methods test them before use.
LocalCapture::LocalCapture(AppConfig *config, UserModel *user, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_user(user)
{
    connect(AppState::getModel(), &AppState::announced, this, &LocalCapture::onAnnounced);
}

media::CameraDevice *LocalCapture::camera() const
{
    // Null stands alike for no configuration, no device and an object of another type.
    return m_config ? qobject_cast<media::CameraDevice *>(m_config->deviceCamera.data()) : nullptr;
}

media::MicrophoneDevice *LocalCapture::microphone() const
{
    return m_config ? qobject_cast<media::MicrophoneDevice *>(m_config->deviceMicrophone.data()) : nullptr;
}

int LocalCapture::connectFrameRate(quint32 setting)
{
    // Here 0 falls back to 3, while settingFrameRate lets 0 through; 11 is kept by both and 12
    // becomes 3 in both.
    return setting >= 1 && setting <= 11 ? int(setting) : 3;
}

int LocalCapture::settingFrameRate(quint32 setting)
{
    return setting <= 11 ? int(setting) : 3;
}

media::SoundCodecSettings LocalCapture::soundCodec(const AppConfig &config)
{
    media::SoundCodecSettings codec;
    // Any name but exactly "SPEEX" selects Nellymoser. Speex takes the encode quality and ignores
    // the rate; Nellymoser does the reverse.
    if (config.microphoneCodec == QLatin1String("SPEEX")) {
        codec.codec = media::SoundCodecSettings::Codec::Speex;
        codec.framesPerPacket = 1;
        codec.encodeQuality = config.microphoneEncodeQuality;
    } else {
        codec.codec = media::SoundCodecSettings::Codec::Nellymoser;
        codec.rateKHz = config.microphoneRate;
    }
    // Sound is sent all the time, silence included.
    codec.silenceLevel = 0;
    return codec;
}

void LocalCapture::connectDevices(bool wantCamera, bool wantMicrophone)
{
    if (!m_config || !m_user)
        return;
    // Set before any device is tried; a missing device does not take it back, but a later access
    // change to muted sets it to 0.
    m_user->avConnectState = 1;
    media::CaptureDevices *devices = media::CaptureDevices::current();

    // A camera already held is left as it is, so a repeated call neither replaces it nor connects
    // its listeners twice.
    if (wantCamera && !camera()) {
        std::unique_ptr<media::CameraDevice> device = devices->defaultCamera();
        if (!device) {
            // A missing camera is recorded as off, whereas a missing microphone leaves its flag
            // unchanged.
            m_user->camera = off;
        } else {
            device->setMode(int(m_config->setupVideoWidth), int(m_config->setupVideoHeight),
                            connectFrameRate(m_config->cameraFps));
            // Quality 0: the bandwidth decides the picture quality.
            device->setQuality(m_config->cameraBandwidth, 0);
            media::CameraDevice *cam = device.release();
            // Ownership passes from the unique_ptr to the configuration, which deletes the device
            // as its Qt child.
            cam->setParent(m_config);
            m_config->deviceCamera = cam;
            watchCamera(cam);
            // The signal tells only of changes, so the present access state has to be read once
            // here.
            m_user->camera = cam->muted() ? off : on;
        }
    }

    if (wantMicrophone && !microphone()) {
        std::unique_ptr<media::MicrophoneDevice> device = devices->defaultMicrophone();
        if (device) {
            device->setCodec(soundCodec(*m_config));
            // A refusal is only logged; the microphone is used all the same.
            if (!device->setEchoSuppression(true))
                qCDebug(lcConnection) << "LocalCapture: no echo suppression on this platform";
            media::MicrophoneDevice *mic = device.release();
            mic->setParent(m_config);
            m_config->deviceMicrophone = mic;
            watchMicrophone(mic);
            m_user->microphone = mic->muted() ? off : on;
        }
    }
}

void LocalCapture::chooseCamera(qint32 n)
{
    if (!m_config)
        return;
    media::CaptureDevices *devices = media::CaptureDevices::current();
    const QStringList names = devices->cameraNames();
    for (const QString &name : names)
        qCDebug(lcConnection) << "LocalCapture: camera" << name;
    if (names.isEmpty())
        return;
    // With one camera, n = 3 becomes 0; with two or more, n is kept as given and the lookup below
    // decides whether there is such a device.
    m_config->cameraNumber = (n != 0 && names.size() < 2) ? 0 : quint32(n);
    std::unique_ptr<media::CameraDevice> device = devices->camera(QString::number(m_config->cameraNumber));
    // Done before the result is tested, so a failed lookup leaves no camera behind. Deleting the
    // old device also ends its signal connections.
    delete m_config->deviceCamera.data();
    if (!device)
        return;
    // Only the choice: mode, quality and listeners are not applied here, so
    // the chosen camera captures at its defaults (320x240).
    media::CameraDevice *cam = device.release();
    cam->setParent(m_config);
    m_config->deviceCamera = cam;
}

void LocalCapture::onAnnounced(const QString &key, const QVariant &value)
{
    // The prefix only picks the group; the exact key is matched in the method called, and other
    // announcements are ignored.
    if (key.startsWith(QLatin1String("MY_CONFIG_CAM_")))
        applyCameraSetting(key, value);
    else if (key.startsWith(QLatin1String("MY_CONFIG_MIC_")))
        applyMicrophoneSetting(key, value);
}

void LocalCapture::applyCameraSetting(const QString &key, const QVariant &value)
{
    if (!m_config)
        return;
    // CamSetting02 stores no value, but it passes the chain and so still resets the quality and
    // sets the camera up again.
    if (key == AppState::CamSetting01)
        m_config->cameraName = value.toString();
    else if (key == AppState::CamSetting03)
        m_config->cameraFps = amf::toUint32(numberOf(value));
    else if (key == AppState::CamSetting04)
        m_config->cameraState = value.toString();
    else if (key == AppState::CamSetting05)
        m_config->cameraBandwidth = amf::toUint32(numberOf(value));
    else if (key != AppState::CamSetting02)
        return; // "MY_CONFIG_CAM_MUTED" and others are not camera settings
    // Every camera setting puts the quality back to 0 (the bandwidth decides).
    m_config->cameraQuality = 0;
    qCDebug(lcConnection) << "LocalCapture: fps" << m_config->cameraFps << "bandwidth" << m_config->cameraBandwidth
                          << "quality" << m_config->cameraQuality;
    // With no camera held, the values just wait in the configuration until connectDevices reads
    // them.
    if (media::CameraDevice *cam = camera()) {
        cam->setMode(int(m_config->setupVideoWidth), int(m_config->setupVideoHeight),
                     settingFrameRate(m_config->cameraFps));
        cam->setQuality(m_config->cameraBandwidth, m_config->cameraQuality);
    }
}

void LocalCapture::applyMicrophoneSetting(const QString &key, const QVariant &value)
{
    if (!m_config)
        return;
    if (key == AppState::MicSetting01)
        m_config->microphoneName = value.toString();
    else if (key == AppState::MicSetting02)
        m_config->microphoneCodec = value.toString();
    else if (key == AppState::MicSetting03)
        m_config->microphoneRate = amf::toInt32(numberOf(value));
    else if (key == AppState::MicSetting04)
        m_config->microphoneEncodeQuality = amf::toInt32(numberOf(value));
    else if (key == AppState::MicSetting05)
        m_config->microphoneEchoSuppression = flagOf(value);
    else if (key == AppState::MicSetting06)
        m_config->microphoneVolume = amf::toUint32(numberOf(value));
    else if (key == AppState::MicSetting07)
        m_config->microphoneState = value.toString();
    else
        return;
    // soundCodec reads the codec, rate and encode quality; after a change of name, echo
    // suppression, volume or state the same codec settings are simply applied again.
    if (media::MicrophoneDevice *mic = microphone())
        mic->setCodec(soundCodec(*m_config));
}

void LocalCapture::watchCamera(media::CameraDevice *cam)
{
    // Connected with this object as receiver, so Qt drops the connections when either side is
    // deleted.
    connect(cam, &media::CameraDevice::accessChanged, this, &LocalCapture::onCameraAccess);
    connect(cam, &media::CameraDevice::activityChanged, this, &LocalCapture::onCameraActivity);
}

void LocalCapture::watchMicrophone(media::MicrophoneDevice *mic)
{
    connect(mic, &media::MicrophoneDevice::accessChanged, this, &LocalCapture::onMicrophoneAccess);
}

void LocalCapture::onCameraAccess()
{
    // Looked up afresh, so the flag follows the camera now in the configuration; without one
    // nothing changes.
    media::CameraDevice *cam = camera();
    if (!m_user || !cam)
        return;
    if (cam->muted()) {
        m_user->camera = off;
        // One muted device is enough to clear the common state. Regained access restores only the
        // device's own flag and does not set the state back to 1.
        m_user->avConnectState = 0;
    } else {
        m_user->camera = on;
    }
}

void LocalCapture::onMicrophoneAccess()
{
    media::MicrophoneDevice *mic = microphone();
    if (!m_user || !mic)
        return;
    // Same rule as for the camera: muting the microphone clears avConnectState even while the
    // camera is on.
    if (mic->muted()) {
        m_user->microphone = off;
        m_user->avConnectState = 0;
    } else {
        m_user->microphone = on;
    }
}

void LocalCapture::onCameraActivity(bool active)
{
    // Only the start of activity resets the value; when the picture goes still it is left alone.
    if (active && m_user)
        m_user->cameraTime = 0;
}

} // namespace zavri
