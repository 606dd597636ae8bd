#pragma once

#include "ServiceData.h"
#include "TestRtmpServer.h"
#include "TestWebService.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace zavri::test {

// The room side of the service: the room login and the chat-line check of
// the web API, and the room media server "FCS_CHAT3/" + room id.
//
// Web API:
// - "/API/u_logon.phtml" with TYPE "ENTER": the room login for room MID. An
//   unknown room answers CHK "ERR_AID". loginType "A"/"AA" asks for the room's
//   own account (CHK "AID_LOGON", A_ID empty when the account or password is
//   wrong); otherwise a member's account and password give CHK "UID_LOGON"
//   with the member's identity, anything else a visitor (memberId empty). The
//   answer carries the room's limits, IP, FMS_FCS (this media server's host)
//   and the room's recent lines in SAY.
// - "/API/sent.phtml": a line from a member (UID and PASSWORD match) comes
//   back as accepted (SAY, TO_UID, TO_UID_TYPE, TO_NAME, TO_SEX, moodCode);
//   anyone else gets an answer without a line.
//
// Media server, application "FCS_CHAT3/<room id>":
// - connects to unknown rooms are rejected without an application object;
//   rooms set with rejectConnects() reject with that object; a full room
//   (maxNumber members) rejects with STAT "6" and DATA the limit;
// - "UID_LOGON" (account, name, password, sex, cam, mic, room id, room id)
//   answers AID_LOGON (the room's own account; the connect's loginType "A"/"AA"),
//   UID_LOGON (a member), USER_LOGON (a guest, level -1) or ERR_PASSWORD,
//   then pushes the members present (`read_array`) and `CHAT_STAT` "999" to
//   the newcomer and `read` with state "1" to the others; a member leaving is
//   pushed as `read` with state "0";
// - "CHECK_ONLINE" (room id, connection id) answers "OK" and the count;
// - "SAY1" (the nine values of a line) stores the line and answers "OK"
//   with the stored record, then broadcasts it with `SAY` to every member,
//   the sender included; a guest gets "ERR_LEVEL", an addressee who is not
//   present "ERR_TONAME" with the addressee's name;
// - who publishes video on which panel (setPublisher): pushed as `U_PLAY`
//   (panel, name, stream, "", camera, microphone, mode, media-server address)
//   to the room's members and to each newcomer after its member list;
//   `U_PLAY_STOP` (panel, name, "", "") when cleared; the server call
//   "U_PLAY" (panel) answers ["OK", panel, name, stream, "", camera,
//   microphone, mode, address] or ["NO"] for a panel nobody publishes on.
//
// Video, application "CAM/<room id>" on the same server: connects (the
// stream name as the three arguments) to a known room are accepted, others
// rejected; streams are played and published by name (TestRtmpServer).
class RoomService : public QObject {
    Q_OBJECT
public:
    static inline const QString kAppPrefix = QStringLiteral("FCS_CHAT3/");
    static inline const QString kVideoAppPrefix = QStringLiteral("CAM/");

    // Someone publishing video in a room, as the room announces it.
    struct VideoPublisher {
        QString name;   // member name shown on the panel
        QString stream; // stream name on "CAM/<room id>"
        QString camera = QStringLiteral("1");
        QString microphone = QStringLiteral("1");
        QString mode = QStringLiteral("0");
        QString host;   // media-server address; empty: mediaHost()
    };

    RoomService(ServiceData &data, TestWebService &web, QObject *parent = nullptr);
    ~RoomService() override;

    // Serves the rooms on the given server (not owned): sets its connect
    // handler, which hands connects of other applications to `others`
    // (accepted when empty), and the call handlers "UID_LOGON",
    // "CHECK_ONLINE" and "SAY1".
    void attach(TestRtmpServer *server, TestRtmpServer::ConnectHandler others = {});
    // Starts an own media server on 127.0.0.1 (port 0: any) and serves on it.
    bool start(quint16 port = 0);
    TestRtmpServer *server() const { return m_server; }
    ServiceData &data() const { return m_data; }
    // The host the room login names as the media server.
    QString mediaHost() const { return QStringLiteral("127.0.0.1"); }

    // Serves "/API/sent.phtml" and "/API/u_logon.phtml"; requests to the
    // latter that are not room logins go to `others` (the member login), or
    // get an empty answer without one.
    void installWeb(TestWebService::Handler others = {});
    static bool isRoomLogin(const TestWebService::Request &request);
    QByteArray roomLogin(const TestWebService::Request &request);
    QJsonObject roomLoginReply(const TestWebService::Request &request);
    QByteArray chatLine(const TestWebService::Request &request);

    // A line from a member who need not be in the room (typed into the
    // devservice): stored and pushed with `SAY` like a line the member sent.
    ServiceLine sayFor(const QString &roomId, const ServiceMember &member, const QString &text);

    // Rejects every connect to the room with this application object (for
    // example {STAT: "4"}) until cleared.
    void rejectConnects(const QString &roomId, const amf::Value &application);
    void clearRejection(const QString &roomId);
    // Lines of the room login's history.
    int historyCount = 20;

    // Announces (or replaces) the publisher on a panel of the room.
    void setPublisher(const QString &roomId, int panel, const VideoPublisher &publisher);
    // Announces that nobody publishes on the panel any more.
    void clearPublisher(const QString &roomId, int panel);
    std::optional<VideoPublisher> publisher(const QString &roomId, int panel) const;

    // Logged-on sessions of a room, oldest first.
    QList<TestRtmpSession *> members(const QString &roomId) const;
    // The 20 values of a member record for a logged-on session.
    amf::Values memberRecord(TestRtmpSession *session, const QString &state) const;
    // Pushes to every logged-on session of the room.
    void broadcast(const QString &roomId, const QString &method, const amf::Values &args,
                   TestRtmpSession *except = nullptr);

    // The script-language escape the service applies to names in its web
    // answers ("%uXXXX" beyond Latin-1, "%XX" for other specials).
    static QString escape(const QString &text);

signals:
    void memberLoggedOn(zavri::test::TestRtmpSession *session);

private:
    TestRtmpServer::ConnectReply decideConnect(TestRtmpSession *session);
    TestRtmpServer::CallReply uidLogon(TestRtmpSession *session, const amf::Values &args);
    TestRtmpServer::CallReply checkOnline(TestRtmpSession *session, const amf::Values &args);
    TestRtmpServer::CallReply say1(TestRtmpSession *session, const amf::Values &args);
    TestRtmpServer::CallReply uPlay(TestRtmpSession *session, const amf::Values &args);
    amf::Values playArgs(int panel, const VideoPublisher &publisher) const;
    void onSessionClosed(TestRtmpSession *session);
    static QString roomOf(const TestRtmpSession *session);
    static bool isRoomSession(const TestRtmpSession *session);
    bool isLoggedOn(const TestRtmpSession *session) const;
    static amf::Values lineValues(const ServiceLine &line);

    ServiceData &m_data;
    TestWebService &m_web;
    QPointer<TestRtmpServer> m_server;
    std::unique_ptr<TestRtmpServer> m_own;
    QHash<QString, amf::Value> m_rejections;
    QList<QPointer<TestRtmpSession>> m_loggedOn;
    QHash<QString, QMap<int, VideoPublisher>> m_publishers; // room id -> panel -> publisher
};

} // namespace zavri::test
