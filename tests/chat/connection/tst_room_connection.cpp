// The room connection: connect request, attempt time-out, rejections, the
// room logon, the re-check timer and leaving the room. Over the real RTMP
// layer against the test service's room media server, with hand-fired
// timers and a fixed random source.

#include "tst_room_fakes.h"

#include "platform/amf/AmfValue.h"

#include <QSignalSpy>
#include <QtTest>

using namespace roomtest;

Q_DECLARE_METATYPE(zavri::amf::Value)

namespace {

TestRtmpServer::ConnectReply hang(TestRtmpSession *)
{
    TestRtmpServer::ConnectReply r;
    r.hang = true;
    return r;
}

amf::Value application(const amf::Value &stat, const QString &data = QStringLiteral("50"))
{
    amf::Value app = amf::Value::object();
    app.insert(QStringLiteral("STAT"), stat);
    app.insert(QStringLiteral("DATA"), amf::Value(data));
    return app;
}

} // namespace

class TestRoomConnection : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RoomWorld> w;

    int connects() const { return int(w->media()->calls(QStringLiteral("connect")).size()); }
    // Starts an attempt straight to room 1001 on the test server.
    void connectToRoom(const QString &aid = QStringLiteral("1001"))
    {
        w->view->roomRecord.roomId = aid;
        w->fms()->roomId = aid;
        w->fms()->serverHost = QStringLiteral("127.0.0.1");
        w->fms()->connectToRoom();
    }

