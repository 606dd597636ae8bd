#pragma once

#include "chat/connection/ReconnectWatchdog.h"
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

class RootViewPort;
class UserModel;

// The connection to the private-message media server ("FCS_S/"). The root view
// makes one at start; the member login connects it with the member's id, id
// type and password, and the logout calls REMOVE. A one-second watchdog keeps
// the connection up, trying the configured ports in turn.
//
// The server invokes two client methods: `S`, one private message, shown in
// the open conversation with that partner and filed in the conversation list
// with an unread count (or marked read on the service when that conversation
// is in front); and `U`, one person's friend status, which moves the person
// between the friend, invitation, conversation and block lists.
class PrivateConnection : public QObject, public WatchedConnection {
    Q_OBJECT
public:
    // How many recent message ids the duplicate guard remembers.
    static constexpr int kRecentIdLimit = 1000;

    // root: the root view (non-owning; may be null in tests of the lists).
    explicit PrivateConnection(RootViewPort *root = nullptr, QObject *parent = nullptr);
    ~PrivateConnection() override;

    RootViewPort *_root;
    // The signed-in member given to CONNECT; empty while nobody is signed in.
    QString UID;
    QString UID_TYPE;
    QString PASSWORD;   // kept only to reconnect; never logged
    QString MID;
    // Host of the private-message server (from the settings at each attempt).
    QString SERVER_IP;
    // 1 after "NetConnection.Connect.Success", 0 after anything else.
    double CLIENT_STAT = 0;

    rtmp::NetConnection *CLIENT_NC() const { return m_nc; }
    int CHECK_CONNECTED() const { return m_watchdog.missedTicks(); }
    ReconnectWatchdog &watchdog() { return m_watchdog; }

    // Signs the connection out: closes it, stops the watchdog, forgets the
    // member and the credential and ignores pushes until the next CONNECT.
    void REMOVE();
    void CID_RECONNECT_COMPLETE() { m_watchdog.tick(); }
    // Stores the member and opens a connection on the next port (closing a
    // held one first).
    void CONNECT(const QString &UID, const QString &UID_TYPE, const QString &PASSWORD, const QString &MID);
    void CLIENT_NC_ERROR() { CLIENT_STAT = 0; }
    void netStatusHandler(const rtmp::NetStatusEvent &event);

    // Invoked by the server: one private message.
    void S(qint32 _TYPE, qint32 _ID, const QString &_MID, const QString &_UID, const QString &_UID_TYPE,
           const QString &_NAME, const QString &_SEX, const QString &_PHOTO, const QString &_TO_UID,
           const QString &_TO_UID_TYPE, const QString &_TO_NAME, const QString &_TO_SEX,
           const QString &_TO_PHOTO, const QString &_FONTCOLOR, const QString &_FONTSIZE, const QString &_PM,
           const QString &_SAY, const QString &_WORD_MOOD, const QString &_DATA, const QString &_DATA_TYPE,
           const QString &_IP, const QString &_LTIME, qint32 _STAT = 0, qint32 _STAT1 = 0, qint32 _STAT2 = 0);
    // Duplicate guard: true the first time an (id, MID) pair is seen among
    // the last kRecentIdLimit messages, false for a repeat.
    bool SAY_ADD(qint32 _ID, const QString &MID);
    // Invoked by the server: one person's friend status.
    void U(qint32 _TYPE, const QString &U_ID, const QString &U_ID_TYPE, const QString &TYPE,
           const QString &NAME, const QString &SEX, const QString &PHOTO, qint32 LDATE, qint32 GOOD, qint32 NU,
           qint32 ONLINE);

    // The photo address of a person update in its large size, with the
    // web-API base address in place of the service's placeholder host.
    static QString largePhoto(const QString &photo, const QString &webBase);

    // Milliseconds since 1970-01-01 for LDATE; tests fix it.
    using Clock = std::function<double()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // WatchedConnection
    bool watchdogHeld() const override;
    bool watchdogConnected() const override;
    void watchdogClose() override;
    void watchdogReconnect() override;

private:
    void dropConnection();
    bool signedIn() const { return !UID.isEmpty(); }

    ReconnectWatchdog m_watchdog;
    QPointer<rtmp::NetConnection> m_nc;
    // The duplicate guard: recent (id, MID) keys, oldest first, and the
    // same keys in a set for quick look-up.
    QQueue<QString> m_recentIds;
    QSet<QString> m_recentIndex;
    Clock m_clock;
};

} // namespace zavri
