/*
 * Plays the server side of chat rooms for tests: RTMP sessions carry the live room, and web
 * handlers answer the room login and the posted chat line. A session passes the connect decision,
 * then logs on, which fills its user data with an identity and adds it to the logged-on list.
 * Member lists, broadcasts and the check on who may speak all rest on that list and that data.
 * Answers to calls go out first, and the pushes they cause are queued behind them. Rooms, members
 * and lines live in the shared service data, while camera publishers and prepared rejections are
 * kept here.
 */
#include "RoomService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace zavri::test {

namespace {

// A key missing from the user data arrives as an invalid variant and becomes an empty string.
QString text(const QVariant &v)
{
    return v.toString();
}

// An index past the end, or a value whose text is null, gives an empty but non-null string, so
// handlers can read optional trailing arguments without checking the count.
QString argText(const amf::Values &args, qsizetype i)
{
    const QString t = i < args.size() ? args.at(i).toText() : QString();
    return t.isNull() ? QStringLiteral("") : t;
}

// Both types take the host path, in the logon over RTMP and in the web login alike.
bool isHostType(const QString &ltype)
{
    return ltype == QLatin1String("A") || ltype == QLatin1String("AA");
}

amf::Value list(const amf::Values &values)
{
    return amf::Value::strictArray(values);
}

} // namespace

// Nothing is registered here: attach() or start() brings up the media side and installWeb() the
// web side, so a test can use one without the other.
RoomService::RoomService(ServiceData &data, TestWebService &web, QObject *parent)
    : QObject(parent), m_data(data), m_web(web)
{
}

RoomService::~RoomService() = default;

