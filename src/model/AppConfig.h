#pragma once

// The client's configuration: web-API base addresses, media-server hosts,
// page addresses, version number and title, platform tag, product word and
// the local camera and microphone settings. One instance lives in
// AppState::config(); the application start-up overwrites the compiled-in values.

#include "model/Bindable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zavri {

class AppConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList microphoneNames READ microphoneNames WRITE setMicrophoneNames NOTIFY microphoneNamesChanged)
    Q_PROPERTY(QStringList cameraNames READ cameraNames WRITE setCameraNames NOTIFY cameraNamesChanged)
    Q_PROPERTY(QString webUrl MEMBER webUrl CONSTANT)
    Q_PROPERTY(QString versionTitle MEMBER versionTitle CONSTANT)
    Q_PROPERTY(int versionNumber MEMBER versionNumber CONSTANT)
    Q_PROPERTY(QString platform MEMBER platform CONSTANT)
    Q_PROPERTY(QString productWord MEMBER productWord CONSTANT)

public:
    explicit AppConfig(QObject *parent = nullptr);

    QString photoBaseUrl;
    QString webHost = QStringLiteral("");
    QString webUrl = QStringLiteral("");
    QStringList mediaHosts;   // ten entries, unset (null) until start-up; entry 0: directory host
    QStringList webApiBases;   // ten entries, unset until start-up; entry 0: web-API base, no trailing "/"
    int webApiIndex = 0;
    QString payUrl = QStringLiteral("");
    QString rulesUrl;
    QString helpUrl;

    // Camera and microphone settings of the publisher.
    QString cameraName = QStringLiteral("");
    quint32 cameraFps = 4;
    quint32 cameraQuality = 0;
    QString cameraState = QStringLiteral("1");
    quint32 cameraBandwidth = 15360;
    QString microphoneName = QStringLiteral("");
    QString microphoneCodec = QStringLiteral("SPEEX");
    int microphoneRate = 8;
    int microphoneEncodeQuality = 2;
    bool microphoneEchoSuppression = true;
    quint32 microphoneVolume = 50;
    QString microphoneState = QStringLiteral("1");
    quint32 setupVideoWidth = 320;
    quint32 setupVideoHeight = 240;
    // The user's camera and microphone in use, when obtained (capture
    // devices of the media layer, children of this record: obtained once
    // and kept for the run).
    QPointer<QObject> deviceCamera;
    QPointer<QObject> deviceMicrophone;
    QPointer<QObject> cameraPublisher; // the camera publisher, when one is made
    quint32 cameraNumber = 0;

    // Sizes of the signed-in user's publishing slot lists (indices 0..max).
    quint32 cameraSlotMax = 50;
    quint32 microphoneSlotMax = 50;
    quint32 videoSlotMax = 4;
    quint32 audioSlotMax = 4;
    quint32 paySlotMax = 25;
    quint32 pay3SlotMax = 3;

    int versionNumber = 10000000;
    QString versionTitle = QStringLiteral("");
    QString platform = QStringLiteral("");
    QString platformVersion = QStringLiteral("");
    QString productWord = QStringLiteral("");

    QStringList microphoneNames() const { return m_microphoneNames; }
    void setMicrophoneNames(const QStringList &value);
    QStringList cameraNames() const { return m_cameraNames; }
    void setCameraNames(const QStringList &value);

signals:
    void microphoneNamesChanged();
    void cameraNamesChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    QStringList m_microphoneNames;
    QStringList m_cameraNames;
};

} // namespace zavri
