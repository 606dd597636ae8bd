#include "DevService.h"

namespace zavri::test {

DevService::DevService(QObject *parent) : QObject(parent) {}

bool DevService::start(quint16 webPort)
{
    return m_web.start(webPort);
}

QMap<QString, QString> DevService::environment() const
{
    QMap<QString, QString> env;
    env.insert(QStringLiteral("ZAVRI_WEB_BASE"), m_web.baseUrl());
    env.insert(QStringLiteral("ZAVRI_VERIFY_BASE"), m_web.baseUrl());
    env.insert(QStringLiteral("ZAVRI_CONTENT_BASE"), m_web.baseUrl() + QStringLiteral("/mood"));
    env.insert(QStringLiteral("ZAVRI_REACH_PROBE"), m_web.baseUrl());
    return env;
}

} // namespace zavri::test
