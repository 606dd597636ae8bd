// Fault runs on the room road: the real room web-API client, room connection,
// room transcript and directory connection against the whole local test
// service, while the service misbehaves; a line sent in a room or in a
// private conversation while the web step misbehaves; and the private
// messages of two members over real private-message connections while their
// server drops everyone.
#include "e2e_client.h"

#include "chat/connection/DirectoryConnection.h"
#include "chat/connection/PrivateConnection.h"
#include "chat/transcript/PrivateTranscript.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "support/AccountService.h"
#include "support/DeadPort.h"
#include "support/DirectoryService.h"
#include "support/PrivateWorld.h"
#include "support/RoomService.h"

#include <QtTest>

using namespace zavri;
using namespace zavri::test;
using e2e::RoomClient;

namespace {

const QString kRoom = QStringLiteral("1001");
const QString kTitle = QStringLiteral("午後咖啡");
const QString kLogin = QStringLiteral("/API/u_logon.phtml");
const QString kSent = QStringLiteral("/API/sent.phtml");
const QString kSay = QStringLiteral("/API/say.phtml");
const QString kLineLost = QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!");

// One member's open conversation with a partner: the real private
// transcript and the real web-API client that sends from it.
class LiveConversation : public ConversationPort {
    QObject m_holder;
    UserModel *m_partner;

public:
    transcript::PrivateTranscript lines;
    std::unique_ptr<PrivateWebApi> http;
    QStringList alerts;

    LiveConversation(UserModel *me, const ServiceMember &partner) : m_partner(new UserModel(&m_holder))
    {
        m_partner->memberId = partner.id;
        m_partner->memberIdType = partner.idType;
        m_partner->setName(partner.name);
        m_partner->setSex(partner.sex);
        http = std::make_unique<PrivateWebApi>(me, nullptr, this);
    }
    void say(const QString &text)
    {
        http->sendMessage(text, m_partner->name(), m_partner->memberId, m_partner->sex());
    }
    int rowsWith(const QString &text) const
    {
        int n = 0;
        for (int i = 0; i < lines.rows()->size(); ++i)
            n += lines.rows()->at(i).html.contains(text) ? 1 : 0;
        return n;
    }

