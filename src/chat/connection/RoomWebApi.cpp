#include "RoomWebApi.h"

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/WireRecords.h"
#include "chat/connection/WebApiFrame.h"
#include "chat/connection/ports/RoomTranscriptPort.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QJsonArray>

namespace zavri {

namespace {

const QString ChatLineLost = QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!");

QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

RoomWebApi::RoomWebApi(UserModel *ownerUser_, RoomSession *session, QObject *parent)
    : QObject(parent), ownerUser(ownerUser_), m_session(session)
{
}

RoomScreenPort *RoomWebApi::screen() const
{
    return m_session ? m_session->screen() : nullptr;
}

QString RoomWebApi::lineBreaksToMarks(const QString &text)
{
    return WebApiFrame::lineBreaksToMarks(text);
}

QString RoomWebApi::marksToLineBreaks(const QString &text)
{
    return WebApiFrame::marksToLineBreaks(text);
}

void RoomWebApi::devDebug(const QString &text)
{
    Q_UNUSED(text)
}

QString RoomWebApi::roomId() const
{
    RoomConnection *fms = m_session ? m_session->connection() : nullptr;
    return fms ? fms->roomId : QStringLiteral("");
}

// ---------------------------------------------------------------------------
// Room login

void RoomWebApi::logIntoRoom(const QString &aid)
{
    const quint64 entry = m_session ? m_session->entry() : 0;
    // One room login at a time; but one sent for a room the user has left
    // since cannot hold up the login of the room in front.
    if (loginPending == 1 && entry == m_loginEntry)
        return;
    if (entry != m_loginEntry)
        m_failureShown = false;
    loginPending = 1;
    m_loginEntry = entry;
    UserModel *user = ownerUser;

    FormFields fields;
    fields << qMakePair(QStringLiteral("MID"), aid)
           << qMakePair(QStringLiteral("ROOM"), QStringLiteral("0"))
           << qMakePair(QStringLiteral("NICKNAME"), user ? user->nickname() : QString())
           << qMakePair(QStringLiteral("PASSWORD"), user ? user->credential : QString())
           << qMakePair(QStringLiteral("ACTION"), QStringLiteral("UID_LOGON"))
           << qMakePair(QStringLiteral("TYPE"), QStringLiteral("ENTER"))
           << qMakePair(QStringLiteral("LTYPE"), user ? user->loginType : QString())
           << qMakePair(QStringLiteral("SID"), user ? user->sessionId : QString());

    QPointer<RoomWebApi> self(this);
    // The outcome acts only while the screen is still in the room it was
    // sent for.
    WebApiHandlers handlers;
    handlers.complete = [self, aid](const QString &text) {
        if (self)
            self->onRoomLogin(aid, text);
    };
    handlers.ioError = [self](const QString &) {
        if (self)
            self->roomLoginFailed();
    };
    handlers.securityError = handlers.ioError;
    if (m_session)
        handlers = m_session->keepToEntry(std::move(handlers));
    // Whatever the stay, every outcome of the latest room login ends the
    // outstanding state first.
    for (auto *handler : {&handlers.complete, &handlers.ioError, &handlers.securityError}) {
        *handler = [self, entry, act = std::move(*handler)](const QString &text) {
            if (self && self->m_loginEntry == entry)
                self->loginPending = 0;
            act(text);
        };
    }
    WebApiFrame::post(QStringLiteral("/API/u_logon.phtml"), fields, this, std::move(handlers));
}

void RoomWebApi::roomLoginFailed()
{
    // The room's re-check repeats the login while the link is down; the
    // member is told once, until a login gets through, that the room is
    // being tried again rather than left on the loading notice without a
    // word.
    if (m_failureShown)
        return;
    RoomTranscriptPort *transcript = m_session ? m_session->transcript() : nullptr;
    RoomModel *room = screen() ? screen()->room() : nullptr;
    if (!transcript)
        return;
    m_failureShown = true;
    transcript->addSystemMessage(roomLoginFailedText(room ? room->title() : QString()));
}

QString RoomWebApi::roomLoginFailedText(const QString &title)
{
    return QStringLiteral("登入[") + title
           + QStringLiteral("]生活圈失敗~請檢查您的電腦網路是否正常連線或電腦網路不穩!重新連線中..");
}

void RoomWebApi::onRoomLogin(const QString &aid, const QString &body)
{
    if (!screen())
        return;
    if (body.isEmpty()) {
        roomLoginFailed();
        return;
    }
    RoomConnection *fms = m_session->connection();
    RoomModel *room = screen()->room();
    // A reply for another room than the one in front must not touch it.
    if (room && room->roomId != aid) {
        qCDebug(lcConnection) << "room login reply for a room no longer in front dropped";
        return;
    }
    const std::optional<QJsonObject> parsed = WebApiFrame::parseReply(body);
    if (!parsed) {
        roomLoginFailed();
        return;
    }
    const QJsonObject &reply = *parsed;
    using namespace webjson;

    if (equalsText(reply, QStringLiteral("CHK"), QStringLiteral("ERR_AID")))
        return;

    // Room limits: only values that are there and not empty or zero.
    if (room) {
        if (truthy(reply, QStringLiteral("FMS_A_SERVER_IP")))
            room->directoryHost = text(reply, QStringLiteral("FMS_A_SERVER_IP"));
        struct Limit {
            const char *key;
            int RoomModel::*field;
        };
        static const Limit limits[] = {
            {"MAX_NUMBER", &RoomModel::maxMembers}, {"MAX_VIDEO_NUMBER", &RoomModel::maxVideos},
            {"PM_LEVEL", &RoomModel::privateMessageLevel},     {"INOUT_LEVEL", &RoomModel::entryNoticeLevel},
            {"SENT_LEVEL", &RoomModel::sendLevel}, {"CAM_LEVEL", &RoomModel::cameraLevel},
            {"MIC_LEVEL", &RoomModel::microphoneLevel},   {"VIDEO_LEVEL", &RoomModel::videoLevel},
            {"AUDIO_LEVEL", &RoomModel::audioLevel},
        };
        for (const Limit &limit : limits) {
            const QString key = QLatin1String(limit.key);
            if (truthy(reply, key))
                room->*limit.field = int32(reply, key);
        }
    }

    UserModel *user = ownerUser;
    if (user) {
        user->ipAddress = orEmpty(text(reply, QStringLiteral("IP")));

        const QString chk = text(reply, QStringLiteral("CHK"));
        auto unescaped = [&](const char *key) { return unescape(text(reply, QLatin1String(key))); };
        auto present = [&](const char *key) { return truthy(reply, QLatin1String(key)); };
        auto isEmptyKey = [&](const char *key) { return equalsText(reply, QLatin1String(key), QStringLiteral("")); };

        if (chk == QLatin1String("AID_LOGON")) {
            if (isEmptyKey("A_ID")) {
                user->memberId = QStringLiteral("");
                user->memberIdType = QStringLiteral("");
                user->accountBalance = 0;
                user->accountBalanceR = 0;
                user->totalPaid = 0;
                user->memberLevel = 0;
                user->loginType = QStringLiteral("");
                return;
            }
            user->memberId = orEmpty(text(reply, QStringLiteral("A_ID")));
            user->memberIdType = orEmpty(text(reply, QStringLiteral("U_ID_TYPE")));
            user->accountBalance = number(reply, QStringLiteral("AC"));
            user->accountBalanceR = number(reply, QStringLiteral("AC_R"));
            user->totalPaid = number(reply, QStringLiteral("TOTAL_PAY"));
            user->memberLevel = int32(reply, QStringLiteral("LEVEL"));
            user->loginType = QStringLiteral("A");
            if (present("NICKNAME"))
                user->setNickname(unescaped("NICKNAME"));
            if (present("UIDPASSWORD"))
                user->credential = unescaped("UIDPASSWORD");
            if (present("CONNECT_ID"))
                user->connectionId = unescaped("CONNECT_ID");
            if (present("NAME"))
                user->setName(unescaped("NAME"));
            if (present("SEX"))
                user->setSex(unescaped("SEX"));
        } else if (chk == QLatin1String("UID_LOGON")) {
            if (present("NICKNAME"))
                user->setNickname(unescaped("NICKNAME"));
            if (present("UIDPASSWORD"))
                user->credential = unescaped("UIDPASSWORD");
            if (present("NAME"))
                user->setName(unescaped("NAME"));
            if (present("SEX"))
                user->setSex(text(reply, QStringLiteral("SEX")));
            if (present("LEVEL"))
                user->memberLevel = int32(reply, QStringLiteral("LEVEL"));
            if (isEmptyKey("U_ID")) {
                user->memberId = QStringLiteral("");
                user->accountBalance = 0;
                user->accountBalanceR = 0;
                user->totalPaid = 0;
                user->memberLevel = 0;
                user->loginType = QStringLiteral("U");
            } else {
                user->memberId = orEmpty(text(reply, QStringLiteral("U_ID")));
                user->memberIdType = orEmpty(text(reply, QStringLiteral("U_ID_TYPE")));
                user->accountBalance = number(reply, QStringLiteral("AC"));
                user->accountBalanceR = number(reply, QStringLiteral("AC_R"));
                user->totalPaid = number(reply, QStringLiteral("TOTAL_PAY"));
                user->loginType = QStringLiteral("UU");
                if (present("NAME"))
                    user->setName(unescaped("NAME"));
                if (present("SEX"))
                    user->setSex(unescaped("SEX"));
            }
        }
    }

    // Media server, connection and history.
    if (isAbsentOrNull(reply, QStringLiteral("FMS_FCS")) || text(reply, QStringLiteral("FMS_FCS")).isEmpty()) {
        roomLoginFailed();
        return;
    }
    m_failureShown = false;
    if (fms) {
        fms->serverHost = text(reply, QStringLiteral("FMS_FCS"));
        fms->roomId = aid;
        fms->connectToRoom();
    }
    RoomTranscriptPort *transcript = m_session->transcript();
    const QJsonArray history = reply.value(QStringLiteral("SAY")).toArray();
    for (const QJsonValue &entry : history) {
        if (!transcript)
            break;
        const QJsonObject r = entry.toObject();
        if (isAbsentOrNull(r, QStringLiteral("SAY")))
            continue;
        transcript->addLine(wire::roomLineFromHistory(r));
        // The transcript may have let the room view go on (a test fake, a
        // later change): stop when the owner is gone.
        if (!screen())
            break;
    }
}

// ---------------------------------------------------------------------------
// Chat line and auxiliary posts

QString RoomWebApi::lineNotSentText()
{
    return ChatLineLost;
}

void RoomWebApi::postChatLine(const QString &lineText, const QString &toName, const QString &toUid,
                              const QString &toSex, const QString &moodCode, quint32 serverNumber)
{
    Q_UNUSED(serverNumber)
    UserModel *user = ownerUser;
    RoomConnection *fms = m_session ? m_session->connection() : nullptr;
    const QString aid = roomId();
    FormFields fields;
    fields << qMakePair(QStringLiteral("MID"), aid)
           << qMakePair(QStringLiteral("UID"), user ? user->memberId : QString())
           << qMakePair(QStringLiteral("UID_TYPE"), user ? user->memberIdType : QString())
           << qMakePair(QStringLiteral("PASSWORD"), user ? user->credential : QString())
           << qMakePair(QStringLiteral("CLIENT_ID"), user ? user->connectionId : QString())
           << qMakePair(QStringLiteral("ACTION"), QStringLiteral("V6UP_SENT"))
           << qMakePair(QStringLiteral("USER_LEVEL"), QString::number(user ? user->memberLevel : 0))
           << qMakePair(QStringLiteral("AID"), aid)
           << qMakePair(QStringLiteral("ROOM"), QStringLiteral("0"))
           << qMakePair(QStringLiteral("LTYPE"), user ? user->loginType : QString())
           << qMakePair(QStringLiteral("SEX"), user ? user->sex() : QString())
           << qMakePair(QStringLiteral("NAME"), fms ? fms->memberName : QString())
           << qMakePair(QStringLiteral("SAY"), lineText)
           << qMakePair(QStringLiteral("COLOR"), QStringLiteral("#000000"))
           << qMakePair(QStringLiteral("PM"), QStringLiteral("0"))
           << qMakePair(QStringLiteral("TO_UID"), toUid)
           << qMakePair(QStringLiteral("TO_NAME"), toName)
           << qMakePair(QStringLiteral("TO_SEX"), toSex)
           << qMakePair(QStringLiteral("WORD_MOOD"), moodCode);

    QPointer<RoomWebApi> self(this);
    WebApiHandlers handlers;
    handlers.complete = [self](const QString &text) {
        if (self)
            self->onChatLine(text);
    };
    handlers.ioError = [self](const QString &) {
        if (self && self->screen())
            self->screen()->showSystemMessage(QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""),
                                  ChatLineLost + QStringLiteral("!3"));
    };
    handlers.securityError = [self](const QString &) {
        if (self && self->screen())
            self->screen()->showSystemMessage(QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""),
                                  ChatLineLost + QStringLiteral("!2"));
    };
    // A line is said only in the room it was typed in, and its notices show
    // only there: once the member has left that room, the answer is dropped.
    if (m_session)
        handlers = m_session->keepToEntry(std::move(handlers));
    WebApiFrame::post(QStringLiteral("/API/sent.phtml"), fields, this, std::move(handlers));
}

