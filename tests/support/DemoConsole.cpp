/*
 * Turns typed text lines into actions on the running service and gives a text answer to each.
 * Bytes go from onReadable() to feed(), which cuts them into lines; runLine() decodes a line,
 * run() picks the command and the answer leaves through answered(). Most commands act on the
 * service's data, room sessions or web replies directly. Members brought in by `come` are real
 * RTMP clients held in m_visitors, whose entries outlive a dropped connection so that they can
 * enter again. Ids are copied into those entries, while pointers into the service's data are used
 * only within a command.
 */
#include "DemoConsole.h"

#include "DevService.h"

#include "platform/rtmp/NetConnection.h"

#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <utility>
#include <unistd.h>

namespace zavri::test {

namespace {

// Dropped members come back after this pause, as a client would reconnect.
constexpr int kReenterMs = 1000;

// The string and the object are never closed, and the 0xff byte is not valid UTF-8, so a JSON
// parser has to refuse it.
const char kGarbage[] = "{\"CHK\":\"UID_LO\x01\xff garbage";

QString usage(const char *form)
{
    return QStringLiteral("error: usage: ") + QLatin1String(form);
}

// Input echoed in an answer, cut short: a line may be a megabyte long.
QString shown(const QString &text)
{
    // A text of 40 characters is shown whole; one of 41 becomes its first 40 and three dots.
    constexpr qsizetype kMax = 40;
    return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("...");
}

// The text after the first `count` words of line and the blanks after them.
QString restAfter(const QString &line, int count)
{
    // Cuts from the original line instead of joining words, so blanks inside the text survive:
    // "say 1001 amy  hi   all" with count 3 gives "hi   all". A line with fewer words gives an
    // empty text.
    qsizetype at = 0;
    const qsizetype end = line.size();
    for (int word = 0; word < count; ++word) {
        while (at < end && line.at(at).isSpace())
            ++at;
        while (at < end && !line.at(at).isSpace())
            ++at;
    }
    while (at < end && line.at(at).isSpace())
        ++at;
    return line.mid(at);
}

// Lets the leading slash be left out: "API/sent.phtml" becomes "/API/sent.phtml".
QString webPath(const QString &word)
{
    return word.startsWith(QLatin1Char('/')) ? word : QLatin1Char('/') + word;
}

} // namespace

DemoConsole::DemoConsole(DevService &service, QObject *parent) : QObject(parent), m_service(service) {}

DemoConsole::~DemoConsole()
{
    for (const Visitor &v : std::as_const(m_visitors)) {
        // Disconnected before closing, so that no status event reaches a console that is being
        // destroyed.
        v.nc->disconnect(this);
        v.nc->close();
    }
}

QString DemoConsole::commandList()
{
    return QStringLiteral(
        "say ROOM MEMBER TEXT   MEMBER says TEXT (the rest of the line, any length) in ROOM\n"
        "photo MEMBER URL       MEMBER's photo address becomes URL\n"
        "come ROOM MEMBER       MEMBER enters ROOM and stays\n"
        "go ROOM MEMBER         MEMBER leaves ROOM\n"
        "drop                   the media server drops every connection\n"
        "hang PATH              the web API takes requests to PATH and never answers\n"
        "garbage PATH [STATUS]  PATH answers broken JSON (status 200)\n"
        "html PATH [STATUS]     PATH answers an HTML error page (status 500)\n"
        "slow PATH SECONDS      PATH answers as usual, SECONDS late\n"
        "normal PATH            PATH answers as usual again, at once\n"
        "help                   this list\n"
        "ROOM: room id (1001) or title; MEMBER: member id (10001), account (amy) or name;\n"
        "PATH: web API path, e.g. /API/u_logon.phtml (logins), /API/sent.phtml (room lines)");
}

// ---------------------------------------------------------------------------
// Input

void DemoConsole::readFrom(int fd)
{
    // A second call replaces the earlier notifier; deleting a null one does nothing.
    delete m_notifier;
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DemoConsole::onReadable);
}

