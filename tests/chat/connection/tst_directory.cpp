// The room-directory connection against the test directory server over the
// real RTMP layer: connect, logon, port rotation and the room announcements.
#include "chat/connection/DirectoryConnection.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/DeadPort.h"
#include "support/DirectoryService.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace zavri;
using namespace zavri::test;

namespace {

// Builds a room announcement by position: 0 type, 1 status, 2 id, 4 host name, 5 host sex, 6 host
// photo, 7 title, 9 room photo, 10 online, 11 members, 12 cameras, 13 microphones, as roomFields
// reads them back. The count cuts from the end, so 10 keeps everything up to the photo and drops
// the four numbers.
amf::Values roomArgs(qint32 type, const QString &aid, const QString &title, const QString &photo = QString(),
                     int count = 14)
{
    // Online is 7 and members 12, so a mix-up of these two positions shows in roomFields.
    amf::Values a{amf::Value(type), amf::Value(3), amf::Value(aid), amf::Value("x"), amf::Value("Host"),
                  amf::Value("1"), amf::Value("http://u.jpg"), amf::Value(title), amf::Value("y"),
                  amf::Value(photo), amf::Value(7), amf::Value(12), amf::Value(1), amf::Value(1)};
    return a.mid(0, count);
}

// Looks the room up anew on each call and gives nullptr when the directory has no such id, so
// tests use it both as a presence check and to read fields.
RoomModel *roomByMid(const QString &mid)
{
    const int i = DirectoryRooms::indexOfRoom(mid);
    return i < 0 ? nullptr : DirectoryRooms::rooms()->at(i);
}

} // namespace

// Each test runs a real client and server in one process over 127.0.0.1. What crosses the socket
// arrives later through the event loop and is waited for with the QTRY macros, while what a call
// or a watchdog tick changes at once is checked directly. init() starts the server and each test
// creates the connection itself, because the ports must be set before it connects.
class TestDirectory : public QObject {
    Q_OBJECT
private:
    // One directory serves all the tests of the class, so a file written by one test is still
    // there for the next.
    QTemporaryDir m_dir;
    // Kept after the service has been built from it, so that a test can take a room from here,
    // change it and announce it again.
    ServiceData m_data;
    // Declared before the connection, so the reverse order of destruction takes the client down
    // before its server.
    std::unique_ptr<DirectoryService> m_service;
    std::unique_ptr<DirectoryConnection> m_connection;

    // Changes the port list in a copy of the current settings and leaves the other settings alone.
    // cleanup() does not restore the ports, so every test that connects has to set its own list
    // first.
    void setPorts(const QStringList &ports)
    {
        Settings s = Settings::current();
        s.rtmpPorts = ports;
        Settings::setCurrent(s);
    }
    QString livePort() const { return QString::number(m_service->server()->port()); }
    void makeConnection()
    {
        m_connection = std::make_unique<DirectoryConnection>();
        // An hour between timer ticks is far longer than a test runs, so the tick counts in the
        // tests are exact.
        m_connection->watchdog().setIntervalMs(3600 * 1000);  // ticks by hand
    }
    // Calls the tick directly without running the event loop, so nothing arrives from the network
    // between two ticks and the state after n ticks can be checked at once.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_connection->watchdogTick();
    }
    // Waits for both ends in turn: first the client sees the link up, then the server has handled
    // the logon. The room list may still be on its way afterwards, so a test that counts rooms
    // also waits for room 1001.
    void connectAndLogOn()
    {
        setPorts({livePort()});
        makeConnection();
        m_connection->connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->loggedOn().size(), 1, 10000);
    }
    // Pushes the announcement, then a marker room; once the marker is in the
    // directory every earlier announcement has been handled.
    void announce(const amf::Values &args)
    {
        // Static, so each announcement in the run gets a new marker id, starting at 50001 and
        // clear of the ids the tests use. Every call therefore adds one extra room to the
        // directory, which length checks must count in.
        static int marker = 50000;
        const QString mid = QString::number(++marker);
        m_service->pushRaw(args);
        // The marker must itself pass the room filter: type 1, a title and an id of at least 1000.
        // It also has to be pushed second, since the wait relies on the connection delivering in
        // order.
        m_service->pushRaw(roomArgs(1, mid, QStringLiteral("marker")));
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(mid) != nullptr, 10000);
    }

