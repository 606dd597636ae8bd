// Answers that arrive after the member has moved on, with whole app instances
// (roadclient processes) against one in-process test service whose web API
// answers late, never, or badly: a line typed in one room is never said in
// another, nor is its notice shown there; a late room login of a room left
// changes nothing; a room whose first login fails keeps trying and comes up
// by itself; and logout takes the member out of an open room. Screens shown
// again without their exit: the room chosen again while it is open shows it
// as it is; a sign-in or password answer that comes after the user went into
// a room leaves the room in front.
#include "road.h"
#include "support/DemoCamera.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"
#include "support/VersionService.h"

#include <QElapsedTimer>
#include <QRegularExpression>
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

    // A road that hides the open room without leaving it, then the tab
    // bar's 生活圈 and the same room again (or the login page's close mark):
    // the room is shown as it was. Its
    // host's video is drawn again within a few seconds, the member list,
    // transcript and typed text are unchanged, no room login goes out again,
    // and bob, in the room, sees amy neither leave nor enter.
    void roomChosenAgainIsShownAsItIs_data()
    {
        QTest::addColumn<bool>("member");
        // Amy's commands, each followed by a state line it leads to, from
        // the room in front to the room in front again.
        QTest::addColumn<QStringList>("hidingRoad");
        const QStringList again{"tabrooms", "PAGE A_LIST", "enter 1001", "PAGE A_CHAT"};
        QTest::newRow("member, conversation from the room blocked")
            << true << QStringList{"panel 阿明", "PANEL 阿明", "chat", "PRIVATE 阿明", "pblock", "PAGE U_LIST"} + again;
        // The login gate leaves the typed text as it is.
        QTest::newRow("visitor, login page of the input bar") << false << QStringList{"say 還沒送出", "PAGE UP_LOGON"} + again;
        QTest::newRow("visitor, login page closed")
            << false << QStringList{"say 還沒送出", "PAGE UP_LOGON", "closeform", "PAGE A_CHAT"};
    }
    void roomChosenAgainIsShownAsItIs()
    {
        QFETCH(bool, member);
        QFETCH(QStringList, hidingRoad);
        QVERIFY(startWith(QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        Instance &bob = *m_bob;
        DemoCamera camera(*service.rooms(), service.media());
        const bool video = DemoCamera::unavailable().isEmpty();
        if (video) {
            QVERIFY(camera.start(QStringLiteral("1001")));
            QTRY_VERIFY_WITH_TIMEOUT(camera.isPublishing(), 20000);
        } else {
            qWarning("no live video: %s", qPrintable(DemoCamera::unavailable()));
        }
        const auto pictures = [&] {
            return amy.video(1).place == QLatin1String("large") && amy.video(1).size == DemoCamera::pictureSize()
                       ? amy.video(1).pictures
                       : -1;
        };
        const auto rows = [&] { return amy.state().filter(QRegularExpression(QStringLiteral("^(ROW|NOTICE) "))); };

        if (member) {
            QVERIFY(enterAsMember(amy, QStringLiteral("amy"), QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        } else {
            ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
            amy.send(QStringLiteral("enter 1001"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat")
                               && amy.rows(QStringLiteral("連線完成")) == 1);
        }
        ROAD_WAIT(amy, amy.members() == 2);
        ROAD_WAIT(bob, bob.members() == 2);
        if (video)
            ROAD_WAIT(amy, pictures() > 0);
        amy.send(QStringLiteral("type 還沒送出"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("INPUT")) == QStringLiteral("還沒送出"));
        const QStringList before = rows();
        const qsizetype logins = service.web().requests(kLogin).size();
        const int bobNotices = bob.count(QStringLiteral("NOTICE "));
        const qsizetype inRoom = service.rooms()->members(QStringLiteral("1001")).size();

        // The road that hides the room and back to it.
        for (qsizetype i = 0; i + 1 < hidingRoad.size(); i += 2) {
            amy.send(hidingRoad.at(i));
            ROAD_WAIT(amy, amy.state().contains(hidingRoad.at(i + 1)));
        }
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMPAGE")) == QLatin1String("1"));
        if (video) {
            ROAD_WAIT_MS(amy, pictures() > 0, 6000);
            const qint64 seen = pictures();
            ROAD_WAIT_MS(amy, pictures() > seen + 10, 6000);
        } else {
            QTest::qWait(3000);
        }
        amy.refresh();
        QCOMPARE(amy.value(QStringLiteral("ROOM")), QStringLiteral("1001 午後咖啡 chat"));
        QCOMPARE(amy.members(), 2);
        QCOMPARE(amy.value(QStringLiteral("INPUT")), QStringLiteral("還沒送出"));
        QCOMPARE(rows(), before);
        QCOMPARE(service.web().requests(kLogin).size(), logins);
        QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), inRoom);
        bob.refresh();
        QCOMPARE(bob.count(QStringLiteral("NOTICE ")), bobNotices);
        QCOMPARE(bob.members(), 2);
    }

    // The login page opened by the room's input bar, then the room left by
    // its back arrow: the login page opened again by the tab bar closes to
    // the room list, not to the page of the room left, which would stay
    // loading for good.
    void loginPageClosesToTheListOnceTheRoomIsLeft()
    {
        QVERIFY(startWith());
        Instance &amy = *m_amy;
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat"));
        amy.send(QStringLiteral("say 哈囉"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_LOGON"));
        // Its close mark goes back to the room while the room is open.
        amy.send(QStringLiteral("closeform"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.value(QStringLiteral("ROOMPAGE")) == QLatin1String("1"));
        amy.send(QStringLiteral("say 哈囉"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_LOGON"));
        amy.send(QStringLiteral("closeform"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT"));
        amy.send(QStringLiteral("leave"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_LIST"));
        amy.send(QStringLiteral("tabmenu"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_LOGON"));
        amy.send(QStringLiteral("closeform"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_LIST") && amy.value(QStringLiteral("ROOMPAGE")) == QLatin1String("0"));
    }

    // Amy signs in on the login page and, before the answer comes, goes to
    // 午後咖啡 by the tab bar (or, at a start with a remembered login,
    // chooses it while the automatic login is on its way). The answer signs
    // her in, or reports its failure, where she is: the room stays in front
    // and, once she is a member, takes her in as the member; bob sees the
    // member enter, and no one stays in the room unseen.
    void lateSignInLeavesTheRoomInFront_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown"); // the room's rows once the answer is in
        QTest::newRow("form login") << false << "amy123" << "會員登入[午後咖啡]生活圈";
        QTest::newRow("form login refused") << false << "wrong99" << "登入失敗";
        QTest::newRow("automatic login at start") << true << QString() << "會員登入[午後咖啡]生活圈";
    }
    void lateSignInLeavesTheRoomInFront()
    {
        QFETCH(bool, atStart);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QVERIFY(startWith(QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        Instance &bob = *m_bob;
        const bool signsIn = shown.startsWith(QStringLiteral("會員"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        if (atStart) {
            // A login remembered by the last run; this run's comes late.
            amy.send(QStringLiteral("login amy amy123"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("STORED")) == QLatin1String("1"));
            service.web().setDelay(kLogin, kLateMs);
            QVERIFY(amy.restart());
            ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
            QVERIFY(amy.value(QStringLiteral("USER")).isEmpty());
        } else {
            // The login page as the tab bar's member entry opens it.
            amy.send(QStringLiteral("tabmenu"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("FORM")) == QLatin1String("UP_LOGON"));
            amy.send(QStringLiteral("field nickname amy"));
            amy.send(QStringLiteral("field password ") + password);
            service.web().setDelay(kLogin, kLateMs);
            amy.send(QStringLiteral("submit"));
            amy.send(QStringLiteral("tabrooms"));
        }
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT"));
        QVERIFY(amy.value(QStringLiteral("USER")).isEmpty());

        // The answer comes (and the room's own login after it), and a little more.
        const auto settled = [&] {
            return amy.rows(shown) >= 1 && amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat")
                   && amy.rows(QStringLiteral("連線完成")) >= 1;
        };
        ROAD_WAIT_MS(amy, settled(), 30000);
        service.web().setDelay(kLogin, 0);
        QTest::qWait(1500);
        amy.refresh();
        QCOMPARE(amy.page(), QStringLiteral("A_CHAT"));
        QCOMPARE(amy.value(QStringLiteral("ROOMPAGE")), QStringLiteral("1"));
        QCOMPARE(amy.value(QStringLiteral("USER")), signsIn ? QStringLiteral("10001") : QString());
        QCOMPARE(amy.members(), 2);
        // One of amy in the room, seen by bob as the member she now is.
        QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), 2);
        if (signsIn) {
            QCOMPARE(amy.rows(QStringLiteral("訪客登入[午後咖啡]生活圈")), 0);
            QVERIFY(presentIn(service, QStringLiteral("1001"), QStringLiteral("小美")));
            ROAD_WAIT(bob, bob.count(QStringLiteral("NOTICE +小美")) == 1 && bob.members() == 2);
        }
    }

    // A form sent, then left for 午後咖啡 before its answer (the password
    // change and the profile closed by their close marks, the sign-up by the
    // tab bar's 生活圈):
    // the answer, a success, leaves the user in the room.
    void lateFormAnswerLeavesTheRoomInFront_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("path");
        // Amy's commands, each followed by a state line it leads to (or
        // nothing to wait for), up to the room list or menu.
        QTest::addColumn<QStringList>("road");
        QTest::newRow("password change")
            << true << "/API/u_mpassword.phtml"
            << QStringList{"menu UP_MPASSWORD", "FORM UP_MPASSWORD", "field currentPassword amy123", "",
                           "field newPassword amy456", "", "field confirmPassword amy456", "", "submit", "",
                           "closeform", "PAGE UP_MENU"};
        QTest::newRow("profile save")
            << true << "/API/u_update.phtml"
            << QStringList{"menu UP_UPDATE", "FIELD email amy@example.test", "field name 小美美", "", "submit", "",
                           "closeform", "PAGE UP_MENU"};
        QTest::newRow("sign-up")
            << false << "/API/u_reg.phtml"
            << QStringList{"tabmenu", "FORM UP_LOGON", "toregister", "FORM UP_REG", "field nickname kiwi", "",
                           "field password kiwi2026", "", "field passwordRepeat kiwi2026", "", "field agreed 1", "",
                           "field email kiwi@example.test", "", "field phone 0933123456", "",
                           "field displayName 奇異果", "", "field sex 0", "", "submit", "", "tabrooms", "PAGE A_LIST"};
    }
    void lateFormAnswerLeavesTheRoomInFront()
    {
        QFETCH(bool, member);
        QFETCH(QString, path);
        QFETCH(QStringList, road);
        QVERIFY(startWith());
        DevService &service = *m_service;
        Instance &amy = *m_amy;
        if (member) {
            amy.send(QStringLiteral("login amy amy123"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("USER")) == QLatin1String("10001"));
        }
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        service.web().setDelay(path, kLateMs);
        for (qsizetype i = 0; i + 1 < road.size(); i += 2) {
            amy.send(road.at(i));
            if (!road.at(i + 1).isEmpty())
                ROAD_WAIT(amy, amy.state().contains(road.at(i + 1)));
        }
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT")
                           && amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat"));
        QCOMPARE(service.web().requests(path).size(), 1);
        QVERIFY2(sinceAsked.elapsed() < kLateMs, "amy reached the room only after the answer");
        QTest::qWait(int(qMax<qint64>(0, kLateMs + 1500 - sinceAsked.elapsed())));
        amy.refresh();
        QCOMPARE(amy.page(), QStringLiteral("A_CHAT"));
        QCOMPARE(amy.value(QStringLiteral("ROOMPAGE")), QStringLiteral("1"));
    }

    // The version check at start answers late, once the user is in 午後咖啡,
    // with bob there too. A newer version offered: going on without it
    // leaves the room in front. An update required: the screen offers no
    // way on, and the room behind it is left, not kept streaming unseen.
    void lateVersionAnswerOverTheRoom_data()
    {
        QTest::addColumn<bool>("required");
        QTest::newRow("newer version offered") << false;
        QTest::newRow("update required") << true;
    }
    void lateVersionAnswerOverTheRoom()
    {
        QFETCH(bool, required);
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
        DevService &service = *m_service;
        QList<VersionService::Entry> entries = required ? QList<VersionService::Entry>() : VersionService::defaultEntries();
        entries << VersionService::Entry{QStringLiteral("90000000"), QStringLiteral("http://127.0.0.1/newest"),
                                         QStringLiteral("新版"), QString(), 0};
        m_bob = std::make_unique<Instance>();
        Instance &bob = *m_bob;
        QVERIFY(bob.start(environmentOf(service)));
        QVERIFY(enterAsMember(bob, QStringLiteral("bob"), QStringLiteral("1001"), QStringLiteral("午後咖啡")));
        service.web().overrideReply(VersionService::kPath, VersionService::reply(entries, QStringLiteral("127.0.0.1")));
        service.web().setDelay(VersionService::kPath, kLateMs);
        m_amy = std::make_unique<Instance>();
        Instance &amy = *m_amy;
        QVERIFY(amy.start(environmentOf(service)));
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT")
                           && amy.value(QStringLiteral("ROOM")) == QStringLiteral("1001 午後咖啡 chat"));
        ROAD_WAIT(bob, bob.members() == 2);
        ROAD_WAIT(amy, amy.value(QStringLiteral("VERSIONSCREEN")) == QLatin1String("1"));
        if (required) {
            ROAD_WAIT(bob, bob.members() == 1 && bob.count(QStringLiteral("NOTICE -")) == 1);
            QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), 1);
            amy.refresh();
            QCOMPARE(amy.value(QStringLiteral("VERSIONSCREEN")), QStringLiteral("1"));
            return;
        }
        amy.send(QStringLiteral("vcancel"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("VERSIONSCREEN")) == QLatin1String("0"));
        QCOMPARE(amy.page(), QStringLiteral("A_CHAT"));
        QCOMPARE(amy.value(QStringLiteral("ROOMPAGE")), QStringLiteral("1"));
        QCOMPARE(service.rooms()->members(QStringLiteral("1001")).size(), 2);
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