// Encodes like JavaScript's escape(): a space becomes %20, é becomes %E9 and 中 becomes %u4E2D. A
// character outside the basic plane is written as its two surrogates, each in the %u form.
QString RoomService::escape(const QString &in)
{
    static const QString plain = QStringLiteral("@*_+-./");
    QString out;
    for (const QChar c : in) {
        const char16_t u = c.unicode();
        // Letters and digits are compared by ASCII range, so accented letters are escaped too. In
        // the widest form toUpper() also raises the "u" of the prefix, which is why it is put back
        // afterwards.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || plain.contains(c))
            out.append(c);
        else if (u < 256)
            out.append(QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper());
        else
            out.append(QStringLiteral("%u%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(
                QStringLiteral("%U"), QStringLiteral("%u")));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Media server

void RoomService::attach(TestRtmpServer *server, TestRtmpServer::ConnectHandler others)
{
    m_server = server;
    // Room applications are tested first, then video applications, and what is left goes to
    // `others` or is accepted when there is none.
    server->setConnectHandler([this, others](TestRtmpSession *session) {
        if (isRoomSession(session))
            return decideConnect(session);
        if (session->app().startsWith(kVideoAppPrefix)) {
            // The rest of the application name must be the id of a known room; otherwise the video
            // connect is rejected with an empty value.
            const bool known = m_data.room(session->app().mid(kVideoAppPrefix.size())) != nullptr;
            return known ? TestRtmpServer::ConnectReply::accepted() : TestRtmpServer::ConnectReply::rejected(amf::Value());
        }
        return others ? others(session) : TestRtmpServer::ConnectReply::accepted();
    });
    // These handlers are set for the whole server, not for one application, so each of them checks
    // for itself that the calling session belongs to a room.
    server->setCallHandler(QStringLiteral("UID_LOGON"), [this](TestRtmpSession *s, const amf::Values &a) {
        return uidLogon(s, a);
    });
    server->setCallHandler(QStringLiteral("CHECK_ONLINE"), [this](TestRtmpSession *s, const amf::Values &a) {
        return checkOnline(s, a);
    });
    server->setCallHandler(QStringLiteral("SAY1"), [this](TestRtmpSession *s, const amf::Values &a) {
        return say1(s, a);
    });
    server->setCallHandler(QStringLiteral("U_PLAY"), [this](TestRtmpSession *s, const amf::Values &a) {
        return uPlay(s, a);
    });
    // A closed connection is the only way out of the logged-on list, so without this signal the
    // other members would never be told that someone left.
    connect(server, &TestRtmpServer::sessionClosed, this, &RoomService::onSessionClosed);
}

bool RoomService::start(quint16 port)
{
    m_own = std::make_unique<TestRtmpServer>();
    if (!m_own->start(port))
        return false;
    // Runs only after a successful start, so a failure leaves no handlers installed on the new
    // server.
    attach(m_own.get());
    return true;
}

// The room id is whatever follows the prefix in the application name; a session of another
// application gives a null string.
QString RoomService::roomOf(const TestRtmpSession *session)
{
    const QString app = session->app();
    return app.startsWith(kAppPrefix) ? app.mid(kAppPrefix.size()) : QString();
}

bool RoomService::isRoomSession(const TestRtmpSession *session)
{
    return session && session->app().startsWith(kAppPrefix);
}

// The list holds guarded pointers that turn null when a session is destroyed, so a stale entry can
// never match a live session.
bool RoomService::isLoggedOn(const TestRtmpSession *session) const
{
    for (const auto &s : m_loggedOn)
        if (s == session)
            return true;
    return false;
}

// Applies to later connects to this room; sessions already in it stay. A second call for the same
// room replaces the first value.
void RoomService::rejectConnects(const QString &roomId, const amf::Value &application)
{
    m_rejections.insert(roomId, application);
}

void RoomService::clearRejection(const QString &roomId)
{
    m_rejections.remove(roomId);
}

// The order decides which rejection a client sees: an unknown room first, then a prepared
// rejection, then a full room. A prepared rejection therefore also shows for a room that is full.
TestRtmpServer::ConnectReply RoomService::decideConnect(TestRtmpSession *session)
{
    const QString roomId = roomOf(session);
    const ServiceRoom *room = m_data.room(roomId);
    if (!room)
        return TestRtmpServer::ConnectReply::rejected(amf::Value());
    if (m_rejections.contains(roomId))
        return TestRtmpServer::ConnectReply::rejected(m_rejections.value(roomId));
    // Logged-on sessions are counted, so a connection that has not logged on yet takes no place.
    // With maxNumber 2 and two members inside, the next connect is rejected with STAT "6" and DATA
    // "2".
    if (members(roomId).size() >= room->maxNumber) {
        amf::Value application = amf::Value::object();
        application.insert(QStringLiteral("STAT"), amf::Value(QStringLiteral("6")));
        application.insert(QStringLiteral("DATA"), amf::Value(QString::number(room->maxNumber)));
        return TestRtmpServer::ConnectReply::rejected(application);
    }
    const amf::Values args = session->connectArgs();
    session->userData.insert(QStringLiteral("connectName"), argText(args, 0));
    // uidLogon() reads this type later to choose between the host path and the others, so it has
    // to be stored at connect time.
    session->userData.insert(QStringLiteral("connectLtype"), argText(args, 1));
    return TestRtmpServer::ConnectReply::accepted();
}

// Returns open sessions in the order they logged on. The list is a fresh one, so callers may loop
// over it while the logged-on list changes.
QList<TestRtmpSession *> RoomService::members(const QString &roomId) const
{
    QList<TestRtmpSession *> out;
    for (const auto &s : m_loggedOn)
        if (s && s->isOpen() && roomOf(s) == roomId)
            out << s;
    return out;
}

// Describes one member as 20 values by position. uidLogon() reads exactly 20 when it builds the
// member list, so adding or removing a value here means changing the count there. The state is "1"
// for someone present and "0" for someone leaving.
amf::Values RoomService::memberRecord(TestRtmpSession *s, const QString &state) const
{
    const QVariantHash &d = s->userData;
    return {amf::Value(text(d.value(QStringLiteral("name")))),
            amf::Value(state),
            amf::Value(text(d.value(QStringLiteral("sex")))),
            amf::Value(text(d.value(QStringLiteral("ltime")))),
            amf::Value(QStringLiteral("0")),
            amf::Value(text(d.value(QStringLiteral("uid")))),
            amf::Value(QStringLiteral("127.0.0.1")),
            amf::Value(QString::number(d.value(QStringLiteral("level")).toInt())),
            amf::Value(QString::number(d.value(QStringLiteral("clevel")).toInt())),
            amf::Value(text(d.value(QStringLiteral("ltype")))),
            amf::Value(text(d.value(QStringLiteral("camStat"), QStringLiteral("0")))),
            amf::Value(QStringLiteral("0")),
            amf::Value(text(d.value(QStringLiteral("cam")))),
            amf::Value(text(d.value(QStringLiteral("mic")))),
            amf::Value(QStringLiteral("0")),
            amf::Value(roomOf(s)),
            amf::Value(QStringLiteral("S%1").arg(s->id())),
            amf::Value(QString::number(s->id())),
            amf::Value(text(d.value(QStringLiteral("photo")))),
            amf::Value(QStringLiteral(""))};
}

// Sends to every logged-on, open session of the room apart from `except`. A null `except` leaves
// nobody out.
void RoomService::broadcast(const QString &roomId, const QString &method, const amf::Values &args,
                            TestRtmpSession *except)
{
    for (TestRtmpSession *s : members(roomId))
        if (s != except)
            s->invoke(method, args);
}

// Identifies the session as host, member or guest, stores that identity in its user data and
// answers with it. The arguments used are account, name and password at 0 to 2, camera and
// microphone at 4 and 5, and the room id at 6.
TestRtmpServer::CallReply RoomService::uidLogon(TestRtmpSession *session, const amf::Values &args)
{
    if (!isRoomSession(session))
        return TestRtmpServer::CallReply::result(amf::Value::null());
    const QString roomId = roomOf(session);
    ServiceRoom *room = m_data.room(roomId);
    // The room named in the call must be the one the session connected to; a client cannot log on
    // to another room over this connection.
    if (!room || argText(args, 6) != roomId)
        return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_AID"))}));

    const QString account = argText(args, 0);
    const QString name = argText(args, 1);
    const QString password = argText(args, 2);
    // A reference, so the inserts below land on the session itself, where memberRecord() and
    // say1() read them.
    QVariantHash &d = session->userData;
    QString kind;
    // The type given at connect time decides, not anything in this call. A host connect with wrong
    // credentials fails here and does not fall through to the member or guest path.
    if (isHostType(text(d.value(QStringLiteral("connectLtype"))))) {
        if (account.isEmpty() || account != room->hostAccount || password != room->hostPassword)
            return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_PASSWORD"))}));
        kind = QStringLiteral("AID_LOGON");
        d.insert(QStringLiteral("uid"), room->hostId);
        d.insert(QStringLiteral("uidType"), QStringLiteral("A"));
        d.insert(QStringLiteral("name"), room->hostName);
        d.insert(QStringLiteral("sex"), room->hostSex);
        d.insert(QStringLiteral("level"), room->hostLevel);
        d.insert(QStringLiteral("clevel"), 250);
        d.insert(QStringLiteral("ltype"), QStringLiteral("A"));
        d.insert(QStringLiteral("points"), 0.0);
        d.insert(QStringLiteral("pointsSecond"), 0.0);
    } else if (!account.isEmpty()) {
        // Any non-empty account must log in successfully; a wrong password is an error and does
        // not turn the caller into a guest.
        const ServiceMember *m = m_data.login(account, password);
        if (!m)
            return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_PASSWORD"))}));
        kind = QStringLiteral("UID_LOGON");
        d.insert(QStringLiteral("uid"), m->id);
        d.insert(QStringLiteral("uidType"), m->idType);
        d.insert(QStringLiteral("name"), m->name);
        d.insert(QStringLiteral("sex"), m->sex);
        d.insert(QStringLiteral("level"), m->level);
        // The rank belongs to this room; a member without an entry has rank 0.
        d.insert(QStringLiteral("clevel"), room->ranks.value(m->id, 0));
        d.insert(QStringLiteral("ltype"), QStringLiteral("UU"));
        d.insert(QStringLiteral("photo"), m->photo);
        d.insert(QStringLiteral("points"), m->points);
        d.insert(QStringLiteral("pointsSecond"), m->pointsSecond);
    } else {
        kind = QStringLiteral("USER_LOGON");
        // Guests have no stored record, so the session id makes their id unique: session 7 becomes
        // "G7" and, if it gave no name, "訪客7".
        d.insert(QStringLiteral("uid"), QStringLiteral("G%1").arg(session->id()));
        d.insert(QStringLiteral("uidType"), QStringLiteral("G"));
        d.insert(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("訪客%1").arg(session->id()) : name);
        d.insert(QStringLiteral("sex"), QStringLiteral(""));
        // The negative level marks a guest, and say1() refuses to let anyone below 0 speak.
        d.insert(QStringLiteral("level"), -1);
        d.insert(QStringLiteral("clevel"), 0);
        d.insert(QStringLiteral("ltype"), QStringLiteral("U"));
        d.insert(QStringLiteral("points"), 0.0);
        d.insert(QStringLiteral("pointsSecond"), 0.0);
    }
    d.insert(QStringLiteral("cam"), argText(args, 4));
    d.insert(QStringLiteral("mic"), argText(args, 5));
    d.insert(QStringLiteral("ltime"), QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));

    // Must be read before the append below. A second logon on the same session refreshes its data
    // but neither lists it twice nor announces it again.
    const bool returning = isLoggedOn(session);
    if (!returning)
        m_loggedOn.append(session);

    // A guest is listed under a session id, but its logon answer names no
    // member id: the client keeps treating it as a visitor.
    const QString answeredUid = kind == QLatin1String("USER_LOGON") ? QString() : text(d.value(QStringLiteral("uid")));
    // Twelve values by position. The levels travel as text and the two point balances as numbers.
    const amf::Values result{amf::Value(kind),
                             amf::Value(QStringLiteral("")),
                             amf::Value(answeredUid),
                             amf::Value(text(d.value(QStringLiteral("name")))),
                             amf::Value(text(d.value(QStringLiteral("sex")))),
                             amf::Value(QString::number(d.value(QStringLiteral("level")).toInt())),
                             amf::Value(QString::number(d.value(QStringLiteral("clevel")).toInt())),
                             amf::Value(d.value(QStringLiteral("points")).toDouble()),
                             amf::Value(d.value(QStringLiteral("pointsSecond")).toDouble()),
                             amf::Value(QStringLiteral("127.0.0.1")),
                             amf::Value(QStringLiteral("")),
                             amf::Value(room->photo)};

    // The member list and the announcements follow the answer.
    QPointer<TestRtmpSession> self(session);
    // Queued so that the client has its answer before the lists arrive. The session may close in
    // the meantime, hence the guarded pointer and the check.
    QTimer::singleShot(0, this, [this, self, roomId, returning] {
        if (!self || !self->isOpen())
            return;
        // The list is sent by column, not by member: each of the 20 arguments holds one field for
        // everybody. With three members inside, the first argument is an array of three names. The
        // newcomer is among them, having been added above.
        QList<amf::Values> columns(20);
        for (TestRtmpSession *s : members(roomId)) {
            const amf::Values record = memberRecord(s, QStringLiteral("1"));
            for (int p = 0; p < 20; ++p)
                columns[p].append(record.at(p));
        }
        amf::Values lists;
        for (const amf::Values &column : columns)
            lists << list(column);
        self->invoke(QStringLiteral("read_array"), lists);
        self->invoke(QStringLiteral("CHAT_STAT"), {amf::Value(QStringLiteral("999"))});
        // Whoever is on camera now, so the newcomer's panels can play.
        const QMap<int, VideoPublisher> onCamera = m_publishers.value(roomId);
        // The map is a copy ordered by panel number, so the newcomer hears of the lowest panel
        // first.
        for (auto it = onCamera.cbegin(); it != onCamera.cend(); ++it)
            self->invoke(QStringLiteral("U_PLAY"), playArgs(it.key(), it.value()));
        // The newcomer is left out because the list it was just sent already contains it.
        if (!returning)
            broadcast(roomId, QStringLiteral("read"), memberRecord(self, QStringLiteral("1")), self);
        // Emitted last, so a test waiting for this signal knows that the list, the camera calls
        // and the announcement have all been issued.
        emit memberLoggedOn(self);
    });
    return TestRtmpServer::CallReply::result(list(result));
}

// Answers with the number of logged-on members as text. The caller need not be logged on, and is
// then not part of the count.
TestRtmpServer::CallReply RoomService::checkOnline(TestRtmpSession *session, const amf::Values &args)
{
    if (!isRoomSession(session))
        return TestRtmpServer::CallReply::result(amf::Value::null());
    const QString roomId = roomOf(session);
    if (argText(args, 0) != roomId || !m_data.room(roomId))
        return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_AID"))}));
    return TestRtmpServer::CallReply::result(
        list({amf::Value(QStringLiteral("OK")), amf::Value(QString::number(members(roomId).size()))}));
}

// The 21 values of a line in their fixed order, shared by the SAY push and the SAY1 answer. The
// push puts one value in front and the answer two, so the line id sits at index 1 in the first and
// index 2 in the second.
amf::Values RoomService::lineValues(const ServiceLine &l)
{
    return {amf::Value(l.id),        amf::Value(l.mid),       amf::Value(l.room),      amf::Value(l.ltime),
            amf::Value(l.uid),       amf::Value(l.uidType),   amf::Value(l.name),      amf::Value(l.sex),
            amf::Value(l.photo),     amf::Value(l.toUid),     amf::Value(l.toUidType), amf::Value(l.toName),
            amf::Value(l.toSex),     amf::Value(l.toPhoto),   amf::Value(l.pm),        amf::Value(l.say),
            amf::Value(l.wordMood),  amf::Value(l.data),      amf::Value(l.dataType),  amf::Value(l.fontColor),
            amf::Value(l.fontSize)};
}

// Checks the speaker, stores the line, answers with it and then pushes it to the room. Each
// refusal returns before the line is stored, so a refused line leaves no trace in the history.
TestRtmpServer::CallReply RoomService::say1(TestRtmpSession *session, const amf::Values &args)
{
    if (!isRoomSession(session))
        return TestRtmpServer::CallReply::result(amf::Value::null());
    if (!isLoggedOn(session))
        return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_CONNECT_ID"))}));
    const QVariantHash &d = session->userData;
    // The level is meaningful only after a logon, because a missing entry would read as 0 and
    // pass. The logged-on check therefore has to come first.
    if (d.value(QStringLiteral("level")).toInt() < 0)
        return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("ERR_LEVEL"))}));
    const QString roomId = roomOf(session);

    ServiceLine line;
    line.mid = roomId;
    // A short clock time: what the rows' time box is sized for.
    line.ltime = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
    // The speaker's identity comes from the session, so the client cannot supply another name or
    // id with the line.
    line.uid = text(d.value(QStringLiteral("uid")));
    line.uidType = text(d.value(QStringLiteral("uidType")));
    line.name = text(d.value(QStringLiteral("name")));
    line.sex = text(d.value(QStringLiteral("sex")));
    line.photo = text(d.value(QStringLiteral("photo")));
    line.say = argText(args, 0);
    line.toUid = argText(args, 1);
    line.toUidType = argText(args, 2);
    line.pm = argText(args, 3);
    line.wordMood = argText(args, 4);
    line.data = argText(args, 5);
    line.dataType = argText(args, 6);
    line.fontColor = argText(args, 7);
    line.fontSize = argText(args, 8);
    // An empty addressee means the line is for the room and skips the lookup. Otherwise the
    // addressee must be logged on here, and if the same id is present twice, the later logon
    // supplies the details.
    if (!line.toUid.isEmpty()) {
        TestRtmpSession *to = nullptr;
        for (TestRtmpSession *s : members(roomId))
            if (text(s->userData.value(QStringLiteral("uid"))) == line.toUid)
                to = s;
        if (!to) {
            // The addressee is absent but may still be a known member, in which case the error can
            // carry the name; for an unknown id the name is empty.
            const ServiceMember *m = m_data.memberById(line.toUid);
            return TestRtmpServer::CallReply::result(
                list({amf::Value(QStringLiteral("ERR_TONAME")), amf::Value(m ? m->name : QString())}));
        }
        line.toName = text(to->userData.value(QStringLiteral("name")));
        line.toSex = text(to->userData.value(QStringLiteral("sex")));
        line.toPhoto = text(to->userData.value(QStringLiteral("photo")));
    }
    // The returned line is used from here on, so the answer and the push describe the same stored
    // record.
    const ServiceLine stored = m_data.addLine(line);

    amf::Values result{amf::Value(QStringLiteral("OK")), amf::Value(QStringLiteral(""))};
    result << lineValues(stored);
    // Every member, the sender included, gets the line after the answer.
    QTimer::singleShot(0, this, [this, roomId, stored] {
        // The leading 1 comes before the line's own values; sayFor() builds its push the same way.
        amf::Values say{amf::Value(1)};
        say << lineValues(stored);
        broadcast(roomId, QStringLiteral("SAY"), say);
    });
    return TestRtmpServer::CallReply::result(list(result));
}

