/*
 * Carries one conversation's requests to the web service as form posts: fetching history, sending
 * a line, marking a person read and setting a friend mark. The replies come later in handlers,
 * where those for history and sending are parsed as JSON, turned into ChatLine records and added
 * to the conversation's transcript. The people of a line are read from the owner and partner
 * records when the reply arrives, not when the request is made. awaitingReply is shared by the
 * requests other than sending.
 */
#include "PrivateWebApi.h"

#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "model/ChatLine.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

namespace zavri {

// The three send notices read alike except for the closing digit, which is all that tells the
// causes apart on screen: 1 for a reply that does not confirm the message, 2 for a security error,
// 3 for an I/O error.
const QString PrivateWebApi::kSendRefusedMessage =
    QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!1");
const QString PrivateWebApi::kSendIoErrorMessage =
    QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!3");
const QString PrivateWebApi::kSendSecurityErrorMessage =
    QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!2");

// The closing digits mean the same as above, with no 1: the reply to a friend mark is not judged,
// so there is no refusal to report.
const QString PrivateWebApi::kMarkIoErrorMessage =
    QStringLiteral("好友設定未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!3");
const QString PrivateWebApi::kMarkSecurityErrorMessage =
    QStringLiteral("好友設定未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!2");

namespace {

QString textOf(const UserModel *user, QString (UserModel::*getter)() const)
{
    return user ? (user->*getter)() : QString();
}

// The records of a history reply's "S" collection, in the order a script
// engine enumerates it: an array first to last; an object's integer keys in
// ascending order, then its other keys.
QList<QJsonObject> historyRecords(const QJsonObject &reply)
{
    QList<QJsonObject> records;
    const QJsonValue s = reply.value(QStringLiteral("S"));
    if (s.isArray()) {
        for (const QJsonValue &v : s.toArray())
            records << v.toObject();
    } else if (s.isObject()) {
        const QJsonObject o = s.toObject();
        QList<QPair<quint32, QString>> indexed;
        QStringList named;
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            // A key counts as an index only if its number prints back to the same text: "7" does,
            // "07" does not and goes with the named keys. The sort below is by number, so "10",
            // "2" and "x" give 2, 10, x, where comparing text would put 10 first.
            const quint32 index = it.key().toUInt(&ok);
            if (ok && QString::number(index) == it.key())
                indexed.append({index, it.key()});
            else
                named << it.key();
        }
        std::sort(indexed.begin(), indexed.end());
        for (const auto &entry : indexed)
            records << o.value(entry.second).toObject();
        for (const QString &key : named)
            records << o.value(key).toObject();
    }
    return records;
}

// The fields a stored private message carries itself, by reply key.
ChatLine storedLine(const QJsonObject &record)
{
    struct Field {
        const char *key;
        QString ChatLine::*member;
    };
    // Each row pairs a reply key with the ChatLine field it fills, so a further text field needs
    // one more row. The line's number is read apart from them because it is an integer.
    static const Field fields[] = {
        {"LTIME", &ChatLine::time},  {"COLOR", &ChatLine::fontColor}, {"SAY", &ChatLine::text},
        {"WORD_MOOD", &ChatLine::mood}, {"ROOM", &ChatLine::roomId},  {"AID", &ChatLine::roomAppId},
    };
    ChatLine line;
    line.id = webjson::int32(record, QStringLiteral("ID"));
    for (const Field &f : fields)
        line.*f.member = webjson::text(record, QLatin1String(f.key));
    return line;
}

// A history record as a line between sender and addressee.
ChatLine historyLine(const QJsonObject &record, const UserModel &sender, const UserModel &addressee,
                     const QString &privateMark, const QString &senderPhoto)
{
    ChatLine line = storedLine(record);
    line.senderSex = sender.sex();
    line.senderName = sender.name();
    line.senderId = sender.memberId;
    // The id types matter beyond display: lines from here can reach
    // PrivateConnection::fileMessage, which compares id and type to tell the member's own side
    // from the partner's.
    line.senderIdType = sender.memberIdType;
    line.senderPhoto = senderPhoto;
    line.addresseeName = addressee.name();
    line.addresseeId = addressee.memberId;
    line.addresseeIdType = addressee.memberIdType;
    line.addresseeSex = webjson::text(record, QStringLiteral("TO_SEX"));
    line.privateMark = privateMark;
    return line;
}

} // namespace

PrivateWebApi::PrivateWebApi(UserModel *ownerUser, RoomModel *room, ConversationPort *conversation, QObject *parent)
    : QObject(parent), ownerUser(ownerUser), room(room), m_conversation(conversation),
      m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()); })
{
}

QString PrivateWebApi::marksToLineBreaks(const QString &text)
{
    return WebApiFrame::marksToLineBreaks(text);
}

QString PrivateWebApi::lineBreaksToMarks(const QString &text)
{
    return WebApiFrame::lineBreaksToMarks(text);
}

void PrivateWebApi::alert(const QString &message)
{
    if (m_conversation)
        m_conversation->showAlert(QStringLiteral("0"), QString(""), QString(""), message);
}