void DemoConsole::onReadable()
{
    char buffer[64 * 1024];
    // One read for each activation. If more than 64 KiB wait, the notifier fires again for the
    // rest, so a long input does not hold up the event loop.
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
        feed(QByteArray(buffer, qsizetype(n)));
        return;
    }
    // Nothing was lost and the notifier stays enabled, so the next activation tries again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n < 0 && errno == EIO) {
        // A terminal that belongs to the foreground job for now (the
        // service runs in the background): look again in a while.
        m_notifier->setEnabled(false);
        // The notifier is switched off meanwhile, as it would otherwise fire again at once and
        // keep the processor busy. It may be gone when the timer fires, hence the check.
        QTimer::singleShot(kReenterMs, this, [this] {
            if (m_notifier)
                m_notifier->setEnabled(true);
        });
        return;
    }
    // End of input (or no input at all): the service runs on.
    m_notifier->setEnabled(false);
    // Deleted later because this method runs inside the notifier's own signal.
    m_notifier->deleteLater();
    finish();
}

// Lines may arrive in any pieces: "he" and then "lp\ngo" runs "help" on the second call and leaves
// "go" in m_pending. The loop ends at the piece without a newline, which may be empty when the
// bytes end in one.
void DemoConsole::feed(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start <= bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const QByteArray piece = bytes.mid(start, newline < 0 ? -1 : newline - start);
        if (newline < 0) {
            if (m_skipping)
                return;
            // A line already over the limit is thrown away while it is still coming in, so
            // m_pending never grows past kMaxLineBytes. m_skipping remembers it until its newline
            // comes.
            if (m_pending.size() + piece.size() > kMaxLineBytes) {
                m_pending.clear();
                m_skipping = true;
            } else {
                m_pending += piece;
            }
            return;
        }
        start = newline + 1;
        // The error is given at the newline, once for each long line, and the next line starts
        // afresh. Exactly 1048576 bytes still pass; one more is refused.
        if (m_skipping || m_pending.size() + piece.size() > kMaxLineBytes) {
            m_skipping = false;
            m_pending.clear();
            emit answered(QStringLiteral("error: line longer than %1 bytes").arg(kMaxLineBytes));
            continue;
        }
        const QByteArray line = m_pending + piece;
        // Emptied before the line runs, so the line cannot be joined to what comes next.
        m_pending.clear();
        runLine(line);
    }
}

void DemoConsole::finish()
{
    if (m_skipping) {
        m_skipping = false;
        emit answered(QStringLiteral("error: line longer than %1 bytes").arg(kMaxLineBytes));
    } else if (!m_pending.isEmpty()) {
        // The exchange empties m_pending, so calling finish() again does not run the line twice.
        runLine(std::exchange(m_pending, QByteArray()));
    }
}

void DemoConsole::runLine(const QByteArray &line)
{
    QByteArray bytes = line;
    // Lines ending in CR LF are taken too; feed() has removed only the LF.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    const QString answer = run(QString::fromUtf8(bytes));
    // An empty answer means a blank line, which gets no answer at all.
    if (!answer.isEmpty())
        emit answered(answer);
}

// ---------------------------------------------------------------------------
// Commands

QString DemoConsole::run(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Splitting the trimmed line gives no empty words, so the methods below can check their
    // arguments by counting: words[0] is the command itself.
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString command = words.first().toLower();
    // Checked once for all commands, `help` included; the methods below use rooms() without asking
    // again.
    if (!m_service.rooms())
        return QStringLiteral("error: the service is not running");
    if (command == QLatin1String("say"))
        return say(words, restAfter(trimmed, 3));
    if (command == QLatin1String("photo"))
        return photo(words);
    if (command == QLatin1String("come"))
        return come(words);
    if (command == QLatin1String("go"))
        return go(words);
    if (command == QLatin1String("drop"))
        return words.size() == 1 ? drop() : usage("drop");
    if (command == QLatin1String("hang") || command == QLatin1String("garbage") || command == QLatin1String("html")
        || command == QLatin1String("normal") || command == QLatin1String("slow"))
        return webFault(command, words);
    if (command == QLatin1String("help"))
        return commandList();
    return QStringLiteral("error: unknown command \"%1\" (help lists the commands)").arg(shown(words.first()));
}

