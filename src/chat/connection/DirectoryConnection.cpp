/*
 * Keeps a session with the room directory and turns its pushed entries into RoomModel objects.
 * connectToServer builds a fresh NetConnection and starts the watchdog; on success
 * netStatusHandler logs on, and receiveRoom then filters, converts and registers the rooms. Any
 * other status only marks the link down, and the watchdog recovers by calling back into
 * connectToServer. linkStatus ties the steps together: logOn calls the server only while it is 1.
 */
#include "DirectoryConnection.h"

#include "chat/connection/WireRecords.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/rtmp/NetConnection.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zavri {

using rtmp::arg;

DirectoryConnection::DirectoryConnection(QObject *rootView)
    : QObject(rootView), WatchedNetConnection(this), linkStatus(std::numeric_limits<double>::quiet_NaN()), m_rootView(rootView),
      m_watchdog(this, this), m_privileged(Settings::current().privilegedAddresses)
{
}

DirectoryConnection::~DirectoryConnection()
{
    // The watchdog was given pointers to this object, so it is detached before the connection
    // goes.
    m_watchdog.detach();
    dropConnection();
}

void DirectoryConnection::close()
{
    m_watchdog.stop();
    dropConnection();
}

void DirectoryConnection::connectToServer()
{
    m_watchdog.stop();
    // Never two live sessions: a held connection is closed first.
    dropConnection();

    auto *nc = new rtmp::NetConnection(this);
    m_nc = nc;
    nc->setObjectEncoding(0);
    // Registered before connecting, so the handler is in place when the first room is pushed.
    nc->client().setVoid(QStringLiteral("A"), [this](const amf::Values &a) {
        receiveRoom(wire::directoryEntryFromPush(a));
    });

    const AppConfig *app = AppState::config();
    // value(0) gives an empty host for an empty list, where at(0) would be out of range.
    serverHost = app ? app->mediaHosts.value(0) : QString();
    const QString url = m_watchdog.url(serverHost, QStringLiteral("FCS_A/"));
    qCDebug(lcConnection) << "directory: connecting on port" << m_watchdog.port();
    connect(nc, &rtmp::NetConnection::netStatus, this, &DirectoryConnection::netStatusHandler);
    nc->connect(url, amf::Values{amf::Value(QString::number(app ? app->versionNumber : 0)),
                                 amf::Value(app ? app->productWord : QString()), amf::Value(sessionId)});
    m_watchdog.start();
    // Comes after the address and port were read, so this attempt keeps its port.
    m_watchdog.advance();
}

void DirectoryConnection::netStatusHandler(const rtmp::NetStatusEvent &event)
{
    if (event.code == QLatin1String("NetConnection.Connect.Success")) {
        linkStatus = 1;
        m_watchdog.resetPorts();
        const UserModel *user = AppState::user();
        const QString id = user ? user->memberId : QString();
        // The member id is sent twice; without a user both are empty.
        logOn(id, id, QStringLiteral("0"));
        return;
    }
    // Failed, rejected, closed, network change and anything else: the
    // watchdog recovers.
    markLinkDown();
}

void DirectoryConnection::logOn(const QString &a, const QString &b, const QString &c)
{
    // The initial NaN fails this test too, as NaN equals nothing.
    if (linkStatus == 1 && m_nc) {
        rtmp::Responder ignore;
        ignore.result = [](const amf::Value &) {};
        ignore.status = [](const amf::Value &) {};
        m_nc->call(QStringLiteral("A_LOGON"), ignore, amf::Values{amf::Value(a), amf::Value(b), amf::Value(c)});
        return;
    }
    // The arguments are not kept for later: once the new connection is up, netStatusHandler logs
    // on with the current user's id.
    linkStatus = -1;
    connectToServer();
}

void DirectoryConnection::receiveRoom(const wire::DirectoryEntry &e)
{
    if (e.kind != 1 || e.title.isEmpty())
        return;
    // Rooms numbered below 1000 are shown only to the privileged addresses.
    // A number that does not read as one is not below 1000; an empty one
    // reads as 0.
    const UserModel *user = AppState::user();
    const QString ip = user ? user->ipAddress : QString();
    // An empty address never counts as privileged, even if the list holds an empty entry.
    if (ip.isEmpty() || !m_privileged.contains(ip)) {
        const double number = amf::textToNumber(e.roomId.isNull() ? QString("") : e.roomId);
        // "999" is dropped and "1000" kept; text that converts to NaN is kept, because NaN < 1000
        // is false.
        if (number < 1000)
            return;
    }

    auto *room = new RoomModel();
    room->hostId = e.roomId;
    room->roomId = e.roomId;
    room->hostName = e.hostName;
    room->hostSex = e.hostSex;
    room->hostPhoto = e.hostPhoto;
    room->setTitle(e.title);
    static const QRegularExpression smallPhoto(QStringLiteral("35x35."));
    QString photo = e.photo;
    // Selects the larger picture: "a35x35.jpg" becomes "a135x135.jpg", and an address already at
    // 135x135 does not match.
    room->photo = photo.replace(smallPhoto, QStringLiteral("135x135."));
    room->status = e.state;
    room->online = e.online;
    room->memberCount = e.number;
    room->cameraCount = e.cameras;
    room->microphoneCount = e.microphones;
    // The room has no parent and no pointer to it is kept here; from now on the registry holds it.
    DirectoryRooms::putRoom(room);
}

} // namespace zavri