void RoomWebApi::onChatLine(const QString &text)
{
    if (!screen())
        return;
    // The input bar was emptied when the line went out: a reply that is
    // empty or cannot be read (an error page, a cut answer) carries no line
    // to send, and the member is told so, as for a refused line, rather than
    // losing the line without a word.
    const std::optional<QJsonObject> parsed = text.isEmpty() ? std::nullopt : WebApiFrame::parseReply(text);
    const QJsonObject reply = parsed.value_or(QJsonObject());
    const QString say = orEmpty(webjson::text(reply, QStringLiteral("SAY")));
    const QString toUid = orEmpty(webjson::text(reply, QStringLiteral("TO_UID")));
    const QString toUidType = orEmpty(webjson::text(reply, QStringLiteral("TO_UID_TYPE")));
    const QString wordMood = orEmpty(webjson::text(reply, QStringLiteral("WORD_MOOD")));
    // The line's text is the member's own: not logged.
    qCDebug(lcConnection) << "chat line accepted:" << !say.isEmpty();
    if (say.isEmpty()) {
        screen()->showSystemMessage(QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""), ChatLineLost + QStringLiteral("1"));
        return;
    }
    if (RoomConnection *fms = m_session->connection())
    {
        ChatLine line;
        line.text = say;
        line.addresseeId = toUid;
        line.addresseeIdType = toUidType;
        line.privateMark = QStringLiteral("0");
        line.mood = wordMood;
        line.fontColor = QStringLiteral("#000000");
        line.fontSize = QStringLiteral("15");
        fms->sendLine(line);
    }
}

