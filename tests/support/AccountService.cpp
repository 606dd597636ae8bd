/*
 * Plays the account side of a web service for tests: login, profile and password changes,
 * registration and password reset, answered as JSON from data held in memory. The install methods
 * attach handlers to a TestWebService, and each handler passes the request to a reply method that
 * checks it, changes the data if need be and returns the answer. Login and profile work on m_data,
 * while registration and reset work on the ServiceData given to them. Changes stay in that data,
 * so a later request sees them. members() builds a small set of people, marks and messages to
 * start from.
 */
#include "AccountService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace zavri::test {

namespace {

const QString kLogonPath = QStringLiteral("/API/u_logon.phtml");

// Login refusals carry their code in CHK, the same key that says UID_LOGON on success. The profile
// and account forms use ERR and RESULT instead.
QJsonObject refusal(const QString &code)
{
    return QJsonObject{{QStringLiteral("CHK"), code}};
}


} // namespace

// The mere presence of a MID field rules a request out, even if its value is empty. Such requests
// share the path and go to the other handler given to install().
bool AccountService::isMemberLogin(const TestWebService::Request &request)
{
    return request.field(QStringLiteral("ACTION")) == QLatin1String("UID_LOGON")
        && !request.names().contains(QStringLiteral("MID"));
}

// The relation as seen by the first member. Their own mark wins: 1 or -9 is returned as it is.
// Otherwise a mark of 1 from the other side gives 9, an invitation, and anything else gives 0.
// With the data of members(), amy sees cat as 9 and cat sees amy as 1. Dan, blocked by amy, sees 0
// and so learns nothing of it.
int AccountService::relation(const QString &me, const QString &other) const
{
    const int mine = m_data.friendMarks.value(me).value(other, 0);
    if (mine == -9 || mine == 1)
        return mine;
    if (m_data.friendMarks.value(other).value(me, 0) == 1)
        return 9;
    return 0;
}

