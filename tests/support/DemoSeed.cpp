#include "DemoSeed.h"

#include "PrivateService.h"

#include "ContentHost.h"
#include "DevService.h"

#include "platform/rtmp/NetConnection.h"

#include <QDateTime>

namespace zavri::test {

namespace {

QString photoOf(const QString &base, const QString &id)
{
    return base + QStringLiteral("/photo/") + id + QStringLiteral("-35x35.png");
}

const char *const kMembers[][5] = {
    // id, account, name, sex, level
    {"10001", "amy", "小美", "0", "1"}, {"10002", "bob", "阿明", "1", "1"}, {"10003", "cat", "小貓", "0", "0"},
    {"10004", "dan", "大丹", "1", "2"}, {"10005", "eve", "小雯", "0", "1"}, {"10006", "fay", "阿芳", "0", "1"},
    {"10007", "gus", "阿國", "1", "1"},
};

struct RoomSeed {
    const char *id;
    const char *title;
    const char *hostId;
    const char *hostName;
    const char *hostSex;
    int online;
    int people;
};

const RoomSeed kRooms[] = {
    {"1001", "午後咖啡", "90001", "咖啡版主", "0", 1, 12},
    {"1002", "夜貓子", "90002", "夜貓版主", "1", 1, 8},
    {"1003", "歌唱大廳", "90003", "歌手阿傑", "1", 1, 25},
    {"1004", "旅行日記", "90004", "背包客", "0", 0, 0},
};

// Recent lines per room: sender account, text, emoticon code.
struct LineSeed {
    const char *room;
    const char *account;
    const char *say;
    const char *mood;
};

const LineSeed kLines[] = {
    {"1001", "bob", "大家午安", ""},
    {"1001", "eve", "今天的拿鐵好香", ""},
    {"1001", "fay", "傳微笑的表情", "1"},
    {"1001", "bob", "有人要一起聽歌嗎?", ""},
    {"1002", "fay", "又是失眠的夜晚", ""},
    {"1002", "dan", "我也還沒睡", ""},
    {"1003", "cat", "下一首點〈月亮代表我的心〉", ""},
    {"1003", "eve", "傳開心的表情", "14"},
};

} // namespace

ServiceData DemoSeed::data(const QString &photoBase)
{
    ServiceData d;
    for (const auto &m : kMembers) {
        ServiceMember member;
        member.id = QLatin1String(m[0]);
        member.idType = QStringLiteral("U");
        member.account = QLatin1String(m[1]);
        member.password = member.account + QStringLiteral("123");
        member.name = QString::fromUtf8(m[2]);
        member.sex = QLatin1String(m[3]);
        member.level = QByteArray(m[4]).toInt();
        member.photo = photoOf(photoBase, member.id);
        member.points = 500;
        member.email = member.account + QStringLiteral("@example.test");
        member.tel = QStringLiteral("0912000") + member.id.right(3);
        d.members << member;
    }

    int n = 1;
    for (const RoomSeed &r : kRooms) {
        ServiceRoom room;
        room.id = QLatin1String(r.id);
        room.title = QString::fromUtf8(r.title);
        room.hostId = QLatin1String(r.hostId);
        room.hostAccount = QStringLiteral("host%1").arg(n++);
        room.hostPassword = QStringLiteral("host123");
        room.hostName = QString::fromUtf8(r.hostName);
        room.hostSex = QLatin1String(r.hostSex);
        room.hostLevel = 9;
        room.hostPhoto = photoOf(photoBase, room.id);
        room.photo = room.hostPhoto;
        room.online = r.online;
        room.stat = r.online;
        room.people = r.people;
        d.rooms << room;
    }

    const QDateTime start(QDate(2026, 12, 16), QTime(20, 0));
    int minute = 0;
    for (const LineSeed &l : kLines) {
        const ServiceMember *from = d.memberByAccount(QLatin1String(l.account));
        ServiceLine line;
        line.mid = QLatin1String(l.room);
        line.ltime = start.addSecs(60 * minute++).toString(QStringLiteral("HH:mm"));
        line.uid = from->id;
        line.uidType = from->idType;
        line.name = from->name;
        line.sex = from->sex;
        line.photo = from->photo;
        line.say = QString::fromUtf8(l.say);
        line.wordMood = QLatin1String(l.mood);
        line.fontColor = QStringLiteral("0x000000");
        line.fontSize = QStringLiteral("15");
        d.addLine(line);
    }

    // amy: bob is her friend, cat invites her, dan is blocked; bob returns
    // the friendship.
    d.friendMarks[QStringLiteral("10001")][QStringLiteral("10002")] = 1;
    d.friendMarks[QStringLiteral("10002")][QStringLiteral("10001")] = 1;
    d.friendMarks[QStringLiteral("10003")][QStringLiteral("10001")] = 1;
    d.friendMarks[QStringLiteral("10001")][QStringLiteral("10004")] = -9;

    // Shown as a short clock time, the form the rows' time box is sized for.
    const auto say = [&d](const char *from, const char *to, qint64 sentAt, const char *text, bool read) {
        ServicePrivateMessage m;
        m.id = d.nextPrivateId++;
        m.fromId = QLatin1String(from);
        m.toId = QLatin1String(to);
        m.sentAt = sentAt;
        m.ltime = QDateTime::fromSecsSinceEpoch(sentAt).toString(QStringLiteral("HH:mm"));
        m.say = QString::fromUtf8(text);
        m.read = read;
        d.privateMessages << m;
    };
    say("10002", "10001", 1781600000, "哈囉", true);
    say("10001", "10002", 1781600060, "嗨~", true);
    say("10002", "10001", 1781600100, "晚上去咖啡廳嗎?", false);
    say("10003", "10001", 1781600200, "可以加你好友嗎", false);
    say("10004", "10001", 1781600300, "hi", false);
    return d;
}

void DemoSeed::install(DevService &service)
{
    service.data() = data(service.web().baseUrl());
    for (const ServiceMember &m : std::as_const(service.data().members))
        ContentHost::addPhoto(service.web(), m.id);
    for (const ServiceRoom &r : std::as_const(service.data().rooms))
        ContentHost::addPhoto(service.web(), r.id);
    installAnswers(service);
}

void DemoSeed::installAnswers(DevService &service)
{
    QStringList ids;
    for (const ServiceMember &m : std::as_const(service.data().members))
        ids << m.id;
    if (PrivateService *messages = service.privateMessages())
        messages->setAnswerers(ids);
}

// ---------------------------------------------------------------------------
// Simulated members

struct DemoCrowd::Bot {
    QString roomId;
    QString account;
    rtmp::NetConnection *nc = nullptr;
    bool loggedOn = false;
};

DemoCrowd::DemoCrowd(ServiceData &data, quint16 mediaPort, QObject *parent)
    : QObject(parent), m_data(data), m_port(mediaPort)
{
    connect(&m_timer, &QTimer::timeout, this, &DemoCrowd::wanderStep);
}

DemoCrowd::~DemoCrowd()
{
    m_timer.stop();
    for (Bot *bot : std::as_const(m_residents))
        dropBot(bot);
    dropBot(m_wanderer);
}

void DemoCrowd::dropBot(Bot *bot)
{
    if (!bot)
        return;
    // The connection's handlers hold the bot: they go with it.
    bot->nc->disconnect(this);
    bot->nc->client().clear();
    bot->nc->close();
    bot->nc->deleteLater();
    delete bot;
}

DemoCrowd::Bot *DemoCrowd::makeBot(const QString &roomId, const QString &account)
{
    auto *bot = new Bot;
    bot->roomId = roomId;
    bot->account = account;
    bot->nc = new rtmp::NetConnection(this);
    // The members' pushes are of no interest to a simulated member.
    for (const char *method : {"read", "read_array", "CHAT_STAT", "SAY", "close"})
        bot->nc->client().setVoid(QLatin1String(method), [](const amf::Values &) {});
    connect(bot->nc, &rtmp::NetConnection::netStatus, this, [this, bot](const rtmp::NetStatusEvent &event) {
        if (event.code != QLatin1String("NetConnection.Connect.Success")) {
            bot->loggedOn = false;
            return;
        }
        const ServiceMember *m = m_data.memberByAccount(bot->account);
        if (!m)
            return;
        rtmp::Responder responder;
        responder.result = [bot](const amf::Value &) { bot->loggedOn = true; };
        bot->nc->call(QStringLiteral("UID_LOGON"), responder,
                      {amf::Value(m->account), amf::Value(m->name), amf::Value(m->password), amf::Value(m->sex),
                       amf::Value(QStringLiteral("0")), amf::Value(QStringLiteral("0")), amf::Value(bot->roomId),
                       amf::Value(bot->roomId)});
    });
    return bot;
}

void DemoCrowd::enter(Bot *bot)
{
    const ServiceMember *m = m_data.memberByAccount(bot->account);
    const QString url = QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(m_port).arg(bot->roomId);
    bot->nc->connect(url, {amf::Value(m ? m->name : bot->account), amf::Value(QStringLiteral("UU"))});
}

void DemoCrowd::say(Bot *bot, const QString &text, const QString &mood)
{
    if (!bot->nc->connected() || !bot->loggedOn)
        return;
    bot->nc->call(QStringLiteral("SAY1"), rtmp::Responder{},
                  {amf::Value(text), amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("")),
                   amf::Value(QStringLiteral("0")), amf::Value(mood), amf::Value(QStringLiteral("")),
                   amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("0x000000")),
                   amf::Value(QStringLiteral("15"))});
}