    UserModel *partner() const override { return m_partner; }
    PrivateTranscriptPort *transcript() const override { return const_cast<transcript::PrivateTranscript *>(&lines); }
    PrivateWebApi *httpClient() const override { return http.get(); }
    void showAlert(const QString &, const QString &, const QString &, const QString &message) override
    {
        alerts << message;
    }
};

// Unread count of the person's entry in the conversation list; -1 without one.
int unreadOf(const QString &memberId)
{
    const int at = PersonLists::indexOfPerson(PersonLists::conversations(), memberId);
    return at < 0 ? -1 : PersonLists::conversations()->at(at)->unreadCount;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<RoomClient> m_client;

    void startClient(int webTimeoutMs = 30000)
    {
        m_client = std::make_unique<RoomClient>();
        m_client->start(*m_service, webTimeoutMs);
    }
    // The service's own answers on the room paths again.
    void restoreWeb()
    {
        DevService *service = m_service.get();
        service->rooms()->installWeb(
            [service](const TestWebService::Request &r) { return AccountService(service->data()).memberLogin(r); });
    }
    int connects() const { return int(m_service->media().calls(QStringLiteral("connect")).size()); }
    int roomMembers() const { return int(m_service->rooms()->members(kRoom).size()); }
    void enterAndWait()
    {
        m_client->enter(kRoom, kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), 1, 10000);
    }
    ServiceMember serviceMember(const char *account) const
    {
        return *m_service->data().memberByAccount(QLatin1String(account));
    }
    // The private world's web API at the service, with s's other settings,
    // and amy signed in there.
    UserModel *signInAmyAtService(PrivateWorld &world, Settings s)
    {
        s.webBase = m_service->web().baseUrl();
        Settings::setCurrent(s);
        AppState::config()->webApiBases[0] = s.webBase;
        const ServiceMember amy = serviceMember("amy");
        UserModel *me = world.signIn(amy.id, amy.password, amy.name, amy.sex);
        me->memberIdType = amy.idType;
        return me;
    }

private slots:
    void init()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
    }
    void cleanup()
    {
        m_client.reset();
        m_service.reset();
    }

    // The room's media server drops everyone; while it is down it either
    // still accepts connects or refuses them for a while. The re-check finds
    // the connection down, logs into the room again over the web API and
    // reconnects; the transcript reports the new connection.
    void roomServerDropsAndComesBack_data()
    {
        QTest::addColumn<bool>("refuseWhileDown");
        QTest::newRow("back at once") << false;
        QTest::newRow("refuses connects for a while") << true;
    }
    void roomServerDropsAndComesBack()
    {
        QFETCH(bool, refuseWhileDown);
        startClient();
        RoomClient::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        enterAndWait();
        QCOMPARE(roomMembers(), 1);
        const int logins = int(m_service->web().requests(kLogin).size());

        if (refuseWhileDown)
            m_service->rooms()->rejectConnects(kRoom, amf::Value::object());
        const int before = connects();
        for (TestRtmpSession *s : m_service->media().sessions())
            if (s->app() == RoomService::kAppPrefix + kRoom)
                s->close();
        QTRY_VERIFY_WITH_TIMEOUT(!m_client->loggedOn(), 10000);

        if (refuseWhileDown) {
            // At least two refused attempts, each after a new room login.
            QTRY_VERIFY_WITH_TIMEOUT(connects() >= before + 2, 15000);
            QVERIFY(!m_client->loggedOn());
            QCOMPARE(roomMembers(), 0);
            m_service->rooms()->clearRejection(kRoom);
        }

        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(roomMembers(), 1, 10000);
        QVERIFY(m_service->web().requests(kLogin).size() > logins);
        // The room's history replayed by the new room login is not shown twice.
        QCOMPARE(m_client->rowsContaining(QStringLiteral("大家午安")), 1);
    }

    // The room login never answers: the web time-out ends it, nothing is
    // connected, and the next entry works once the service answers again.
    void roomLoginHangs()
    {
        startClient(400);
        m_service->web().setHang(kLogin);
        m_client->enter(kRoom, kTitle);
        QCOMPARE(m_client->http->loginPending, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->http->loginPending, 0, 10000);
        QCOMPARE(connects(), 0);
        QVERIFY(!m_client->loggedOn());

        restoreWeb();
        enterAndWait();
        QCOMPARE(m_client->rowsContaining(QStringLiteral("大家午安")), 1);
    }

    // Garbage, an error page or an empty body on the room login: nothing is
    // connected and the member is told, in one row, that the room is being
    // tried again; the room is entered once the service answers properly.
    void badRoomLoginReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray html = "<html><head><title>500 Internal Server Error</title></head>"
                                "<body><h1>Internal Server Error</h1></body></html>";
        QTest::newRow("garbage") << QByteArray("{\"CHK\":\"UID_LO\x01\xff") << 200;
        QTest::newRow("error page") << html << 500;
        QTest::newRow("html 200") << html << 200;
        QTest::newRow("empty") << QByteArray() << 200;
        QTest::newRow("json array") << QByteArray("[1,2,3]") << 200;
    }
    void badRoomLoginReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        startClient();
        RoomClient::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        const int rowsBefore = int(m_client->rows().size());

        m_service->web().setReply(kLogin, body, status);
        m_client->enter(kRoom, kTitle);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_service->web().requests(kLogin).size()), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->http->loginPending, 0, 10000);
        QTest::qWait(200);
        QCOMPARE(m_client->rows().size(), rowsBefore + 1);
        QCOMPARE(m_client->rowsContaining(RoomWebApi::roomLoginFailedText(kTitle)), 1);
        QCOMPARE(connects(), 0);
        QVERIFY(!m_client->loggedOn());

        restoreWeb();
        enterAndWait();
    }

    // A line sent in a room or in a private conversation while the web step
    // answers, refuses, answers something unreadable or never answers: the
    // input is already empty, so the member either sees the line or is told
    // that it was not sent. Once the service answers properly again the next
    // line shows.
    void lineShownOrReported_data()
    {
        QTest::addColumn<bool>("room");
        // "service": the service's own answer; "reply": body and status;
        // "silence": the request is taken and never answered.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The message the member is told; empty: the line shows.
        QTest::addColumn<QString>("told");
        const QByteArray garbage("{\"CHK\":\"UID_LO\x01\xff garbage");
        const QByteArray html = "<html><head><title>500 Error</title></head><body><h1>Error 500</h1>"
                                "<p>The server could not answer the request.</p></body></html>";
        const QString timedOut = kLineLost + QStringLiteral("!3");
        for (const bool room : {true, false}) {
            const char *where = room ? "room" : "private";
            const QString noLine = room ? kLineLost + QStringLiteral("1") : PrivateWebApi::kSendRefusedMessage;
            const QByteArray refusal = room ? QByteArray(R"({"SAY":""})") : QByteArray(R"({"CHK":"ERR_UID"})");
            QTest::addRow("%s: ok", where) << room << "service" << QByteArray() << 200 << QString();
            QTest::addRow("%s: refused", where) << room << "reply" << refusal << 200 << noLine;
            QTest::addRow("%s: unparsable", where) << room << "reply" << garbage << 200 << noLine;
            QTest::addRow("%s: HTML page", where) << room << "reply" << html << 500 << noLine;
            QTest::addRow("%s: empty answer", where) << room << "reply" << QByteArray() << 200 << noLine;
            QTest::addRow("%s: HTTP error status", where)
                << room << "reply" << QByteArray("Service Unavailable") << 503 << noLine;
            QTest::addRow("%s: no answer", where) << room << "silence" << QByteArray() << 200 << timedOut;
        }
    }
    void lineShownOrReported()
    {
        QFETCH(bool, room);
        QFETCH(QString, answer);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, told);
        const QString path = room ? kSent : kSay;
        const QString first = QStringLiteral("第一句");
        const QString second = QStringLiteral("第二句");
        auto misbehave = [&] {
            if (answer == QLatin1String("reply"))
                m_service->web().overrideReply(path, body, status);
            else if (answer == QLatin1String("silence"))
                m_service->web().overrideHang(path);
        };

        if (room) {
            startClient(400);
            RoomClient::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
            enterAndWait();
            misbehave();
            m_client->http->postChatLine(first, QString(), QString(), QString(), QString());
            if (told.isEmpty()) {
                QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(first), 1, 10000);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(told), 1, 10000);
                QCOMPARE(m_client->rowsContaining(first), 0);
                QCOMPARE(m_service->media().calls(QStringLiteral("SAY1")).size(), 0);
            }
            m_service->web().clearOverride(path);
            m_client->http->postChatLine(second, QString(), QString(), QString(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(second), 1, 10000);
            QCOMPARE(m_client->rowsContaining(first), told.isEmpty() ? 1 : 0);
            QVERIFY(m_client->loggedOn());
            return;
        }

        PrivateWorld world;
        world.setUp();
        const Settings settings = Settings::current();
        struct TearDown {
            PrivateWorld &world;
            const Settings &settings;
            ~TearDown()
            {
                world.tearDown();
                Settings::setCurrent(settings);
            }
        } tearDown{world, settings};
        Settings s = settings;
        s.webTimeoutMs = 400;
        UserModel *me = signInAmyAtService(world, s);
        const ServiceMember bob = serviceMember("bob");
        LiveConversation view(me, bob);
        world.host.views << &view;

        misbehave();
        view.say(first);
        if (told.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(view.rowsWith(first), 1, 10000);
            QVERIFY(view.alerts.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(view.alerts, QStringList{told}, 10000);
            QCOMPARE(view.rowsWith(first), 0);
        }
        m_service->web().clearOverride(path);
        view.say(second);
        QTRY_COMPARE_WITH_TIMEOUT(view.rowsWith(second), 1, 10000);
        QCOMPARE(view.rowsWith(first), told.isEmpty() ? 1 : 0);
        QCOMPARE(view.alerts.size(), told.isEmpty() ? 0 : 1);
    }

    // Amy's app and bob's app keep their private-message links and each has
    // the conversation with the other open (not in front). Their server
    // drops every connection; while it is down it either still accepts
    // connects or refuses them for a while. Each link reconnects by itself,
    // once, and what either sends afterwards shows exactly once on both
    // sides: nothing lost, nothing shown again. Amy's unread count for bob
    // (her own send empties it; each message of the conversation that
    // arrives adds one, her own echo included) counts each message once.
    void privateServerDropsAndComesBack_data()
    {
        QTest::addColumn<bool>("refuseWhileDown");
        QTest::newRow("back at once") << false;
        QTest::newRow("refuses connects for a while") << true;
    }
    void privateServerDropsAndComesBack()
    {
        QFETCH(bool, refuseWhileDown);
        PrivateWorld world;
        world.setUp();
        // Undone last, once the links and views below have gone, also when
        // a check fails half-way.
        struct TearDown {
            PrivateWorld &world;
            ~TearDown() { world.tearDown(); }
        } tearDown{world};
        Settings s = Settings::current();
        s.privateHost = QStringLiteral("127.0.0.1");
        s.rtmpPorts = QStringList{QString::number(m_service->media().port())};
        UserModel *me = signInAmyAtService(world, s);
        const ServiceMember amy = serviceMember("amy");
        const ServiceMember bob = serviceMember("bob");

        // Amy's side is the app's own (its registries); bob's has its own
        // root view with his open conversation.
        LiveConversation amysView(me, bob);
        world.host.views << &amysView;
        UserModel bobUser;
        bobUser.memberId = bob.id;
        bobUser.memberIdType = bob.idType;
        bobUser.credential = bob.password;
        bobUser.setName(bob.name);
        bobUser.setSex(bob.sex);
        LiveConversation bobsView(&bobUser, amy);
        FakeHost bobHost;
        bobHost.views << &bobsView;
        FakeContactList bobLists;
        FakeRoot bobRoot;
        bobRoot.host = &bobHost;
        bobRoot.lists = &bobLists;

        PrivateConnection amyLink(&world.root);
        PrivateConnection bobLink(&bobRoot);
        for (PrivateConnection *link : {&amyLink, &bobLink})
            link->watchdog().setIntervalMs(30);
        amyLink.connectToServer(amy.id, amy.idType, amy.password, QString(QLatin1String("")));
        bobLink.connectToServer(bob.id, bob.idType, bob.password, QString(QLatin1String("")));
        QTRY_COMPARE_WITH_TIMEOUT(amyLink.linkStatus, 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bobLink.linkStatus, 1.0, 10000);

        amysView.say(QStringLiteral("斷線前小美"));
        QTRY_COMPARE_WITH_TIMEOUT(bobsView.rowsWith(QStringLiteral("斷線前小美")), 1, 10000);
        bobsView.say(QStringLiteral("斷線前阿寶"));
        QTRY_COMPARE_WITH_TIMEOUT(amysView.rowsWith(QStringLiteral("斷線前阿寶")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(unreadOf(bob.id), 2, 10000);

        // The server drops everyone.
        PrivateService *service = m_service->privateMessages();
        const int before = connects();
        if (refuseWhileDown)
            service->setRefusingConnects(true);
        for (TestRtmpSession *session : m_service->media().sessions())
            if (session->app().startsWith(PrivateService::kApp))
                session->close();
        QTRY_VERIFY_WITH_TIMEOUT(amyLink.linkStatus == 0 && bobLink.linkStatus == 0, 10000);
        if (refuseWhileDown) {
            // Each link is refused at least twice before the server is back.
            QTRY_VERIFY_WITH_TIMEOUT(connects() >= before + 4, 15000);
            QCOMPARE(amyLink.linkStatus, 0.0);
            QVERIFY(service->sessionsOf(amy.id).isEmpty());
            service->setRefusingConnects(false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(amyLink.linkStatus, 1.0, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(bobLink.linkStatus, 1.0, 15000);
        // One live session each: the dropped one is not kept beside the new.
        QTRY_COMPARE_WITH_TIMEOUT(service->sessionsOf(amy.id).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(service->sessionsOf(bob.id).size(), 1, 10000);

        amysView.say(QStringLiteral("重連後小美"));
        QTRY_COMPARE_WITH_TIMEOUT(bobsView.rowsWith(QStringLiteral("重連後小美")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(unreadOf(bob.id), 1, 10000);
        bobsView.say(QStringLiteral("重連後阿寶"));
        bobsView.say(QStringLiteral("阿寶再說一句"));
        QTRY_COMPARE_WITH_TIMEOUT(amysView.rowsWith(QStringLiteral("阿寶再說一句")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(unreadOf(bob.id), 3, 10000);
        // Both pushes of each message (to its sender and to its addressee)
        // and the sender's own web reply are in by now; a second copy of any
        // would have come with them.
        QTRY_COMPARE_WITH_TIMEOUT(amysView.rowsWith(QStringLiteral("重連後小美")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(bobsView.rowsWith(QStringLiteral("阿寶再說一句")), 1, 10000);
        QTest::qWait(300);
        for (const LiveConversation *view : {&amysView, &bobsView}) {
            for (const QString &text : {QStringLiteral("斷線前小美"), QStringLiteral("斷線前阿寶"),
                                        QStringLiteral("重連後小美"), QStringLiteral("重連後阿寶"),
                                        QStringLiteral("阿寶再說一句")})
                QCOMPARE(view->rowsWith(text), 1);
            QVERIFY(view->alerts.isEmpty());
        }
        QCOMPARE(unreadOf(bob.id), 3);
        QCOMPARE(amysView.lines.storedMessages(), 5);
        QCOMPARE(bobsView.lines.storedMessages(), 5);
    }

    // The first port of the list has no directory server: the directory
    // connection gives that port up after its ticks and finds the service on
    // the next one; the rooms arrive.
    void directoryDownAtStart()
    {
        startClient();
        Settings s = Settings::current();
        s.rtmpPorts = QStringList{QString::number(deadPort()), QString::number(m_service->media().port())};
        Settings::setCurrent(s);
        DirectoryConnection directory;
        directory.watchdog().setIntervalMs(30);
        const QString dead = s.rtmpPorts.first();
        directory.connectToServer();
        QVERIFY(directory.netConnection()->uri().contains(QLatin1Char(':') + dead + QLatin1Char('/')));
        directory.watchdog().start();
        QTRY_VERIFY_WITH_TIMEOUT(DirectoryRooms::indexOfRoom(kRoom) >= 0, 15000);
        QVERIFY(DirectoryRooms::indexOfRoom(QStringLiteral("1002")) >= 0);
        QCOMPARE(m_service->directory()->logons().size(), 1);
        QCOMPARE(directory.linkStatus, 1.0);
        QVERIFY(!directory.netConnection()->uri().contains(QLatin1Char(':') + dead + QLatin1Char('/')));
        directory.close();
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
