#include "model/AppConfig.h"

#include "platform/core/Settings.h"

namespace zavri {

AppConfig::AppConfig(QObject *parent)
    : QObject(parent)
{
    const QString web = Settings::current().webBase;
    A_PH_URL = web;
    RULE_URL = web + QStringLiteral("/APK/rule.phtml");
    DOC_URL = web + QStringLiteral("/APK/app.phtml");
    for (int i = 0; i < 10; ++i) {
        FMS_URL.append(QString());
        PHP_URL.append(QString());
    }
}

void AppConfig::setMIC_NAMES(const QStringList &value)
{
    if (m_MIC_NAMES == value)
        return;
    const QStringList old = m_MIC_NAMES;
    m_MIC_NAMES = value;
    emit MIC_NAMESChanged();
    emit propertyChange(QStringLiteral("MIC_NAMES"), old, value);
}

void AppConfig::setCAM_NAMES(const QStringList &value)
{
    if (m_CAM_NAMES == value)
        return;
    const QStringList old = m_CAM_NAMES;
    m_CAM_NAMES = value;
    emit CAM_NAMESChanged();
    emit propertyChange(QStringLiteral("CAM_NAMES"), old, value);
}

} // namespace zavri