// Checks the fields in turn, then builds two views of the member's contacts: SI, keyed by
// conversation partner, and U, a list of relations. Someone can be in both, in one or in neither.
QJsonObject AccountService::memberLoginReply(const TestWebService::Request &request) const
{
    const QString account = request.field(QStringLiteral("NICKNAME"));
    const QString password = request.field(QStringLiteral("PASSWORD"));
    if (account.isEmpty())
        return refusal(QStringLiteral("ERR_NICKNAME"));
    if (password.isEmpty())
        return refusal(QStringLiteral("ERR_PASSWORD"));
    const ServiceMember *member = m_data.login(account, password);
    // An unknown account and a wrong password get the same code.
    if (!member)
        return refusal(QStringLiteral("ERR_PASSWORD"));
    const QString me = member->id;

    // Conversations: one per partner, from the private messages.
    struct Conversation {
        // Points into m_data.privateMessages, which stays unchanged while this const method runs.
        const ServicePrivateMessage *last = nullptr;
        int unread = 0;
    };
    QHash<QString, Conversation> conversations;
    for (const ServicePrivateMessage &m : m_data.privateMessages) {
        if (m.fromId != me && m.toId != me)
            continue;
        Conversation &c = conversations[m.fromId == me ? m.toId : m.fromId];
        // Each later message overwrites the pointer, so "last" means last in the list and not the
        // greatest time. The messages must therefore be stored in order of time.
        c.last = &m;
        // Only messages to this member count as unread. Amy's own unread message to cat leaves her
        // count for cat at 0.
        if (m.toId == me && !m.read)
            ++c.unread;
    }

    QJsonObject si;
    for (auto it = conversations.constBegin(); it != conversations.constEnd(); ++it) {
        const ServiceMember *partner = m_data.memberById(it.key());
        // A partner who is no longer among the members has no name or photo to show, so the
        // conversation is left out.
        if (!partner)
            continue;
        const ServicePrivateMessage *last = it->last;
        // LU is the writer of the last message, which may be the member who is logging in: in
        // amy's conversation with cat it is 10001. The time is sent as a JSON number, and a double
        // holds values of this size exactly.
        si.insert(partner->id, QJsonObject{{QStringLiteral("UID"), partner->id},
                                           {QStringLiteral("UID_TYPE"), partner->idType},
                                           {QStringLiteral("NAME"), partner->name},
                                           {QStringLiteral("PHOTO"), partner->photo},
                                           {QStringLiteral("SEX"), partner->sex},
                                           {QStringLiteral("N"), it->unread},
                                           {QStringLiteral("S"), relation(me, partner->id)},
                                           {QStringLiteral("O"), 0},
                                           {QStringLiteral("LU"), last->fromId},
                                           {QStringLiteral("LS"), last->say},
                                           {QStringLiteral("L"), double(last->sentAt)}});
    }

    // Relations: friends and blocked by this member's marks, invitations by
    // the marks of others.
    QStringList related = m_data.friendMarks.value(me).keys();
    // Adds people who marked this member as a friend. The contains() check keeps mutual friends
    // from being listed twice.
    for (auto it = m_data.friendMarks.constBegin(); it != m_data.friendMarks.constEnd(); ++it)
        if (it.value().value(me, 0) == 1 && !related.contains(it.key()))
            related << it.key();
    // Gives U the same order at every login, however the marks were gathered. The ids are compared
    // as text, not as numbers.
    std::sort(related.begin(), related.end());
    QJsonArray u;
    for (const QString &id : related) {
        const ServiceMember *other = m_data.memberById(id);
        // A mark other than 1 or -9 yields 0 here and is dropped, just like an id without a
        // member.
        const int s = relation(me, id);
        if (!other || s == 0)
            continue;
        // value() returns an empty Conversation for a relation without messages, so NU becomes 0
        // and L becomes 0. For amy the list is bob with S 1 and NU 2, cat with S 9 and NU 0, dan
        // with S -9 and NU 1.
        const Conversation c = conversations.value(id);
        u.append(QJsonObject{{QStringLiteral("UID"), other->id},
                             {QStringLiteral("UID_TYPE"), other->idType},
                             {QStringLiteral("NAME"), other->name},
                             {QStringLiteral("PHOTO"), other->photo},
                             {QStringLiteral("SEX"), other->sex},
                             {QStringLiteral("NU"), c.unread},
                             {QStringLiteral("S"), s},
                             {QStringLiteral("O"), 0},
                             {QStringLiteral("L"), c.last ? double(c.last->sentAt) : 0}});
    }

    return QJsonObject{{QStringLiteral("CHK"), QStringLiteral("UID_LOGON")},
                       {QStringLiteral("U_ID"), member->id},
                       {QStringLiteral("U_ID_TYPE"), member->idType},
                       {QStringLiteral("NICKNAME"), member->account},
                       {QStringLiteral("PASSWORD"), member->password},
                       {QStringLiteral("NAME"), member->name},
                       {QStringLiteral("PHOTO"), member->photo},
                       {QStringLiteral("LEVEL"), member->level},
                       {QStringLiteral("SEX"), member->sex},
                       {QStringLiteral("TEL"), member->tel},
                       {QStringLiteral("EMAIL"), member->email},
                       {QStringLiteral("AC"), member->points},
                       {QStringLiteral("AC_R"), member->pointsSecond},
                       {QStringLiteral("SI"), si},
                       {QStringLiteral("U"), u}};
}

QByteArray AccountService::memberLogin(const TestWebService::Request &request) const
{
    return QJsonDocument(memberLoginReply(request)).toJson(QJsonDocument::Compact);
}

// Member logins are answered here and other requests on the path go to the given handler. Without
// one they get an empty body. The lambda holds this, so the object must outlive the service's use
// of the handler.
void AccountService::install(TestWebService &service, TestWebService::Handler others)
{
    service.setHandler(kLogonPath, [this, others](const TestWebService::Request &request) {
        if (isMemberLogin(request))
            return memberLogin(request);
        return others ? others(request) : QByteArray();
    });
}