// An id goes before a title, so a title that equals another room's id does not hide that room.
// Titles must match exactly, and the first of several equal ones is taken.
ServiceRoom *DemoConsole::findRoom(const QString &key) const
{
    ServiceData &data = m_service.data();
    if (ServiceRoom *room = data.room(key))
        return room;
    for (ServiceRoom &room : data.rooms)
        if (room.title == key)
            return &room;
    return nullptr;
}

// Tries the id, then the account, then the name, from the most exact to the least. Of members with
// the same name the first is found; the others need their id or account.
ServiceMember *DemoConsole::findMember(const QString &key) const
{
    ServiceData &data = m_service.data();
    if (ServiceMember *m = data.memberById(key))
        return m;
    if (ServiceMember *m = data.memberByAccount(key))
        return m;
    for (ServiceMember &m : data.members)
        if (m.name == key)
            return &m;
    return nullptr;
}

// Goes by the "uid" stored with each session in the room, so it also finds members who came in
// through an app and not through `come`.
bool DemoConsole::isPresent(const QString &roomId, const QString &memberId) const
{
    for (TestRtmpSession *s : m_service.rooms()->members(roomId))
        if (s->userData.value(QStringLiteral("uid")).toString() == memberId)
            return true;
    return false;
}

// The caller must have checked that there are at least three words. Both pointers are set only
// when the returned text is empty.
QString DemoConsole::findRoomAndMember(const QStringList &words, const ServiceRoom *&room,
                                      const ServiceMember *&member) const
{
    room = findRoom(words.at(1));
    if (!room)
        return QStringLiteral("error: no room \"%1\"").arg(shown(words.at(1)));
    member = findMember(words.at(2));
    if (!member)
        return QStringLiteral("error: no member \"%1\"").arg(shown(words.at(2)));
    return QString();
}

QString DemoConsole::say(const QStringList &words, const QString &text)
{
    // A fourth word must exist, so the text handed over is never empty.
    if (words.size() < 4)
        return usage("say ROOM MEMBER TEXT");
    const ServiceRoom *room = nullptr;
    const ServiceMember *member = nullptr;
    if (const QString error = findRoomAndMember(words, room, member); !error.isEmpty())
        return error;
    const ServiceLine line = m_service.rooms()->sayFor(room->id, *member, text);
    // The count is of UTF-16 units, so an emoji may count as two. Filling all places with one
    // arg() call keeps a "%2" inside a name from being replaced.
    return QStringLiteral("ok %1 says line %2 in %3 (%4 characters)")
        .arg(member->name, QString::number(line.id), room->id, QString::number(text.size()));
}

QString DemoConsole::photo(const QStringList &words)
{
    if (words.size() != 3)
        return usage("photo MEMBER URL");
    ServiceMember *member = findMember(words.at(1));
    if (!member)
        return QStringLiteral("error: no member \"%1\"").arg(shown(words.at(1)));
    // Changes the member's own record, so later entries start with the new address; the sessions
    // hold a copy of their own, updated below.
    member->photo = words.at(2);
    // Members already in a room show the new photo on their next lines and
    // in the member lists sent from now on.
    for (const ServiceRoom &room : std::as_const(m_service.data().rooms))
        for (TestRtmpSession *s : m_service.rooms()->members(room.id))
            if (s->userData.value(QStringLiteral("uid")).toString() == member->id)
                s->userData.insert(QStringLiteral("photo"), member->photo);
    return QStringLiteral("ok %1's photo is %2").arg(member->name, shown(member->photo));
}

