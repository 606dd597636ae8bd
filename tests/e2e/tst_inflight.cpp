// Answers that arrive after the member has moved on, with whole app instances
// (roadclient processes) against one in-process test service whose web API
// answers late, never, or badly: a line typed in one room is never said in
// another, nor is its notice shown there; a late room login of a room left
// changes nothing; a room whose first login fails keeps trying and comes up
// by itself; and logout takes the member out of an open room.
#include "road.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace zavri::test;
using road::Instance;

namespace {

const QString kLogin = QStringLiteral("/API/u_logon.phtml");
const QString kLine = QStringLiteral("/API/sent.phtml");
// The web time-out of the instances: a request never answered fails after
// it. A late answer comes well before it.
constexpr int kWebTimeoutMs = 8000;
constexpr int kLateMs = 4000;

bool presentIn(DevService &service, const QString &roomId, const QString &name)
{
    for (TestRtmpSession *s : service.rooms()->members(roomId))
        if (s->userData.value(QStringLiteral("name")).toString() == name)
            return true;
    return false;
}

bool saidIn(DevService &service, const QString &roomId, const QString &text)
{
    for (const ServiceLine &line : service.data().roomHistory.value(roomId))
        if (line.say.contains(text))
            return true;
    return false;
}

QMap<QString, QString> environmentOf(const DevService &service)
{
    QMap<QString, QString> env = service.environment();
    env.insert(QStringLiteral("ZAVRI_WEB_TIMEOUT_MS"), QString::number(kWebTimeoutMs));
    return env;
}

} // namespace

class TestInFlight : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<Instance> m_amy;
    std::unique_ptr<Instance> m_bob;

    // The service and amy's app; given a room, bob's app too, bob signed in
    // and in that room.
    bool startWith(const QString &bobsRoom = QString(), const QString &bobsTitle = QString())
    {
        m_service = std::make_unique<DevService>();
        m_amy = std::make_unique<Instance>();
        if (!m_service->start() || !m_amy->start(environmentOf(*m_service)))
            return false;
        if (bobsRoom.isEmpty())
            return true;
        m_bob = std::make_unique<Instance>();
        return m_bob->start(environmentOf(*m_service))
               && enterAsMember(*m_bob, QStringLiteral("bob"), bobsRoom, bobsTitle);
    }

    // Signs the instance in and enters the room, and waits until it is in.
    static bool enterAsMember(Instance &who, const QString &account, const QString &roomId, const QString &title)
    {
        who.send(QStringLiteral("login ") + account + QLatin1Char(' ') + account + QStringLiteral("123"));
        if (!QTest::qWaitFor([&] { return who.refresh() && !who.value(QStringLiteral("USER")).isEmpty()
                                          && who.value(QStringLiteral("ROOMS")).contains(roomId + QLatin1Char(':')); },
                             20000))
            return false;
        who.send(QStringLiteral("enter ") + roomId);
        return QTest::qWaitFor(
            [&] {
                return who.refresh() && who.value(QStringLiteral("ROOM")) == roomId + QLatin1Char(' ') + title + QStringLiteral(" chat")
                       && who.rows(QStringLiteral("連線完成")) == 1;
            },
            20000);
    }

