// The demo service as a user meets it: the seeded directory, a room with its
// history and the members present, and the simulated member who comes in,
// says a line, sends an emoticon and leaves, seen through the real room
// web-API client, room connection, room transcript and directory connection.
#include "e2e_client.h"

#include "chat/connection/DirectoryConnection.h"
#include "model/DirectoryRooms.h"
#include "support/DemoSeed.h"
#include "support/RoomService.h"

#include <QtTest>

using namespace zavri;
using namespace zavri::test;
using e2e::RoomClient;

class TestDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<DemoCrowd> m_crowd;
    std::unique_ptr<RoomClient> m_client;

    int present(const QString &room) const { return int(m_service->rooms()->members(room).size()); }

private slots:
    void init()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
        DemoSeed::install(*m_service);
        m_crowd = std::make_unique<DemoCrowd>(m_service->data(), m_service->media().port());
        m_client = std::make_unique<RoomClient>();
        m_client->start(*m_service);
    }
    void cleanup()
    {
        m_client.reset();
        m_crowd.reset();
        m_service.reset();
    }

    // The directory lists the seeded rooms with their titles and counts.
    void directoryListsTheRooms()
    {
        DirectoryConnection directory;
        directory.connectToServer();
        QTRY_COMPARE_WITH_TIMEOUT(DirectoryRooms::rooms()->length(), 4, 10000);
        const QStringList titles{QStringLiteral("午後咖啡"), QStringLiteral("夜貓子"), QStringLiteral("歌唱大廳"),
                                 QStringLiteral("旅行日記")};
        const QStringList ids{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                              QStringLiteral("1004")};
        for (int i = 0; i < ids.size(); ++i) {
            const int at = DirectoryRooms::indexOfRoom(ids.at(i));
            QVERIFY2(at >= 0, qPrintable(ids.at(i)));
            QCOMPARE(DirectoryRooms::rooms()->at(at)->title(), titles.at(i));
        }
        directory.close();
    }

    // A visitor enters a room where two members already are: the history is
    // replayed (a line with an emoticon among it), the member list holds
    // them; the wanderer's visit shows as an entry notice, a line, an
    // emoticon and an exit notice.
    void aVisitorSeesALiveRoom()
    {
        m_crowd->addResident(QStringLiteral("1001"), QStringLiteral("eve"));
        m_crowd->addResident(QStringLiteral("1001"), QStringLiteral("fay"));
        QTRY_COMPARE_WITH_TIMEOUT(present(QStringLiteral("1001")), 2, 10000);

        m_client->enter(QStringLiteral("1001"), QStringLiteral("午後咖啡"));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), 1, 10000);
        for (const char *line : {"大家午安", "今天的拿鐵好香", "有人要一起聽歌嗎?"})
            QCOMPARE(m_client->rowsContaining(QString::fromUtf8(line)), 1);
        QCOMPARE(m_client->moodRows(QStringLiteral("1")), 1);
        // Nothing of the other rooms.
        QCOMPARE(m_client->rowsContaining(QStringLiteral("又是失眠的夜晚")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->users.length(), 3, 10000);
        QVERIFY(m_client->memberNames().contains(QStringLiteral("小雯")));
        QVERIFY(m_client->memberNames().contains(QStringLiteral("阿芳")));
        QCOMPARE(m_client->tabLabel, QStringLiteral("在線名單(3)"));
        QCOMPARE(m_client->notices(), QStringList());

        m_crowd->startWanderer(QStringLiteral("gus"), {QStringLiteral("1001")}, 150);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->notices().contains(QStringLiteral("+阿國")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("大家好,我來了")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->moodRows(QStringLiteral("31")), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->notices().contains(QStringLiteral("-阿國")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->users.length(), 3, 10000);
        QVERIFY(!m_client->memberNames().contains(QStringLiteral("阿國")));
    }

    // The seeded members log in with the passwords the README gives.
    void seededMembersLogIn_data()
    {
        QTest::addColumn<QString>("account");
        for (const char *a : {"amy", "bob", "cat", "dan", "eve", "fay", "gus"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void seededMembersLogIn()
    {
        QFETCH(QString, account);
        RoomClient::signIn(account, account + QStringLiteral("123"));
        m_client->enter(QStringLiteral("1003"), QStringLiteral("歌唱大廳"));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("會員登入[歌唱大廳]生活圈")), 1, 10000);
        QCOMPARE(AppState::user()->memberId, m_service->data().memberByAccount(account)->id);
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
