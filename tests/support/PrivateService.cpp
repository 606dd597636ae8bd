/*
 * Plays the server side of private conversations for tests, over both the web API and RTMP
 * sessions. The web handlers read and change the shared service data, where messages and friend
 * marks live, and answer with compact JSON. A connect that passes the credential check leaves the
 * member id on its session, and the pushes find their receivers by that id. Posting a message or a
 * mark queues its push on the event loop, so the web reply is built first. A server has to be
 * attached, started or handed over before a push can reach anyone.
 */
#include "PrivateService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace zavri::test {

namespace {

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One answer serves every refused request, whether the sign-in failed or a parameter was unusable,
// so a test cannot tell the cause from the reply.
QByteArray refused()
{
    return json(QJsonObject{{QStringLiteral("CHK"), QStringLiteral("ERR_UID")}});
}

} // namespace

// The data and the web service are held by reference and must outlive this object. The handlers
// capture `this`, so no request for these four paths may arrive after it is destroyed.
PrivateService::PrivateService(ServiceData &data, TestWebService &web, QObject *parent)
    : QObject(parent), m_data(data), m_web(web)
{
    m_web.setHandler(QStringLiteral("/API/get_say.phtml"), [this](const auto &r) { return history(r); });
    m_web.setHandler(QStringLiteral("/API/say.phtml"), [this](const auto &r) { return say(r); });
    m_web.setHandler(QStringLiteral("/API/reset_view.phtml"), [this](const auto &r) { return resetView(r); });
    m_web.setHandler(QStringLiteral("/API/up_good.phtml"), [this](const auto &r) { return upGood(r); });
}

// Matches the bare name and the name followed by a slash: "FCS_S" and "FCS_S/x" are private,
// "FCS_SX" is not. A null session is not private.
bool PrivateService::isPrivate(const TestRtmpSession *session)
{
    return session && (session->app() == kApp || session->app().startsWith(kApp + QLatin1Char('/')));
}

bool PrivateService::start(quint16 port)
{
    m_own = std::make_unique<TestRtmpServer>();
    if (!m_own->start(port))
        return false;
    // Attached only once the server is listening, so a failed start installs no connect handler.
    attach(m_own.get());
    return true;
}

void PrivateService::attach(TestRtmpServer *server, TestRtmpServer::ConnectHandler others)
{
    m_server = server;
    // `others` is copied into the handler and lives as long as it does. Without it, foreign
    // applications also go to decideConnect(), which accepts them.
    server->setConnectHandler([this, others](TestRtmpSession *session) {
        if (isPrivate(session) || !others)
            return decideConnect(session);
        return others(session);
    });
}

TestRtmpServer::ConnectReply PrivateService::decideConnect(TestRtmpSession *session)
{
    // This test comes first so that neither the refusing state nor the credential check touches
    // sessions of other applications.
    if (!isPrivate(session))
        return TestRtmpServer::ConnectReply::accepted();
    if (m_refusing)
        return TestRtmpServer::ConnectReply::rejected(amf::Value());
    const amf::Values args = session->connectArgs();
    const QString id = args.value(0).toText();
    const QString password = args.value(2).toText();
    // Wrong credentials are rejected with an object carrying a code, while the refusing state
    // above sends an empty value, so the client sees two different rejections.
    if (!signedIn(id, password)) {
        return TestRtmpServer::ConnectReply::rejected(
            amf::Value::object({{QStringLiteral("code"), amf::Value("ERR_UID")}}));
    }
    // sessionsOf() looks for this entry; without it an accepted session would never receive a
    // push.
    session->userData.insert(QStringLiteral("member"), id);
    return TestRtmpServer::ConnectReply::accepted();
}

// Returns the member only when the id is known and the passwords match, otherwise null. An empty
// password never signs in, even if the stored one is empty as well.
ServiceMember *PrivateService::signedIn(const QString &id, const QString &password)
{
    ServiceMember *m = m_data.memberById(id);
    return m && !password.isEmpty() && m->password == password ? m : nullptr;
}

