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
#include <memory>

namespace zavri {

namespace rtmp {
class NetConnection;
class NetStream;
} // namespace rtmp

namespace media {
class MediaPublisher;
} // namespace media

struct ChatLine;
class RoomServerCalls;
class RoomSession;
class RoomModel;
class RoomTranscriptPort;
class RoomScreenPort;
class UserModel;
class LocalCapture;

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
// it at the room's media server (serverHost, roomId) and calls connectToRoom; on success
// it logs the user into the room ("UID_LOGON"), then re-checks the link every
// recheckIntervalMs ms: "CHECK_ONLINE" while connected, a new room login over HTTP
// while down. reset() closes it when the user leaves the room.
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
    static constexpr int attemptTickMs = 1000;
    // The attempt timer's tick limit.
    static constexpr int attemptTickLimit = 25;

    // --- connect, logon, re-check, reset ---
    void connectToRoom();
    void netStatusHandler(const rtmp::NetStatusEvent &event);
    void logIntoRoom();
    void recheckLink();
    // The room the screen enters: its id, and the re-check from the first
    // room login on, so that a first login that fails is repeated as a
    // later one is.
    void takeRoom(const QString &id);
    // Leaves the room; the session's stay in it ends.
    void reset();
    // A member sent out of the room (kicked, or a name the room refuses) is
    // not logged back in by the re-check: attempts stop until the member
    // chooses to enter a room again, which calls allowAttempts().
    void stopAttempts();
    void allowAttempts();
    bool attemptsStopped() const { return m_attemptsStopped; }
    void unload(const QString &reason);
    void readMember(UserModel *user);
    void filter(const QString &text);
    void devDebug(const QString &text);

    // --- chat lines and gifts ---
    // Sends the line's text, addressee (id, id type), privateMark, mood,
    // data, dataType, fontColor and fontSize as "SAY1"; the answer's line
    // goes to the transcript, a refusal code becomes a system message.
    void sendLine(const ChatLine &line);
    void sendGift(const QString &recipientName, qint32 giftIndex, qint32 count);

    // --- video, live state and ranks ---
    void requestStream(qint32 number);
    void playOnPanel(quint32 n, const QString &name = QString(), const QString &stream = QString(),
                     const QString &unused = QStringLiteral(""), const QString &cam = QStringLiteral(""),
                     const QString &mic = QStringLiteral(""), const QString &mx = QStringLiteral(""),
                     const QString &ip = QStringLiteral(""));
    void stopPanel(qint32 n = 1);
    void sendLiveState();
    double liveStateReady() const;
    void requestCameraState(qint32 state);
    void answerCameraRequest(const QString &state, const QString &name);
    void setMemberRank(const QString &name, qint32 rank);
    void changeRoom(const QString &roomId, const QString &title);

    // --- publishing the user's own camera and microphone ---
    // The room server's order to publish under publisherName: with the
    // user's camera or microphone switch on (a server order alone never
    // turns a device on), the devices the switches allow are set up, a new
    // stream is made on the room's connection and the switched-on devices
    // that are usable are sent on it as a "live" stream. Nothing happens
    // while serverState is 1 (publishing or about to), for the names
    // "null", "NULL", "undefined" and the empty name, or when no device is
    // usable.
    void startPublishing();
    // Stops publishing: releases the stream and detaches the devices; does
    // nothing while serverState is 0.
    void stopPublishing();
    // The publishing stream's status ("NetStream.Publish.Start" ...). A
    // status that ends publishing, or an error, releases the stream and
    // detaches the devices, so that the next order starts clean.
    void publishStatus(const rtmp::NetStatusEvent &event);
    // The user's camera and microphone (made on first use).
    LocalCapture *localCapture();
    // What sends the devices on publishStream while publishing, else null.
    media::MediaPublisher *publisher() const { return m_publisher.get(); }

    // Rank title used in rank notices ("版主" ... "訪客").
    static QString rankTitle(qint32 rank);

