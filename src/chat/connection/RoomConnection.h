#pragma once

#include "chat/connection/RoomTicker.h"
#include "platform/amf/AmfValue.h"
#include "platform/rtmp/NetStatus.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <iterator>

namespace zavri {

namespace rtmp {
class NetConnection;
class NetStream;
} // namespace rtmp

struct ChatLine;
class RoomServerCalls;
class RoomSession;
class RoomModel;
class RoomTranscriptPort;
class RoomScreenPort;
class UserModel;

// Finds the entry of a table of coded answers whose code the answer
// carries; the tables keep the system codes as strings, in the order they
// are tried. Gives nullptr for a code the table does not list.
template <typename Table, typename Matches>
auto findCodedAnswer(const Table &table, Matches matches) -> decltype(&*std::begin(table))
{
    for (auto it = std::begin(table); it != std::end(table); ++it) {
        if (matches(it->code))
            return &*it;
    }
    return nullptr;
}

// The room's media-server connection. The room view makes one on its first
// room entry and reuses it for every later room. The room login reply points
// it at the room's media server (FCS_IP, AID) and calls connectToRoom; on success
// it logs the user into the room ("UID_LOGON"), then re-checks the link every
// RTIME_TMP ms: "CHECK_ONLINE" while connected, a new room login over HTTP
// while down. RESET closes it when the user leaves the room.
//
// The NetConnection and its client object RoomServerCalls are made on the first
// attempt and kept for every later attempt and room.
//
// Call arguments carry the user's password: they are never logged.
class RoomConnection : public QObject {
    Q_OBJECT
public:
    // ownerUser: the signed-in user; session: the room session that owns
    // this connection (the screen, transcript and web-API client are its).
    explicit RoomConnection(UserModel *ownerUser, RoomSession *session, QObject *parent = nullptr);
    ~RoomConnection() override;

    // The state of the link to the room's media server: down, an attempt
    // under way, or up (connected; the room login follows).
    enum class LinkState { Down, Connecting, Up };
    LinkState linkState() const { return m_linkState; }
    // Tests put the link in a state directly.
    void setLinkState(LinkState state) { m_linkState = state; }

    // Timers and the port draw can be replaced (tests); an empty function
    // restores the ordinary one. Timers are made with the factory current at
    // the time (the re-check timer at construction).
    static void setTickerFactory(RoomTickerFactory factory);
    // A uniform random number in [0, 1).
    static void setRandomSource(std::function<double()> source);
    // Attempt timer period, 1000 ms.
    static constexpr int ATTEMPT_TICK_MS = 1000;
    // The attempt timer's tick limit.
    static constexpr int ATTEMPT_TICK_LIMIT = 25;

    // --- connect, logon, re-check, reset ---
    void connectToRoom();
    void netStatusHandler(const rtmp::NetStatusEvent &event);
    void UID_LOGON();
    void recheckLink();
    void RESET();
    // A member sent out of the room (kicked, or a name the room refuses) is
    // not logged back in by the re-check: attempts stop until the member
    // chooses to enter a room again, which calls allowAttempts().
    void stopAttempts();
    void allowAttempts();
    bool attemptsStopped() const { return m_attemptsStopped; }
    void unload(const QString &reason);
    void READ(UserModel *user);
    void FILTER(const QString &text);
    void DEV_DEBUG(const QString &text);

    // --- chat lines and gifts ---
    // Sends the line's text, addressee (id, id type), privateMark, mood,
    // data, dataType, fontColor and fontSize as "SAY1"; the answer's line
    // goes to the transcript, a refusal code becomes a system message.
    void sendLine(const ChatLine &line);
    void GIFT_SENT(const QString &GIFT_AID, qint32 GIFT_PAY, qint32 GIFT_NU);

    // --- video, live state and ranks ---
    void U_PLAY(qint32 NU);
    void U_PLAY_CALL(quint32 n, const QString &name = QString(), const QString &stream = QString(),
                     const QString &unused = QStringLiteral(""), const QString &cam = QStringLiteral(""),
                     const QString &mic = QStringLiteral(""), const QString &mx = QStringLiteral(""),
                     const QString &ip = QStringLiteral(""));
    void STOP_SHOW(qint32 n = 1);
    void SET_LIVE();
    double CHECK_FMS() const;
    void CHANGE_CAM_STAT(qint32 STAT);
    void CAM_STAT_CONFORM(const QString &STAT, const QString &NAME);
    void SET_CLEVEL(const QString &NAME, qint32 CLEVEL);
    void SET_CHANGE(const QString &AID, const QString &TITLE);

    // Publishing of the user's own camera is not built yet: the server's
    // orders to start or stop it are accepted and change nothing.
    void AV_PUBLISH() {}
    void STOP_PUBLISH() {}

    // Rank title used in rank notices ("版主" ... "訪客").
    static QString rankTitle(qint32 rank);