// Lets a test speak as a member who needs no session, so the logon and level checks of say1() do
// not apply. The parameter `text` hides the helper of that name inside this method.
ServiceLine RoomService::sayFor(const QString &roomId, const ServiceMember &member, const QString &text)
{
    ServiceLine line;
    line.mid = roomId;
    line.ltime = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
    line.uid = member.id;
    line.uidType = member.idType;
    line.name = member.name;
    line.sex = member.sex;
    line.photo = member.photo;
    line.say = text;
    line.fontColor = QStringLiteral("0x000000");
    line.fontSize = QStringLiteral("15");
    const ServiceLine stored = m_data.addLine(line);
    amf::Values say{amf::Value(1)};
    say << lineValues(stored);
    // Pushed straight away, since there is no call answer that has to go out first.
    broadcast(roomId, QStringLiteral("SAY"), say);
    return stored;
}

// A publisher without a host of its own gets the service's media host, looked up on each call and
// not when the publisher was set.
amf::Values RoomService::playArgs(int panel, const VideoPublisher &p) const
{
    return {amf::Value(double(panel)),
            amf::Value(p.name),
            amf::Value(p.stream),
            amf::Value(QStringLiteral("")),
            amf::Value(p.camera),
            amf::Value(p.microphone),
            amf::Value(p.mode),
            amf::Value(p.host.isEmpty() ? mediaHost() : p.host)};
}

