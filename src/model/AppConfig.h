#pragma once

// The client's configuration: web-API base addresses, media-server hosts,
// page addresses, version number and title, platform tag, product word and
// the local camera and microphone settings. One instance lives in
// AppState::APP(); the application start-up overwrites the compiled-in values.

#include "model/Bindable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zavri {

class AppConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList MIC_NAMES READ MIC_NAMES WRITE setMIC_NAMES NOTIFY MIC_NAMESChanged)
    Q_PROPERTY(QStringList CAM_NAMES READ CAM_NAMES WRITE setCAM_NAMES NOTIFY CAM_NAMESChanged)
    Q_PROPERTY(QString WEB_URL MEMBER WEB_URL CONSTANT)
    Q_PROPERTY(QString DEFAULT_VER_TITLE MEMBER DEFAULT_VER_TITLE CONSTANT)
    Q_PROPERTY(int DEFAULT_VER MEMBER DEFAULT_VER CONSTANT)
    Q_PROPERTY(QString OS MEMBER OS CONSTANT)
    Q_PROPERTY(QString VERSION MEMBER VERSION CONSTANT)

public:
    explicit AppConfig(QObject *parent = nullptr);

    QString A_PH_URL;
    QString HURL = QStringLiteral("");
    QString WEB_URL = QStringLiteral("");
    QStringList FMS_URL;   // ten entries, unset (null) until start-up; entry 0: directory host
    QStringList PHP_URL;   // ten entries, unset until start-up; entry 0: web-API base, no trailing "/"
    int PHP_URL_NU = 0;
    QString PAY_URL = QStringLiteral("");
    QString RULE_URL;
    QString DOC_URL;

    // Camera and microphone settings of the publisher.
    QString SETUP_CAM_NAME = QStringLiteral("");
    quint32 SETUP_CAM_FPS = 4;
    quint32 SETUP_CAM_QUALITY = 0;
    QString SETUP_CAM_STAT = QStringLiteral("1");
    quint32 SETUP_CAM_BANDWIDTH = 15360;
    QString SETUP_MIC_NAME = QStringLiteral("");
    QString SETUP_MIC_CODEC = QStringLiteral("SPEEX");
    int SETUP_MIC_RATE = 8;
    int SETUP_MIC_ENCODE = 2;
    bool SETUP_MIC_ECHO = true;
    quint32 SETUP_MIC_VOL = 50;
    QString SETUP_MIC_STAT = QStringLiteral("1");
    quint32 SETUP_VIDEO_W = 320;
    quint32 SETUP_VIDEO_H = 240;
    QPointer<QObject> SERVER_CAM; // the device camera in use, when any
    QPointer<QObject> SERVER_MIC; // the device microphone in use, when any
    QPointer<QObject> SERVER_CAMERA; // the camera publisher, when one is made
    quint32 SERVER_CAM_NU = 0;

    // Sizes of the signed-in user's publishing slot lists (indices 0..max).
    quint32 CAM_SHOW_MAX = 50;
    quint32 MIC_SHOW_MAX = 50;
    quint32 VIDEO_SHOW_MAX = 4;
    quint32 AUDIO_SHOW_MAX = 4;
    quint32 PAY_SHOW_MAX = 25;
    quint32 PAY_SHOW3_MAX = 3;

    int DEFAULT_VER = 10000000;
    QString DEFAULT_VER_TITLE = QStringLiteral("");
    QString OS = QStringLiteral("");
    QString OS_VER = QStringLiteral("");
    QString VERSION = QStringLiteral("");

    QStringList MIC_NAMES() const { return m_MIC_NAMES; }
    void setMIC_NAMES(const QStringList &value);
    QStringList CAM_NAMES() const { return m_CAM_NAMES; }
    void setCAM_NAMES(const QStringList &value);

signals:
    void MIC_NAMESChanged();
    void CAM_NAMESChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    QStringList m_MIC_NAMES;
    QStringList m_CAM_NAMES;
};

} // namespace zavri
