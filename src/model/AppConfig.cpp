#include "model/AppConfig.h"

#include "platform/core/Settings.h"

namespace zavri {

AppConfig::AppConfig(QObject *parent)
    : QObject(parent)
{
    const QString web = Settings::current().webBase;
    photoBaseUrl = web;
    rulesUrl = web + QStringLiteral("/APK/rule.phtml");
    helpUrl = web + QStringLiteral("/APK/app.phtml");
    for (int i = 0; i < 10; ++i) {
        mediaHosts.append(QString());
        webApiBases.append(QString());
    }
}

void AppConfig::setMicrophoneNames(const QStringList &value)
{
    if (m_microphoneNames == value)
        return;
    const QStringList old = m_microphoneNames;
    m_microphoneNames = value;
    emit microphoneNamesChanged();
    emit propertyChange(QStringLiteral("microphoneNames"), old, value);
}

void AppConfig::setCameraNames(const QStringList &value)
{
    if (m_cameraNames == value)
        return;
    const QStringList old = m_cameraNames;
    m_cameraNames = value;
    emit cameraNamesChanged();
    emit propertyChange(QStringLiteral("cameraNames"), old, value);
}

} // namespace zavri