QList<TestRtmpSession *> PrivateService::sessionsOf(const QString &memberId) const
{
    QList<TestRtmpSession *> found;
    // An empty id must stop here: a session without a member entry reads as an empty string and
    // would otherwise match it.
    if (!m_server || memberId.isEmpty())
        return found;
    for (TestRtmpSession *s : m_server->sessions()) {
        if (isPrivate(s) && s->isAccepted() && s->isOpen()
            && s->userData.value(QStringLiteral("member")).toString() == memberId)
            found << s;
    }
    return found;
}

// Reaches each open connection of the member, so two clients of one member both get the call. With
// none connected it does nothing.
void PrivateService::pushS(const QString &memberId, const amf::Values &args)
{
    for (TestRtmpSession *s : sessionsOf(memberId))
        s->invoke(QStringLiteral("S"), args);
}

void PrivateService::pushU(const QString &memberId, const amf::Values &args)
{
    for (TestRtmpSession *s : sessionsOf(memberId))
        s->invoke(QStringLiteral("U"), args);
}

// Builds the arguments by position. An unknown sender or addressee is replaced by a blank record,
// so the later arguments keep their places.
amf::Values PrivateService::messageArgs(const ServicePrivateMessage &m)
{
    const ServiceMember from = m_data.memberById(m.fromId) ? *m_data.memberById(m.fromId) : ServiceMember{};
    const ServiceMember to = m_data.memberById(m.toId) ? *m_data.memberById(m.toId) : ServiceMember{};
    // The message travels with an empty MID, as the web reply does.
    return amf::Values{amf::Value(1),          amf::Value(m.id),      amf::Value(QString("")),
                       amf::Value(from.id),    amf::Value(from.idType), amf::Value(from.name),
                       amf::Value(from.sex),   amf::Value(from.photo), amf::Value(to.id),
                       amf::Value(to.idType),  amf::Value(to.name),   amf::Value(to.sex),
                       amf::Value(to.photo),   amf::Value(m.color),   amf::Value(QString("12")),
                       amf::Value(m.pm),       amf::Value(m.say),     amf::Value(m.wordMood),
                       amf::Value(QString("")), amf::Value(QString("")), amf::Value(QString("")),
                       amf::Value(m.ltime),    amf::Value(0),         amf::Value(0),
                       amf::Value(0)};
}

// The last argument is the online flag, worked out at the time of the call: 1 if the member has at
// least one open private session, otherwise 0.
amf::Values PrivateService::personArgs(const ServiceMember &member, int good)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return amf::Values{amf::Value(1),          amf::Value(member.id),  amf::Value(member.idType),
                       amf::Value(QString("")), amf::Value(member.name), amf::Value(member.sex),
                       amf::Value(member.photo), amf::Value(double(now)), amf::Value(good),
                       amf::Value(0),          amf::Value(sessionsOf(member.id).isEmpty() ? 0 : 1)};
}

// Stores the message at once and queues the push, so history() already contains it when the caller
// gets its copy back.
ServicePrivateMessage PrivateService::send(const QString &fromId, const QString &toId, const QString &text,
                                           const QString &wordMood)
{
    ServicePrivateMessage m;
    m.id = m_data.nextPrivateId++;
    m.fromId = fromId;
    m.toId = toId;
    // The shown time and the stored seconds come from one clock reading, so they cannot fall on
    // different sides of a minute.
    const QDateTime now = QDateTime::currentDateTime();
    m.ltime = now.toString(QStringLiteral("HH:mm"));
    m.sentAt = now.toSecsSinceEpoch();
    m.say = text;
    m.wordMood = wordMood;
    m_data.privateMessages << m;
    // The pushes follow the web reply.
    QTimer::singleShot(0, this, [this, m] {
        // Works on a captured copy of the message, since the stored list may have grown by now.
        // The member details are looked up at this moment, not when the message was sent.
        const amf::Values args = messageArgs(m);
        pushS(m.toId, args);
        // A message to oneself is pushed once, not twice to the same sessions.
        if (m.fromId != m.toId)
            pushS(m.fromId, args);
    });
    return m;
}