QString DemoConsole::come(const QStringList &words)
{
    if (words.size() != 3)
        return usage("come ROOM MEMBER");
    const ServiceRoom *room = nullptr;
    const ServiceMember *member = nullptr;
    if (const QString error = findRoomAndMember(words, room, member); !error.isEmpty())
        return error;
    bool coming = isPresent(room->id, member->id);
    // isPresent() misses a visitor who is still connecting or waits to come back after a drop;
    // such a visitor is in m_visitors already.
    for (const Visitor &v : std::as_const(m_visitors))
        coming = coming || (v.roomId == room->id && v.memberId == member->id);
    if (coming)
        return QStringLiteral("error: %1 is in %2 already").arg(member->name, room->id);

    Visitor visitor{room->id, member->id, new rtmp::NetConnection(this)};
    rtmp::NetConnection *nc = visitor.nc;
    // The room's pushes are of no interest to a visitor that only sits there.
    for (const char *method : {"read", "read_array", "CHAT_STAT", "SAY", "close", "U_PLAY", "U_PLAY_STOP"})
        nc->client().setVoid(QLatin1String(method), [](const amf::Values &) {});
    // Copies for the handler below, which runs long after this command and must not hold pointers
    // into the service's data.
    const QString roomId = room->id;
    const QString memberId = member->id;
    // The handler stays for the life of the connection object, so it logs the member in on the
    // first entry and again after each drop. A closed connection keeps its entry in m_visitors,
    // which is what reenterVisitors() works from.
    connect(nc, &rtmp::NetConnection::netStatus, this, [this, nc, roomId, memberId](const rtmp::NetStatusEvent &e) {
        if (e.code == QLatin1String("NetConnection.Connect.Closed"))
            return; // dropped: back after a drop, else gone with `go`
        // Looked up now: the member may have changed the password meanwhile.
        const ServiceMember *m = m_service.data().memberById(memberId);
        if (e.code != QLatin1String("NetConnection.Connect.Success") || !m) {
            forgetVisitor(nc); // refused (a full room...): not there
            return;
        }
        rtmp::Responder responder;
        responder.result = [this, nc](const amf::Value &answer) {
            // The connection alone does not put the member in the room: the logon must be answered
            // with its own name as the first element, or the visitor is removed.
            if (answer.at(0).toText() != QLatin1String("UID_LOGON"))
                forgetVisitor(nc);
        };
        nc->call(QStringLiteral("UID_LOGON"), responder,
                 {amf::Value(m->account), amf::Value(m->name), amf::Value(m->password), amf::Value(m->sex),
                  amf::Value(QStringLiteral("0")), amf::Value(QStringLiteral("0")), amf::Value(roomId),
                  amf::Value(roomId)});
    });
    // Listed before connecting, so that a refusal finds an entry to remove. The "ok" below only
    // says that the attempt has begun.
    m_visitors << visitor;
    enter(m_visitors.last());
    return QStringLiteral("ok %1 comes into %2").arg(member->name, room->id);
}

// Serves the first entry and each return, with the same connection object and the handlers that
// come() attached to it.
void DemoConsole::enter(Visitor &visitor)
{
    const ServiceMember *m = m_service.data().memberById(visitor.memberId);
    const QString url = m_service.media().url(RoomService::kAppPrefix + visitor.roomId);
    visitor.nc->connect(url, {amf::Value(m ? m->name : visitor.memberId), amf::Value(QStringLiteral("UU"))});
}

void DemoConsole::dropConnection(rtmp::NetConnection *nc)
{
    // Handlers go first, so that closing does not report back to this console. Deletion waits for
    // the event loop because forgetVisitor() may be called from a signal or an answer of this very
    // connection.
    nc->disconnect();
    nc->client().clear();
    nc->close();
    nc->deleteLater();
}

// A connection no longer in the list is ignored, so a second call for the same one does nothing.
void DemoConsole::forgetVisitor(rtmp::NetConnection *nc)
{
    for (qsizetype i = 0; i < m_visitors.size(); ++i) {
        if (m_visitors.at(i).nc == nc) {
            dropConnection(m_visitors.takeAt(i).nc);
            return;
        }
    }
}

QString DemoConsole::go(const QStringList &words)
{
    if (words.size() != 3)
        return usage("go ROOM MEMBER");
    const ServiceRoom *room = nullptr;
    const ServiceMember *member = nullptr;
    if (const QString error = findRoomAndMember(words, room, member); !error.isEmpty())
        return error;
    bool gone = false;
    // Runs backwards because takeAt() moves the later entries down, which would make a forward
    // loop skip one.
    for (qsizetype i = m_visitors.size() - 1; i >= 0; --i) {
        if (m_visitors.at(i).roomId == room->id && m_visitors.at(i).memberId == member->id) {
            dropConnection(m_visitors.takeAt(i).nc);
            gone = true;
        }
    }
    // Whoever stands for the member there, a person's app included, is
    // disconnected by the server: the room tells the others.
    for (TestRtmpSession *s : m_service.rooms()->members(room->id)) {
        if (s->userData.value(QStringLiteral("uid")).toString() == member->id) {
            s->close();
            gone = true;
        }
    }
    // An error only if neither a visitor nor a session was found; either one is enough for "ok".
    if (!gone)
        return QStringLiteral("error: %1 is not in %2").arg(member->name, room->id);
    return QStringLiteral("ok %1 leaves %2").arg(member->name, room->id);
}

