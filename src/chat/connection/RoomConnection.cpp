#include "RoomConnection.h"

#include "chat/connection/LocalCapture.h"
#include "chat/connection/RoomServerCalls.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/RoomWebApi.h"
#include "chat/connection/WireRecords.h"
#include "chat/connection/ports/RoomTranscriptPort.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/VideoPanels.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/rtmp/ClientMethods.h"
#include "platform/rtmp/RtmpTransport.h" // NetConnection.h holds a QPointer to it
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "platform/media/MediaPublisher.h"

#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

#include <cmath>

namespace zavri {

namespace {

const QString CodeSuccess = QStringLiteral("NetConnection.Connect.Success");
const QString CodeFailed = QStringLiteral("NetConnection.Connect.Failed");
const QString CodeRejected = QStringLiteral("NetConnection.Connect.Rejected");
const QString CodeNetworkChange = QStringLiteral("NetConnection.Connect.NetworkChange");

RoomTickerFactory &tickerFactory()
{
    static RoomTickerFactory factory;
    return factory;
}

std::function<double()> &randomSource()
{
    static std::function<double()> source;
    return source;
}

RoomTicker *makeTicker(int intervalMs, QObject *parent)
{
    if (tickerFactory())
        return tickerFactory()(intervalMs, parent);
    return new QtRoomTicker(intervalMs, parent);
}

double drawRandom()
{
    if (randomSource())
        return randomSource()();
    return QRandomGenerator::global()->generateDouble();
}

// Element i of a server result as text; a missing element reads as empty.
QString elementText(const amf::Value &list, qsizetype i)
{
    const QString t = list.at(i).toText();
    return t.isNull() ? QStringLiteral("") : t;
}

// Element i as text where present and not empty, else the empty text.
QString codeAt(const amf::Value &list, qsizetype i)
{
    return elementText(list, i);
}

// Element i's text read as a number; a text that is no number gives 0.
double elementNumber(const amf::Value &list, qsizetype i)
{
    const double d = amf::textToNumber(elementText(list, i));
    return std::isnan(d) ? 0 : d;
}

bool isNullResult(const amf::Value &r)
{
    return r.isNull() || r.isUndefined();
}

// Loose comparison of a server value with a code text ("4" matches 4).
bool looseEquals(const amf::Value &v, const QString &code)
{
    if (v.isString())
        return v.text() == code;
    if (v.isNumber() || v.isBoolean())
        return v.toDouble() == amf::textToNumber(code);
    return false;
}

} // namespace

void RoomConnection::alertForCode(std::initializer_list<CodedAnswer> answers, const QString &code,
                                  const QString &name) const
{
    const CodedAnswer *a = findCodedAnswer(answers, [&code](const char *c) { return code == QLatin1String(c); });
    // A code the table does not list shows nothing.
    if (!a)
        return;
    const QString message = QString::fromUtf16(a->message);
    alert(message.contains(QLatin1String("%1")) ? message.arg(name) : message);
}

void RoomConnection::callWithCodedAnswers(const QString &method, const amf::Values &args,
                                          std::initializer_list<CodedAnswer> answers,
                                          std::function<void(const amf::Value &)> onFailure,
                                          std::function<void(const amf::Value &)> onOk)
{
    if (!m_netConnection)
        return;
    QPointer<RoomConnection> self(this);
    rtmp::Responder responder;
    // The table's entries point at literals: a copy outlives this call.
    responder.result = [self, table = std::vector<CodedAnswer>(answers), onOk = std::move(onOk)](const amf::Value &r) {
        if (!self || isNullResult(r))
            return;
        const QString code = codeAt(r, 0);
        if (onOk && code == QLatin1String("OK")) {
            onOk(r);
            return;
        }
        const CodedAnswer *a = findCodedAnswer(table, [&code](const char *c) { return code == QLatin1String(c); });
        if (a)
            self->alertForCode({*a}, code, codeAt(r, 1));
    };
    responder.status = std::move(onFailure);
    m_netConnection->call(method, responder, args);
}

RoomConnection::RoomConnection(UserModel *ownerUser_, RoomSession *session, QObject *parent)
    : QObject(parent), ownerUser(ownerUser_), serverNumber(0), m_session(session)
{
    const Settings &settings = Settings::current();
    ports = settings.rtmpPorts;
    serverHost = settings.roomHost;
    connectedHost = settings.roomHost;

    const double rtime = AppState::user() ? AppState::user()->reconnectInterval : 0;
    recheckIntervalMs = rtime == 0 ? 9000 : amf::toUint32(rtime);
    m_linkState = LinkState::Down;
    recheckTimer = makeTicker(int(recheckIntervalMs), this);
    connect(recheckTimer, &RoomTicker::tick, this, &RoomConnection::recheckLink);
}

RoomConnection::~RoomConnection()
{
    releasePublishing();
}

void RoomConnection::setTickerFactory(RoomTickerFactory factory)
{
    tickerFactory() = std::move(factory);
}

void RoomConnection::setRandomSource(std::function<double()> source)
{
    randomSource() = std::move(source);
}

bool RoomConnection::isRoomHost() const
{
    const UserModel *user = AppState::user();
    return user && (user->loginType == QLatin1String("A") || user->loginType == QLatin1String("AA"));
}

RoomTranscriptPort *RoomConnection::transcript() const
{
    return m_session ? m_session->transcript() : nullptr;
}

RoomScreenPort *RoomConnection::screen() const
{
    return m_session ? m_session->screen() : nullptr;
}

QString RoomConnection::roomTitle() const
{
    RoomModel *room = screen() ? screen()->room() : nullptr;
    return room ? room->title() : QString();
}

void RoomConnection::alert(const QString &text) const
{
    if (RoomTranscriptPort *t = transcript())
        t->addSystemMessage(text);
}

void RoomConnection::unload(const QString &reason)
{
    // Does nothing by design: the link is closed by the server or by reset().
    qCDebug(lcConnection) << "room connection unload:" << reason;
}

void RoomConnection::readMember(UserModel *user)
{
    Q_UNUSED(user)
}

void RoomConnection::filter(const QString &text)
{
    Q_UNUSED(text)
}

void RoomConnection::devDebug(const QString &text)
{
    Q_UNUSED(text)
}

// ---------------------------------------------------------------------------
// Connect, logon, re-check, reset

void RoomConnection::connectToRoom()
{
    if (m_linkState == LinkState::Connecting) {
        if (screen())
            screen()->showChatPage();
        return;
    }
    if (m_linkState == LinkState::Up) {
        if (serverHost == connectedHost) {
            if (screen())
                screen()->showChatPage();
            return;
        }
        // The room login named another media server: leave the old one and
        // connect to the new one.
        qCDebug(lcConnection) << "room server changed; reconnecting";
        dropAttemptTimer();
        closeQuietly();
        m_linkState = LinkState::Down;
        logonState = LogonState::None;
    }
    if (attemptsStopped())
        return;

    startTime = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    m_linkState = LinkState::Connecting;
    if (!m_netConnection) {
        m_netConnection = new rtmp::NetConnection(this);
        // The attempt timer decides when an unanswered attempt is given up.
        m_netConnection->setConnectTimeout(0);
        m_netConnection->setHandshakeTimeout((m_timeoutTicks + 5) * attemptTickMs);
        connect(m_netConnection, &rtmp::NetConnection::netStatus, this, &RoomConnection::netStatusHandler);
        m_client = new RoomServerCalls(m_session, ownerUser, this);
        m_client->registerMethods(m_netConnection->client());
    }
    m_netConnection->setObjectEncoding(0);

    const qsizetype n = ports.size();
    const double r = drawRandom();
    const double drawn = std::ceil(r * double(n) - 1);
    portIndex = quint32(qBound<double>(0, drawn, double(qMax<qsizetype>(0, n - 1))));
    schemeIndex = 0;
    const QString port = portIndex < quint32(n) ? ports.at(portIndex) : QString();
    serverUrl = schemes.value(int(schemeIndex)) + QStringLiteral("://") + serverHost + QStringLiteral(":") + port
          + QStringLiteral("/");

    const UserModel *user = AppState::user();
    const AppConfig *app = AppState::config();
    amf::Values args;
    args << amf::Value(user ? user->name() : QString())
         << amf::Value(user ? user->loginType : QString())
         << amf::Value(roomId)
         << amf::Value(user ? user->memberId : QString())
         << amf::Value(connectId)
         << amf::Value(user ? user->sex() : QString())
         << amf::Value(user ? user->camera : QString())
         << amf::Value(user ? user->microphone : QString())
         << amf::Value(QString::number(app ? app->versionNumber : 0));
    m_netConnection->connect(serverUrl + QStringLiteral("FCS_CHAT3/") + roomId, args);

    dropAttemptTimer();
    m_attemptTicks = 0;
    m_attemptTimer = makeTicker(attemptTickMs, this);
    connect(m_attemptTimer, &RoomTicker::tick, this, &RoomConnection::onAttemptTick);
    m_attemptTimer->start();
}

void RoomConnection::onAttemptTick()
{
    RoomTicker *timer = m_attemptTimer;
    if (!timer || sender() != timer)
        return;
    ++m_attemptTicks;
    if (m_netConnection && !m_netConnection->connected() && m_attemptTicks > m_timeoutTicks) {
        qCDebug(lcConnection) << "room connection attempt timed out";
        dropAttemptTimer();
        m_netConnection->close();
        return;
    }
    if (m_attemptTicks >= attemptTickLimit)
        dropAttemptTimer();
}

void RoomConnection::dropAttemptTimer()
{
    if (!m_attemptTimer)
        return;
    RoomTicker *timer = m_attemptTimer;
    m_attemptTimer = nullptr;
    timer->stop();
    timer->disconnect(this);
    timer->deleteLater();
}

void RoomConnection::restartReconnectTimer()
{
    if (!recheckTimer)
        return;
    recheckTimer->stop();
    recheckTimer->start();
}

void RoomConnection::closeQuietly()
{
    if (!m_netConnection)
        return;
    m_netConnection->close();
    // close() reports "Closed" on the next turn of the event loop; that
    // report, and anything else still queued for this connection, comes
    // before the marker below and is ignored.
    m_quiet = true;
    const quint64 generation = ++m_quietGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_quietGeneration)
            m_quiet = false;
    });
}

