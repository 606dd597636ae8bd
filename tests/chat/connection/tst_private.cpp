// The private-message connection against the test private-message service
// over the real RTMP and web layers: connecting with the member's credential,
// the message push `S`, the person update `U`, signing out, and a message
// sent through the web API reaching the partner's connection.
#include "support/PrivateWorld.h"

#include "chat/connection/PrivateConnection.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "chat/connection/WireRecords.h"
#include "model/ChatLine.h"
#include "platform/core/Settings.h"
#include "support/DeadPort.h"

#include <QtTest>

using namespace zavri;
using namespace zavri::test;

namespace {

// Builds an account for the test service. The id and password are what a connection must present,
// while the account name is a separate login name.
ServiceMember member(const QString &id, const QString &account, const QString &password, const QString &name,
                     const QString &sex)
{
    ServiceMember m;
    m.id = id;
    m.idType = QStringLiteral("U");
    m.account = account;
    m.password = password;
    m.name = name;
    m.sex = sex;
    m.photo = QStringLiteral("http://photo/") + id + QStringLiteral(".jpg");
    return m;
}

// The 25 arguments of `S`.
amf::Values sArgs(int id, const QString &from, const QString &to, const QString &say, const QString &mid = QString(""),
                  qint32 type = 1)
{
    // Pushed names are N plus the id, for example N10002, and so differ from the account names Bob
    // and Amy. An expected value thus shows whether a name came from the push or from data the
    // client already held.
    auto name = [](const QString &who) { return QStringLiteral("N") + who; };
    // Positions the tests rely on: 0 type, 1 id, 2 MID, 3 to 7 the sender, 8 to 12 the addressee,
    // 13 the colour, 16 the text, 20 the address and 21 the time. The sender's sex is fixed at "1"
    // and the addressee's at "0", whoever they are.
    return amf::Values{amf::Value(type), amf::Value(id), amf::Value(mid), amf::Value(from), amf::Value("U"),
                       amf::Value(name(from)), amf::Value("1"), amf::Value(QStringLiteral("http://p/") + from),
                       amf::Value(to), amf::Value("U"), amf::Value(name(to)), amf::Value("0"),
                       amf::Value(QStringLiteral("http://p/") + to), amf::Value("#123456"), amf::Value("12"),
                       amf::Value("0"), amf::Value(say), amf::Value("5"), amf::Value(""), amf::Value(""),
                       amf::Value("1.2.3.4"), amf::Value("21:00:00"), amf::Value(0), amf::Value(0), amf::Value(0)};
}

// The 11 arguments of `U`.
amf::Values uArgs(const QString &id, const QString &name, int good, const QString &photo = QString("p.jpg"),
                  qint32 type = 1)
{
    // Positions read back in personUpdate: 1 id, 4 name, 7 last message time, 8 the relation, 9
    // the unread count 3 and 10 online. The relation decides which list the person ends up in.
    return amf::Values{amf::Value(type), amf::Value(id), amf::Value("U"), amf::Value("T"), amf::Value(name),
                       amf::Value("1"), amf::Value(photo), amf::Value(1700000000), amf::Value(good),
                       amf::Value(3), amf::Value(1)};
}

// Gives nullptr for a person who is not in the list, so the tests also use it to check membership.
// An incoming message can replace the record, so a pointer from before a push should be fetched
// again.
UserModel *entry(UserList *list, const QString &id)
{
    const int i = PersonLists::indexOfPerson(list, id);
    return i < 0 ? nullptr : list->at(i);
}

} // namespace

// Amy, 10001, is the signed-in member, and the test service pushes to her connection over a real
// socket. A test arranges the lists, the front page and the fake views, pushes through push() or
// pushU(), and then reads the views, PersonLists and the recorded announcements. Both helpers end
// in sync(), so checks placed after them need no wait of their own for the push.
class TestPrivate : public QObject {
    Q_OBJECT
private:
    PrivateWorld m_world;
    std::unique_ptr<PrivateConnection> m_connection;
    // Created at the end of init(), so announcements made while signing in and starting the
    // service are not counted.
    std::unique_ptr<QSignalSpy> m_announced;