namespace {

// ERR names the field at fault, with "_R" added when the value is already taken or repeated.
// RESULT is "3" for a refusal and "1" for success.
QJsonObject profileRefusal(const QString &code)
{
    return QJsonObject{{QStringLiteral("ERR"), code}, {QStringLiteral("RESULT"), QStringLiteral("3")}};
}

// Accepts 0 to 9 only, not the digits of other scripts. An empty text passes, so callers test for
// that themselves.
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool lettersAndDigits(const QString &text)
{
    // isLetterOrNumber() alone would also accept Chinese or accented letters, hence the limit to
    // ASCII. An empty text passes here and is caught by the caller's length check.
    for (QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

// All checks come before the first assignment, so a refused request leaves the member as it was.
// The request is accepted by id and current password, as there is no session.
QJsonObject AccountService::profileUpdateReply(const TestWebService::Request &request)
{
    ServiceMember *member = m_data.memberById(request.field(QStringLiteral("UID")));
    if (!member || member->password != request.field(QStringLiteral("PASSWORD")))
        return profileRefusal(QStringLiteral("PASSWORD"));
    const QString name = request.field(QStringLiteral("NAME"));
    const QString email = request.field(QStringLiteral("EMAIL"));
    const QString tel = request.field(QStringLiteral("TEL"));
    // The size counts UTF-16 units, so a two-character name is refused here, while
    // registrationReply() takes names of 2 to 20.
    if (name.size() < 3 || name.size() > 24)
        return profileRefusal(QStringLiteral("NAME"));
    // Email and telephone are optional in this form. An empty value passes and clears the stored
    // one.
    if (!email.isEmpty() && !email.contains(QLatin1Char('@')))
        return profileRefusal(QStringLiteral("EMAIL"));
    if (!tel.isEmpty() && !allDigits(tel))
        return profileRefusal(QStringLiteral("TEL"));
    for (const ServiceMember &other : m_data.members) {
        // Skipping the member's own entry lets a form come back with unchanged values. Empty
        // emails and numbers are not compared below, so several members may lack them.
        if (other.id == member->id)
            continue;
        if (other.name == name)
            return profileRefusal(QStringLiteral("NAME_R"));
        if (!email.isEmpty() && other.email == email)
            return profileRefusal(QStringLiteral("EMAIL_R"));
        if (!tel.isEmpty() && other.tel == tel)
            return profileRefusal(QStringLiteral("TEL_R"));
    }
    member->name = name;
    member->email = email;
    member->tel = tel;
    member->sex = request.field(QStringLiteral("SEX"));
    return QJsonObject{{QStringLiteral("ERR"), QStringLiteral("")},
                       {QStringLiteral("RESULT"), QStringLiteral("1")},
                       {QStringLiteral("UID"), member->id},
                       {QStringLiteral("NICKNAME"), member->account},
                       {QStringLiteral("NAME"), member->name},
                       {QStringLiteral("PASSWORD"), member->password},
                       {QStringLiteral("LEVEL"), member->level},
                       {QStringLiteral("SEX"), member->sex},
                       {QStringLiteral("SEXTYPE"), QStringLiteral("")},
                       {QStringLiteral("TEL"), member->tel},
                       {QStringLiteral("EMAIL"), member->email}};
}

// Needs the current password and then the new one twice. A mismatch, a wrong length and a
// forbidden character share the code PASSWORD1, and a new password equal to the old one gives
// PASSWORD_R.
QJsonObject AccountService::passwordChangeReply(const TestWebService::Request &request)
{
    ServiceMember *member = m_data.memberById(request.field(QStringLiteral("UID")));
    if (!member || member->password != request.field(QStringLiteral("PASSWORD")))
        return profileRefusal(QStringLiteral("PASSWORD"));
    const QString fresh = request.field(QStringLiteral("PASSWORD1"));
    if (fresh != request.field(QStringLiteral("PASSWORD2")) || fresh.size() < 6 || fresh.size() > 20
        || !lettersAndDigits(fresh))
        return profileRefusal(QStringLiteral("PASSWORD1"));
    if (fresh == member->password)
        return profileRefusal(QStringLiteral("PASSWORD_R"));
    member->password = fresh;
    return QJsonObject{{QStringLiteral("ERR"), QStringLiteral("")},
                       {QStringLiteral("RESULT"), QStringLiteral("1")},
                       {QStringLiteral("PASSWORD"), member->password}};
}

// Both handlers hold this and change m_data, so a new name or password shows in the next login
// reply of the same object.
void AccountService::installProfile(TestWebService &service)
{
    service.setHandler(QStringLiteral("/API/u_update.phtml"), [this](const TestWebService::Request &request) {
        return QJsonDocument(profileUpdateReply(request)).toJson(QJsonDocument::Compact);
    });
    service.setHandler(QStringLiteral("/API/u_mpassword.phtml"), [this](const TestWebService::Request &request) {
        return QJsonDocument(passwordChangeReply(request)).toJson(QJsonDocument::Compact);
    });
}

namespace {

QJsonObject formReply(const QString &result, const QString &err)
{
    return QJsonObject{{QStringLiteral("RESULT"), result}, {QStringLiteral("ERR"), err}};
}

// Finds a member by the field that kind names. An empty value finds nobody, otherwise it would
// match the first member without an email or number. An unknown kind gives null too. The pointer
// leads into data.members and is not to be kept once a member is added.
ServiceMember *memberBy(ServiceData &data, const QString &kind, const QString &value)
{
    if (value.isEmpty())
        return nullptr;
    if (kind == QLatin1String("NICKNAME"))
        return data.memberByAccount(value);
    for (ServiceMember &m : data.members) {
        if ((kind == QLatin1String("EMAIL") && m.email == value) || (kind == QLatin1String("TEL") && m.tel == value))
            return &m;
    }
    return nullptr;
}

} // namespace

// Reports the first rule that fails: the form of the account, whether it is taken, password, name,
// email and telephone, then values used by others. Nothing is stored until all have passed.
QJsonObject AccountService::registrationReply(ServiceData &data, const TestWebService::Request &request)
{
    const QString account = request.field(QStringLiteral("NICKNAME"));
    const QString password = request.field(QStringLiteral("PASSWORD"));
    const QString name = request.field(QStringLiteral("NAME"));
    const QString email = request.field(QStringLiteral("EMAIL"));
    const QString tel = request.field(QStringLiteral("TEL"));
    // Letters and digits with at most one separator, which must stand between them: "a_b" passes,
    // while "_a", "a_" and "a_b_c" do not.
    static const QRegularExpression accountRule(QStringLiteral("^[a-zA-Z0-9]+([_.-]?[a-zA-Z0-9]+)?$"));
    const QString refused = QStringLiteral("3");
    if (account.size() < 2 || account.size() > 20 || !accountRule.match(account).hasMatch())
        return formReply(refused, QStringLiteral("NICKNAME"));
    if (data.memberByAccount(account))
        return formReply(refused, QStringLiteral("NICKNAME_R"));
    if (password.size() < 6 || password.size() > 20 || password != request.field(QStringLiteral("PASSWORDR")))
        return formReply(refused, QStringLiteral("PASSWORD"));
    if (name.size() < 2 || name.size() > 20)
        return formReply(refused, QStringLiteral("NAME"));
    // Here email and telephone are required, unlike in profileUpdateReply(), so the duplicate
    // checks below need no test for empty values.
    if (!email.contains(QLatin1Char('@')))
        return formReply(refused, QStringLiteral("EMAIL"));
    if (tel.isEmpty() || !allDigits(tel))
        return formReply(refused, QStringLiteral("TEL"));
    for (const ServiceMember &m : data.members) {
        if (m.name == name)
            return formReply(refused, QStringLiteral("NAME_R"));
        if (m.email == email)
            return formReply(refused, QStringLiteral("EMAIL_R"));
        if (m.tel == tel)
            return formReply(refused, QStringLiteral("TEL_R"));
    }

    // The new id is one above the highest in use, and at least 10001. With the four people of
    // members() it is 10005. An id that is not a number counts as 0 and has no effect.
    int next = 10001;
    for (const ServiceMember &m : data.members)
        next = qMax(next, m.id.toInt() + 1);
    ServiceMember member;
    member.id = QString::number(next);
    member.idType = QStringLiteral("U");
    member.account = account;
    member.password = password;
    member.name = name;
    member.sex = request.field(QStringLiteral("SEX"));
    member.email = email;
    member.tel = tel;
    // Appending may move the list's storage, so pointers to members taken earlier are no longer
    // valid after this.
    data.members << member;
    return formReply(QStringLiteral("1"), QStringLiteral(""));
}

// A reset takes two requests, told apart by PUT. The first names a member and creates a code, the
// second brings the code and a new password. The code is kept in data.resetCodes between them.
QJsonObject AccountService::passwordResetReply(ServiceData &data, const TestWebService::Request &request)
{
    const QString put = request.field(QStringLiteral("PUT"));
    if (put == QLatin1String("NICKNAME") || put == QLatin1String("EMAIL") || put == QLatin1String("TEL")) {
        // PUT is also the name of the field that holds the value: with PUT=EMAIL the address is
        // read from EMAIL.
        ServiceMember *member = memberBy(data, put, request.field(put));
        if (!member)
            return formReply(QStringLiteral("3"), put);
        // The upper limit is exclusive, so the code runs from 10000000 to 99999999: always eight
        // digits, with no leading zero to lose as text.
        const quint32 code = QRandomGenerator::global()->bounded(10000000u, 100000000u);
        // Replaces an earlier code of the same member, so only the newest one works. The reply
        // doesn't contain it; a test reads it from the data.
        data.resetCodes.insert(member->id, QString::number(code));
        return formReply(QStringLiteral("1"), put);
    }
    if (put == QLatin1String("PASSWORD_CONFORM")) {
        // The member is looked up again from TYPE and DATA, since nothing links this request to
        // the first one except the stored code.
        ServiceMember *member =
            memberBy(data, request.field(QStringLiteral("TYPE")), request.field(QStringLiteral("DATA")));
        if (!member || !data.resetCodes.contains(member->id))
            return formReply(QStringLiteral("3"), QStringLiteral("CODE"));
        if (data.resetCodes.value(member->id) != request.field(QStringLiteral("PASSWORD_CODE")))
            return formReply(QStringLiteral("3"), QStringLiteral("PASSWORD_CODE"));
        const QString password = request.field(QStringLiteral("PASSWORD"));
        // A refused password leaves the code in place, so the request can be repeated with a
        // better one.
        if (password.size() < 6 || password.size() > 20 || password != request.field(QStringLiteral("PASSWORDR")))
            return formReply(QStringLiteral("3"), QStringLiteral("PASSWORD"));
        member->password = password;
        // The code is used up here; sending the same request again ends in the CODE refusal.
        data.resetCodes.remove(member->id);
        return formReply(QStringLiteral("1"), QStringLiteral(""));
    }
    return formReply(QStringLiteral("3"), QStringLiteral("SYS"));
}

// The handlers keep a pointer to the caller's data and not a copy. A test can so read new members
// and reset codes directly, but the data must outlive the service's use of the handlers.
void AccountService::installAccountForms(TestWebService &service, ServiceData &data)
{
    ServiceData *store = &data;
    service.setHandler(QStringLiteral("/API/u_reg.phtml"), [store](const TestWebService::Request &request) {
        return QJsonDocument(registrationReply(*store, request)).toJson(QJsonDocument::Compact);
    });
    service.setHandler(QStringLiteral("/API/u_password.phtml"), [store](const TestWebService::Request &request) {
        return QJsonDocument(passwordResetReply(*store, request)).toJson(QJsonDocument::Compact);
    });
}

// Four members with one of each relation as seen from amy: a friend, an invitation and a blocked
// member, with messages to match.
ServiceData AccountService::members()
{
    ServiceData d;
    const auto add = [&d](const char *id, const char *account, const char *name, const char *sex, int level,
                          const char *photo) {
        ServiceMember m;
        m.id = QLatin1String(id);
        m.idType = QStringLiteral("U");
        m.account = QLatin1String(account);
        m.password = QLatin1String(account) + QStringLiteral("123");
        m.name = QString::fromUtf8(name);
        m.sex = QLatin1String(sex);
        m.level = level;
        m.photo = QLatin1String(photo);
        m.points = 100.5;
        m.pointsSecond = 7;
        m.email = QLatin1String(account) + QStringLiteral("@example.test");
        m.tel = QStringLiteral("0912000") + QLatin1String(id).right(3);
        d.members << m;
    };
    add("10001", "amy", "小美", "0", 1, "http://127.0.0.1/photo/10001-35x35.jpg");
    add("10002", "bob", "阿明", "1", 1, "http://127.0.0.1/photo/10002_30.gif");
    add("10003", "cat", "小貓", "0", 0, "http://127.0.0.1/photo/10003-35x35.png");
    add("10004", "dan", "大丹", "1", 2, "");

    // amy: bob is her friend, cat invites her, dan is blocked.
    d.friendMarks[QStringLiteral("10001")][QStringLiteral("10002")] = 1;
    // The outer key is the one who made the mark and the inner key the one it is about, so this is
    // cat's mark on amy.
    d.friendMarks[QStringLiteral("10003")][QStringLiteral("10001")] = 1;
    d.friendMarks[QStringLiteral("10001")][QStringLiteral("10004")] = -9;
    // bob has no marks of his own.

    const auto say = [&d](const char *from, const char *to, const char *ltime, const char *text, bool read) {
        ServicePrivateMessage m;
        m.id = d.nextPrivateId++;
        m.fromId = QLatin1String(from);
        m.toId = QLatin1String(to);
        m.ltime = QLatin1String(ltime);
        // The number is taken from the text form of the time, so the two can't disagree.
        m.sentAt = m.ltime.toLongLong();
        m.say = QString::fromUtf8(text);
        m.read = read;
        d.privateMessages << m;
    };
    // These calls must stay in order of time, because the login reply takes the last stored
    // message as the latest. Bob's three give amy one conversation with two unread and the third
    // as its last message.
    say("10002", "10001", "1700000000", "哈囉", true);
    say("10002", "10001", "1700000100", "在嗎", false);
    say("10002", "10001", "1700000200", "晚安", false);
    say("10001", "10003", "1700000300", "你好", false);
    say("10004", "10001", "1700000400", "hi", false);
    return d;
}

} // namespace zavri::test