// --- History -------------------------------------------------------------

void PrivateWebApi::loadHistory(const QString &partnerId, LinesHandler newLines)
{
    awaitingReply = 1;
    const UserModel *me = ownerUser;
    const FormFields fields{
        {QStringLiteral("UID"), me ? me->memberId : QString()},
        {QStringLiteral("NICKNAME"), textOf(me, &UserModel::nickname)},
        {QStringLiteral("PASSWORD"), me ? me->credential : QString()},
        {QStringLiteral("UID1"), partnerId},
    };
    WebApiHandlers handlers;
    handlers.complete = [this, newLines = std::move(newLines)](const QString &text) {
        // Cleared before showHistory, because the newLines callback may start another request on
        // this same object: PrivateConnection's callback can end in markRead, which sets the flag
        // to 1 again. Clearing it afterwards would wipe out the flag of that new request.
        awaitingReply = 0;
        showHistory(text, newLines);
    };
    handlers.ioError = [this](const QString &) { awaitingReply = 0; };
    handlers.securityError = [this](const QString &) { awaitingReply = 0; };
    WebApiFrame::post(QStringLiteral("/API/get_say.phtml"), fields, this, std::move(handlers));
}

// Adds this conversation's records to the transcript and passes on the ones it took. An empty or
// unreadable reply, a missing person or transcript, or nothing new all end without a call to
// newLines, so a caller must not count on being called.
void PrivateWebApi::showHistory(const QString &text, const LinesHandler &newLines)
{
    if (text.isEmpty())
        return;
    const std::optional<QJsonObject> reply = WebApiFrame::parseReply(text);
    if (!reply) {
        qCDebug(lcConnection) << "history reply does not parse";
        return;
    }
    const UserModel *me = ownerUser;
    const UserModel *partner = m_conversation ? m_conversation->partner() : nullptr;
    PrivateTranscriptPort *transcript = m_conversation ? m_conversation->transcript() : nullptr;
    if (!me || !partner || !transcript)
        return;

    QList<ChatLine> added;
    for (const QJsonObject &r : historyRecords(*reply)) {
        if (webjson::isAbsentOrNull(r, QStringLiteral("UID")))
            continue;
        const QString uid = webjson::text(r, QStringLiteral("UID"));
        auto field = [&r](const char *key) { return webjson::text(r, QLatin1String(key)); };
        ChatLine line;
        // The reply may mix conversations. With member A and partner B, a record from A to B is
        // shown, one from A to C is skipped by its TO_UID, and one from B is shown by its sender
        // alone.
        if (uid == me->memberId) {
            // The member's own message: only those to this conversation's partner.
            if (partner->memberId != field("TO_UID"))
                continue;
            line = historyLine(r, *me, *partner, QStringLiteral("1"), field("PHOTO"));
        } else if (uid == partner->memberId) {
            line = historyLine(r, *partner, *me, field("PM"), partner->photo);
        } else {
            continue; // another conversation's
        }
        // addLine tells whether the transcript took the line. Of 20 records with 18 turned down,
        // just the other 2 go to newLines, which keeps lines already shown from being filed as
        // missed.
        if (transcript->addLine(line))
            added << line;
    }
    if (newLines && !added.isEmpty())
        newLines(added);
}

// --- Sending -------------------------------------------------------------

void PrivateWebApi::sendMessage(const QString &text, const QString &partnerName, const QString &partnerId,
                                const QString &partnerSex, const QString &mood, quint32 unused)
{
    Q_UNUSED(unused);
    // The partner's conversation entry moves to the top at once, whatever
    // the service answers; a blocked partner gets no entry (blocked by the
    // copy's mark, or in the block list since the conversation was entered).
    if (UserModel *partner = m_conversation ? m_conversation->partner() : nullptr) {
        // The time is set on the conversation's own record even when the partner is blocked; the
        // list entry below copies it.
        partner->lastMessageTime = m_clock();
        if (partner->relation != -9 && !PersonLists::isBlocked(partner->memberId)) {
            // The list gets a record of its own: the lists adopt the records
            // they hold and delete them when replaced, and the partner record
            // belongs to the conversation.
            auto *entry = new UserModel;
            entry->memberId = partner->memberId;
            entry->memberIdType = partner->memberIdType;
            entry->setName(partner->name());
            entry->setSex(partner->sex());
            entry->photo = partner->photo;
            entry->relation = partner->relation;
            entry->lastMessageTime = partner->lastMessageTime;
            PersonLists::putPerson(PersonLists::conversations(), entry);
        }
    }
    const UserModel *me = ownerUser;
    const FormFields fields{
        {QStringLiteral("UID"), me ? me->memberId : QString()},
        {QStringLiteral("PASSWORD"), me ? me->credential : QString()},
        {QStringLiteral("SAY"), text},
        {QStringLiteral("COLOR"), QStringLiteral("#000000")},
        {QStringLiteral("PM"), QStringLiteral("1")},
        {QStringLiteral("UID1"), partnerId},
        {QStringLiteral("NAME1"), partnerName},
        {QStringLiteral("SEX1"), partnerSex},
        {QStringLiteral("WORD_MOOD"), mood},
    };
    WebApiHandlers handlers;
    // The transcript gets the line only from showSent, once the service has accepted it, and with
    // the text the reply gives back. The entry put in the list above stays there if the post
    // fails.
    handlers.complete = [this](const QString &text) { showSent(text); };
    handlers.ioError = [this](const QString &) { alert(kSendIoErrorMessage); };
    handlers.securityError = [this](const QString &) { alert(kSendSecurityErrorMessage); };
    WebApiFrame::post(QStringLiteral("/API/say.phtml"), fields, this, std::move(handlers));
}

