// The directory and private-message connections against the whole local test
// service, where every media application shares one server and one port.
#include "support/PrivateWorld.h"

#include "chat/connection/DirectoryConnection.h"
#include "chat/connection/PrivateConnection.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "platform/core/Settings.h"
#include "support/DevService.h"

#include <QtTest>

using namespace zavri;
using namespace zavri::test;

// Runs the directory and private connections against a DevService that is started anew for each
// test. init publishes the service's addresses through Settings and AppConfig, so a connection
// must be made after it. The tests then wait for results to show up in the shared DirectoryRooms
// and PersonLists, because replies arrive through the event loop.
class TestPrivateDevService : public QObject {
    Q_OBJECT
private:
    PrivateWorld m_world;
    std::unique_ptr<DevService> m_service;

private slots:
    void init()
    {
        m_world.setUp();
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
        const auto env = m_service->environment();
        // Changes a copy and puts it back, so settings not named here keep the values they had
        // after setUp.
        Settings s = Settings::current();
        s.webBase = env.value(QStringLiteral("ZAVRI_WEB_BASE"));
        s.directoryHost = env.value(QStringLiteral("ZAVRI_DIRECTORY_HOST"));
        s.privateHost = env.value(QStringLiteral("ZAVRI_PRIVATE_HOST"));
        // The ports come as one comma-separated string; a value without a comma gives a list of
        // one.
        s.rtmpPorts = env.value(QStringLiteral("ZAVRI_RTMP_PORTS")).split(QLatin1Char(','));
        Settings::setCurrent(s);
        AppConfig *app = AppState::config();
        app->mediaHosts[0] = s.directoryHost;
        app->webApiBases[0] = s.webBase;
        app->productWord = QStringLiteral("ZAVRI");
    }
    void cleanup()
    {
        m_service.reset();
        m_world.tearDown();
    }

    void directoryListsTheServiceRooms()
    {
        DirectoryConnection directory;
        directory.connectToServer();
        // An equal count together with finding each id below shows that no service room was lost
        // on the way.
        QTRY_COMPARE_WITH_TIMEOUT(DirectoryRooms::rooms()->length(), m_service->data().rooms.size(), 10000);
        for (const ServiceRoom &room : m_service->data().rooms)
            QVERIFY(DirectoryRooms::indexOfRoom(room.id) >= 0);
    }

    void privateMessagesFlowBetweenMembers()
    {
        const ServiceMember amy = *m_service->data().memberByAccount(QStringLiteral("amy"));
        const ServiceMember bob = *m_service->data().memberByAccount(QStringLiteral("bob"));
        UserModel *me = AppState::user();
        me->memberId = amy.id;
        me->memberIdType = amy.idType;
        PrivateConnection connection(&m_world.root);
        connection.connectToServer(amy.id, amy.idType, QStringLiteral("wrong"), QString(""));
        // The spy records only signals emitted from here on, so the test relies on the refusal
        // arriving later, from the event loop.
        QSignalSpy status(connection.netConnection(), &rtmp::NetConnection::netStatus);
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 10000);
        QCOMPARE(status.first().at(0).value<rtmp::NetStatusEvent>().code,
                 QStringLiteral("NetConnection.Connect.Rejected"));
        QVERIFY(m_service->privateMessages()->sessionsOf(amy.id).isEmpty());
        // The same connection object is used again, which checks that a refused login does not
        // block a later good one.
        connection.connectToServer(amy.id, amy.idType, amy.password, QString(""));
        QTRY_COMPARE_WITH_TIMEOUT(connection.linkStatus, 1.0, 10000);

        UserModel sender;
        sender.memberId = bob.id;
        sender.credential = bob.password;
        // Bob has no PrivateConnection: he sends over the web API, and Amy's connection has to
        // receive the message.
        FakeConversation bobsView(&sender, amy.id);
        bobsView.http->sendMessage(QStringLiteral("嗨"), amy.name, amy.id, amy.sex);
        // Both sides share one conversation list in this process, so the test looks for Bob's id
        // instead of counting entries.
        QTRY_VERIFY_WITH_TIMEOUT(PersonLists::indexOfPerson(PersonLists::conversations(), bob.id) >= 0, 10000);
        UserModel *entry = PersonLists::conversations()->at(PersonLists::indexOfPerson(PersonLists::conversations(), bob.id));
        QCOMPARE(entry->lastMessage, QStringLiteral("嗨"));
        QCOMPARE(entry->unreadCount, 1);
    }
};

QTEST_GUILESS_MAIN(TestPrivateDevService)
#include "tst_private_devservice.moc"