    // The host is set along with the ports because this connection takes its address from
    // privateHost.
    void setPorts(const QStringList &ports)
    {
        Settings s = Settings::current();
        s.rtmpPorts = ports;
        s.privateHost = QStringLiteral("127.0.0.1");
        Settings::setCurrent(s);
    }
    QString livePort() const { return QString::number(m_world.service->server()->port()); }
    // Creates the connection without connecting it. It receives the world's root, through which it
    // finds the open conversation views.
    void makeConnection()
    {
        m_connection = std::make_unique<PrivateConnection>(&m_world.root);
        m_connection->watchdog().setIntervalMs(3600 * 1000);  // ticks by hand
        // The fixed clock ends in 999, while the time inside a pushed person update is 1700000000.
        // A test can therefore tell which of the two an entry's time was taken from.
        m_connection->setClock([] { return 1700000000999.0; });
    }
    // Drives the watchdog without the event loop, so no reply from the network can slip in between
    // two ticks.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_connection->watchdogTick();
    }
    // Connects as Amy with the password init() registered, then waits until the client sees the
    // link up and the service lists the session. Pushes are addressed by member id, so they need
    // that session to exist.
    void signIn()
    {
        setPorts({livePort()});
        makeConnection();
        m_connection->connectToServer(QStringLiteral("10001"), QStringLiteral("U"), QStringLiteral("amy123"), QString(""));
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_world.service->sessionsOf(QStringLiteral("10001")).size(), 1, 10000);
    }
    FakeConversation *openView(const QString &partnerId) { return m_world.openView(partnerId); }
    int announcements() const { return int(m_announced->size()); }
    // Waits until the connection has handled everything pushed so far: a
    // marker message to oneself follows on the same connection.
    void sync()
    {
        // Marker ids start at 900001, well above the ids the tests push, and stay unique for the
        // whole run. A repeated id could be taken for a duplicate, and the wait would then not
        // end.
        static int marker = 900000;
        const int id = ++marker;
        m_world.service->pushS(QStringLiteral("10001"), sArgs(id, "10001", "10001", QStringLiteral("marker")));
        // A message to oneself enters the recent messages but no conversation list, so the marker
        // leaves the lists under test unchanged. It still takes up one place in the recent
        // messages, which the size checks include.
        QTRY_VERIFY_WITH_TIMEOUT(!PersonLists::recentMessages().isEmpty() && PersonLists::recentMessages().last()->id == id, 10000);
        // The marker's own announcement (the last one) is not part of the test.
        m_announced->removeLast();
    }
    void push(const amf::Values &args)
    {
        m_world.service->pushS(QStringLiteral("10001"), args);
        sync();
    }
    // The marker is an `S` message sent after the `U` on the same connection, so its arrival shows
    // the update has been handled.
    void pushU(const amf::Values &args)
    {
        m_world.service->pushU(QStringLiteral("10001"), args);
        sync();
    }
    // Every announcement so far was ConversationsChanged.
    bool onlyListAnnouncements() const
    {
        for (const auto &a : *m_announced) {
            if (a.at(0).toString() != AppState::ConversationsChanged)
                return false;
        }
        return true;
    }