    // --- fields (read and written by the room's web-API client and the
    // client object by name) ---
    quint32 DEBUG = 0;
    QString FCS;
    QStringList PORT_LIST;
    QString SERVER_PORT = QStringLiteral("1935");
    quint32 PORT_NU = 1;
    quint32 PORT_NU_STAT = 0;
    QStringList PORT_TYPE{QStringLiteral("rtmp")};
    quint32 PORT_TP = 0;
    // The connection to the room's media server, made on the first attempt.
    rtmp::NetConnection *netConnection() const { return m_netConnection; }
    QString LOGON_STAT = QStringLiteral("0");
    QString USER_LIST_STAT = QStringLiteral("0");
    QPointer<UserModel> ownerUser;
    quint32 FMS_NU = 1;
    quint32 RTIME_TMP = 9000;
    RoomTicker *CID_RECONNECT = nullptr;
    rtmp::NetStream *SERVER_NS = nullptr;
    QString AID = QStringLiteral("");
    QString TITLE = QStringLiteral("");
    QString NAME = QStringLiteral("");
    QString SEX = QStringLiteral("");
    QString UNAME = QStringLiteral("");
    QString FCS_IP;
    QString FCS_IP_RUN;
    QString AVSHOW1 = QStringLiteral("");
    QString AVSHOW2 = QStringLiteral("");
    QString ALERT_STAT = QStringLiteral("");
    QString MODE = QStringLiteral("");
    QString CONNECT_ID = QStringLiteral("");
    double VIEW = 1;
    double CLIENT_STAT = 0;
    double SERVER_STAT = 0;
    QString IN_BYTES = QStringLiteral("0");
    QString OUT_BYTES = QStringLiteral("0");
    QString START_TIME = QStringLiteral("");
    QString CLOCK_SHOW_CLOCK = QStringLiteral("00:00");
    QString CLOCK_TIME_SHOW = QStringLiteral("00:00");
    quint32 TIME_SHOW = 0;
    quint32 TIME_SHOW_CLOCK = 0;
    quint32 H_SHOW_CLOCK = 0;
    quint32 M_SHOW_CLOCK = 0;
    quint32 S_SHOW_CLOCK = 0;
    double TOTAL_PAY = 0;
    double TOTAL_GIFT = 0;
    double TOTAL_USER = 0;
    QString USER_IP = QStringLiteral("");
    double UPDATE_SET_VIDEO_TITLE = 0;
    QString UPDATE_STAT_ALERT = QStringLiteral("---");
    double UPDATE_SET_LIVE = 0;
    double SHOW_MSG_STAT = 0;
    quint32 FMS_READ_LTIME = 0;
    quint32 FMS_CHECK_ONLINE_LTIME = 0;
    quint32 FMS_CONNECT_LTIME = 0;
    qint32 CAM_STAT = 0;
    qint32 MIC_STAT = 0;
    qint32 CLEVEL = -1;
    qint32 LEVEL = -1;

    // The client object (made with the NetConnection), for tests.
    RoomServerCalls *client() const { return m_client; }
    // The attempt timer of the attempt under way, or null (for tests).
    RoomTicker *attemptTimer() const { return TIMER_CLIENT_NC; }
    // Grows at every RESET: a room login sent before it belongs to a room
    // the user has left.
    quint64 roomGeneration() const { return m_roomGeneration; }

signals:
    // Every status event handled (after the handling), for observers.
    void statusHandled(const QString &code);

private:
    void CLIENT_NC_ERROR();
    void ASYNC_ERROR();
    void IO_ERROR();
    void SECURITY_ERROR();
    void onAttemptTick();
    void dropAttemptTimer();
    void onRejected(const rtmp::NetStatusEvent &event);
    void restartReconnectTimer();
    // Closes the connection and ignores whatever it still reports.
    void closeQuietly();
    bool isRoomHost() const;
    RoomTranscriptPort *transcript() const;
    RoomScreenPort *screen() const;
    QString roomTitle() const;
    void alert(const QString &text) const;
    // One coded answer of a room-server call: the code the answer carries
    // and the system message it gives; "%1" in a message stands for the
    // name the answer carries after the code.
    struct CodedAnswer {
        const char *code;
        const char16_t *message;
    };
    // Shows the system message the table gives for an answer's code.
    void alertForCode(std::initializer_list<CodedAnswer> answers, const QString &code,
                      const QString &name) const;
    // Calls a room-server method whose answer is [code, name, ...] and shows
    // the table's message for the code; onFailure hears a failed call.
    void callWithCodedAnswers(const QString &method, const amf::Values &args,
                              std::initializer_list<CodedAnswer> answers,
                              std::function<void(const amf::Value &)> onFailure = {});

    qint32 TIME_OUT = 20;
    RoomTicker *TIMER_CLIENT_NC = nullptr;
    int m_attemptTicks = 0;
    RoomServerCalls *m_client = nullptr;
    // Events still queued for a connection that was closed on purpose are
    // ignored until this marker's turn of the event loop has passed.
    quint64 m_quietGeneration = 0;
    bool m_quiet = false;
    quint64 m_roomGeneration = 0;
    bool m_attemptsStopped = false;
    RoomSession *m_session;
    LinkState m_linkState = LinkState::Down;
    rtmp::NetConnection *m_netConnection = nullptr;
};

} // namespace zavri