// Stores the publisher for later newcomers and tells those already inside. A publisher already on
// the panel is replaced without a stop call.
void RoomService::setPublisher(const QString &roomId, int panel, const VideoPublisher &publisher)
{
    m_publishers[roomId].insert(panel, publisher);
    broadcast(roomId, QStringLiteral("U_PLAY"), playArgs(panel, publisher));
}

// Does nothing for a panel that is not in use, so clearing twice sends a single stop.
void RoomService::clearPublisher(const QString &roomId, int panel)
{
    const auto room = m_publishers.find(roomId);
    if (room == m_publishers.end() || !room->contains(panel))
        return;
    // Taken out by value because the name is still needed for the broadcast after the entry is
    // gone.
    const VideoPublisher gone = room->take(panel);
    // An emptied room is removed, so the map holds only rooms that have someone on camera.
    if (room->isEmpty())
        m_publishers.erase(room);
    broadcast(roomId, QStringLiteral("U_PLAY_STOP"),
              {amf::Value(double(panel)), amf::Value(gone.name), amf::Value(QStringLiteral("")),
               amf::Value(QStringLiteral(""))});
}

std::optional<RoomService::VideoPublisher> RoomService::publisher(const QString &roomId, int panel) const
{
    // A const lookup, so asking about an unknown room does not create an entry for it.
    const auto room = m_publishers.constFind(roomId);
    if (room == m_publishers.constEnd() || !room->contains(panel))
        return std::nullopt;
    return room->value(panel);
}