void RoomConnection::netStatusHandler(const rtmp::NetStatusEvent &event)
{
    if (m_quiet) {
        qCDebug(lcConnection) << "status of a closed room connection ignored:" << event.code;
        return;
    }
    const QString code = event.code;
    // A network change says nothing about the attempt: its time-out stays.
    if (code != CodeNetworkChange)
        dropAttemptTimer();

    if (code == CodeNetworkChange) {
        // Nothing more.
    } else if (code == CodeSuccess) {
        connectedHost = serverHost;
        portIndex = 0;
        schemeIndex = 0;
        m_linkState = LinkState::Up;
        logIntoRoom();
        if (recheckTimer)
            recheckTimer->start();
        failedAttempts = 0;
    } else if (code == CodeFailed) {
        m_linkState = LinkState::Down;
        logonState = LogonState::None;
        clientState = 0;
        serverState = 0;
    releasePublishing();
        if (!isRoomHost())
            name = QStringLiteral("");
        restartReconnectTimer();
        showMessageState = 0;
        ++failedAttempts;
        if (screen())
            screen()->showInitialPage();
    } else if (code == CodeRejected) {
        onRejected(event);
    } else {
        onLinkError();
    }
    emit statusHandled(code);
}

void RoomConnection::onRejected(const rtmp::NetStatusEvent &event)
{
    const amf::Value application = event.application();
    amf::Value stat;
    if (application.hasProperties())
        stat = application.property(QStringLiteral("STAT"));
    const QString title = roomTitle();

    // A rejection's STAT code, the reason the member is shown and whether
    // the code ends the attempts until the member enters again.
    struct Rejection {
        const char *code;
        bool stopsAttempts;
        std::function<QString()> reason;
    };
    const Rejection rejections[] = {
        {"2", false, [] { return QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。"); }},
        {"3", false, [] { return QStringLiteral("會員登入失敗：帳號重覆登入"); }},
        {"4", true,
         [&] { return QStringLiteral("會員登入失敗：〔匿稱重覆〕請重新進入") + title + QStringLiteral("。"); }},
        {"5", true,
         [&] {
             return QStringLiteral("會員登入失敗：〔連線編號 ") + connectId + QStringLiteral(" 重覆〕請重新進入")
                    + title + QStringLiteral("。");
         }},
        {"6", false,
         [&] {
             return QStringLiteral("登入失敗：〔線上人數已達") + application.property(QStringLiteral("DATA")).toText()
                    + QStringLiteral("人限制〕請重新進入") + title + QStringLiteral("。");
         }},
        {"7", false,
         [&] {
             return QStringLiteral("會員登入失敗：〔連線編號 ") + connectId + QStringLiteral(" 錯誤〕請重新進入")
                    + title + QStringLiteral("。");
         }},
        {"-99", false, [&] { return QStringLiteral("您因為發言不當已經被請出") + title; }},
        {"-200", false, [&] { return QStringLiteral("版主 ") + name + QStringLiteral(" 離線不在線上"); }},
    };

    QString code;
    QString reason;
    const bool hasCode = !(stat.isNull() || stat.isUndefined());
    const Rejection *rejection =
        hasCode ? findCodedAnswer(rejections, [&stat](const char *c) { return looseEquals(stat, QLatin1String(c)); })
                : nullptr;
    if (rejection) {
        code = QLatin1String(rejection->code);
        if (rejection->stopsAttempts)
            stopAttempts();
        reason = rejection->reason();
    }
    if (!code.isEmpty())
        videoState = code;
    qCDebug(lcConnection) << "room connection rejected, code" << code;

    m_linkState = LinkState::Down;
    logonState = LogonState::None;
    clientState = 0;
    serverState = 0;
    releasePublishing();
    if (!isRoomHost())
        name = QStringLiteral("");
    showMessageState = 0;
    unload(reason);
    failedAttempts = 0;
    if (screen())
        screen()->showInitialPage();
}

void RoomConnection::onLinkError()
{
    qCDebug(lcConnection) << "room connection down";
    dropAttemptTimer();
    restartReconnectTimer();
    m_linkState = LinkState::Down;
    logonState = LogonState::None;
    clientState = 0;
    serverState = 0;
    releasePublishing();
    if (!isRoomHost())
        name = QStringLiteral("");
    if (screen())
        screen()->showInitialPage();
}

void RoomConnection::onAsyncError()
{
    onLinkError();
}

void RoomConnection::onIoError()
{
    onLinkError();
}

void RoomConnection::onSecurityError()
{
    onLinkError();
}

void RoomConnection::logIntoRoom()
{
    if (logonState == LogonState::Sent)
        return;
    UserModel *user = AppState::user();
    if (!user)
        return;
    user->memberId = QStringLiteral("");
    if (!isRoomHost())
        user->loginType = QStringLiteral("U");
    if (m_linkState != LinkState::Up) {
        unload(QStringLiteral("連線失敗!!(-987)"));
        return;
    }
    logonState = LogonState::Sent;
    logonAccount = user->nickname();
    if (!m_netConnection)
        return;
    if (isRoomHost() && (user->nickname().isEmpty() || user->credential.isEmpty())) {
        unload(QStringLiteral("請正確輸入帳號密碼才可登入[") + roomTitle() + QStringLiteral("]生活圈!!"));
        return;
    }

    QPointer<RoomConnection> self(this);
    rtmp::Responder responder;
    responder.result = [self](const amf::Value &r) {
        if (!self || isNullResult(r))
            return;
        RoomConnection *fms = self;
        UserModel *u = AppState::user();
        RoomModel *room = fms->screen() ? fms->screen()->room() : nullptr;
        const QString title = fms->roomTitle();
        const QString kind = codeAt(r, 0);
        fms->level = -1;
        fms->rank = -1;

        auto identity = [&]() {
            u->memberId = elementText(r, 2);
            u->setName(elementText(r, 3));
            fms->memberName = elementText(r, 3);
            u->setSex(elementText(r, 4));
            fms->sex = elementText(r, 4);
            fms->level = amf::toInt32(elementNumber(r, 5));
            fms->rank = amf::toInt32(elementNumber(r, 6));
            u->accountBalance = elementNumber(r, 7);
            u->accountBalanceR = elementNumber(r, 8);
            fms->userIp = elementText(r, 9);
            if (room)
                room->photo = elementText(r, 11);
        };

        if (kind == QLatin1String("AID_LOGON")) {
            if (u)
                identity();
            if (u)
                u->loginType = QStringLiteral("A");
            fms->logonState = LogonState::Done;
            fms->alert(QStringLiteral("版主登入[") + title + QStringLiteral("]生活圈"));
        } else if (kind == QLatin1String("UID_LOGON")) {
            if (u)
                identity();
            if (u)
                u->loginType = QStringLiteral("U");
            fms->logonState = LogonState::Done;
            if (fms->rank < 0)
                fms->alert(QStringLiteral("你已經被[") + title + QStringLiteral("]生活圈設為黑名單"));
            else
                fms->alert(QStringLiteral("會員登入[") + title + QStringLiteral("]生活圈"));
        } else if (kind == QLatin1String("USER_LOGON")) {
            if (u) {
                u->memberId = elementText(r, 2);
                u->setName(elementText(r, 3));
                u->setSex(QStringLiteral(""));
                u->ipAddress = elementText(r, 9);
                u->loginType = QStringLiteral("U");
            }
            fms->memberName = elementText(r, 3);
            fms->sex = QStringLiteral("");
            fms->level = amf::toInt32(elementNumber(r, 5));
            fms->rank = amf::toInt32(elementNumber(r, 6));
            fms->userIp = elementText(r, 9);
            if (room)
                room->photo = QStringLiteral("");
            fms->alert(QStringLiteral("訪客登入[") + title + QStringLiteral("]生活圈"));
            fms->logonState = LogonState::Done;
        } else if (kind == QLatin1String("ERR_AID")) {
            fms->alert(QStringLiteral("登入失敗!包廂編號錯誤2"));
            if (fms->screen())
                fms->screen()->showInitialPage();
        } else if (kind == QLatin1String("ERR_ANAME")) {
            fms->alert(QStringLiteral("登入失敗~版主重覆登入!你已於其他分頁開啟包廂"));
            if (fms->screen())
                fms->screen()->showInitialPage();
        } else if (kind == QLatin1String("ERR_NAME")) {
            fms->alert(QStringLiteral("登入失敗網名重覆"));
            if (fms->screen())
                fms->screen()->showInitialPage();
        } else if (kind == QLatin1String("ERR_PASSWORD")) {
            fms->logonState = LogonState::Done;
            fms->alert(QStringLiteral("登入失敗帳號密碼錯誤"));
            if (fms->screen())
                fms->screen()->showInitialPage();
        } else if (kind == QLatin1String("ERR_SYS")) {
            fms->alert(QStringLiteral("登入失敗系統異常"));
            if (fms->screen())
                fms->screen()->showInitialPage();
        }
        if (fms->screen())
            fms->screen()->showChatPage();
    };
    responder.status = [self](const amf::Value &) {
        if (!self)
            return;
        self->rank = -1;
        self->alert(QStringLiteral("登入[") + self->roomTitle() + QStringLiteral("]生活圈失敗系統異常ERROR"));
        if (self->screen())
            self->screen()->showInitialPage();
    };

    // The answer brings the members present anew: the lists are rebuilt
    // from them, not merged into what an earlier connection left.
    if (m_client)
        m_client->startMemberList();
    amf::Values args;
    args << amf::Value(user->nickname()) << amf::Value(user->name()) << amf::Value(user->credential)
         << amf::Value(user->sex()) << amf::Value(user->camera) << amf::Value(user->microphone) << amf::Value(roomId)
         << amf::Value(roomId);
    m_netConnection->call(QStringLiteral("UID_LOGON"), responder, args);
    liveStateChanged = 1;
}

void RoomConnection::stopAttempts()
{
    m_attemptsStopped = true;
}

void RoomConnection::allowAttempts()
{
    m_attemptsStopped = false;
}

void RoomConnection::recheckLink()
{
    // Outside a room there is nothing to check and no room to log into.
    if (roomId.isEmpty())
        return;
    if (recheckTimer)
        recheckTimer->stop();
    // Sent out: no check and no login until the member enters again.
    if (attemptsStopped() && m_linkState != LinkState::Up)
        return;
    if (m_linkState == LinkState::Up) {
        connectSeconds = 0;
        QPointer<RoomConnection> self(this);
        rtmp::Responder responder;
        responder.result = [self](const amf::Value &r) {
            if (!self)
                return;
            self->unansweredChecks = 0;
            if (isNullResult(r))
                return;
            const QString kind = codeAt(r, 0);
            if (kind == QLatin1String("OK"))
                self->memberCount = elementNumber(r, 1);
            else
                self->alertForCode({{"ERR_AID", u"包廂編號錯誤3"}, {"ERR_SYS", u"系統異常1"}}, kind, QString());
        };
        responder.status = [self](const amf::Value &) {
            if (self)
                self->unansweredChecks += 3;
        };
        const bool sent = m_netConnection
                          && m_netConnection->call(QStringLiteral("CHECK_ONLINE"), responder,
                                             {amf::Value(roomId), amf::Value(connectId)});
        if (!sent) {
            // The connection went away before its status event arrived.
            unansweredChecks += 3;
            if (recheckTimer)
                recheckTimer->start();
            return;
        }
        ++unansweredChecks;
        secondsSinceRead = quint32(std::trunc(double(secondsSinceRead) + double(recheckIntervalMs) / 1000.0));
    } else if (m_linkState == LinkState::Connecting) {
        // An attempt is under way.
    } else if (screen()) {
        if (RoomWebApi *http = m_session->webApi())
            http->logIntoRoom(roomId);
    }
    if (recheckTimer)
        recheckTimer->start();
}

void RoomConnection::reset()
{
    if (screen())
        screen()->showInitialPage();
    // Every panel showing a member is stopped, the large one (0) included, so
    // that no subscription of the room left keeps receiving.
    for (int n = 0; n < VideoPanels::panelCount; ++n) {
        VideoPanelPort *panel = VideoPanels::panel(n);
        if (panel && !panel->shownMember.isEmpty())
            stopPanel(n);
    }
    dropAttemptTimer();
    closeQuietly();
    if (recheckTimer)
        recheckTimer->stop();
    roomId = QStringLiteral("");
    name = QStringLiteral("");
    connectId = QStringLiteral("");
    videoState = QStringLiteral("-1");
    m_linkState = LinkState::Down;
    // A logon refused in the room just left must not block the next room.
    logonState = LogonState::None;
    memberListState = QStringLiteral("0");
    bytesIn = QStringLiteral("0");
    bytesOut = QStringLiteral("0");
    clientState = 0;
    serverState = 0;
    releasePublishing();
    secondsSinceRead = 0;
    unansweredChecks = 0;
    startTime = QStringLiteral("");
    showClockText = QStringLiteral("00:00");
    showTimeText = QStringLiteral("00:00");
    showTime = 0;
    showClock = 0;
    showClockHours = 0;
    showClockMinutes = 0;
    showClockSeconds = 0;
    totalPaid = 0;
    totalGifts = 0;
    videoTitleChanged = 0;
    statusAlertText = QStringLiteral("---");
    if (m_session)
        m_session->endEntry();
}

void RoomConnection::takeRoom(const QString &id)
{
    roomId = id;
    if (recheckTimer && !recheckTimer->isActive())
        recheckTimer->start();
}

// ---------------------------------------------------------------------------
// Chat lines and gifts

void RoomConnection::sendLine(const ChatLine &line)
{
    if (level < 0) {
        alert(QStringLiteral("訊息傳送失敗~會員才能傳送訊息") + QString::number(level));
        return;
    }
    if (rank < 0) {
        alert(QStringLiteral("訊息傳送失敗~您沒有傳送訊息的權限") + QString::number(rank));
        return;
    }
    QString color = line.fontColor.isNull() ? QStringLiteral("") : line.fontColor;
    color.remove(QStringLiteral("0x"));
    color.remove(QLatin1Char('#'));
    color.prepend(QStringLiteral("0x"));
    if (line.text.isNull())
        return;
    // The link went down after the line was accepted: say so rather than
    // losing it without a word.
    if (m_linkState != LinkState::Up || !m_netConnection) {
        alert(RoomWebApi::lineNotSentText());
        return;
    }

    amf::Values args;
    args << amf::Value(line.text) << amf::Value(line.addresseeId) << amf::Value(line.addresseeIdType)
         << amf::Value(line.privateMark) << amf::Value(line.mood) << amf::Value(line.data)
         << amf::Value(line.dataType) << amf::Value(color) << amf::Value(line.fontSize);
    QPointer<RoomConnection> self(this);
    // "OK" carries the line as the room shows it.
    callWithCodedAnswers(QStringLiteral("SAY1"), args,
                         {{"ERR_TONAME", u"訊息傳送失敗~[%1]離線"},
                          {"ERR_CONNECT_ID", u"訊息傳送失敗~連線失敗"},
                          {"ERR_NAME", u"訊息傳送失敗~網名錯誤"},
                          {"ERR_KNAME", u"訊息傳送失敗~您使用的網名被禁止傳送訊息"},
                          {"ERR_KUID", u"訊息傳送失敗~您使用的會員帳號被禁止傳送訊息"},
                          {"ERR_KIP", u"訊息傳送失敗~您使用的IP被禁止傳送訊息"},
                          {"ERR_LEVEL", u"訊息傳送失敗~會員才能傳送訊息"},
                          {"ERR_RE", u"訊息傳送失敗~訊息重覆"},
                          {"ERR_S1", u"訊息傳送失敗~每1秒不可超過1則訊息"},
                          {"ERR_S3", u"訊息傳送失敗~每3秒不可超過3則訊息"},
                          {"ERR_S10", u"訊息傳送失敗~每10秒不可超5過則訊息"},
                          {"ERR_S30", u"訊息傳送失敗~每30秒不可超10過則訊息"},
                          {"ERR_S60", u"訊息傳送失敗~每60秒不可超過15則訊息"},
                          {"ERR_SYS", u"訊息傳送失敗~系統異常1"}},
                         [self](const amf::Value &) {
                             if (self)
                                 self->alert(QStringLiteral("訊息傳送失敗~系統異常2"));
                         },
                         [this](const amf::Value &r) {
                             if (RoomTranscriptPort *t = transcript())
                                 t->addLine(wire::roomLineFromAnswer(r));
                         });
}

void RoomConnection::sendGift(const QString &recipientName, qint32 giftIndex, qint32 count)
{
    struct Gift {
        const char16_t *text;
        qint32 points;
    };
    static const Gift gifts[] = {
        {u"個 拍手(1)點", 1},         {u"個 愛心(100)點", 100},   {u"個 巧克力(500)點", 500},
        {u"個 鮮花(1000)點", 1000},   {u"個 項鍊(1500)點", 1500}, {u"個 香水(2000)點", 2000},
        {u"個 手表(3000)點", 3000},   {u"個 鑽石(5000)點", 5000}, {u"個 汽車(10000)點", 10000},
    };
    if (giftIndex < 2 || giftIndex > 10) {
        alert(QStringLiteral("送禮失敗~請選擇您要送的禮物"));
        return;
    }
    const Gift &gift = gifts[giftIndex - 2];
    QString say = QStringLiteral("送 ") + QString::number(count) + QString::fromUtf16(gift.text);
    const qint32 number = count;
    const qint32 points = gift.points;
    const UserModel *user = AppState::user();
    const double balance = user ? user->accountBalance : 0;
    if (balance < double(number) * double(points)) {
        alert(QStringLiteral("送禮失敗點數不足"));
        return;
    }
    if (m_linkState != LinkState::Up || !m_netConnection) {
        alert(QStringLiteral("尚未連線不可送禮"));
        return;
    }
    // The recipient's presence in this room: the member record of that name.
    QString recipient = QStringLiteral("");
    if (screen() && screen()->memberList()) {
        UserList *list = screen()->memberList();
        for (int i = 0; i < list->length(); ++i) {
            UserModel *m = list->at(i);
            if (m && m->name() == recipientName) {
                recipient = m->hostId;
                break;
            }
        }
    }
    say += QStringLiteral(" 給 ") + recipientName + QStringLiteral("[") + recipient + QStringLiteral("]");
    if (recipient.isEmpty()) {
        alert(recipientName + QStringLiteral(" 離線不可送禮"));
        return;
    }
    QPointer<RoomConnection> self(this);
    rtmp::Responder responder;
    responder.result = [self](const amf::Value &r) {
        if (!self || isNullResult(r))
            return;
        const QString first = r.at(0).toText();
        const QString code = (first.isEmpty()) ? QString() : codeAt(r, 1);
        if (code == QLatin1String("OK")) {
            if (UserModel *u = AppState::user()) {
                u->accountBalance = r.at(3).toDouble();
                u->accountBalanceR = r.at(4).toDouble();
            }
        } else {
            self->alertForCode({{"ERR_MID", u"禮物傳送失敗~包廂編號錯誤1"},
                                {"ERR_AC", u"禮物傳送失敗~點數不足"},
                                {"ERR", u"禮物傳送失敗~系統異常"}},
                               code, QString());
        }
    };
    responder.status = [self](const amf::Value &) {
        if (self)
            self->alert(QStringLiteral("送禮失敗~系統異常"));
    };
    m_netConnection->call(QStringLiteral("GIFT_SENT"), responder,
                    {amf::Value(recipient), amf::Value(points), amf::Value(number), amf::Value(QStringLiteral("1")),
                     amf::Value(say)});
}

// ---------------------------------------------------------------------------
// Video, live state and ranks

QString RoomConnection::rankTitle(qint32 rank)
{
    if (rank >= 250)
        return QStringLiteral("版主");
    if (rank >= 200)
        return QStringLiteral("副版");
    if (rank >= 150)
        return QStringLiteral("守麥");
    if (rank >= 100)
        return QStringLiteral("管理");
    if (rank >= 1)
        return QStringLiteral("會員");
    if (rank == -9)
        return QStringLiteral("黑名單");
    return QStringLiteral("訪客");
}

void RoomConnection::requestStream(qint32 number)
{
    if (!m_netConnection)
        return;
    QPointer<RoomConnection> self(this);
    rtmp::Responder responder;
    responder.result = [self](const amf::Value &r) {
        if (!self || isNullResult(r))
            return;
        if (r.at(0).toText() != QLatin1String("OK"))
            return;
        self->playOnPanel(r.at(1).toUint32(), r.at(2).toText(), r.at(3).toText(), r.at(4).toText(),
                          r.at(5).toText(), r.at(6).toText(), r.at(7).toText(), r.at(8).toText());
    };
    m_netConnection->call(QStringLiteral("U_PLAY"), responder, {amf::Value(number)});
}

void RoomConnection::playOnPanel(quint32 n, const QString &name, const QString &stream, const QString &unused,
                                 const QString &cam, const QString &mic, const QString &mx, const QString &ip)
{
    Q_UNUSED(unused)
    // Panel numbers come from the server: one without a panel does nothing.
    VideoPanelPort *panel = n < quint32(VideoPanels::panelCount) ? VideoPanels::panel(int(n)) : nullptr;
    if (!panel)
        return;
    if (!(panel->shownMember == name && panel->streamName == stream))
        panel->streamState = QStringLiteral("0");
    if (ip.isEmpty())
        return;
    panel->shownMember = name;
    panel->streamName = stream;
    panel->sendsVideo = cam;
    panel->sendsSound = mic;
    panel->streamMx = amf::toInt32(amf::textToNumber(mx));
    panel->mediaServer = ip;
    if (auto *room = dynamic_cast<RoomVideoPanelPort *>(panel))
        room->playStream(roomId, name, stream, ip);
}

void RoomConnection::stopPanel(qint32 n)
{
    VideoPanelPort *panel = VideoPanels::panel(n);
    if (!panel)
        return;
    if (panel->streamState == QLatin1String("1") || !panel->streamName.isEmpty()) {
        panel->stream = nullptr;
        panel->streamName = QStringLiteral("");
        panel->shownMember = QStringLiteral("");
        panel->streamState = QStringLiteral("0");
    }
    if (auto *room = dynamic_cast<RoomVideoPanelPort *>(panel))
        room->stopStream();
}

double RoomConnection::liveStateReady() const
{
    return (m_linkState == LinkState::Up && !memberName.isEmpty() && !videoState.isEmpty()) ? 1 : 0;
}

void RoomConnection::sendLiveState()
{
    if (!screen())
        return;
    const UserModel *user = AppState::user();
    const QString userCam = user ? user->camera : QString();
    const QString userMic = user ? user->microphone : QString();
    auto isOn = [](const QString &text) { return amf::textToNumber(text) == 1; };
    if (isOn(screen()->cameraOn()) && userCam == QLatin1String("1")) {
        if (screen()->cameraLive() == QLatin1String("0"))
            screen()->setCameraLive(QStringLiteral("1"));
    } else if (screen()->cameraLive() == QLatin1String("1")) {
        screen()->setCameraLive(QStringLiteral("0"));
    }
    if (isOn(screen()->microphoneOn()) && userMic == QLatin1String("1")) {
        if (screen()->microphoneLive() == QLatin1String("0"))
            screen()->setMicrophoneLive(QStringLiteral("1"));
    } else if (screen()->microphoneLive() == QLatin1String("1")) {
        screen()->setMicrophoneLive(QStringLiteral("0"));
    }
    if (liveStateReady() == 1 && m_netConnection) {
        m_netConnection->call(QStringLiteral("SET_LIVE"),
                        {amf::Value(screen()->cameraLive()), amf::Value(screen()->microphoneLive()),
                         amf::Value(user ? user->cameraState : QString()),
                         amf::Value(user ? user->microphoneState : QString())});
    }
}

void RoomConnection::requestCameraState(qint32 state)
{
    if (level < 0 || rank < 0 || !m_netConnection)
        return;
    const UserModel *user = AppState::user();
    callWithCodedAnswers(QStringLiteral("CHANGE_CAM_STAT"),
                         {amf::Value(roomId), amf::Value(QStringLiteral("0")), amf::Value(state),
                          amf::Value(user ? user->camera : QString()), amf::Value(user ? user->microphone : QString()),
                          amf::Value(cameraState), amf::Value(microphoneState)},
                         {{"OK", u"狀態改為上公訊~等待版主同意上公訊"},
                          {"OK_AUTO", u"開始上公訊"},
                          {"NO", u"狀態改為不上公訊~"},
                          {"ERR_CONNECT_ID", u"上公訊失敗~連線失敗"},
                          {"ERR_NAME", u"上公訊失敗~對象%1離線"},
                          {"ERR_MAX", u"上公訊失敗~最多只能3位來賓上公訊"},
                          {"ERR_CAM_STAT", u"上公訊失敗~對象%1不上公訊"}});
}

void RoomConnection::answerCameraRequest(const QString &state, const QString &targetName)
{
    if (rank < 150) {
        alert(QStringLiteral("你沒有使用此功能的權限"));
        return;
    }
    callWithCodedAnswers(QStringLiteral("CAM_STAT_CONFORM"),
                         {amf::Value(roomId), amf::Value(QStringLiteral("0")), amf::Value(state), amf::Value(targetName)},
                         {{"OK", u"同意%1上公訊"},
                          {"NO", u"拒絕%1上公訊"},
                          {"ERR_CONNECT_ID", u"同意開訊失敗~連線失敗"},
                          {"ERR_NAME", u"同意開訊失敗~對象%1離線"},
                          {"ERR_MAX", u"同意開訊失敗~最多只能3位來賓上公訊"},
                          {"ERR_CAM_STAT", u"同意開訊失敗~對象%1不願意開訊"}},
                         [](const amf::Value &) { qCDebug(lcConnection) << "CAM_STAT_CONFORM failed"; });
}

void RoomConnection::setMemberRank(const QString &targetName, qint32 newRank)
{
    if (!(rank > newRank)) {
        alert(QStringLiteral("你沒有使用此功能的權限"));
        return;
    }
    callWithCodedAnswers(QStringLiteral("SET_CLEVEL"), {amf::Value(roomId), amf::Value(targetName), amf::Value(newRank)},
                         {{"NO", u"拒絕%1上公訊"},
                          {"ERR_CONNECT_ID", u"權限設定失敗~連線失敗"},
                          {"CLEVEL_ERROR", u"權限設定失敗~你沒有權限"}},
                         [](const amf::Value &) { qCDebug(lcConnection) << "SET_CLEVEL failed"; },
                         [this, targetName, newRank](const amf::Value &) {
                             alert(QStringLiteral("你已經把 [ ") + targetName + QStringLiteral(" ] 等級調為~")
                                   + rankTitle(newRank));
                         });
}

void RoomConnection::changeRoom(const QString &newRoomId, const QString &newTitle)
{
    if (!m_netConnection)
        return;
    QPointer<RoomConnection> self(this);
    // Either outcome moves the view to the new room.
    auto switchRoom = [self, newRoomId, newTitle](bool failed) {
        if (!self)
            return;
        RoomConnection *fms = self;
        const QString oldTitle = fms->roomTitle();
        if (RoomTranscriptPort *t = fms->transcript())
            t->reset();
        if (failed)
            fms->alert(QStringLiteral("離開 [") + oldTitle + QStringLiteral("] 生活圈~進入 [") + newTitle
                       + QStringLiteral("] 生活圈"));
        fms->reset();
        fms->takeRoom(newRoomId);
        fms->title = newTitle;
        if (RoomScreenPort *screen = fms->screen()) {
            if (RoomModel *room = screen->room())
                room->roomId = newRoomId;
        }
        if (RoomWebApi *http = fms->m_session ? fms->m_session->webApi() : nullptr)
            http->logIntoRoom(fms->roomId);
    };
    rtmp::Responder responder;
    responder.result = [switchRoom](const amf::Value &) { switchRoom(false); };
    responder.status = [switchRoom](const amf::Value &) { switchRoom(true); };
    m_netConnection->call(QStringLiteral("SET_CHANGE"), responder, {amf::Value(newRoomId), amf::Value(newTitle)});
}

// ---------------------------------------------------------------------------
// Publishing the user's own camera and microphone

LocalCapture *RoomConnection::localCapture()
{
    if (!m_localCapture)
        m_localCapture = new LocalCapture(AppState::config(), ownerUser, this);
    return m_localCapture;
}

void RoomConnection::startPublishing()
{
    RoomScreenPort *view = screen();
    UserModel *user = ownerUser;
    if (!view || !user)
        return;
    const QString on = QStringLiteral("1");
    const bool cameraSwitch = view->cameraOn() == on;
    const bool microphoneSwitch = view->microphoneOn() == on;
    // Publishing is off while both of the user's switches are off.
    if ((!cameraSwitch && !microphoneSwitch) || serverState == 1)
        return;
    if (publisherName.isEmpty() || publisherName == QLatin1String("null") || publisherName == QLatin1String("NULL")
        || publisherName == QLatin1String("undefined"))
        return;
    LocalCapture *capture = localCapture();
    if (!(user->camera == on && user->microphone == on))
        capture->connectDevices(cameraSwitch, microphoneSwitch);
    media::CameraDevice *camera = cameraSwitch && user->camera == on ? capture->camera() : nullptr;
    media::MicrophoneDevice *microphone = microphoneSwitch && user->microphone == on ? capture->microphone() : nullptr;
    if (!camera && !microphone)
        return;
    if (!m_netConnection || m_linkState != LinkState::Up)
        return;

    // The publisher comes from the media module; without it there is no
    // publishing, as without devices. Its output follows the stream made
    // below.
    auto out = std::make_shared<QPointer<rtmp::NetStream>>();
    std::unique_ptr<media::MediaPublisher> publisher = media::MediaPublisher::make(
        {[out] { return *out && (*out)->isPublishing(); },
         [out](const amf::Value &metaData) { return *out && (*out)->sendMetaData(metaData); },
         [out](const rtmp::FlvTag &tag) { return *out && (*out)->sendTag(tag); }},
        camera, microphone);
    if (!publisher)
        return;

    serverState = 1;
    releasePublishing();
    auto *stream = new rtmp::NetStream(m_netConnection, this);
    publishStream = stream;
    *out = stream;
    connect(stream, &rtmp::NetStream::netStatus, this, [this, stream](const rtmp::NetStatusEvent &event) {
        if (stream == publishStream)
            publishStatus(event);
    });
    m_publisher = std::move(publisher);
    m_publisher->start();
    stream->publish(publisherName, QStringLiteral("live"));
}

void RoomConnection::stopPublishing()
{
    if (serverState == 0)
        return;
    releasePublishing();
    serverState = 0;
}

void RoomConnection::publishStatus(const rtmp::NetStatusEvent &event)
{
    static const QStringList publishing{QStringLiteral("NetStream.Publish.Start"),
                                        QStringLiteral("NetStream.Publish.Idle"),
                                        QStringLiteral("NetStream.Pause.Notify"),
                                        QStringLiteral("NetStream.Unpause.Notify")};
    static const QStringList ended{QStringLiteral("NetStream.Publish.BadName"),
                                   QStringLiteral("NetStream.Unpublish.Success")};
    if (publishing.contains(event.code)) {
        serverState = 1;
    } else if (ended.contains(event.code) || event.level == QLatin1String("error")) {
        serverState = 0;
        // Deferred: the stream is still reporting this status.
        QTimer::singleShot(0, this, [this, stream = QPointer<rtmp::NetStream>(publishStream)] {
            if (stream && stream == publishStream && serverState == 0)
                releasePublishing();
        });
    }
}

void RoomConnection::releasePublishing()
{
    m_publisher.reset();
    if (rtmp::NetStream *stream = publishStream) {
        publishStream = nullptr;
        disconnect(stream, nullptr, this, nullptr);
        stream->close();
        stream->deleteLater();
    }
}

} // namespace zavri
