#pragma once

#include "chat/connection/ReconnectWatchdog.h"
#include "chat/connection/WatchedNetConnection.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStatus.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QSet>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

namespace zavri {

struct ChatLine;
namespace wire {
struct PersonStatus;
}

class RootViewPort;
class UserModel;

// The connection to the private-message media server ("FCS_S/"). The root view
// makes one at start; the member login connects it with the member's id, id
// type and password, and the logout calls signOut. A one-second watchdog keeps
// the connection up, trying the configured ports in turn.
//
// The server invokes two client methods: `S`, one private message, shown in
// the open conversation with that partner and filed in the conversation list
// with an unread count (or marked read on the service when that conversation
// is in front); and `U`, one person's friend status, which moves the person
// between the friend, invitation, conversation and block lists.
class PrivateConnection : public QObject, public WatchedNetConnection {
    Q_OBJECT
public:
    // How many recent message ids the duplicate guard remembers.
    static constexpr int kRecentIdLimit = 1000;

    // rootView: the root view (non-owning; may be null in tests of the lists).
    explicit PrivateConnection(RootViewPort *rootView = nullptr, QObject *parent = nullptr);
    ~PrivateConnection() override;

    // The root view whose conversations and contact lists the messages reach.
    RootViewPort *rootView() const { return m_rootView; }
    // The signed-in member given to connectToServer; empty while nobody is signed in.
    QString memberId;
    QString memberIdType;
    QString password;   // kept only to reconnect; never logged
    QString siteKey;
    // Host of the private-message server (from the settings at each attempt).
    QString serverHost;
    // 1 after "NetConnection.Connect.Success", 0 after anything else.
    double linkStatus = 0;

    rtmp::NetConnection *netConnection() const { return m_nc; }
    int missedTicks() const { return m_watchdog.missedTicks(); }
    ReconnectWatchdog &watchdog() { return m_watchdog; }

    // Signs the connection out: closes it, stops the watchdog, forgets the
    // member and the credential and ignores pushes until the next connectToServer.
    void signOut();
    void watchdogTick() { m_watchdog.tick(); }
    // Stores the member and opens a connection on the next port (closing a
    // held one first).
    void connectToServer(const QString &memberId, const QString &memberIdType, const QString &password,
                         const QString &siteKey);
    void markLinkDown() { linkStatus = 0; }
    void netStatusHandler(const rtmp::NetStatusEvent &event);

    // The server's `S`: one private message.
    // kind is the push's TYPE; only 1 is a message.
    void receiveMessage(qint32 kind, const ChatLine &line);
    // Duplicate guard: true the first time an (id, siteKey) pair is seen among
    // the last kRecentIdLimit messages, false for a repeat.
    bool rememberMessage(qint32 id, const QString &siteKey);
    // The server's `U`: one person's friend status.
    void receivePersonStatus(const wire::PersonStatus &status);

    // The photo address of a person update in its large size, with the
    // web-API base address in place of the service's placeholder host.
    static QString largePhoto(const QString &photo, const QString &webBase);

    // Milliseconds since 1970-01-01 for lastMessageTime; tests fix it.
    using Clock = std::function<double()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // WatchedConnection
    void watchdogReconnect() override;

private:
    bool signedIn() const { return !memberId.isEmpty(); }
    // Files one message in the lists: the conversation entry with its last
    // line and unread count (or, with the conversation in front, no count
    // and, if postReadMark, the read mark), and the announcement. A message
    // handled before, and one with a person in the block list, change
    // nothing.
    void fileMessage(const ChatLine &line, bool postReadMark);
    // Each link that comes up fetches the kept conversations' lines it
    // missed while it was down.
    void askForMissedLines();
    void postReadMarkFor(const QString &partnerId);

    RootViewPort *m_rootView;
    ReconnectWatchdog m_watchdog;
    // The duplicate guard: recent (id, siteKey) keys, oldest first, and the
    // same keys in a set for quick look-up.
    QQueue<QString> m_recentIds;
    QSet<QString> m_recentIndex;
    Clock m_clock;
    // The highest message number handled so far: fetched lines numbered
    // above it were missed while the link was down.
    qint32 m_latestLineId = 0;
};

} // namespace zavri