// Answers who is on a panel of the caller's room: "NO" for a free one, otherwise "OK" followed by
// the same eight values the U_PLAY push carries.
TestRtmpServer::CallReply RoomService::uPlay(TestRtmpSession *session, const amf::Values &args)
{
    if (!isRoomSession(session))
        return TestRtmpServer::CallReply::result(amf::Value::null());
    const int panel = args.value(0).toInt32();
    const std::optional<VideoPublisher> p = publisher(roomOf(session), panel);
    if (!p)
        return TestRtmpServer::CallReply::result(list({amf::Value(QStringLiteral("NO"))}));
    amf::Values answer{amf::Value(QStringLiteral("OK"))};
    answer << playArgs(panel, *p);
    return TestRtmpServer::CallReply::result(list(answer));
}

void RoomService::onSessionClosed(TestRtmpSession *session)
{
    // Connections that never logged on leave silently, since nobody was told they had come.
    if (!isLoggedOn(session))
        return;
    const QString roomId = roomOf(session);
    // Built before the session leaves the list, while its user data and application name are still
    // at hand. State "0" tells the others that this member has gone.
    const amf::Values record = memberRecord(session, QStringLiteral("0"));
    m_loggedOn.removeAll(QPointer<TestRtmpSession>(session));
    // Also sweeps out entries whose sessions were destroyed and now read as null.
    m_loggedOn.removeAll(QPointer<TestRtmpSession>());
    // Sent after the removal, so the leaving session is not among the receivers.
    broadcast(roomId, QStringLiteral("read"), record);
}

