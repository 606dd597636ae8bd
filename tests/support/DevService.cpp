#include "DevService.h"

#include "AccountService.h"
#include "ContentHost.h"
#include "RoomService.h"
#include "VersionService.h"

namespace zavri::test {

DevService::DevService(QObject *parent) : QObject(parent) {}

bool DevService::start(quint16 webPort)
{
    if (!m_web.start(webPort))
        return false;
    if (!m_media.start())
        return false;
    m_rooms = std::make_unique<RoomService>(m_data, m_web);
    m_directory = std::make_unique<DirectoryService>(m_data);
    m_directory->attach(&m_media);
    m_private = std::make_unique<PrivateService>(m_data, m_web);
    m_private->useServer(&m_media);
    // Connects to "FCS_S/" are the private service's to decide.
    m_rooms->attach(&m_media, [this](TestRtmpSession *session) { return m_private->decideConnect(session); });
    // The room login shares its path with the member login.
    m_rooms->installWeb([this](const TestWebService::Request &r) { return AccountService(m_data).memberLogin(r); });
    m_profile = std::make_unique<AccountService>(m_data);
    m_profile->installProfile(m_web);
    m_verification = std::make_unique<VerificationService>(m_data);
    m_verification->install(m_web);
    AccountService::installAccountForms(m_web, m_data);
    ContentHost::install(m_web);
    VersionService::install(m_web);
    ReachProbe::install(m_web);
    return true;
}

QMap<QString, QString> DevService::environment() const
{
    QMap<QString, QString> env;
    env.insert(QStringLiteral("ZAVRI_WEB_BASE"), m_web.baseUrl());
    env.insert(QStringLiteral("ZAVRI_VERIFY_BASE"), m_web.baseUrl());
    env.insert(QStringLiteral("ZAVRI_CONTENT_BASE"), m_web.baseUrl() + QStringLiteral("/mood"));
    env.insert(QStringLiteral("ZAVRI_REACH_PROBE"), m_web.baseUrl());
    env.insert(QStringLiteral("ZAVRI_ROOM_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZAVRI_DIRECTORY_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZAVRI_PRIVATE_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZAVRI_RTMP_PORTS"), QString::number(m_media.port()));
    return env;
}

} // namespace zavri::test