private slots:
    void cleanup()
    {
        m_amy.reset();
        m_bob.reset();
        m_service.reset();
    }

    // Amy moves from 午後咖啡 to 夜貓子, where bob is, while an answer for
    // 午後咖啡 is still on its way: a line's answer late or never, or the
    // room login itself late. When it comes, it acts nowhere: nothing is
    // said in 夜貓子, no notice shows there, amy is not in 午後咖啡, and what
    // she types in 夜貓子 afterwards is said there once.
    void answerForARoomLeft_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hangs"); // else it answers late
        QTest::addColumn<bool>("typesALine");
        QTest::newRow("line answered late") << kLine << false << true;
        QTest::newRow("line never answered") << kLine << true << true;
        QTest::newRow("room login answered late") << kLogin << false << false;
    }
    void answerForARoomLeft()
    {
        QFETCH(QString, path);
        QFETCH(bool, hangs);
        QFETCH(bool, typesALine);
        QVERIFY(startWith(QStringLiteral("1002"), QStringLiteral("夜貓子")));
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        Instance &bob = *m_bob;

        // The answer for 午後咖啡 comes late or never; everything after it
        // is answered as usual.
        const QString line = QStringLiteral("這句只在午後咖啡說");
        const int answerMs = hangs ? kWebTimeoutMs : kLateMs;
        QElapsedTimer sinceAsked;
        if (typesALine) {
            QVERIFY(enterAsMember(amy, QStringLiteral("amy"), QStringLiteral("1001"), QStringLiteral("午後咖啡")));
            hangs ? service.web().overrideHang(path) : service.web().setDelay(path, kLateMs);
            amy.send(QStringLiteral("say ") + line);
            sinceAsked.start();
            ROAD_WAIT(amy, service.web().requests(path).size() == 1);
        } else {
            // The member login goes to the same path: it is answered at once.
            amy.send(QStringLiteral("login amy amy123"));
            ROAD_WAIT(amy, !amy.value(QStringLiteral("USER")).isEmpty()
                               && amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
            service.web().clearRequests();
            service.web().setDelay(path, kLateMs);
            amy.send(QStringLiteral("enter 1001"));
            sinceAsked.start();
            ROAD_WAIT(amy, service.web().requests(path).size() == 1
                               && amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 loading"));
        }
        service.web().clearOverride(path);
        service.web().setDelay(path, 0);
        amy.send(QStringLiteral("leave"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_LIST"));
        amy.send(QStringLiteral("enter 1002"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOM")) == QStringLiteral("1002 夜貓子 chat")
                           && amy.rows(QStringLiteral("連線完成")) == 1 && amy.members() == 2);
        QVERIFY2(sinceAsked.elapsed() < answerMs, "amy reached 夜貓子 only after the answer");
        // The answer for 午後咖啡 (or the web time-out) comes, and a little more.
        QTest::qWait(int(qMax<qint64>(0, answerMs + 1500 - sinceAsked.elapsed())));

        amy.refresh();
        QCOMPARE(amy.value(QStringLiteral("ROOM")), QStringLiteral("1002 夜貓子 chat"));
        QCOMPARE(amy.rows(line), 0);
        QCOMPARE(amy.rows(QStringLiteral("未正常傳送")), 0);
        QCOMPARE(amy.rows(QStringLiteral("午後咖啡")), 0);
        QCOMPARE(amy.members(), 2);
        QVERIFY(!presentIn(service, QStringLiteral("1001"), QStringLiteral("小美")));
        QVERIFY(presentIn(service, QStringLiteral("1002"), QStringLiteral("小美")));
        QVERIFY(!saidIn(service, QStringLiteral("1002"), line));
        bob.refresh();
        QCOMPARE(bob.rows(line), 0);
        QCOMPARE(bob.count(QStringLiteral("NOTICE +小美")), 1);

        amy.send(QStringLiteral("say 夜貓子你好"));
        ROAD_WAIT(bob, bob.rows(QStringLiteral("夜貓子你好")) == 1);
        ROAD_WAIT(amy, amy.rows(QStringLiteral("夜貓子你好")) == 1);
    }

    // The room's first login fails or goes unanswered: the room stays on its
    // loading notice, says once that it is being tried again, repeats the
    // login on the re-check period, and comes up by itself once the web API
    // answers again.
    void firstRoomLoginRepeated_data()
    {
        QTest::addColumn<bool>("hangs");
        QTest::addColumn<QByteArray>("reply"); // else: what the login answers
        QTest::addColumn<int>("status");
        QTest::newRow("never answered") << true << QByteArray() << 200;
        QTest::newRow("error page") << false << QByteArray("<html><body>Error 500</body></html>") << 500;
        QTest::newRow("no media server") << false << QByteArray("{\"CHK\":\"UID_LOGON\",\"U_ID\":\"\"}") << 200;
    }
    void firstRoomLoginRepeated()
    {
        QFETCH(bool, hangs);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QVERIFY(startWith());
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        hangs ? service.web().overrideHang(kLogin) : service.web().overrideReply(kLogin, reply, status);

        amy.send(QStringLiteral("enter 1001"));
        const QString retrying = QStringLiteral("登入[午後咖啡]生活圈失敗");
        // The re-check period is 9 s.
        ROAD_WAIT_MS(amy, amy.rows(retrying) == 1 && service.web().requests(kLogin).size() >= 2, 30000);
        QCOMPARE(amy.value(QStringLiteral("ROOM")), QStringLiteral("1001 午後咖啡 loading"));
        QCOMPARE(amy.value(QStringLiteral("TAB")), QStringLiteral("在線名單(0)"));

        service.web().clearOverride(kLogin);
        ROAD_WAIT_MS(amy, amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat")
                              && amy.rows(QStringLiteral("訪客登入[午後咖啡]生活圈")) == 1
                              && amy.rows(QStringLiteral("連線完成")) == 1 && amy.members() == 1,
                     30000);
        QCOMPARE(amy.rows(retrying), 1);
        QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), 1);
    }

    // Whatever the partner menu did in one conversation (a block, 關閉,
    // 加入好友, or nothing), the next conversation opens with its menu closed
    // and its arrow down, and one tap on the arrow shows the menu.
    void partnerMenuAfterTheLastConversation_data()
    {
        QTest::addColumn<QStringList>("buttons"); // tapped in 小貓's menu
        QTest::addColumn<bool>("blocks");         // the block leaves for the contact lists
        QTest::addColumn<QString>("next");        // the conversation opened next
        const QString ming = QStringLiteral("阿明");
        QTest::newRow("block") << QStringList{"blockButton", "confirmButton"} << true << ming;
        QTest::newRow("close") << QStringList{"closeButton"} << false << ming;
        QTest::newRow("friend") << QStringList{"friendButton"} << false << ming;
        QTest::newRow("menu not opened") << QStringList() << false << ming;
        // The conversation left by the block, chosen again from the lists.
        QTest::newRow("block, then the same") << QStringList{"blockButton", "confirmButton"} << true
                                              << QStringLiteral("小貓");
    }
    void partnerMenuAfterTheLastConversation()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, blocks);
        QFETCH(QString, next);
        QVERIFY(startWith());
        // The demo members: amy talks with 小貓 and 阿明.
        DemoSeed::install(*m_service);
        Instance &amy = *m_amy;
        QVERIFY(enterAsMember(amy, QStringLiteral("amy"), QStringLiteral("1001"), QStringLiteral("午後咖啡")));

        // The room's conversation tab: 小貓.
        ROAD_WAIT(amy, amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("小貓:")));
        amy.send(QStringLiteral("pchat 小貓"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PRIVATE")) == QStringLiteral("小貓")
                           && amy.value(QStringLiteral("PMENU")) == QStringLiteral("down unseen"));
        if (!buttons.isEmpty()) {
            amy.send(QStringLiteral("parrow"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("PMENU")) == QStringLiteral("up seen"));
        }
        for (const QString &button : std::as_const(buttons))
            amy.send(QStringLiteral("pbutton ") + button);

        // On to 阿明: from the contact lists the block leads to, or back in
        // the room and from its conversation tab.
        if (blocks) {
            ROAD_WAIT(amy, amy.page() == QLatin1String("U_LIST") && amy.value(QStringLiteral("PRIVATE")).isEmpty());
            amy.send(QStringLiteral("tab conversations"));
            amy.send(QStringLiteral("open ") + next);
        } else {
            ROAD_WAIT(amy, amy.value(QStringLiteral("PMENU")) == QStringLiteral("down unseen"));
            amy.send(QStringLiteral("pleave"));
            ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.value(QStringLiteral("PRIVATE")).isEmpty());
            amy.send(QStringLiteral("pchat ") + next);
        }
        ROAD_WAIT(amy, amy.value(QStringLiteral("PRIVATE")) == next);
        QTest::qWait(300);
        amy.refresh();
        QCOMPARE(amy.value(QStringLiteral("PMENU")), QStringLiteral("down unseen"));
        amy.send(QStringLiteral("parrow"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PMENU")) == QStringLiteral("up seen"));
        amy.send(QStringLiteral("parrow"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PMENU")) == QStringLiteral("down unseen"));

        // A line typed there goes to that partner, and shows once.
        const QString line = QStringLiteral("還在嗎");
        amy.send(QStringLiteral("psay ") + line);
        const auto shown = [&] {
            int n = 0;
            for (const QString &row : amy.state())
                n += row.startsWith(QLatin1String("PROW ")) && row.contains(line) ? 1 : 0;
            return n;
        };
        ROAD_WAIT(amy, shown() == 1);
        QStringList to;
        for (const ServicePrivateMessage &m : std::as_const(m_service->data().privateMessages))
            if (m.say == line)
                to << m_service->data().memberById(m.toId)->name;
        QCOMPARE(to, QStringList{next});
    }

    // Logout from the member menu while a room is open leaves the room, as
    // the back arrow does: bob, in the same room, sees amy go, and the room
    // server no longer holds her.
    void logoutLeavesTheRoom()
    {
        QVERIFY(startWith(QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        Instance &bob = *m_bob;
        QVERIFY(enterAsMember(amy, QStringLiteral("amy"), QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        ROAD_WAIT(bob, bob.members() == 2 && bob.count(QStringLiteral("NOTICE +小美")) == 1);
        QVERIFY(presentIn(service, QStringLiteral("1001"), QStringLiteral("小美")));

        amy.send(QStringLiteral("menu UP_LOGOUT"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("USER")).isEmpty() && amy.page() == QLatin1String("A_LIST"));
        ROAD_WAIT(bob, bob.members() == 1 && bob.count(QStringLiteral("NOTICE -小美")) == 1);
        QVERIFY(!presentIn(service, QStringLiteral("1001"), QStringLiteral("小美")));
        QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), 1);
    }
};

QTEST_MAIN(TestInFlight)
#include "tst_inflight.moc"
