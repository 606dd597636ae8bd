#pragma once

#include "AccountService.h"
#include "DirectoryService.h"
#include "PrivateService.h"
#include "RoomService.h"
#include "ServiceData.h"
#include "TestRtmpServer.h"
#include "TestWebService.h"
#include "VerificationService.h"

#include <QMap>
#include <QObject>

#include <memory>

namespace zavri::test {

// Everything the app talks to, seeded with demo data and wired together:
// the pieces register their paths and servers here as they grow.
class DevService : public QObject {
    Q_OBJECT
public:
    explicit DevService(QObject *parent = nullptr);

    bool start(quint16 webPort = 0);
    // ZAVRI_* variables that point the app at this service.
    QMap<QString, QString> environment() const;

    TestWebService &web() { return m_web; }
    // The service's members, rooms and history.
    ServiceData &data() { return m_data; }
    // One media server for every application ("FCS_CHAT3/...", ...): the app
    // has one port list for all its media-server connections.
    TestRtmpServer &media() { return m_media; }
    // The room directory ("FCS_A/") and the private messages ("FCS_S/" and
    // their web API), on the same media server; made by start().
    DirectoryService *directory() const { return m_directory.get(); }
    // The rooms' web API and media server "FCS_CHAT3/"; made by start().
    RoomService *rooms() const { return m_rooms.get(); }
    PrivateService *privateMessages() const { return m_private.get(); }
    // The verification service (its codes waiting to be confirmed); made by start().
    VerificationService *verification() const { return m_verification.get(); }

private:
    TestWebService m_web;
    ServiceData m_data = ServiceData::demo();
    TestRtmpServer m_media;
    std::unique_ptr<RoomService> m_rooms;
    std::unique_ptr<DirectoryService> m_directory;
    std::unique_ptr<PrivateService> m_private;
    // The profile update and password change, and the verification service
    // (on the web service, the verification base address points there).
    std::unique_ptr<AccountService> m_profile;
    std::unique_ptr<VerificationService> m_verification;
};

} // namespace zavri::test