// The settings and diagnostic posts expect nothing back; a reply is only
// read for its well-formedness (and logged when it is not).
void RoomWebApi::postIgnoringReply(const QString &path, const FormFields &fields)
{
    WebApiHandlers handlers;
    handlers.complete = [](const QString &reply) {
        if (!reply.isEmpty())
            WebApiFrame::parseReply(reply);
    };
    WebApiFrame::post(path, fields, this, std::move(handlers));
}

void RoomWebApi::postSettings(const QString &text)
{
    Q_UNUSED(text)
    UserModel *user = ownerUser;
    const QString separator = QStringLiteral("+=+=+=+=+=+=+");
    const QStringList values{videoMicrophone,       videoCamera,     videoSlider, videoFps,
                             videoWidth,         videoHeight,       videoBandwidth,
                             videoQuality,   systemVolume,    cameraVolume,      videoVolume};
    QString data;
    for (const QString &value : values)
        data += value + separator;
    const QString aid = roomId();
    FormFields fields;
    fields << qMakePair(QStringLiteral("DATA"), data)
           << qMakePair(QStringLiteral("UID"), user ? user->memberId : QString())
           << qMakePair(QStringLiteral("PASSWORD"), user ? user->credential : QString())
           << qMakePair(QStringLiteral("AID"), aid) << qMakePair(QStringLiteral("MID"), aid)
           << qMakePair(QStringLiteral("ROOM"), QStringLiteral("0"))
           << qMakePair(QStringLiteral("LTYPE"), user ? user->loginType : QString());
    postIgnoringReply(QStringLiteral("/API/setup.phtml"), fields);
}

void RoomWebApi::postDebugLine(const QString &text)
{
    UserModel *user = ownerUser;
    const QString aid = roomId();
    const QString data = aid + QLatin1Char('\t') + (user ? user->memberId : QString()) + QLatin1Char('[')
                         + (user ? user->loginType : QString()) + QLatin1Char(']') + text;
    FormFields fields;
    fields << qMakePair(QStringLiteral("DATA"), data)
           << qMakePair(QStringLiteral("UID"), user ? user->memberId : QString())
           << qMakePair(QStringLiteral("UID_TYPE"), user ? user->memberIdType : QString())
           << qMakePair(QStringLiteral("PASSWORD"), user ? user->credential : QString())
           << qMakePair(QStringLiteral("AID"), aid) << qMakePair(QStringLiteral("MID"), aid)
           << qMakePair(QStringLiteral("ROOM"), QStringLiteral("0"))
           << qMakePair(QStringLiteral("LTYPE"), user ? user->loginType : QString());
    postIgnoringReply(QStringLiteral("/API/debug.phtml"), fields);
}

} // namespace zavri