void PrivateWebApi::showSent(const QString &text)
{
    // A message the service did not store is reported, never silently lost.
    const std::optional<QJsonObject> reply =
        text.isEmpty() ? std::nullopt : WebApiFrame::parseReply(text);
    // Empty, unreadable and unaccepted replies end alike: only a CHK of "UID_LOGON" counts as
    // stored.
    if (!reply || !webjson::equalsText(*reply, QStringLiteral("CHK"), QStringLiteral("UID_LOGON"))) {
        qCDebug(lcConnection) << "private message refused or unreadable reply";
        alert(kSendRefusedMessage);
        return;
    }
    const UserModel *me = ownerUser;
    const UserModel *partner = m_conversation ? m_conversation->partner() : nullptr;
    PrivateTranscriptPort *transcript = m_conversation ? m_conversation->transcript() : nullptr;
    if (!transcript)
        return;
    const QJsonObject &o = *reply;
    auto field = [&o](const char *key) { return webjson::text(o, QLatin1String(key)); };
    // Number, time, colour, text and mood are the service's, while names and ids come from the
    // local records. The addressee's sex is under SEX1 here but under TO_SEX in a history record.
    ChatLine line = storedLine(o);
    line.senderSex = textOf(me, &UserModel::sex);
    line.senderName = textOf(me, &UserModel::name);
    line.senderId = me ? me->memberId : QString();
    line.senderPhoto = field("PHOTO");
    line.addresseeName = textOf(partner, &UserModel::name);
    line.addresseeId = partner ? partner->memberId : QString();
    line.addresseeSex = field("SEX1");
    line.privateMark = QStringLiteral("1");
    // The result is not needed: receiveMessage adds the member's own pushed lines as well, so the
    // transcript may already hold this one.
    transcript->addLine(line);
}

// --- Read mark and friend/block mark ---------------------------------------

void PrivateWebApi::markRead(const QString &personId)
{
    awaitingReply = 1;
    const UserModel *me = ownerUser;
    const FormFields fields{
        {QStringLiteral("UID"), me ? me->memberId : QString()},
        {QStringLiteral("UID1"), personId},
    };
    WebApiHandlers handlers;
    handlers.complete = [this](const QString &) { awaitingReply = 0; };
    WebApiFrame::post(QStringLiteral("/API/reset_view.phtml"), fields, this, std::move(handlers));
}

void PrivateWebApi::setFriendMark(const QString &personId, qint32 mark,
                                  std::function<void(const QString &message)> notReached)
{
    awaitingReply = 1;
    const UserModel *me = ownerUser;
    // The key names shift from the requests above: UID1 is the member here and UID2 the other
    // person, whereas loadHistory, sendMessage and markRead send the member as UID and the other
    // person as UID1.
    const FormFields fields{
        {QStringLiteral("UID1"), me ? me->memberId : QString()},
        {QStringLiteral("TYPE1"), QStringLiteral("UP")},
        {QStringLiteral("STAT1"), QString::number(mark)},
        {QStringLiteral("NICKNAME"), textOf(me, &UserModel::nickname)},
        {QStringLiteral("PASSWORD"), me ? me->credential : QString()},
        {QStringLiteral("UID2"), personId},
        {QStringLiteral("TYPE2"), QStringLiteral("UP")},
    };
    WebApiHandlers handlers;
    // No list changes here, whatever the service answers; only the reply's length is logged.
    handlers.complete = [this](const QString &text) {
        awaitingReply = 0;
        if (!text.isEmpty())
            qCDebug(lcConnection) << "friend mark reply of" << text.size() << "characters";
    };
    // A caller that gives notReached takes over the reporting: both kinds of failure go to it, and
    // the alerts in the other branch are not shown. The flag is cleared first, so a request
    // started inside the callback keeps its own.
    if (notReached) {
        handlers.ioError = [this, notReached](const QString &message) {
            awaitingReply = 0;
            notReached(message);
        };
        handlers.securityError = handlers.ioError;
    } else {
        handlers.ioError = [this](const QString &) {
            awaitingReply = 0;
            alert(kMarkIoErrorMessage);
        };
        handlers.securityError = [this](const QString &) {
            awaitingReply = 0;
            alert(kMarkSecurityErrorMessage);
        };
    }
    WebApiFrame::post(QStringLiteral("/API/up_good.phtml"), fields, this, std::move(handlers));
}

} // namespace zavri