private slots:
    void init()
    {
        w = std::make_unique<RoomWorld>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    // The address and the nine connect arguments.
    void connectRequest()
    {
        UserModel *user = AppState::user();
        user->setName(QStringLiteral("小美"));
        user->loginType = QStringLiteral("UU");
        user->memberId = QStringLiteral("10001");
        user->setSex(QStringLiteral("0"));
        user->camera = QStringLiteral("1");
        user->microphone = QStringLiteral("0");
        w->media()->setConnectHandler(hang);
        connectToRoom();
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Connecting);
        const QString port = QString::number(w->media()->port());
        QCOMPARE(w->fms()->serverUrl, QStringLiteral("rtmp://127.0.0.1:") + port + QStringLiteral("/"));
        QTRY_COMPARE(connects(), 1);
        TestRtmpSession *session = w->media()->lastSession();
        QCOMPARE(session->app(), QStringLiteral("FCS_CHAT3/1001"));
        QCOMPARE(session->connectObject().property(QStringLiteral("tcUrl")).toText(),
                 QStringLiteral("rtmp://127.0.0.1:") + port + QStringLiteral("/FCS_CHAT3/1001"));
        QStringList args;
        for (const amf::Value &v : session->connectArgs())
            args << v.toText();
        QCOMPARE(args, (QStringList{"小美", "UU", "1001", "10001", "", "0", "1", "0", "80000014"}));
        QVERIFY(w->fms()->startTime.contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))));
    }

    // The port index drawn from the random number, and its reset on success.
    void portDraw_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("0.1") << 0.1 << 0;
        QTest::newRow("just above 0.1") << 0.100001 << 1;
        QTest::newRow("0.55") << 0.55 << 5;
        QTest::newRow("0.9") << 0.9 << 8;
        QTest::newRow("above 0.9") << 0.95 << 9;
        QTest::newRow("almost 1") << 0.999999 << 9;
    }
    void portDraw()
    {
        QFETCH(double, r);
        QFETCH(int, index);
        // Ten entries, all the test server's port, so every draw connects.
        w->fms()->ports = QStringList(10, QString::number(w->media()->port()));
        RoomConnection::setRandomSource([r] { return r; });
        connectToRoom();
        QCOMPARE(int(w->fms()->portIndex), index);
        QCOMPARE(w->fms()->schemeIndex, 0u);
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
        QCOMPARE(w->fms()->portIndex, 0u);
    }

    // An attempt still not connected is closed at the 21st tick, not the
    // 20th; a network change does not take its time-out away.
    void attemptTimeOut()
    {
        w->media()->setConnectHandler(hang);
        QSignalSpy statuses(w->fms(), &RoomConnection::statusHandled);
        connectToRoom();
        QTRY_COMPARE(connects(), 1);
        QPointer<ManualTicker> attempt = w->attempt();
        QVERIFY(attempt);
        QCOMPARE(attempt->interval(), 1000);

        w->media()->lastSession()->sendStatus(QStringLiteral("NetConnection.Connect.NetworkChange"));
        QTRY_COMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().first().toString(), QStringLiteral("NetConnection.Connect.NetworkChange"));
        QVERIFY(attempt);
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Connecting);

        for (int i = 0; i < 20; ++i)
            attempt->fire();
        QTest::qWait(50);
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Connecting);
        QVERIFY(w->media()->lastSession()->isOpen());
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 0);

        attempt->fire(); // 21st
        QVERIFY(!w->fms()->attemptTimer());
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        QCOMPARE(statuses.last().first().toString(), QStringLiteral("NetConnection.Connect.Closed"));
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        QVERIFY(w->recheck()->isActive());
        QTRY_VERIFY(!w->media()->lastSession()->isOpen());
    }

    // Each rejection code: the state reset, the code kept, and "4"/"5"
    // stopping every later attempt of this connection object.
    void rejection_data()
    {
        QTest::addColumn<amf::Value>("app");
        QTest::addColumn<QString>("alertStat");
        QTest::addColumn<bool>("stops");
        const amf::Value none;
        for (const char *code : {"2", "3", "6", "7", "-99", "-200"})
            QTest::newRow(code) << application(amf::Value(QString::fromLatin1(code))) << QString::fromLatin1(code)
                                << false;
        QTest::newRow("4") << application(amf::Value(QStringLiteral("4"))) << "4" << true;
        QTest::newRow("5") << application(amf::Value(QStringLiteral("5"))) << "5" << true;
        QTest::newRow("4 as a number") << application(amf::Value(4.0)) << "4" << true;
        QTest::newRow("unknown code") << application(amf::Value(QStringLiteral("9"))) << "before" << false;
        QTest::newRow("no application") << none << "before" << false;
        QTest::newRow("application without STAT") << amf::Value::object() << "before" << false;
    }
    void rejection()
    {
        QFETCH(amf::Value, app);
        QFETCH(QString, alertStat);
        QFETCH(bool, stops);
        AppState::user()->loginType = QStringLiteral("U");
        w->fms()->videoState = QStringLiteral("before");
        w->fms()->name = QStringLiteral("host");
        if (app.isUndefined())
            w->media()->setConnectHandler([](TestRtmpSession *) {
                return TestRtmpServer::ConnectReply::rejected(amf::Value());
            });
        else
            w->rooms->rejectConnects(QStringLiteral("1001"), app);
        QSignalSpy statuses(w->fms(), &RoomConnection::statusHandled);
        connectToRoom();
        QTRY_COMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().first().toString(), QStringLiteral("NetConnection.Connect.Rejected"));
        QCOMPARE(w->fms()->videoState, alertStat);
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        QCOMPARE(w->fms()->logonState, RoomConnection::LogonState::None);
        QCOMPARE(w->fms()->name, QString(QStringLiteral("")));
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        QVERIFY(!w->recheck()->isActive()); // a rejection leaves the re-check as it was
        QVERIFY(w->transcript().alerts.isEmpty()); // the reason is not shown
        QCOMPARE(w->fms()->attemptsStopped(), stops);

        // Try again, after leaving the room, and for another room.
        w->rooms->clearRejection(QStringLiteral("1001"));
        w->media()->setConnectHandler({});
        w->rooms->attach(w->media());
        connectToRoom();
        w->fms()->reset();
        connectToRoom(QStringLiteral("1002"));
        if (stops) {
            QTest::qWait(200);
            QCOMPARE(connects(), 1);
            QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        } else {
            QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
            QCOMPARE(w->media()->lastSession()->app(), QStringLiteral("FCS_CHAT3/1002"));
        }
    }

    // The three login kinds of the logon result, and the refusals.
    void logonKinds_data()
    {
        QTest::addColumn<QString>("ltype");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("welcome");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("afterLtype");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("clevel");
        QTest::addColumn<RoomConnection::LogonState>("logonState");
        QTest::newRow("room host") << "A" << "host1" << "host123" << "版主登入[午後咖啡]生活圈" << "90001" << "A" << 9
                                   << 250 << RoomConnection::LogonState::Done;
        QTest::newRow("member") << "UU" << "amy" << "amy123" << "會員登入[午後咖啡]生活圈" << "10001" << "U" << 1 << 0
                                << RoomConnection::LogonState::Done;
        QTest::newRow("blacklisted member") << "UU" << "bob" << "bob123" << "你已經被[午後咖啡]生活圈設為黑名單"
                                            << "10002" << "U" << 1 << -9 << RoomConnection::LogonState::Done;
        QTest::newRow("guest") << "U" << "" << "" << "訪客登入[午後咖啡]生活圈" << "" << "U" << -1 << 0 << RoomConnection::LogonState::Done;
        QTest::newRow("wrong password") << "UU" << "amy" << "nope" << "登入失敗帳號密碼錯誤" << "" << "U" << -1 << -1
                                        << RoomConnection::LogonState::Done;
    }
    void logonKinds()
    {
        QFETCH(QString, ltype);
        QFETCH(QString, account);
        QFETCH(QString, password);
        UserModel *user = AppState::user();
        user->loginType = ltype;
        RoomWorld::signIn(account, password);
        user->setSex(QStringLiteral("1"));
        w->view->roomRecord.photo = QStringLiteral("old.jpg");
        connectToRoom();
        QTRY_VERIFY(!w->transcript().alerts.isEmpty());
        QTEST(w->transcript().alerts.first(), "welcome");
        QTEST(user->memberId, "uid");
        QTEST(user->loginType, "afterLtype");
        QTEST(w->fms()->level, "level");
        QTEST(w->fms()->rank, "clevel");
        QTEST(w->fms()->logonState, "logonState");
        QCOMPARE(w->view->count(QStringLiteral("showChatPage")), 1);
        const bool refused = w->transcript().alerts.first().startsWith(QStringLiteral("登入失敗"));
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), refused ? 1 : 0);
        if (ltype == QLatin1String("U")) {
            // A guest has no sex code nor room picture, and gets the address.
            QCOMPARE(user->sex(), QString(QStringLiteral("")));
            QCOMPARE(w->fms()->sex, QString(QStringLiteral("")));
            QCOMPARE(w->view->roomRecord.photo, QString(QStringLiteral("")));
            QCOMPARE(user->ipAddress, QStringLiteral("127.0.0.1"));
        } else if (!refused) {
            QCOMPARE(w->fms()->memberName, user->name());
        }
        // The logon call's arguments.
        const auto calls = w->media()->calls(QStringLiteral("UID_LOGON"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args.at(0).toText(), account);
        QCOMPARE(calls.first().args.at(2).toText(), password);
        QCOMPARE(calls.first().args.at(6).toText(), QStringLiteral("1001"));
        QCOMPARE(calls.first().args.at(7).toText(), QStringLiteral("1001"));
    }

    // Error kinds leave the logon blocked until the connection goes down;
    // "ERR_PASSWORD" does not; an unanswered logon call shows its message.
    void logonErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<RoomConnection::LogonState>("logonState");
        QTest::newRow("ERR_AID") << "ERR_AID" << "登入失敗!包廂編號錯誤2" << RoomConnection::LogonState::Sent;
        QTest::newRow("ERR_ANAME") << "ERR_ANAME" << "登入失敗~版主重覆登入!你已於其他分頁開啟包廂" << RoomConnection::LogonState::Sent;
        QTest::newRow("ERR_NAME") << "ERR_NAME" << "登入失敗網名重覆" << RoomConnection::LogonState::Sent;
        QTest::newRow("ERR_SYS") << "ERR_SYS" << "登入失敗系統異常" << RoomConnection::LogonState::Sent;
        QTest::newRow("ERR_PASSWORD") << "ERR_PASSWORD" << "登入失敗帳號密碼錯誤" << RoomConnection::LogonState::Done;
        QTest::newRow("unknown") << "WHAT" << "" << RoomConnection::LogonState::Sent;
        QTest::newRow("call error") << "" << "登入[午後咖啡]生活圈失敗系統異常ERROR" << RoomConnection::LogonState::Sent;
    }
    void logonErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(RoomConnection::LogonState, logonState);
        w->media()->setCallHandler(QStringLiteral("UID_LOGON"), [kind](TestRtmpSession *, const amf::Values &) {
            if (kind.isEmpty())
                return TestRtmpServer::CallReply::error(amf::Value::object());
            return TestRtmpServer::CallReply::result(amf::Value::strictArray({amf::Value(kind)}));
        });
        connectToRoom();
        QTRY_COMPARE(w->media()->calls(QStringLiteral("UID_LOGON")).size(), 1);
        QTest::qWait(100);
        QCOMPARE(w->transcript().alerts, message.isEmpty() ? QStringList() : QStringList{message});
        QTEST(w->fms()->logonState, "logonState");
        QCOMPARE(AppState::user()->memberId, QString(QStringLiteral("")));
        QCOMPARE(w->fms()->rank, -1);
        // A further logon on the same connection only where the state allows.
        w->fms()->logIntoRoom();
        QTest::qWait(100);
        QCOMPARE(w->media()->calls(QStringLiteral("UID_LOGON")).size(), logonState == RoomConnection::LogonState::Done ? 2 : 1);
    }

    // A room host without account or password makes no logon call.
    void hostWithoutCredentials()
    {
        AppState::user()->loginType = QStringLiteral("A");
        RoomWorld::signIn(QStringLiteral("host1"), QString());
        connectToRoom();
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
        QTest::qWait(100);
        QVERIFY(w->media()->calls(QStringLiteral("UID_LOGON")).isEmpty());
        QCOMPARE(w->fms()->logonState, RoomConnection::LogonState::Sent);
    }

    // The re-check period: the user's reconnectInterval when the object is
    // made, 9000 for 0.
    void recheckPeriod_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("period");
        QTest::newRow("0") << 0.0 << 9000;
        QTest::newRow("9000") << 9000.0 << 9000;
        QTest::newRow("fraction cut") << 1234.7 << 1234;
    }
    void recheckPeriod()
    {
        QFETCH(double, interval);
        AppState::user()->reconnectInterval = interval;
        RoomSession session(AppState::user(), w->view.get(), &w->view->transcript);
        RoomConnection &fms = *session.openConnection();
        QTEST(fms.recheckTimer->interval(), "period");
        QVERIFY(!fms.recheckTimer->isActive());
        AppState::user()->reconnectInterval = 5;
        QTEST(fms.recheckTimer->interval(), "period");
    }

    // While connected a tick checks the link; while down it logs into the
    // room again over HTTP, which connects again; under way it waits.
    void recheckRoads()
    {
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->enter();
        QVERIFY(w->waitLoggedOn());
        QCOMPARE(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size(), 1);
        ManualTicker *recheck = w->recheck();
        QVERIFY(recheck->isActive());

        recheck->fire();
        QTRY_COMPARE(w->media()->calls(QStringLiteral("CHECK_ONLINE")).size(), 1);
        const auto check = w->media()->calls(QStringLiteral("CHECK_ONLINE")).first();
        QCOMPARE(check.args.at(0).toText(), QStringLiteral("1001"));
        QCOMPARE(check.args.at(1).toText(), QString(QStringLiteral("")));
        QTRY_COMPARE(w->fms()->memberCount, 1.0);
        QCOMPARE(w->fms()->unansweredChecks, 0u);
        QCOMPARE(w->fms()->secondsSinceRead, 9u);
        QVERIFY(recheck->isActive());

        // The server drops the link.
        w->media()->lastSession()->close();
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        recheck->fire();
        QTRY_COMPARE(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size(), 2);
        QCOMPARE(w->web.requests(QStringLiteral("/API/u_logon.phtml")).last().field("MID"), QStringLiteral("1001"));
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
        QCOMPARE(w->media()->calls(QStringLiteral("connect")).size(), 2);
        QVERIFY(w->waitLoggedOn());

        // Under way: nothing.
        w->media()->setConnectHandler(hang);
        w->media()->lastSession()->close();
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        recheck->fire();
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Connecting);
        const int logins = int(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size());
        const int checks = int(w->media()->calls(QStringLiteral("CHECK_ONLINE")).size());
        recheck->fire();
        QTest::qWait(100);
        QCOMPARE(int(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size()), logins);
        QCOMPARE(int(w->media()->calls(QStringLiteral("CHECK_ONLINE")).size()), checks);
    }

    // Leaving the room: the link closes without the events of the closed
    // link acting, the panels showing a member stop (panel 0 too), and the
    // next room logs on.
    void leaveRoom()
    {
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->enter();
        QVERIFY(w->waitLoggedOn());
        for (int n = 0; n < 5; ++n) {
            w->panels[n]->shownMember = QStringLiteral("m%1").arg(n);
            w->panels[n]->streamName = QStringLiteral("s%1").arg(n);
        }
        w->panels[3]->shownMember = QString(QStringLiteral(""));
        w->fms()->logonState = RoomConnection::LogonState::Sent; // as after a refused logon

        w->fms()->reset();
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        QCOMPARE(w->fms()->roomId, QString(QStringLiteral("")));
        QCOMPARE(w->fms()->videoState, QStringLiteral("-1"));
        QCOMPARE(w->fms()->memberListState, QStringLiteral("0"));
        QCOMPARE(w->fms()->logonState, RoomConnection::LogonState::None);
        QVERIFY(!w->recheck()->isActive());
        for (int n : {0, 1, 2, 4}) {
            QCOMPARE(w->panels[n]->stops, 1);
            QCOMPARE(w->panels[n]->shownMember, QString(QStringLiteral("")));
        }
        QCOMPARE(w->panels[3]->stops, 0);
        QTRY_VERIFY(!w->media()->lastSession()->isOpen());
        QTest::qWait(100);
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        QVERIFY(!w->recheck()->isActive());
        // Outside a room the re-check does nothing.
        w->recheck()->start();
        w->recheck()->fire();
        QTest::qWait(100);
        QCOMPARE(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size(), 1);

        // Entering the next room at once.
        w->view->roomRecord.setTitle(QStringLiteral("夜貓子"));
        w->enter(QStringLiteral("1002"));
        QVERIFY(w->waitLoggedOn());
        QCOMPARE(w->transcript().alerts.filter(QStringLiteral("會員登入[夜貓子]生活圈")).size(), 1);
        QCOMPARE(w->media()->lastSession()->app(), QStringLiteral("FCS_CHAT3/1002"));
    }

    // While connected, a room login naming the same server only shows the
    // chat page; naming another server moves the link there.
    void serverChange()
    {
        w->enter();
        QVERIFY(w->waitLoggedOn());
        const int clicks = w->view->count(QStringLiteral("showChatPage"));
        w->fms()->connectToRoom();
        QCOMPARE(w->view->count(QStringLiteral("showChatPage")), clicks + 1);
        QCOMPARE(connects(), 1);

        // Another name for this machine's address stands for another server.
        w->fms()->serverHost = QStringLiteral("127.1");
        w->fms()->connectToRoom();
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Connecting);
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
        QCOMPARE(connects(), 2);
        QCOMPARE(w->fms()->connectedHost, QStringLiteral("127.1"));
        QTRY_COMPARE(w->fms()->logonState, RoomConnection::LogonState::Done);
        QCOMPARE(w->media()->calls(QStringLiteral("UID_LOGON")).size(), 2);
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 0);
    }

    // The re-check's answers and errors: counted, and the server's codes shown.
    void recheckAnswers()
    {
        w->enter();
        QVERIFY(w->waitLoggedOn());
        QString kind = QStringLiteral("ERR_AID");
        w->media()->setCallHandler(QStringLiteral("CHECK_ONLINE"), [&kind](TestRtmpSession *, const amf::Values &) {
            if (kind.isEmpty())
                return TestRtmpServer::CallReply::error(amf::Value::object());
            return TestRtmpServer::CallReply::result(amf::Value::strictArray({amf::Value(kind)}));
        });
        w->recheck()->fire();
        QTRY_COMPARE(w->transcript().alerts.last(), QStringLiteral("包廂編號錯誤3"));
        QCOMPARE(w->fms()->unansweredChecks, 0u);
        kind = QStringLiteral("ERR_SYS");
        w->recheck()->fire();
        QTRY_COMPARE(w->transcript().alerts.last(), QStringLiteral("系統異常1"));
        kind.clear();
        w->recheck()->fire();
        QTRY_COMPARE(w->fms()->unansweredChecks, 4u); // +1 for the call, +3 for its error

        // A call refused on a link that went away before its status came.
        w->fms()->reset();
        w->fms()->roomId = QStringLiteral("1001");
        w->fms()->setLinkState(RoomConnection::LinkState::Up);
        w->recheck()->start();
        w->recheck()->fire();
        QCOMPARE(w->fms()->unansweredChecks, 3u);
        QVERIFY(w->recheck()->isActive());
    }

    // Moving to another room on the server's word: the transcript is reset
    // and the new room is logged into; after a refused move the notice says so.
    void roomChange_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("answered") << false;
        QTest::newRow("refused") << true;
    }
    void roomChange()
    {
        QFETCH(bool, refused);
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->enter();
        QVERIFY(w->waitLoggedOn());
        w->media()->setCallHandler(QStringLiteral("SET_CHANGE"), [refused](TestRtmpSession *, const amf::Values &) {
            return refused ? TestRtmpServer::CallReply::error(amf::Value::object())
                           : TestRtmpServer::CallReply::result(amf::Value::strictArray({amf::Value(QStringLiteral("OK"))}));
        });
        w->fms()->changeRoom(QStringLiteral("1002"), QStringLiteral("夜貓子"));
        QTRY_COMPARE(w->transcript().resets, 1);
        // The new room's login is repeated should it fail.
        QVERIFY(w->recheck()->isActive());
        QCOMPARE(w->view->roomRecord.roomId, QStringLiteral("1002"));
        QCOMPARE(w->fms()->title, QStringLiteral("夜貓子"));
        QTRY_COMPARE(w->media()->lastSession()->app(), QStringLiteral("FCS_CHAT3/1002"));
        QVERIFY(w->waitLoggedOn());
        QCOMPARE(w->web.requests(QStringLiteral("/API/u_logon.phtml")).last().field("MID"), QStringLiteral("1002"));
        QCOMPARE(w->transcript().alerts.contains(QStringLiteral("離開 [午後咖啡] 生活圈~進入 [夜貓子] 生活圈")), refused);
    }

    // Entering a room starts the re-check with the first room login: while
    // the logins fail (one is never answered, then the service answers an
    // error page) each tick sends another, the member is told once, and the
    // first login answered brings the room up.
    void firstRoomLoginRepeated()
    {
        const QString login = QStringLiteral("/API/u_logon.phtml");
        w->web.overrideHang(login);
        w->session->enterRoom(QStringLiteral("1001"));
        QVERIFY(w->recheck()->isActive());
        QTRY_COMPARE(w->web.requests(login).size(), 1);
        w->recheck()->fire(); // the first is still outstanding: nothing more
        QTest::qWait(100);
        QCOMPARE(w->web.requests(login).size(), 1);

        w->web.overrideReply(login, "<html><body>Error 500</body></html>", 500);
        w->http()->loginPending = 0; // as at the web time-out, without waiting for it
        for (int attempt = 2; attempt <= 3; ++attempt) {
            w->recheck()->fire();
            QTRY_COMPARE(w->web.requests(login).size(), attempt);
            QTRY_COMPARE(w->http()->loginPending, 0);
        }
        QCOMPARE(w->transcript().alerts, QStringList{RoomWebApi::roomLoginFailedText(QStringLiteral("午後咖啡"))});
        QCOMPARE(connects(), 0);

        w->web.clearOverride(login);
        w->recheck()->fire();
        QVERIFY(w->waitLoggedOn());
        QCOMPARE(w->web.requests(login).last().field(QStringLiteral("MID")), QStringLiteral("1001"));
        QCOMPARE(connects(), 1);
    }

    // A failed attempt: state down, view back, re-check restarted.
    void connectFailed()
    {
        w->fms()->ports = QStringList{QStringLiteral("1")}; // nothing listens there
        QSignalSpy statuses(w->fms(), &RoomConnection::statusHandled);
        connectToRoom();
        QTRY_COMPARE(statuses.size(), 1);
        QCOMPARE(statuses.first().first().toString(), QStringLiteral("NetConnection.Connect.Failed"));
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        QCOMPARE(w->fms()->failedAttempts, 1u);
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), 1);
        QVERIFY(w->recheck()->isActive());
        QVERIFY(!w->fms()->attemptTimer());
    }
};

QTEST_MAIN(TestRoomConnection)
#include "tst_room_connection.moc"