// ---- Demo answers ------------------------------------------------------------

void PrivateService::setAnswerers(const QStringList &memberIds, int delayMs)
{
    m_answerers = memberIds;
    m_answerDelay = delayMs;
}

void PrivateService::answerLater(const QString &fromId, const QString &toId)
{
    // No answer for a message to oneself, to a member who is not an answerer, or to one whose own
    // client is connected and can reply.
    if (fromId == toId || !m_answerers.contains(toId) || !sessionsOf(toId).isEmpty())
        return;
    const QString key = toId + QLatin1Char('>') + fromId;
    // A missing key counts as -1, so the first message gives 0 and is answered. The next two give
    // 1 and 2 and are only counted; the fourth gives 3, is answered and resets the count. Messages
    // 1, 4, 7 and so on get answers.
    const int waiting = m_unanswered.value(key, -1) + 1;
    // The first message of a conversation gets an answer, then every third.
    if (waiting != 0 && waiting < 3) {
        m_unanswered.insert(key, waiting);
        return;
    }
    m_unanswered.insert(key, 0);
    static const QStringList replies{
        QStringLiteral("嗨！收到你的訊息了"), QStringLiteral("哈哈，真的嗎？"), QStringLiteral("我剛從咖啡廳回來"),
        QStringLiteral("晚點一起聊天吧"), QStringLiteral("好啊，沒問題"),
    };
    // The counter is shared by all conversations. Count 0 takes the first reply without an
    // emoticon, count 1 the second with one, and count 5 the first again, this time with one.
    const QString text = replies.at(m_answerCount % replies.size());
    // Every other answer also carries an emoticon.
    const QString mood = m_answerCount % 2 ? QStringLiteral("1") : QString();
    ++m_answerCount;
    QTimer::singleShot(m_answerDelay, this, [this, fromId, toId, text, mood] {
        // Both members are looked up again because the data may have changed during the delay.
        // Calling send() directly, not through say(), keeps an answer from setting off another
        // answer.
        if (m_data.memberById(toId) && m_data.memberById(fromId))
            send(toId, fromId, text, mood);
    });
}

// ---- Web API ---------------------------------------------------------------

QByteArray PrivateService::history(const TestWebService::Request &r)
{
    const ServiceMember *me = signedIn(r.field(QStringLiteral("UID")), r.field(QStringLiteral("PASSWORD")));
    if (!me)
        return refused();
    const QString other = r.field(QStringLiteral("UID1"));
    QJsonArray lines;
    // Lines come out in stored order and cover both directions of the conversation. A partner
    // without messages gives an empty list, not a refusal.
    for (const ServicePrivateMessage &m : std::as_const(m_data.privateMessages)) {
        const bool mine = m.fromId == me->id && m.toId == other;
        const bool theirs = m.fromId == other && m.toId == me->id;
        if (!mine && !theirs)
            continue;
        // Either member may be missing from the data; the photo or sex is then left empty and the
        // line is still returned.
        const ServiceMember *from = m_data.memberById(m.fromId);
        const ServiceMember *to = m_data.memberById(m.toId);
        lines.append(QJsonObject{
            {QStringLiteral("ID"), m.id},
            {QStringLiteral("UID"), m.fromId},
            {QStringLiteral("TO_UID"), m.toId},
            {QStringLiteral("LTIME"), m.ltime},
            {QStringLiteral("COLOR"), m.color},
            {QStringLiteral("SAY"), m.say},
            {QStringLiteral("PM"), m.pm},
            {QStringLiteral("PHOTO"), from ? from->photo : QString()},
            {QStringLiteral("WORD_MOOD"), m.wordMood},
            {QStringLiteral("ROOM"), QStringLiteral("0")},
            {QStringLiteral("AID"), QString()},
            {QStringLiteral("TO_SEX"), to ? to->sex : QString()},
        });
    }
    return json(QJsonObject{{QStringLiteral("CHK"), QStringLiteral("UID_LOGON")}, {QStringLiteral("S"), lines}});
}