// ---------------------------------------------------------------------------
// Web API

bool RoomService::isRoomLogin(const TestWebService::Request &request)
{
    return request.field(QStringLiteral("TYPE")) == QLatin1String("ENTER");
}

// The logon path is shared with other kinds of login: requests of type ENTER are handled here and
// the rest go to `others`, or get an empty body when there is none.
void RoomService::installWeb(TestWebService::Handler others)
{
    m_web.setHandler(QStringLiteral("/API/u_logon.phtml"), [this, others](const TestWebService::Request &r) {
        if (isRoomLogin(r))
            return roomLogin(r);
        return others ? others(r) : QByteArray();
    });
    m_web.setHandler(QStringLiteral("/API/sent.phtml"),
                     [this](const TestWebService::Request &r) { return chatLine(r); });
}

QByteArray RoomService::roomLogin(const TestWebService::Request &request)
{
    return QJsonDocument(roomLoginReply(request)).toJson(QJsonDocument::Compact);
}

// Builds the answer in three parts: who logged in, the settings of the room and its recent lines.
// A failed login shows as an empty id, while CHK still names the kind of logon that was tried.
QJsonObject RoomService::roomLoginReply(const TestWebService::Request &request)
{
    QJsonObject reply;
    const ServiceRoom *room = m_data.room(request.field(QStringLiteral("MID")));
    // Without a room there are no settings or lines to report, so the reply carries the error
    // alone.
    if (!room) {
        reply.insert(QStringLiteral("CHK"), QStringLiteral("ERR_AID"));
        return reply;
    }
    const QString account = request.field(QStringLiteral("NICKNAME"));
    const QString password = request.field(QStringLiteral("PASSWORD"));
    if (isHostType(request.field(QStringLiteral("LTYPE")))) {
        reply.insert(QStringLiteral("CHK"), QStringLiteral("AID_LOGON"));
        // An empty account never matches, even for a room whose host account is empty.
        if (!account.isEmpty() && account == room->hostAccount && password == room->hostPassword) {
            reply.insert(QStringLiteral("A_ID"), room->hostId);
            reply.insert(QStringLiteral("U_ID_TYPE"), QStringLiteral("A"));
            reply.insert(QStringLiteral("AC"), QStringLiteral("0"));
            reply.insert(QStringLiteral("AC_R"), QStringLiteral("0"));
            reply.insert(QStringLiteral("TOTAL_PAY"), QStringLiteral("0"));
            reply.insert(QStringLiteral("LEVEL"), QString::number(room->hostLevel));
            // Account and display name are escaped, so a client has to decode them. The same
            // fields in the history lines below are sent as they are.
            reply.insert(QStringLiteral("NICKNAME"), escape(room->hostAccount));
            reply.insert(QStringLiteral("NAME"), escape(room->hostName));
            reply.insert(QStringLiteral("SEX"), room->hostSex);
        } else {
            // The empty id is what tells the client that the host login failed; the other identity
            // fields are left out.
            reply.insert(QStringLiteral("A_ID"), QStringLiteral(""));
        }
    } else {
        reply.insert(QStringLiteral("CHK"), QStringLiteral("UID_LOGON"));
        // On failure the reply holds an empty U_ID, the member counterpart of the empty A_ID
        // above.
        if (const ServiceMember *m = m_data.login(account, password)) {
            reply.insert(QStringLiteral("U_ID"), m->id);
            reply.insert(QStringLiteral("U_ID_TYPE"), m->idType);
            reply.insert(QStringLiteral("NICKNAME"), escape(m->account));
            reply.insert(QStringLiteral("NAME"), escape(m->name));
            reply.insert(QStringLiteral("SEX"), m->sex);
            reply.insert(QStringLiteral("LEVEL"), QString::number(m->level));
            reply.insert(QStringLiteral("AC"), QString::number(m->points));
            reply.insert(QStringLiteral("AC_R"), QString::number(m->pointsSecond));
            reply.insert(QStringLiteral("TOTAL_PAY"), QString::number(m->totalPaid));
        } else {
            reply.insert(QStringLiteral("U_ID"), QStringLiteral(""));
        }
    }
    // From here on the reply is the same for hosts, members and failed logins. The numbers are
    // sent as text.
    reply.insert(QStringLiteral("MAX_NUMBER"), QString::number(room->maxNumber));
    reply.insert(QStringLiteral("MAX_VIDEO_NUMBER"), QString::number(room->maxVideoNumber));
    reply.insert(QStringLiteral("PM_LEVEL"), QString::number(room->pmLevel));
    reply.insert(QStringLiteral("INOUT_LEVEL"), QString::number(room->inoutLevel));
    reply.insert(QStringLiteral("SENT_LEVEL"), QString::number(room->sentLevel));
    reply.insert(QStringLiteral("CAM_LEVEL"), QString::number(room->camLevel));
    reply.insert(QStringLiteral("MIC_LEVEL"), QString::number(room->micLevel));
    reply.insert(QStringLiteral("VIDEO_LEVEL"), QString::number(room->videoLevel));
    reply.insert(QStringLiteral("AUDIO_LEVEL"), QString::number(room->audioLevel));
    reply.insert(QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    reply.insert(QStringLiteral("FMS_FCS"), mediaHost());

    QJsonArray history;
    // At most historyCount lines are asked for. Each carries the fields of lineValues() under
    // names instead of positions, so a new line field has to be added in both places.
    for (const ServiceLine &l : m_data.recentLines(room->id, historyCount)) {
        QJsonObject o;
        o.insert(QStringLiteral("ID"), l.id);
        o.insert(QStringLiteral("MID"), l.mid);
        o.insert(QStringLiteral("ROOM"), l.room);
        o.insert(QStringLiteral("LTIME"), l.ltime);
        o.insert(QStringLiteral("UID"), l.uid);
        o.insert(QStringLiteral("UID_TYPE"), l.uidType);
        o.insert(QStringLiteral("NAME"), l.name);
        o.insert(QStringLiteral("SEX"), l.sex);
        o.insert(QStringLiteral("PHOTO"), l.photo);
        o.insert(QStringLiteral("TO_UID"), l.toUid);
        o.insert(QStringLiteral("TO_UID_TYPE"), l.toUidType);
        o.insert(QStringLiteral("TO_NAME"), l.toName);
        o.insert(QStringLiteral("TO_SEX"), l.toSex);
        o.insert(QStringLiteral("TO_PHOTO"), l.toPhoto);
        o.insert(QStringLiteral("PM"), l.pm);
        o.insert(QStringLiteral("SAY"), l.say);
        o.insert(QStringLiteral("WORD_MOOD"), l.wordMood);
        o.insert(QStringLiteral("DATA"), l.data);
        o.insert(QStringLiteral("DATA_TYPE"), l.dataType);
        o.insert(QStringLiteral("FONTCOLOR"), l.fontColor);
        o.insert(QStringLiteral("FONTSIZE"), l.fontSize);
        history.append(o);
    }
    // In this reply SAY is the array of lines, whereas in chatLine() the same key holds a single
    // text.
    reply.insert(QStringLiteral("SAY"), history);
    return reply;
}

// Checks the sender and echoes the posted line. It neither stores the line nor pushes it to the
// room; say1() and sayFor() do that.
QByteArray RoomService::chatLine(const TestWebService::Request &request)
{
    QJsonObject reply;
    const ServiceRoom *room = m_data.room(request.field(QStringLiteral("MID")));
    const QString uid = request.field(QStringLiteral("UID"));
    const QString password = request.field(QStringLiteral("PASSWORD"));
    const ServiceMember *m = m_data.memberById(uid);
    const bool member = m && !password.isEmpty() && m->password == password;
    // The host is not looked up among the members but compared with the room's own id and
    // password, so this needs a known room.
    const bool host = room && !uid.isEmpty() && uid == room->hostId && password == room->hostPassword;
    if (!room || !(member || host)) {
        // An empty SAY is the refusal, used alike for an unknown room and for wrong credentials.
        reply.insert(QStringLiteral("SAY"), QStringLiteral(""));
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }
    const QString toUid = request.field(QStringLiteral("TO_UID"));
    // The addressee is looked up only for the id type, which stays empty when no member has that
    // id. Name and sex are returned as the client sent them.
    const ServiceMember *to = m_data.memberById(toUid);
    reply.insert(QStringLiteral("SAY"), request.field(QStringLiteral("SAY")));
    reply.insert(QStringLiteral("TO_UID"), toUid);
    reply.insert(QStringLiteral("TO_UID_TYPE"), to ? to->idType : QString());
    reply.insert(QStringLiteral("TO_NAME"), request.field(QStringLiteral("TO_NAME")));
    reply.insert(QStringLiteral("TO_SEX"), request.field(QStringLiteral("TO_SEX")));
    reply.insert(QStringLiteral("WORD_MOOD"), request.field(QStringLiteral("WORD_MOOD")));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace zavri::test
