// The action panels (room member panel, person panel, unblock panel) and
// the block list: marks go out only after the taps they need, exactly once,
// to the person the panel shows; a panel shown but not yet filled acts on
// nobody; widths follow the application width; a mark that never reached
// the service is reported.

#include "lists_world.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"
#include "support/DeadPort.h"
#include "support/TestWebService.h"

#include <QtTest>

using namespace zavri;
using zavri::test::ListsWorld;
using zavri::test::person;
using zavri::test::TestWebService;

namespace {

const QString kUpGood = QStringLiteral("/API/up_good.phtml");

// "<UID2> <STAT1>" of each mark the service received.
QStringList marks(const TestWebService &service)
{
    QStringList out;
    for (const auto &r : service.requests(kUpGood))
        out << r.field(QStringLiteral("UID2")) + QLatin1Char(' ') + r.field(QStringLiteral("STAT1"));
    return out;
}

} // namespace

class TestPanels : public QObject {
    Q_OBJECT
    TestWebService service;

    // Lets every outstanding request reach the service and its reply come
    // back.
    void settle(int expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(service.requests(kUpGood).size(), expected, 10000);
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        service.setReply(kUpGood, R"({"CHK":"OK"})");
    }
    void init()
    {
        AppState::create();
        AppState::config()->webApiBases = QStringList{service.baseUrl()};
        UserModel *me = AppState::user();
        me->memberId = QStringLiteral("10001");
        me->setNickname(QStringLiteral("amy"));
        me->credential = QStringLiteral("amy123");
        me->memberLevel = 0;
        service.clearRequests();
    }
    void cleanup()
    {
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    // The member panel: befriending takes one tap, blocking two; cancel
    // sends nothing. Whatever the member's status, the same marks go out.
    void memberPanelMarks_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("alert");
        QTest::newRow("friend") << QStringList{"befriend"} << QStringList{"10002 1"} << false << false;
        QTest::newRow("block, one tap") << QStringList{"askBlock"} << QStringList{} << true << true;
        QTest::newRow("block, confirmed") << QStringList{"askBlock", "confirmBlock"} << QStringList{"10002 -9"}
                                          << false << false;
        QTest::newRow("block, cancelled") << QStringList{"askBlock", "cancelConfirmation"} << QStringList{} << true
                                          << false;
        QTest::newRow("confirm without the box") << QStringList{"confirmBlock"} << QStringList{"10002 -9"} << false
                                                 << false;
        QTest::newRow("close") << QStringList{"close"} << QStringList{} << false << false;
    }
    void memberPanelMarks()
    {
        QFETCH(QStringList, taps);
        QFETCH(QStringList, sent);
        QFETCH(bool, visible);
        QFETCH(bool, alert);
        ListsWorld world;
        UserModel *friendAlready = person("10002", "Bob", 1, 0, 1);
        PersonLists::friends()->addItem(friendAlready);
        RoomMemberPanel *panel = world.memberPanel.get();
        world.setRoomMemberPanelVisible(true);
        panel->setPerson(friendAlready, Page::Room, QVariant());
        QCOMPARE(panel->nameText(), QStringLiteral("Bob"));
        for (const QString &tap : taps)
            QVERIFY(QMetaObject::invokeMethod(panel, tap.toLatin1().constData()));
        QCOMPARE(panel->isVisible(), visible);
        QCOMPARE(panel->alertVisible(), alert);
        settle(int(sent.size()));
        QCOMPARE(marks(service), sent);
        if (!sent.isEmpty()) {
            const auto request = service.requests(kUpGood).first();
            QCOMPARE(request.names(), (QStringList{"UID1", "TYPE1", "STAT1", "NICKNAME", "PASSWORD", "UID2", "TYPE2"}));
            QCOMPARE(request.field(QStringLiteral("UID1")), QStringLiteral("10001"));
            QCOMPARE(request.field(QStringLiteral("PASSWORD")), QStringLiteral("amy123"));
        }
        // Nothing changes on this side: the lists follow the server.
        QCOMPARE(PersonLists::friends()->length(), 1);
        QCOMPARE(friendAlready->relation, 1);
        QCOMPARE(PersonLists::blockList()->length(), 0);
    }