QString DemoConsole::drop()
{
    int dropped = 0;
    // Takes in every open session, those of this console's own visitors too, so they count in the
    // answer.
    for (TestRtmpSession *s : m_service.media().sessions()) {
        if (s->isOpen()) {
            s->close();
            ++dropped;
        }
    }
    // The pause lets the clients notice the closing first; reenterVisitors() passes over those
    // that still count as connected.
    if (!m_visitors.isEmpty())
        QTimer::singleShot(kReenterMs, this, &DemoConsole::reenterVisitors);
    emit mediaDropped();
    return QStringLiteral("ok dropped %1 media connections").arg(dropped);
}

void DemoConsole::reenterVisitors()
{
    for (Visitor &v : m_visitors)
        if (!v.nc->connected())
            enter(v);
}

QString DemoConsole::webFault(const QString &command, const QStringList &words)
{
    if (command == QLatin1String("slow")) {
        if (words.size() != 3)
            return usage("slow PATH SECONDS");
        bool number = false;
        const double seconds = words.at(2).toDouble(&number);
        if (!number || !(seconds > 0) || seconds > 3600)
            return QStringLiteral("error: \"%1\" is no number of seconds (above 0, at most 3600)")
                .arg(shown(words.at(2)));
        const QString path = webPath(words.at(1));
        // "1.5" becomes 1500 ms. At least 1 ms is set, since 0.0001 s would round to 0, the value
        // `normal` uses for no delay.
        m_service.web().setDelay(path, qMax(1, qRound(seconds * 1000)));
        return QStringLiteral("ok %1 answers %2 s late").arg(shown(path), shown(words.at(2)));
    }
    const bool takesStatus = command == QLatin1String("garbage") || command == QLatin1String("html");
    // Two words for each of these commands; only `garbage` and `html` may have a third, the
    // status.
    if (words.size() != 2 && !(takesStatus && words.size() == 3)) {
        return usage(command == QLatin1String("hang")      ? "hang PATH"
                     : command == QLatin1String("garbage") ? "garbage PATH [STATUS]"
                     : command == QLatin1String("html")    ? "html PATH [STATUS]"
                                                           : "normal PATH");
    }
    const QString path = webPath(words.at(1));
    TestWebService &web = m_service.web();
    if (command == QLatin1String("hang")) {
        web.overrideHang(path);
        return QStringLiteral("ok %1 hangs").arg(shown(path));
    }
    if (command == QLatin1String("normal")) {
        // The override and the delay are kept apart, so a path can be slow and broken at once;
        // both must be reset to make it normal.
        web.clearOverride(path);
        web.setDelay(path, 0);
        return QStringLiteral("ok %1 answers as usual").arg(shown(path));
    }
    int status = command == QLatin1String("html") ? 500 : 200;
    if (words.size() == 3) {
        bool number = false;
        status = words.at(2).toInt(&number);
        if (!number || status < 100 || status > 599)
            return QStringLiteral("error: \"%1\" is no HTTP status (100-599)").arg(shown(words.at(2)));
    }
    if (command == QLatin1String("garbage")) {
        // The length is given without the terminating zero byte, which would otherwise be sent as
        // part of the reply.
        web.overrideReply(path, QByteArray(kGarbage, sizeof kGarbage - 1), status);
        return QStringLiteral("ok %1 answers garbage (status %2)").arg(shown(path), QString::number(status));
    }
    // arg() replaces both "%1" places: status 503 gives "503 Error" as the title and "Error 503"
    // as the heading.
    const QByteArray page = QStringLiteral("<html><head><title>%1 Error</title></head><body><h1>Error %1</h1>"
                                           "<p>The server could not answer the request.</p></body></html>")
                                .arg(status)
                                .toUtf8();
    web.overrideReply(path, page, status);
    return QStringLiteral("ok %1 answers an HTML error page (status %2)").arg(shown(path), QString::number(status));
}

} // namespace zavri::test