    // --- fields (read and written by the room's web-API client and the
    // client object by name) ---
    quint32 debug = 0;
    QString serverUrl;
    QStringList ports;
    QString serverPort = QStringLiteral("1935");
    quint32 portIndex = 1;
    quint32 failedAttempts = 0;
    QStringList schemes{QStringLiteral("rtmp")};
    quint32 schemeIndex = 0;
    // The connection to the room's media server, made on the first attempt.
    rtmp::NetConnection *netConnection() const { return m_netConnection; }
    // The room logon: not sent, sent and not (or not usefully) answered,
    // or answered with a logon (or a wrong password). A sent logon is not
    // sent again until the link drops or the room is left.
    enum class LogonState { None, Sent, Done };
    Q_ENUM(LogonState)
    LogonState logonState = LogonState::None;
    // The account the room logon was sent with (empty for a visitor): who
    // the room server takes the user for while logonState is not None.
    QString logonAccount;
    QString memberListState = QStringLiteral("0");
    QPointer<UserModel> ownerUser;
    quint32 serverNumber = 1;
    quint32 recheckIntervalMs = 9000;
    RoomTicker *recheckTimer = nullptr;
    rtmp::NetStream *publishStream = nullptr;
    QString roomId = QStringLiteral("");
    QString title = QStringLiteral("");
    QString name = QStringLiteral("");
    QString sex = QStringLiteral("");
    QString memberName = QStringLiteral("");
    QString serverHost;
    QString connectedHost;
    QString publisherName = QStringLiteral("");
    QString secondPublisherName = QStringLiteral("");
    QString videoState = QStringLiteral("");
    QString mode = QStringLiteral("");
    QString connectId = QStringLiteral("");
    double viewMode = 1;
    double clientState = 0;
    double serverState = 0;
    QString bytesIn = QStringLiteral("0");
    QString bytesOut = QStringLiteral("0");
    QString startTime = QStringLiteral("");
    QString showClockText = QStringLiteral("00:00");
    QString showTimeText = QStringLiteral("00:00");
    quint32 showTime = 0;
    quint32 showClock = 0;
    quint32 showClockHours = 0;
    quint32 showClockMinutes = 0;
    quint32 showClockSeconds = 0;
    double totalPaid = 0;
    double totalGifts = 0;
    double memberCount = 0;
    QString userIp = QStringLiteral("");
    double videoTitleChanged = 0;
    QString statusAlertText = QStringLiteral("---");
    double liveStateChanged = 0;
    double showMessageState = 0;
    quint32 secondsSinceRead = 0;
    quint32 unansweredChecks = 0;
    quint32 connectSeconds = 0;
    qint32 cameraState = 0;
    qint32 microphoneState = 0;
    qint32 rank = -1;
    qint32 level = -1;

    // The client object (made with the NetConnection), for tests.
    RoomServerCalls *client() const { return m_client; }
    // The attempt timer of the attempt under way, or null (for tests).
    RoomTicker *attemptTimer() const { return m_attemptTimer; }

signals:
    // Every status event handled (after the handling), for observers.
    void statusHandled(const QString &code);

private:
    void onLinkError();
    // Drops the publishing stream and its publisher (the devices stop).
    void releasePublishing();
    void onAsyncError();
    void onIoError();
    void onSecurityError();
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
    // the table's message for the code; onFailure hears a failed call, and
    // onOk, where given, takes an "OK" answer in place of the table (it runs
    // only while the connection exists).
    void callWithCodedAnswers(const QString &method, const amf::Values &args,
                              std::initializer_list<CodedAnswer> answers,
                              std::function<void(const amf::Value &)> onFailure = {},
                              std::function<void(const amf::Value &)> onOk = {});

    qint32 m_timeoutTicks = 20;
    RoomTicker *m_attemptTimer = nullptr;
    int m_attemptTicks = 0;
    RoomServerCalls *m_client = nullptr;
    // Events still queued for a connection that was closed on purpose are
    // ignored until this marker's turn of the event loop has passed.
    quint64 m_quietGeneration = 0;
    bool m_quiet = false;
    bool m_attemptsStopped = false;
    RoomSession *m_session;
    LinkState m_linkState = LinkState::Down;
    rtmp::NetConnection *m_netConnection = nullptr;
    LocalCapture *m_localCapture = nullptr;
    std::unique_ptr<media::MediaPublisher> m_publisher;
};

} // namespace zavri