    // The wrong-person protection: a panel shown again acts on nobody until
    // its new fill, and neither a hide nor a fill leaves the confirmation up.
    void actsOnlyOnTheFilledPerson_data()
    {
        QTest::addColumn<QString>("panelName");
        QTest::newRow("room member panel") << "member";
        QTest::newRow("person panel") << "person";
        QTest::newRow("unblock panel") << "unblock";
    }
    void actsOnlyOnTheFilledPerson()
    {
        QFETCH(QString, panelName);
        ListsWorld world;
        std::unique_ptr<UserModel> firstPerson(person("10002", "Bob"));
        std::unique_ptr<UserModel> secondPerson(person("10003", "Cat"));
        UserModel *first = firstPerson.get();
        UserModel *second = secondPerson.get();
        PersonActionPanel *panel = nullptr;
        std::function<void(UserModel *)> fill;
        QByteArray ask = "askBlock";
        QByteArray confirm = "confirmBlock";
        QString mark = QStringLiteral("-9");
        if (panelName == QLatin1String("member")) {
            panel = world.memberPanel.get();
            fill = [&](UserModel *p) { world.memberPanel->setPerson(p, Page::Room, QVariant()); };
        } else if (panelName == QLatin1String("person")) {
            panel = world.personPanelItem.get();
            fill = [&](UserModel *p) { world.personPanelItem->setPerson(p); };
        } else {
            panel = world.unblockPanelItem.get();
            fill = [&](UserModel *p) { world.unblockPanelItem->setPerson(p); };
            ask = "askUnblock";
            confirm = "confirmUnblock";
            mark = QStringLiteral("1");
        }
        const auto tap = [&](const QByteArray &name) { QMetaObject::invokeMethod(panel, name.constData()); };

        // Never filled: nothing acts.
        panel->setVisible(true);
        tap(ask);
        QVERIFY(!panel->alertVisible());
        tap(confirm);
        QVERIFY(panel->isVisible());

        // Filled with the first person, the confirmation up; then hidden
        // (a tap outside, the block list closing).
        fill(first);
        tap(ask);
        QVERIFY(panel->alertVisible());
        panel->setVisible(false);
        QVERIFY(!panel->alertVisible());

        // Shown again for the second person: until the fill, the first
        // person's name shows and no tap reaches anybody.
        panel->setVisible(true);
        QCOMPARE(panel->nameText(), QStringLiteral("Bob"));
        QVERIFY(!panel->filled());
        tap(ask);
        tap(confirm);
        if (panelName != QLatin1String("unblock"))
            tap("befriend");
        QVERIFY(!panel->alertVisible());
        QVERIFY(panel->isVisible());

        // A fill closes a confirmation that is up.
        fill(first);
        tap(ask);
        fill(second);
        QVERIFY(!panel->alertVisible());
        QCOMPARE(panel->nameText(), QStringLiteral("Cat"));
        tap(ask);
        tap(confirm);
        QVERIFY(!panel->isVisible());
        settle(1);
        QCOMPARE(marks(service), QStringList{QStringLiteral("10003 ") + mark});
    }