private slots:
    // Rebuilds the application state before touching its config, and starts the server last, so a
    // test finds a running port but no connection yet.
    void init()
    {
        StoreOptions store;
        store.documentsDir = m_dir.path();
        store.dataDir = m_dir.path();
        store.useKeychain = false;
        AppState::create(store);
        AppConfig *app = AppState::config();
        // Indexing a list past its end is not allowed in Qt, so the entries must exist before the
        // first one is assigned.
        while (app->mediaHosts.size() < 10)
            app->mediaHosts.append(QString());
        app->mediaHosts[0] = QStringLiteral("127.0.0.1");
        // The version and the product word come back as the first two connect arguments in
        // connectsAndLogsOn.
        app->versionNumber = 80000014;
        app->productWord = QStringLiteral("ZAVRI");
        m_data = ServiceData();
        ServiceRoom room;
        room.id = QStringLiteral("1001");
        room.title = QStringLiteral("午後咖啡");
        // The small size in the name is deliberate: the client is expected to ask for the 135x135
        // picture instead.
        room.photo = QStringLiteral("http://pic/1001-35x35.jpg");
        m_data.rooms << room;
        m_service = std::make_unique<DirectoryService>(m_data);
        QVERIFY(m_service->start());
    }
    // The current settings outlive a test, so a privileged address left in them would let rooms
    // below 1000 into the directory of the next one. The connection is destroyed before the server
    // it talks to and before the application state.
    void cleanup()
    {
        Settings settings = Settings::current();
        settings.privilegedAddresses.clear();
        Settings::setCurrent(settings);
        m_connection.reset();
        m_service.reset();
        AppState::destroy();
    }

    void connectsAndLogsOn_data()
    {
        QTest::addColumn<QString>("memberId");
        QTest::newRow("visitor") << QString();
        QTest::newRow("member") << QStringLiteral("10001");
    }
    void connectsAndLogsOn()
    {
        QFETCH(QString, memberId);
        // The member id has to be in place before the connection logs on, because the logon sends
        // it.
        AppState::user()->memberId = memberId;
        connectAndLogOn();
        // The host comes from the first media host and the port from the settings.
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_A/").arg(livePort()));
        TestRtmpSession *session = m_service->loggedOn().first();
        const amf::Values args = session->connectArgs();
        QCOMPARE(args.size(), 3);
        // The version is a number in the config but travels as text.
        QCOMPARE(args.at(0), amf::Value("80000014"));
        QCOMPARE(args.at(1), amf::Value("ZAVRI"));
        QCOMPARE(args.at(2), amf::Value(""));
        QCOMPARE(m_service->logons().size(), 1);
        // The id goes out twice, followed by "0". A visitor's id is a null string here, and an
        // empty string is what the service is expected to receive.
        QCOMPARE(m_service->logons().first(),
                 (amf::Values{amf::Value(memberId.isNull() ? QString("") : memberId),
                              amf::Value(memberId.isNull() ? QString("") : memberId), amf::Value("0")}));
        // The service's rooms arrive right after the logon.
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(QStringLiteral("1001")) != nullptr, 10000);
        QCOMPARE(roomByMid(QStringLiteral("1001"))->title(), QStringLiteral("午後咖啡"));
        QCOMPARE(roomByMid(QStringLiteral("1001"))->photo, QStringLiteral("http://pic/1001-135x135.jpg"));
    }

    // The sixth tick without a connection closes the attempt, the seventh
    // tries the next port; a success sends the next attempt back to the first.
    void portRotation()
    {
        // Putting the dead port first forces the rotation: the live port can be reached only by
        // moving on to the second entry.
        const QString dead = QString::number(deadPort());
        setPorts({dead, livePort()});
        makeConnection();
        m_connection->connectToServer();
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_A/").arg(dead));
        QVERIFY(m_connection->watchdog().isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 0.0, 10000);  // refused
        // A refused connection is kept until its sixth tick, so after five the object still exists
        // although the link status is already 0.
        ticks(5);
        QVERIFY(m_connection->netConnection());
        ticks(1);
        QVERIFY(!m_connection->netConnection());
        ticks(1);
        QVERIFY(m_connection->netConnection());
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_A/").arg(livePort()));
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 1.0, 10000);
        // The link now runs over the second port, yet the index is already back at 0. This is what
        // makes the attempt after the drop begin with the dead port.
        QCOMPARE(m_connection->watchdog().portIndex(), 0u);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->logons().size(), 1, 10000);

        // The server drops the connection: six ticks later it is closed and
        // the next attempt starts on the first port again.
        m_service->dropAll();
        QTRY_COMPARE_WITH_TIMEOUT(m_connection->linkStatus, 0.0, 10000);
        // Seven ticks have already passed in this test. Needing six more after the drop shows that
        // the count starts again once a connection has succeeded.
        ticks(6);
        QVERIFY(!m_connection->netConnection());
        ticks(1);
        QCOMPARE(m_connection->netConnection()->uri(), QStringLiteral("rtmp://127.0.0.1:%1/FCS_A/").arg(dead));
    }

    // A repeated connectToServer() never leaves two live sessions.
    void reconnectClosesTheHeldConnection()
    {
        connectAndLogOn();
        TestRtmpSession *first = m_service->loggedOn().first();
        // The spy must be attached before the second connect, or the closing of the first session
        // could be missed.
        QSignalSpy closed(first, &TestRtmpSession::closed);
        m_connection->connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->loggedOn().size(), 1, 10000);
        // The old session is compared by address only and not used, as it may be gone by now.
        QVERIFY(m_service->loggedOn().first() != first);
    }

    // logOn without a connection marks it and connects.
    void logonWhileDownConnects()
    {
        setPorts({livePort()});
        makeConnection();
        m_connection->logOn(QString(), QString(), QStringLiteral("0"));
        // Checked without waiting, because -1 lasts just until the event loop brings the result of
        // the connection attempt.
        QCOMPARE(m_connection->linkStatus, -1.0);
        QVERIFY(m_connection->netConnection());
        // The test calls logOn() once and never connects by itself, so this logon was sent by the
        // connection when the link came up.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->logons().size(), 1, 10000);
    }

    // A room needs type 1 and a title. Its id decides the rest: 999 and an empty id are shown only
    // to a client at a listed address, while 1000 and the non-numeric abc are shown to everyone.
    void roomFilter_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("privilegedClient");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("type 2") << 2 << "2000" << "t" << false << false;
        QTest::newRow("empty title") << 1 << "2001" << "" << false << false;
        QTest::newRow("999") << 1 << "999" << "t" << false << false;
        QTest::newRow("1000") << 1 << "1000" << "t" << false << true;
        QTest::newRow("abc") << 1 << "abc" << "t" << false << true;
        QTest::newRow("empty id") << 1 << "" << "t" << false << false;
        QTest::newRow("999, listed address") << 1 << "999" << "t" << true << true;
        QTest::newRow("1000, listed address") << 1 << "1000" << "t" << true << true;
        QTest::newRow("abc, listed address") << 1 << "abc" << "t" << true << true;
        QTest::newRow("empty id, listed address") << 1 << "" << "t" << true << true;
    }
    void roomFilter()
    {
        QFETCH(qint32, type);
        QFETCH(QString, aid);
        QFETCH(QString, title);
        QFETCH(bool, privilegedClient);
        QFETCH(bool, accepted);
        AppState::user()->ipAddress = QStringLiteral("10.1.2.3");
        connectAndLogOn();
        // The list is set after the logon, so the filter has to consult it for each announcement.
        // The client's address is second in the list, which shows that more than the first entry
        // is compared.
        if (privilegedClient)
            m_connection->setPrivilegedAddresses({QStringLiteral("10.9.9.9"), QStringLiteral("10.1.2.3")});
        // Room 1001 must be in before the count is taken, otherwise its late arrival would be
        // mistaken for an accepted room.
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(QStringLiteral("1001")) != nullptr, 10000);
        const int before = DirectoryRooms::rooms()->length();
        announce(roomArgs(type, aid, title));
        // The extra one is the marker. From 1 room before, a refused announcement gives 2 and an
        // accepted one gives 3.
        QCOMPARE(DirectoryRooms::rooms()->length(), before + 1 + (accepted ? 1 : 0));
        QCOMPARE(roomByMid(aid) != nullptr, accepted);
    }

    // The privileged addresses are a setting, from zavri.ini or the
    // environment, and none by default: a client at a listed address sees
    // the rooms below 1000, any other client does not.
    void privilegedAddressSetting_data()
    {
        QTest::addColumn<QString>("source"); // "ini", "env", or "" for nothing set
        QTest::addColumn<QString>("clientAddress");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ini, listed client") << "ini" << "10.1.2.3" << true;
        QTest::newRow("ini, other client") << "ini" << "10.1.2.4" << false;
        QTest::newRow("ini, address not yet known") << "ini" << "" << false;
        QTest::newRow("environment, listed client") << "env" << "10.1.2.3" << true;
        QTest::newRow("environment, other client") << "env" << "10.1.2.4" << false;
        QTest::newRow("nothing set") << "" << "10.1.2.3" << false;
    }
    // Checks the way from the source to the filter in two stages: first what Settings::load()
    // makes of the file or the variable, then whether a connection using that list accepts room
    // 999.
    void privilegedAddressSetting()
    {
        QFETCH(QString, source);
        QFETCH(QString, clientAddress);
        QFETCH(bool, accepted);
        const QString ini = m_dir.filePath(QStringLiteral("zavri.ini"));
        QFile file(ini);
        // Truncating leaves an empty file for the rows that do not use the ini. ZAVRI_CONFIG still
        // points to it, so no list from an earlier row is read.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (source == QLatin1String("ini"))
            file.write("[directory]\nprivilegedAddresses=10.9.9.9, 10.1.2.3\n");
        file.close();
        // The check macros return from the function on failure. The guard removes both variables
        // on that path too, so they cannot reach later rows.
        const auto restoreEnvironment = qScopeGuard([] {
            qunsetenv("ZAVRI_CONFIG");
            qunsetenv("ZAVRI_PRIVILEGED_ADDRESSES");
        });
        qputenv("ZAVRI_CONFIG", QFile::encodeName(ini));
        // The spaces and the empty entry between the commas must disappear, leaving the same two
        // addresses as the ini row.
        if (source == QLatin1String("env"))
            qputenv("ZAVRI_PRIVILEGED_ADDRESSES", " 10.9.9.9,,10.1.2.3 ");
        const Settings loaded = Settings::load();
        QCOMPARE(loaded.privilegedAddresses,
                 source.isEmpty() ? QStringList() : (QStringList{"10.9.9.9", "10.1.2.3"}));
        Settings settings = Settings::current();
        // Only this field is taken over, so loading does not disturb the other current settings.
        settings.privilegedAddresses = loaded.privilegedAddresses;
        Settings::setCurrent(settings);

        AppState::user()->ipAddress = clientAddress;
        connectAndLogOn();
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(QStringLiteral("1001")) != nullptr, 10000);
        announce(roomArgs(1, QStringLiteral("999"), QStringLiteral("t")));
        QCOMPARE(roomByMid(QStringLiteral("999")) != nullptr, accepted);
    }

    void roomFields()
    {
        connectAndLogOn();
        // The small size stands in the address twice with different endings, so replacing just the
        // first one, or forcing one file type, would show.
        announce(roomArgs(1, QStringLiteral("3000"), QStringLiteral("Title"),
                          QStringLiteral("http://a/-35x35.png?b=-35x35.jpg")));
        RoomModel *room = roomByMid(QStringLiteral("3000"));
        QVERIFY(room);
        // The one id in the announcement fills both the host id and the room id.
        QCOMPARE(room->hostId, QStringLiteral("3000"));
        QCOMPARE(room->roomId, QStringLiteral("3000"));
        QCOMPARE(room->status, 3);
        QCOMPARE(room->hostName, QStringLiteral("Host"));
        QCOMPARE(room->hostSex, QStringLiteral("1"));
        QCOMPARE(room->hostPhoto, QStringLiteral("http://u.jpg"));
        QCOMPARE(room->title(), QStringLiteral("Title"));
        QCOMPARE(room->photo, QStringLiteral("http://a/-135x135.png?b=-135x135.jpg"));
        QCOMPARE(room->online, 7);
        QCOMPARE(room->memberCount, 12);
        QCOMPARE(room->cameraCount, 1);
        QCOMPARE(room->microphoneCount, 1);

        // Ten arguments: the four counts default to 0.
        announce(roomArgs(1, QStringLiteral("3001"), QStringLiteral("Short"), QString(), 10));
        room = roomByMid(QStringLiteral("3001"));
        QVERIFY(room);
        QCOMPARE(room->online, 0);
        QCOMPARE(room->memberCount, 0);
        QCOMPARE(room->cameraCount, 0);
        QCOMPARE(room->microphoneCount, 0);
    }

    void sameRoomIsReplaced()
    {
        connectAndLogOn();
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(QStringLiteral("1001")) != nullptr, 10000);
        announce(roomArgs(1, QStringLiteral("4000"), QStringLiteral("first")));
        announce(roomArgs(1, QStringLiteral("4001"), QStringLiteral("other")));
        const int length = DirectoryRooms::rooms()->length();
        // Room 4001 and its marker were added after 4000, so 4000 is not last. An update done by
        // removing and appending would change this position.
        const int position = DirectoryRooms::indexOfRoom(QStringLiteral("4000"));
        announce(roomArgs(1, QStringLiteral("4000"), QStringLiteral("second")));
        QCOMPARE(DirectoryRooms::rooms()->length(), length + 1);  // only the marker is new
        QCOMPARE(DirectoryRooms::indexOfRoom(QStringLiteral("4000")), position);
        QCOMPARE(roomByMid(QStringLiteral("4000"))->title(), QStringLiteral("second"));
    }

    // A room the service adds or changes reaches a logged-on client at once.
    void serviceAnnouncesRoomChanges()
    {
        connectAndLogOn();
        QTRY_VERIFY_WITH_TIMEOUT(roomByMid(QStringLiteral("1001")) != nullptr, 10000);
        ServiceRoom room = m_data.rooms.first();
        room.title = QStringLiteral("改名了");
        room.people = 42;
        m_service->addOrUpdateRoom(room);
        // The room is looked up again at each poll, so the check works even if the update puts a
        // new record in place of the old one.
        QTRY_COMPARE_WITH_TIMEOUT(roomByMid(QStringLiteral("1001"))->title(), QStringLiteral("改名了"), 10000);
        // No wait is needed here, since the title and the count come in the same announcement.
        QCOMPARE(roomByMid(QStringLiteral("1001"))->memberCount, 42);
    }

    // Closing takes effect on the client at once: the connection is dropped and the watchdog
    // stops, so no tick will reconnect. The server learns of it through the socket, so that part
    // is waited for.
    void removeClosesAndStops()
    {
        connectAndLogOn();
        TestRtmpSession *session = m_service->loggedOn().first();
        QSignalSpy closed(session, &TestRtmpSession::closed);
        m_connection->close();
        QVERIFY(!m_connection->netConnection());
        QVERIFY(!m_connection->watchdog().isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    }
};

// The guiless main gives the tests an event loop for the sockets without needing a display.
QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