QByteArray PrivateService::say(const TestWebService::Request &r)
{
    const ServiceMember *me = signedIn(r.field(QStringLiteral("UID")), r.field(QStringLiteral("PASSWORD")));
    const QString toId = r.field(QStringLiteral("UID1"));
    const QString text = r.field(QStringLiteral("SAY"));
    if (!me || !m_data.memberById(toId) || text.isEmpty())
        return refused();
    // The message is stored here, but its push and any demo answer wait for the event loop, so the
    // reply below is complete before either goes out.
    ServicePrivateMessage m = send(me->id, toId, text, r.field(QStringLiteral("WORD_MOOD")));
    answerLater(me->id, toId);
    return json(QJsonObject{
        {QStringLiteral("CHK"), QStringLiteral("UID_LOGON")},
        {QStringLiteral("ID"), m.id},
        {QStringLiteral("LTIME"), m.ltime},
        {QStringLiteral("COLOR"), m.color},
        {QStringLiteral("SAY"), m.say},
        {QStringLiteral("PHOTO"), me->photo},
        {QStringLiteral("WORD_MOOD"), m.wordMood},
        {QStringLiteral("ROOM"), QStringLiteral("0")},
        {QStringLiteral("AID"), QString()},
        {QStringLiteral("SEX1"), r.field(QStringLiteral("SEX1"))},
    });
}

QByteArray PrivateService::resetView(const TestWebService::Request &r)
{
    // The read mark carries no credential; it only marks messages read.
    const QString me = r.field(QStringLiteral("UID"));
    const QString other = r.field(QStringLiteral("UID1"));
    // Only messages from the other member to this one are marked; those sent the other way keep
    // their state. The reply is OK even when nothing matched.
    for (ServicePrivateMessage &m : m_data.privateMessages) {
        if (m.toId == me && m.fromId == other)
            m.read = true;
    }
    return json(QJsonObject{{QStringLiteral("CHK"), QStringLiteral("OK")}});
}

// Here UID1 is the member who signs in and UID2 the one being marked, unlike the other handlers,
// where UID is the caller and UID1 the partner.
QByteArray PrivateService::upGood(const TestWebService::Request &r)
{
    ServiceMember *me = signedIn(r.field(QStringLiteral("UID1")), r.field(QStringLiteral("PASSWORD")));
    ServiceMember *other = m_data.memberById(r.field(QStringLiteral("UID2")));
    bool ok = false;
    const int stat = r.field(QStringLiteral("STAT1")).toInt(&ok);
    // A missing or non-numeric STAT1 fails the conversion and is refused, as is any number other
    // than 1 and -9.
    if (!me || !other || !ok || (stat != 1 && stat != -9))
        return refused();
    // The mark is kept per direction, and a later one replaces it: blocking a friend turns 1 into
    // -9 in the same entry.
    m_data.friendMarks[me->id][other->id] = stat;
    // The queued push gets copies, because these pointers may no longer be valid when it runs.
    const ServiceMember otherCopy = *other;
    const ServiceMember meCopy = *me;
    QTimer::singleShot(0, this, [this, meCopy, otherCopy, stat] {
        // If A marks B with 1, A receives B as 1, and B receives A as 9 unless B already holds a 1
        // for A. With -9 only A is told.
        pushU(meCopy.id, personArgs(otherCopy, stat));
        // A new friend is an invitation for the other member until they agree.
        if (stat == 1 && m_data.friendMarks.value(otherCopy.id).value(meCopy.id) != 1)
            pushU(otherCopy.id, personArgs(meCopy, 9));
    });
    return json(QJsonObject{{QStringLiteral("CHK"), QStringLiteral("OK")}});
}

} // namespace zavri::test