    // The member panel's conversation: a member goes through the contact
    // lists (the page at once, the conversation after the interval, back to
    // the room); a visitor or a member with a negative level logs in first.
    void memberPanelConversation_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("afterLogin");
        QTest::newRow("member") << "10001" << 0
                                << QStringList{"page UP_CHAT", "conversation 10002 A_CHAT"} << "";
        QTest::newRow("visitor") << "" << 0 << QStringList{"logon back A_CHAT", "page UP_LOGON"} << "UP_CHAT";
        QTest::newRow("negative level") << "10001" << -1 << QStringList{"logon back A_CHAT", "page UP_LOGON"}
                                        << "UP_CHAT";
    }
    void memberPanelConversation()
    {
        QFETCH(QString, uid);
        QFETCH(int, level);
        QFETCH(QStringList, calls);
        QFETCH(QString, afterLogin);
        AppState::user()->memberId = uid;
        AppState::user()->memberLevel = level;
        ListsWorld world;
        QObject room;
        UserModel member;
        member.memberId = QStringLiteral("10002");
        RoomMemberPanel *panel = world.memberPanel.get();
        world.setRoomMemberPanelVisible(true);
        panel->setPerson(&member, Page::Room, QVariant::fromValue<QObject *>(&room));
        world.calls.clear();

        panel->openConversation();
        world.runLater();
        QVERIFY(!panel->isVisible());
        QCOMPARE(world.calls, calls);
        QCOMPARE(world.lastBackData.value<QObject *>(), &room);
        if (afterLogin.isEmpty()) {
            QCOMPARE(PersonLists::afterLoginPage(), QString());
        } else {
            QCOMPARE(PersonLists::afterLoginPage(), afterLogin);
            auto *after = qobject_cast<UserModel *>(PersonLists::afterLoginData().value<QObject *>());
            QVERIFY(after);
            QCOMPARE(after->memberId, QStringLiteral("10002"));
        }
        QVERIFY(service.requests(kUpGood).isEmpty());
        PersonLists::setAfterLoginData(QVariant());
    }

    // "對談" goes to the room view that opened the panel (its room record).
    void memberPanelAddressesInTheOpeningRoom()
    {
        ListsWorld world;
        QObject room;
        UserModel member;
        member.memberId = QStringLiteral("10002");
        world.setRoomMemberPanelVisible(true);
        world.memberPanel->setPerson(&member, Page::Room, QVariant::fromValue<QObject *>(&room));
        world.calls.clear();
        world.memberPanel->addressInRoom();
        QCOMPARE(world.calls, QStringList{"address 10002"});
        QCOMPARE(world.lastRoom.value<QObject *>(), &room);
        QVERIFY(!world.memberPanel->isVisible());
    }

    // Button widths: a quarter or a half of the application width less 2
    // (the unblock panel's halves have no gap), following changes.
    void widths_data()
    {
        test::panelWidthRows();
    }
    void widths()
    {
        QFETCH(int, width);
        QFETCH(int, quarter);
        QFETCH(int, half);
        QFETCH(int, unblockHalf);
        ListsWorld world;
        AppState::setAppWidth(100);
        QSignalSpy resized(world.memberPanel.get(), &PersonActionPanel::appWidthChanged);
        AppState::setAppWidth(width);
        QCOMPARE(resized.count(), 1);
        for (PersonActionPanel *panel : {static_cast<PersonActionPanel *>(world.memberPanel.get()),
                                         static_cast<PersonActionPanel *>(world.personPanelItem.get())}) {
            QCOMPARE(panel->quarterWidth(), quarter);
            QCOMPARE(panel->halfWidth(), half);
            QCOMPARE(panel->appWidth(), width);
        }
        QCOMPARE(world.unblockPanelItem->halfWidth(), unblockHalf);
    }

    // The person panel shows the unread count in full and the friend
    // status with the buttons' looks.
    void personPanelFill_data()
    {
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("friendState");
        QTest::addColumn<QString>("blockState");
        QTest::addColumn<QString>("unreadText");
        QTest::newRow("invitation") << 9 << 150 << "邀請中等待你同意" << "default" << "default" << "150";
        QTest::newRow("friend") << 1 << 0 << "好友" << "disabled" << "default" << "0";
        QTest::newRow("blocked") << -9 << 3 << "黑名單" << "default" << "disabled" << "3";
        QTest::newRow("none") << 0 << 0 << "" << "default" << "default" << "0";
        QTest::newRow("never filled") << -99 << 0 << "" << "default" << "default" << "0";
    }
    void personPanelFill()
    {
        QFETCH(int, good);
        QFETCH(int, unread);
        QFETCH(QString, status);
        QFETCH(QString, friendState);
        QFETCH(QString, blockState);
        QFETCH(QString, unreadText);
        ListsWorld world;
        UserModel someone;
        someone.memberId = QStringLiteral("10004");
        someone.setName(QStringLiteral("Dee"));
        someone.relation = good;
        someone.unreadCount = unread;
        world.personPanelItem->setPerson(&someone);
        QCOMPARE(world.personPanelItem->statusText(), status);
        QCOMPARE(world.personPanelItem->friendButtonState(), friendState);
        QCOMPARE(world.personPanelItem->blockButtonState(), blockState);
        QCOMPARE(world.personPanelItem->unreadText(), unreadText);
        QVERIFY(!world.personPanelItem->isVisible()); // a fill does not show it

        // A disabled look does not stop a tap: a friend is befriended again.
        world.personPanelItem->setVisible(true);
        world.personPanelItem->befriend();
        settle(1);
        QCOMPARE(marks(service), QStringList{"10004 1"});
    }

    // The person panel hands the person to the contact lists before it
    // hides, with the lists as the way back.
    void personPanelConversation()
    {
        ListsWorld world;
        UserModel someone;
        someone.memberId = QStringLiteral("10005");
        world.setPersonPanelVisible(true);
        world.personPanelItem->setPerson(&someone);
        world.calls.clear();
        world.personPanelItem->openConversation();
        world.runLater();
        QCOMPARE(world.calls, (QStringList{"page UP_CHAT", "conversation 10005 U_LIST"}));
        QVERIFY(!world.personPanelItem->isVisible());
    }

    // The block list: the empty-list text at entry and while shown; a row
    // tap shows the unblock panel at once and fills it with the person of
    // the tapped row 50 ms later, even if the list moved meanwhile.
    void blockListRows()
    {
        ListsWorld world;
        BlockListScreen *screen = world.blocked.get();
        QCOMPARE(screen->titleText(), QStringLiteral("黑名單"));
        screen->setVisible(true);
        screen->enter();
        QVERIFY(screen->emptyNoticeVisible());
        PersonLists::blockList()->addItem(person("10006", "Eve", 100, 2, -9));
        QVERIFY(!screen->emptyNoticeVisible());

        screen->tapRow(0);
        QCOMPARE(world.calls, QStringList{"unblock panel shown"});
        QVERIFY(world.unblockPanelItem->isVisible());
        QCOMPARE(screen->selectedIndex(), 0);
        QVERIFY(!world.unblockPanelItem->filled());
        // A newer entry takes row 0 before the fill.
        PersonLists::blockList()->addItem(person("10007", "Fay", 200, 0, -9));
        QCOMPARE(world.runLater(), QList<int>{50});
        QCOMPARE(screen->selectedIndex(), -1);
        QCOMPARE(world.unblockPanelItem->nameText(), QStringLiteral("Eve"));
        QCOMPARE(world.unblockPanelItem->unreadText(), QStringLiteral("2"));

        // One confirmed unblock: one request with status 1; the person stays
        // listed until the server says otherwise.
        world.unblockPanelItem->askUnblock();
        world.unblockPanelItem->confirmUnblock();
        world.unblockPanelItem->confirmUnblock();
        QVERIFY(!world.unblockPanelItem->isVisible());
        settle(1);
        QCOMPARE(marks(service), QStringList{"10006 1"});
        QCOMPARE(PersonLists::blockList()->length(), 2);

        screen->tapRow(5); // outside the list
        QCOMPARE(world.calls.size(), 1);

        // The close mark: the member menu through the tab bar, the panel
        // closed.
        world.calls.clear();
        screen->exitScreen();
        QCOMPARE(world.calls, (QStringList{"tab bar UP_MENU", "unblock panel hidden"}));
    }

    // A mark that never reached the service says so where the member is:
    // the opening room's transcript, the block list's or the lists' title.
    void notReachedIsReported_data()
    {
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("member panel") << "member" << "room message 封鎖未送出~請檢查網路連線";
        QTest::newRow("unblock panel") << "unblock" << "block list 解除封鎖未送出~請檢查網路連線";
        QTest::newRow("person panel") << "person" << "lists 加入好友未送出~請檢查網路連線";
    }
    void notReachedIsReported()
    {
        QFETCH(QString, panelName);
        QFETCH(QString, expected);
        const quint16 dead = test::deadPort();
        QVERIFY(dead);
        AppState::config()->webApiBases = QStringList{QStringLiteral("http://127.0.0.1:%1").arg(dead)};
        ListsWorld world;
        QObject room;
        UserModel someone;
        someone.memberId = QStringLiteral("10008");
        world.lists->show(PersonListScreen::Conversations);
        world.blocked->enter();
        world.calls.clear();
        if (panelName == QLatin1String("member")) {
            world.memberPanel->setPerson(&someone, Page::Room, QVariant::fromValue<QObject *>(&room));
            world.memberPanel->askBlock();
            world.memberPanel->confirmBlock();
        } else if (panelName == QLatin1String("unblock")) {
            world.unblockPanelItem->setPerson(&someone);
            world.unblockPanelItem->confirmUnblock();
        } else {
            world.personPanelItem->setPerson(&someone);
            world.personPanelItem->befriend();
        }
        const auto shown = [&] {
            QStringList out = world.calls;
            if (world.blocked->titleText() != QStringLiteral("黑名單"))
                out << QStringLiteral("block list ") + world.blocked->titleText();
            if (world.lists->titleText() != QStringLiteral("閒聊名單"))
                out << QStringLiteral("lists ") + world.lists->titleText();
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown().join(QLatin1Char('|')), expected, 10000);
        if (panelName == QLatin1String("member"))
            QCOMPARE(world.lastRoom.value<QObject *>(), &room);
        // A new entry into the block list drops its notice.
        world.blocked->enter();
        QCOMPARE(world.blocked->titleText(), QStringLiteral("黑名單"));
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