void DemoCrowd::addResident(const QString &roomId, const QString &account)
{
    Bot *bot = makeBot(roomId, account);
    m_residents << bot;
    enter(bot);
}

void DemoCrowd::startWanderer(const QString &account, const QStringList &roomIds, int intervalMs)
{
    if (roomIds.isEmpty())
        return;
    dropBot(m_wanderer);
    m_wanderer = makeBot(roomIds.first(), account);
    m_rounds = roomIds;
    m_step = 0;
    m_timer.start(intervalMs);
}

void DemoCrowd::startDemo(int intervalMs)
{
    addResident(QStringLiteral("1001"), QStringLiteral("eve"));
    addResident(QStringLiteral("1001"), QStringLiteral("fay"));
    addResident(QStringLiteral("1002"), QStringLiteral("dan"));
    startWanderer(QStringLiteral("gus"), {QStringLiteral("1001"), QStringLiteral("1002")}, intervalMs);
}

void DemoCrowd::wanderStep()
{
    static const char *const kSayings[] = {"大家好,我來了", "這裡好熱鬧", "有人在嗎?", "先走囉,掰掰"};
    Bot *bot = m_wanderer;
    if (!bot)
        return;
    // A round of four steps per room: enter, a line, an emoticon, leave.
    const int round = m_step / 4;
    switch (m_step % 4) {
    case 0:
        bot->roomId = m_rounds.at(round % m_rounds.size());
        enter(bot);
        break;
    case 1:
        say(bot, QString::fromUtf8(kSayings[round % 4]), QString());
        break;
    case 2:
        say(bot, QStringLiteral("傳揮手的表情"), QStringLiteral("31"));
        break;
    default:
        bot->loggedOn = false;
        bot->nc->close();
        break;
    }
    ++m_step;
}

} // namespace zavri::test