private slots:
    // The world comes first because the config belongs to it. The service knows four members, of
    // whom Amy and Bob, 10001 and 10002, are the ones the tests work with.
    void init()
    {
        m_world.setUp();
        AppState::config()->versionNumber = 80000014;
        m_world.signIn(QStringLiteral("10001"), QStringLiteral("amy123"), QStringLiteral("Amy"), QStringLiteral("0"));
        QVERIFY(m_world.startService({member("10001", "amy", "amy123", "Amy", "0"),
                                      member("10002", "bob", "bob123", "Bob", "1"),
                                      member("19999", "zed", "zed123", "Zed", "1"),
                                      member("19998", "yan", "yan123", "Yan", "1")}));
        m_announced = std::make_unique<QSignalSpy>(AppState::getModel(), &AppState::announced);
    }
    // The connection holds a pointer to the world's root and the spy watches the application
    // model, so both go before the world is torn down.
    void cleanup()
    {
        m_connection.reset();
        m_announced.reset();
        m_world.tearDown();
    }

    // ---- Connecting ------------------------------------------------------------

    void connectsWithTheMembersCredential()
    {
        signIn();
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_S/").arg(livePort()));
        const amf::Values args = m_world.service->sessionsOf(QStringLiteral("10001")).first()->connectArgs();
        // The order is id, id type, password, an empty fourth value and the version as text. The
        // service checks this credential, as the next test shows.
        QCOMPARE(args, (amf::Values{amf::Value("10001"), amf::Value("U"), amf::Value("amy123"), amf::Value(""),
                                    amf::Value("80000014")}));
    }

    void wrongCredentialIsRejectedAndRetried()
    {
        setPorts({livePort()});
        makeConnection();
        m_connection->connectToServer(QStringLiteral("10001"), QStringLiteral("U"), QStringLiteral("wrong"), QString(""));
        // Attaching the spy after the connect call is early enough, because the answer can arrive
        // only once the event loop runs.
        QSignalSpy status(m_connection->netConnection(), &rtmp::NetConnection::netStatus);
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 10000);
        QCOMPARE(status.first().at(0).value<rtmp::NetStatusEvent>().code,
                 QStringLiteral("NetConnection.Connect.Rejected"));
        QCOMPARE(m_connection->linkStatus, 0.0);
        QVERIFY(m_world.service->sessionsOf(QStringLiteral("10001")).isEmpty());
        // A rejection is not final. It is handled like a refused port: the sixth tick closes the
        // connection and the seventh tries again.
        ticks(6);
        QVERIFY(!m_connection->netConnection());
        ticks(1);
        QVERIFY(m_connection->netConnection());
    }

    void portRotation()
    {
        const QString dead = QString::number(deadPort());
        setPorts({dead, livePort()});
        makeConnection();
        m_connection->connectToServer(QStringLiteral("10001"), QStringLiteral("U"), QStringLiteral("amy123"), QString(""));
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_S/").arg(dead));
        // The dead connection survives five ticks, is closed by the sixth, and the seventh opens
        // the next port. The ticks carry no credential, so the attempt on the live port depends on
        // what connectToServer() stored.
        ticks(5);
        QVERIFY(m_connection->netConnection());
        ticks(1);
        QVERIFY(!m_connection->netConnection());
        ticks(1);
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_S/").arg(livePort()));
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        // Success resets the index although the live port is the second entry, so a later
        // reconnect begins with the first port.
        QCOMPARE(m_connection->watchdog().portIndex(), 0u);
        // The stored credential is used again for the new attempt.
        QCOMPARE(m_world.service->sessionsOf(QStringLiteral("10001")).size(), 1);
    }

    // Signing out must do more than close the link: it stops the watchdog and clears the
    // credential, since either one left behind could bring the member back online.
    void removeSignsOut()
    {
        signIn();
        TestRtmpSession *session = m_world.service->sessionsOf(QStringLiteral("10001")).first();
        QSignalSpy closed(session, &TestRtmpSession::closed);
        m_connection->signOut();
        QVERIFY(!m_connection->netConnection());
        QVERIFY(!m_connection->watchdog().isRunning());
        QVERIFY(m_connection->memberId.isEmpty());
        QVERIFY(m_connection->password.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        // Seven ticks are enough to reconnect after a lost link, so twenty leave ample room for an
        // unwanted attempt to show.
        ticks(20);
        QVERIFY(!m_connection->netConnection());

        // Pushes still in flight are ignored while nobody is signed in.
        FakeConversation *view = openView(QStringLiteral("10002"));
        // With the session closed the service can push nothing, so the receiving methods are
        // called directly with records built from the same argument lists.
        ChatLine late = wire::privateLineFromPush(sArgs(7, "10002", "10001", "late"), nullptr);
        m_connection->receiveMessage(1, late);
        m_connection->receivePersonStatus(wire::personStatusFromPush(uArgs("10002", "Bob", 1)));
        QVERIFY(view->lines.lines.isEmpty());
        QVERIFY(PersonLists::recentMessages().isEmpty());
        QCOMPARE(PersonLists::conversations()->length(), 0);
        QCOMPARE(PersonLists::friends()->length(), 0);
        QCOMPARE(announcements(), 0);

        // A new login connects again.
        m_connection->connectToServer(QStringLiteral("10001"), QStringLiteral("U"), QStringLiteral("amy123"), QString(""));
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        // Signing out stopped the watchdog, so the new login has to start it again or a later loss
        // of the link would go unrepaired.
        QVERIFY(m_connection->watchdog().isRunning());
    }

    void reconnectClosesTheHeldConnection()
    {
        signIn();
        TestRtmpSession *first = m_world.service->sessionsOf(QStringLiteral("10001")).first();
        // Attached before the second login, so that the closing of the first session is caught.
        // The service must then list one session for the member again.
        QSignalSpy closed(first, &TestRtmpSession::closed);
        m_connection->connectToServer(QStringLiteral("10001"), QStringLiteral("U"), QStringLiteral("amy123"), QString(""));
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_world.service->sessionsOf(QStringLiteral("10001")).size(), 1, 10000);
    }

    // ---- Messages ---------------------------------------------------------------

    void messageWithConversationInFront()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        // A second open view shows that the message goes only to the conversation with its sender.
        FakeConversation *other = openView(QStringLiteral("10003"));
        // A conversation counts as in front when the page is U_CHAT and the page data is the
        // partner's id; both are needed.
        PersonLists::setCurrentPage(QStringLiteral("U_CHAT"));
        PersonLists::setCurrentPageData(QStringLiteral("10002"));
        push(sArgs(11, "10002", "10001", "hi Amy"));

        QCOMPARE(bob->lines.lines.size(), 1);
        // The row for the view takes the partner's name, sex and photo from the view and Amy's
        // name from her own record, not from the push. The pushed name N10002 appears in the
        // conversation entry below instead.
        QCOMPARE(bob->lines.lines.first(),
                 (QStringList{"11", "0", "21:00:00", bob->partner()->sex(), bob->partner()->name(), "10002", "#123456",
                              "hi Amy", "Amy", "10001", "0", "0", "", bob->partner()->photo, "", "5", "", "", "", "0"}));
        QVERIFY(other->lines.lines.isEmpty());
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QVERIFY(e);
        QCOMPARE(e->unreadCount, 0);
        QCOMPARE(e->lastMessage, QStringLiteral("hi Amy"));
        QCOMPARE(e->lastSenderId, QStringLiteral("10002"));
        QCOMPARE(e->name(), QStringLiteral("N10002"));
        // One from the friend-count update, one for the message.
        QCOMPARE(announcements(), 2);
        QVERIFY(onlyListAnnouncements());
        // The read mark went to the service through the first view's client.
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).size(), 1, 10000);
        // UID is the member who read the conversation and UID1 the partner whose messages were
        // read.
        const auto mark = m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).first();
        QCOMPARE(mark.field(QStringLiteral("UID")), QStringLiteral("10001"));
        QCOMPARE(mark.field(QStringLiteral("UID1")), QStringLiteral("10002"));
    }

    void messageWithListInFront()
    {
        signIn();
        PersonLists::setCurrentPage(QStringLiteral("U_LIST"));
        PersonLists::setCurrentPageData(QString(""));
        // Bob is also a friend: the friend entry gets the same count.
        auto *friendBob = new UserModel();
        // This entry carries nothing but the id, so the count checked on it later must have come
        // from the messages.
        friendBob->memberId = QStringLiteral("10002");
        PersonLists::putPerson(PersonLists::friends(), friendBob);
        push(sArgs(21, "10002", "10001", "one"));
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QVERIFY(e);
        QCOMPARE(e->unreadCount, 1);
        QCOMPARE(e->lastMessage, QStringLiteral("one"));
        // The time is taken from the connection's clock and not from the 21:00:00 in the push.
        QCOMPARE(e->lastMessageTime, 1700000000999.0);
        QCOMPARE(e->photo, QStringLiteral("http://p/10002"));
        // The second message may delete this record. A QPointer then turns null instead of
        // dangling, and the check below accepts either a null pointer or a different record.
        const QPointer<UserModel> first = e;
        push(sArgs(22, "10002", "10001", "two"));
        UserModel *e2 = entry(PersonLists::conversations(), "10002");
        QVERIFY(first.isNull() || first != e2);  // the entry moves to the new record
        // The new record continues the count of the old one, 1 + 1 = 2, and does not start again
        // at 1.
        QCOMPARE(e2->unreadCount, 2);
        QCOMPARE(e2->lastMessage, QStringLiteral("two"));
        QCOMPARE(PersonLists::conversations()->length(), 1);
        QCOMPARE(entry(PersonLists::friends(), "10002")->unreadCount, 2);
        QVERIFY(m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).isEmpty());
    }

    // In front but no conversation view to post through: read, no mark sent.
    void inFrontWithoutAView()
    {
        signIn();
        PersonLists::setCurrentPage(QStringLiteral("U_CHAT"));
        PersonLists::setCurrentPageData(QStringLiteral("10002"));
        // Takes the views away while the page still says the conversation is in front, which
        // separates the two conditions: the page decides the unread count, the view is needed to
        // send the mark.
        m_world.root.host = nullptr;
        push(sArgs(31, "10002", "10001", "hi"));
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, 0);
        // A request that should not come cannot be waited for, so the test gives it some time to
        // appear before checking.
        QTest::qWait(50);
        QVERIFY(m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).isEmpty());
    }

    // Sent by the member from another device: shown as the member's own line
    // in the addressee's view; the addressee's entry counts it as unread.
    void ownMessageFromAnotherDevice()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        PersonLists::setCurrentPage(QStringLiteral("U_LIST"));
        push(sArgs(41, "10001", "10002", "from my phone"));
        QCOMPARE(bob->lines.lines.size(), 1);
        // Amy's name and sex come from her own record, although the push says N10001 and "1",
        // while the photo is the pushed one. Position 11 is "1" for the member's own line and "0"
        // for a partner's.
        QCOMPARE(bob->lines.lines.first(),
                 (QStringList{"41", "0", "21:00:00", "0", "Amy", "10001", "#123456", "from my phone",
                              bob->partner()->name(), "10002", bob->partner()->sex(), "1", "", "http://p/10001", "", "5",
                              "", "", "", "0"}));
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QVERIFY(e);
        QCOMPARE(e->name(), QStringLiteral("N10002"));
        // The entry belongs to Bob, but the last sender is Amy, so the two ids differ for a
        // message from another device.
        QCOMPARE(e->lastSenderId, QStringLiteral("10001"));
        QCOMPARE(e->unreadCount, 1);
    }

    // With the same person on both ends there is no partner to file the message under. It is
    // recorded and announced once, but makes no conversation entry and appears in no other view.
    // sync() depends on this behaviour.
    void messageToOneself()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        push(sArgs(51, "10001", "10001", "note to self"));
        QCOMPARE(PersonLists::recentMessages().size(), 2);  // the message and the marker
        QCOMPARE(PersonLists::recentMessages().first()->id, 51);
        QCOMPARE(PersonLists::conversations()->length(), 0);
        QCOMPARE(announcements(), 1);
        QVERIFY(bob->lines.lines.isEmpty());
    }

    void recordKeepsTheLatestTwenty()
    {
        signIn();
        // These are pushed without a sync in between, since twenty markers would themselves push
        // messages out of the record.
        for (int id = 1; id <= 20; ++id)
            m_world.service->pushS(QStringLiteral("10001"), sArgs(id, "10002", "10001", QString::number(id)));
        push(sArgs(21, "10002", "10001", "21"));
        // 21 messages and the marker: the latest 20 remain.
        QCOMPARE(PersonLists::recentMessages().size(), 20);
        // Ids 1 to 21 and the marker make 22 entries, so ids 1 and 2 have dropped out and 3 is
        // first. The marker is at index 19, which puts message 21 at index 18.
        QCOMPARE(PersonLists::recentMessages().first()->id, 3);
        const ChatLine *say = PersonLists::recentMessages().at(18);
        QCOMPARE(say->id, 21);
        QCOMPARE(say->senderId, QStringLiteral("10002"));
        QCOMPARE(say->addresseeId, QStringLiteral("10001"));
        QCOMPARE(say->text, QStringLiteral("21"));
        QCOMPARE(say->roomId, QStringLiteral("0"));
        QCOMPARE(say->privateMark, QStringLiteral("0"));
        QCOMPARE(say->senderIp, QStringLiteral(""));
        // The limit of twenty applies to the record alone; the unread count goes on to 21.
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, 21);
    }

    void duplicateChangesNoList()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        push(sArgs(61, "10002", "10001", "once", "m1"));
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, 1);
        // One announcement comes from the friend-count update and one from the message. The repeat
        // must leave the number at 2.
        QCOMPARE(announcements(), 2);
        push(sArgs(61, "10002", "10001", "once", "m1"));
        // Shown again (the transcript drops what it holds), nothing else.
        QCOMPARE(bob->lines.lines.size(), 2);
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, 1);
        QCOMPARE(announcements(), 2);
        QCOMPARE(PersonLists::recentMessages().size(), 3);  // the message and two markers
        // Same id, other MID: a new message.
        push(sArgs(61, "10002", "10001", "again", "m2"));
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, 2);
    }

    // Tests the memory of message ids directly, without connecting. rememberMessage() returns true
    // for a new pair and false for one it still holds.
    void duplicateGuardIsBounded()
    {
        makeConnection();
        QVERIFY(m_connection->rememberMessage(0, QStringLiteral("x")));
        QVERIFY(!m_connection->rememberMessage(0, QStringLiteral("x")));
        // Together with 0 this fills the memory exactly to its limit without pushing anything out.
        for (int id = 1; id < PrivateConnection::kRecentIdLimit; ++id)
            QVERIFY(m_connection->rememberMessage(id, QStringLiteral("x")));
        // A refused repeat does not renew its place. With a limit of 3 the memory would hold 0, 1,
        // 2; asking for 0 again changes nothing, adding 3 drops 0, and 0 then counts as new.
        QVERIFY(!m_connection->rememberMessage(0, QStringLiteral("x")));  // still among the last
        QVERIFY(m_connection->rememberMessage(PrivateConnection::kRecentIdLimit, QStringLiteral("x")));
        QVERIFY(m_connection->rememberMessage(0, QStringLiteral("x")));   // forgotten
    }

    // Only type 1 is a message here. Any trace of type 2 would show in the view, the record or the
    // conversation list, so all three are checked.
    void otherTypesAreIgnored()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        push(sArgs(71, "10002", "10001", "typed 2", "", 2));
        QVERIFY(bob->lines.lines.isEmpty());
        QCOMPARE(PersonLists::recentMessages().size(), 1);  // only the marker
        QCOMPARE(PersonLists::conversations()->length(), 0);
    }

    // ---- The link comes back --------------------------------------------------------

    // Lines said while the link was down were pushed to nobody. When it is
    // back, the kept conversation fetches them, shows each once after what it
    // held, and files them as their pushes would have been: counted unread
    // while the conversation is closed, read (one read mark) while it is in
    // front. A second comeback with nothing said changes nothing.
    void missedLinesAfterTheLinkComesBack_data()
    {
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("readMarks");
        QTest::newRow("conversation closed") << false << 3 << 0;
        // One mark for the live line, one for the two fetched.
        QTest::newRow("conversation in front") << true << 0 << 2;
    }
    // Runs one live message, a break with two missed ones, and a second break with none. The
    // view's list of shown texts proves order and absence of repeats, the entry gives the count,
    // and the web server's request log gives the fetches and read marks.
    void missedLinesAfterTheLinkComesBack()
    {
        QFETCH(bool, inFront);
        QFETCH(int, unread);
        QFETCH(int, readMarks);
        signIn();
        PrivateService &service = *m_world.service;
        FakeConversation *bob = openView(QStringLiteral("10002"));
        PersonLists::setCurrentPage(inFront ? QStringLiteral("U_CHAT") : QStringLiteral("U_LIST"));
        PersonLists::setCurrentPageData(inFront ? QStringLiteral("10002") : QString(""));
        service.send(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("live"));
        // The live line has to be shown before the link is cut, since the later fetch continues
        // after what the view already holds.
        QTRY_COMPARE_WITH_TIMEOUT(bob->lines.shown, QStringList{"live"}, 10000);

        // The link is cut from the server's side, so the client has to notice the loss by itself;
        // the lambda returns once it has.
        auto drop = [&] {
            service.sessionsOf(QStringLiteral("10001")).first()->close();
            QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 0.0, 10000);
        };
        auto comeBack = [&] {
            // The sixth tick closes the dead connection, the next one connects.
            ticks(7);
            QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        };
        drop();
        // A failed wait inside the lambda returns from the lambda alone, so the test must check
        // for it here to stop.
        QVERIFY(!QTest::currentTestFailed());
        service.send(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("missed 1"));
        service.send(QStringLiteral("10002"), QStringLiteral("10001"), QStringLiteral("missed 2"));
        QTest::qWait(50); // their pushes go to nobody
        QCOMPARE(bob->lines.shown, QStringList{"live"});
        comeBack();
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE_WITH_TIMEOUT(bob->lines.shown, (QStringList{"live", "missed 1", "missed 2"}), 10000);
        // The lines are shown now, but the lists and announcements are read only after a marker
        // has passed through as well.
        sync();
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QVERIFY(e);
        // With the conversation closed this is the live line plus the two missed ones, 1 + 2 = 3.
        // In front it stays 0.
        QCOMPARE(e->unreadCount, unread);
        QCOMPARE(e->lastMessage, QStringLiteral("missed 2"));
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).size(), readMarks,
                                  10000);

        // Opening the view and the first comeback may already have fetched messages, so the second
        // comeback is measured against this number.
        const int asked = int(m_world.web->requests(QStringLiteral("/API/get_say.phtml")).size());
        drop();
        comeBack();
        QVERIFY(!QTest::currentTestFailed());
        // Waiting for the fetch proves that the client did ask again, so the unchanged view below
        // means an empty answer and not a missing request.
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(QStringLiteral("/API/get_say.phtml")).size(), asked + 1, 10000);
        sync();
        QCOMPARE(bob->lines.shown, (QStringList{"live", "missed 1", "missed 2"}));
        QCOMPARE(entry(PersonLists::conversations(), "10002")->unreadCount, unread);
        // Gives an unwanted extra read mark time to reach the web server before the number is
        // compared.
        QTest::qWait(100);
        QCOMPARE(m_world.web->requests(QStringLiteral("/API/reset_view.phtml")).size(), readMarks);
    }

    // ---- The block list -----------------------------------------------------------

    // While a person is in the block list, a line with them (theirs, or the
    // member's own from another device) brings back no conversation entry,
    // no unread count and no announcement, whatever the service delivers;
    // after an unblock the conversation works as before.
    void blockedPersonsLinesChangeNoList_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<int>("unreadAfterUnblock");
        QTest::newRow("from the blocked person") << "10002" << "10001" << false << 1;
        QTest::newRow("with the conversation in front") << "10002" << "10001" << true << 0;
        QTest::newRow("own line from another device") << "10001" << "10002" << false << 1;
    }
    // Blocks Bob with relation -9, pushes a line, unblocks him with relation 1 and pushes another.
    // The same checks serve both directions, because the list entry concerns the partner whether
    // he sent the line or received it.
    void blockedPersonsLinesChangeNoList()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, inFront);
        QFETCH(int, unreadAfterUnblock);
        signIn();
        PersonLists::setCurrentPage(inFront ? QStringLiteral("U_CHAT") : QStringLiteral("U_LIST"));
        PersonLists::setCurrentPageData(inFront ? QStringLiteral("10002") : QString(""));
        pushU(uArgs("10002", "Bob", -9));
        QVERIFY(entry(PersonLists::blockList(), "10002"));
        // The block itself made announcements. Clearing them lets the check below count just those
        // caused by the message.
        m_announced->clear();

        push(sArgs(81, from, to, "still here"));
        QVERIFY(!entry(PersonLists::conversations(), "10002"));
        QCOMPARE(PersonLists::totalUnreadCount(PersonLists::conversations()), 0);
        // The entry in the block list is looked at too, since a count kept there could come back
        // with the person after an unblock.
        QCOMPARE(entry(PersonLists::blockList(), "10002")->unreadCount, 0);
        QCOMPARE(announcements(), 0);

        pushU(uArgs("10002", "Bob", 1));
        QVERIFY(!entry(PersonLists::blockList(), "10002"));
        push(sArgs(82, from, to, "again"));
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QVERIFY(e);
        QCOMPARE(e->lastMessage, QStringLiteral("again"));
        // The expected value is 1 and not 2 when the conversation is not in front: the line
        // received during the block is not made up for later.
        QCOMPARE(e->unreadCount, unreadAfterUnblock);
        QCOMPARE(entry(PersonLists::friends(), "10002")->unreadCount, unreadAfterUnblock);
    }

    // ---- Person updates ---------------------------------------------------------

    void personUpdate_data()
    {
        QTest::addColumn<QStringList>("before");   // lists holding the person before: U3 U4 U5 U6
        QTest::addColumn<int>("good");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("1: new friend") << QStringList{} << 1 << QStringList{"U4"} << QStringList{"U4"};
        QTest::newRow("0: counts as friend") << QStringList{} << 0 << QStringList{"U4"} << QStringList{"U4"};
        QTest::newRow("1: known friend replaced") << QStringList{"U4"} << 1 << QStringList{"U4"} << QStringList{};
        QTest::newRow("9: invitation") << QStringList{} << 9 << QStringList{"U5"} << QStringList{"U5"};
        QTest::newRow("-9: friend blocked")
            << QStringList{"U3", "U4"} << -9 << QStringList{"U6"} << QStringList{"U3", "U4"};
        QTest::newRow("1: unblocked") << QStringList{"U6"} << 1 << QStringList{"U4"} << QStringList{"U4"};
        QTest::newRow("other value: only leaves the block list")
            << QStringList{"U3", "U6"} << 5 << QStringList{"U3"} << QStringList{};
    }
    void personUpdate()
    {
        QFETCH(QStringList, before);
        QFETCH(int, good);
        QFETCH(QStringList, after);
        QFETCH(QStringList, buttons);
        const QHash<QString, UserList *> lists{{"U3", PersonLists::conversations()},
                                               {"U4", PersonLists::friends()},
                                               {"U5", PersonLists::invitations()},
                                               {"U6", PersonLists::blockList()}};
        // The entries hold only the id, and they are placed before signing in, so the update meets
        // lists that are already filled.
        for (const QString &name : before) {
            auto *u = new UserModel();
            u->memberId = QStringLiteral("10002");
            PersonLists::putPerson(lists.value(name), u);
        }
        signIn();
        pushU(uArgs("10002", "Bob", good));
        for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
            UserModel *u = entry(it.value(), "10002");
            QCOMPARE(u != nullptr, after.contains(it.key()));
            // Fields are compared only where the update put the person newly. A list that held him
            // before is checked for membership alone.
            if (u && !before.contains(it.key()) ) {
                QCOMPARE(u->relation, good);
                QCOMPARE(u->name(), QStringLiteral("Bob"));
                // Taken from the update itself, not from the connection's clock, which would give
                // 1700000000999.
                QCOMPARE(u->lastMessageTime, 1700000000.0);
                // The block list counts nothing unread, whatever the update says.
                QCOMPARE(u->unreadCount, good == -9 ? 0 : 3);
                QCOMPARE(u->online, 1);
            }
        }
        // The calls are compared as a list, so both their order and the absence of extra calls
        // count.
        QCOMPARE(m_world.lists.calls, buttons);
    }

    // An update needs type 1, an id and a name. Each row breaks one of the three and leaves the
    // others valid.
    void personUpdateIgnored_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("type 2") << 2 << "10002" << "Bob";
        QTest::newRow("no id") << 1 << "" << "Bob";
        QTest::newRow("no name") << 1 << "10002" << "";
    }
    void personUpdateIgnored()
    {
        QFETCH(qint32, type);
        QFETCH(QString, id);
        QFETCH(QString, name);
        signIn();
        pushU(uArgs(id, name, 1, QStringLiteral("p.jpg"), type));
        // pushU() has already waited for the marker, so an empty list means the update was handled
        // and dropped, not that it is still on its way.
        QCOMPARE(PersonLists::friends()->length(), 0);
        QVERIFY(m_world.lists.calls.isEmpty());
    }

    // The host red5_api is matched in any letter case and replaced by the web address. The size
    // needs its leading mark, so a plain 35x35.jpg stays as it is. The character after the size
    // need not be a dot but becomes one: -35x35_b gives -135x135.b, and _30xgif gives _135.png.
    void photoAddress_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("placeholder, mixed case") << "HtTp://red5_api/pic/a-35x35.jpg"
                                                 << "http://web.example/pic/a-135x135.jpg";
        QTest::newRow("every small size") << "http://x/-35x35.a/-35x35_b" << "http://x/-135x135.a/-135x135.b";
        QTest::newRow("small gif") << "http://x/i_30.gif?j_30xgif" << "http://x/i_135.png?j_135.png";
        QTest::newRow("unchanged") << "http://x/35x35.jpg" << "http://x/35x35.jpg";
        QTest::newRow("empty") << "" << "";
    }
    void photoAddress()
    {
        QFETCH(QString, photo);
        QFETCH(QString, expected);
        QCOMPARE(PrivateConnection::largePhoto(photo, QStringLiteral("http://web.example")), expected);
    }

    // Checks that the connection applies the same conversion to a pushed update and uses the
    // address of the web server in use as the base.
    void photoAddressOnTheWire()
    {
        signIn();
        pushU(uArgs("10002", "Bob", 1, QStringLiteral("http://RED5_API/u/10002-35x35.jpg")));
        QCOMPARE(entry(PersonLists::friends(), "10002")->photo,
                 m_world.web->baseUrl() + QStringLiteral("/u/10002-135x135.jpg"));
    }

    // ---- Through the service -------------------------------------------------------

    // Bob sends through the web API; Amy's connection receives it.
    void messageSentByPartnerArrives()
    {
        signIn();
        PersonLists::setCurrentPage(QStringLiteral("U_LIST"));
        // Bob is a local record with his own credential, since the signed-in member of the
        // application is Amy. It is declared before his view and so outlives it.
        UserModel bob;
        bob.memberId = QStringLiteral("10002");
        bob.credential = QStringLiteral("bob123");
        bob.setName(QStringLiteral("Bob"));
        FakeConversation bobsView(&bob, QStringLiteral("10001"), QStringLiteral("Amy"));
        bobsView.http->sendMessage(QStringLiteral("晚安 Amy"), QStringLiteral("Amy"), QStringLiteral("10001"),
                           QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(entry(PersonLists::conversations(), "10002") != nullptr, 10000);
        UserModel *e = entry(PersonLists::conversations(), "10002");
        QCOMPARE(e->lastMessage, QStringLiteral("晚安 Amy"));
        // This push was composed by the service from its own accounts, so the name is Bob and not
        // the N10002 of the hand-made pushes.
        QCOMPARE(e->name(), QStringLiteral("Bob"));
        QCOMPARE(e->unreadCount, 1);
        // Bob's own view showed the stored message from the reply.
        QTRY_COMPARE_WITH_TIMEOUT(bobsView.lines.lines.size(), 1, 10000);
        // Position 7 of a row is the text and position 0 the message id, which is 1 for the first
        // message the service stores in this test.
        QCOMPARE(bobsView.lines.lines.first().at(7), QStringLiteral("晚安 Amy"));
        QCOMPARE(bobsView.lines.lines.first().at(0), QStringLiteral("1"));
    }

    // Amy marks Bob a friend: the service answers with Bob's update.
    void friendMarkComesBackAsUpdate()
    {
        signIn();
        FakeConversation *bob = openView(QStringLiteral("10002"));
        // The mark goes out as a web request and returns as a `U` push on the other connection, so
        // the list changes only when that push arrives.
        bob->http->setFriendMark(QStringLiteral("10002"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(entry(PersonLists::friends(), "10002") != nullptr, 10000);
        QCOMPARE(entry(PersonLists::friends(), "10002")->relation, 1);
        bob->http->setFriendMark(QStringLiteral("10002"), -9);
        QTRY_VERIFY_WITH_TIMEOUT(entry(PersonLists::blockList(), "10002") != nullptr, 10000);
        // Checked without waiting, as the one update both adds Bob to the block list and takes him
        // out of the friends.
        QVERIFY(!entry(PersonLists::friends(), "10002"));
    }
};

// The connection, the web requests and the fake views all work with an event loop alone, so no
// display is needed.
QTEST_GUILESS_MAIN(TestPrivate)
#include "tst_private.moc"
