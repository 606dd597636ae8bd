#pragma once

#include "chat/connection/ReconnectWatchdog.h"
#include "chat/connection/WatchedNetConnection.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStatus.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zavri {

namespace wire {
struct DirectoryEntry;
}


// The connection to the room-directory media server ("FCS_A/"). Made once at
// start-up by the root view, which calls connectToServer at once, for visitors and
// members alike. When the connection is up the client logs on with
// "A_LOGON"; the server then invokes the client method `A` once per room, and
// each room that passes the checks goes into the directory registry
// (DirectoryRooms), replacing the room with the same number. A one-second
// watchdog keeps the connection up, trying the configured ports in turn.
class DirectoryConnection : public QObject, public WatchedNetConnection {
    Q_OBJECT
public:
    // rootView: the owner (the root view), also the QObject parent.
    explicit DirectoryConnection(QObject *rootView = nullptr);
    ~DirectoryConnection() override;

    // Third connect argument; nothing sets it.
    QString sessionId = QStringLiteral("");
    // NaN never connected, 1 up since the last success, 0 after another
    // status or an error, -1 set by logOn when the connection is not up.
    double linkStatus;
    // Host of the current attempt (entry 0 of AppState.config.mediaHosts).
    QString serverHost;
    // The root view that owns the connection (never read here).
    QObject *rootView() const { return m_rootView; }

    // The current connection, or null.
    rtmp::NetConnection *netConnection() const { return m_nc; }
    // Watchdog count of ticks seen without a connected connection.
    int missedTicks() const { return m_watchdog.missedTicks(); }
    ReconnectWatchdog &watchdog() { return m_watchdog; }

    // The signed-in user's addresses (AppState.user.IP) for which the directory
    // shows every room, including those numbered below 1000. Empty: none.
    // Taken from the settings when the connection is made.
    void setPrivilegedAddresses(const QStringList &addresses) { m_privileged = addresses; }
    QStringList privilegedAddresses() const { return m_privileged; }

    // Stops the watchdog and closes the held connection.
    void close();
    // One watchdog tick.
    void watchdogTick() { m_watchdog.tick(); }
    // Opens a connection on the next port (closing a held one first).
    void connectToServer();
    void markLinkDown() { linkStatus = 0; }
    void netStatusHandler(const rtmp::NetStatusEvent &event);
    // Calls the server's "A_LOGON" when the connection is up; otherwise marks
    // it (-1) and connects again.
    void logOn(const QString &a, const QString &b, const QString &c);
    // The server's `A`: one room of the directory.
    void receiveRoom(const wire::DirectoryEntry &entry);

    // WatchedConnection
    void watchdogReconnect() override { connectToServer(); }

private:

    QObject *m_rootView;
    ReconnectWatchdog m_watchdog;
    QStringList m_privileged;
};

} // namespace zavri
