// The person list screen: the one order of the person lists, the tab
// labels, the tabs with their titles and empty-list texts, the row taps and
// the deferred conversation opening other screens use.

#include "lists_world.h"

#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/PersonLists.h"

#include <QtTest>

using namespace zavri;
using zavri::test::ListsWorld;
using zavri::test::person;

namespace {

QString ids(UserList *list)
{
    QStringList out;
    for (int i = 0; i < list->length(); ++i)
        out << list->at(i)->memberId;
    return out.join(QLatin1Char(' '));
}

// The four person lists by the name tests use.
UserList *listNamed(const QString &name)
{
    if (name == QLatin1String("conversations"))
        return PersonLists::conversations();
    if (name == QLatin1String("friends"))
        return PersonLists::friends();
    if (name == QLatin1String("invitations"))
        return PersonLists::invitations();
    return PersonLists::blockList();
}

} // namespace

class TestPersonLists : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::create(); }
    void cleanup()
    {
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    // Latest message first, then more unread, then the later name; a person
    // without a last-message time (-99) after every one with one. Entries
    // put in before the screens existed are sorted when they come; later
    // ones land in their places.
    void order_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        for (const char *list : {"conversations", "friends", "invitations", "block list"})
            QTest::newRow(list) << list << "e c b a g d f";
    }
    void order()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        UserList *people = listNamed(list);
        people->addItem(person("a", "Amy", 1000, 0));
        people->addItem(person("d", "Dan", -99, 5));
        people->addItem(person("b", "Bob", 1000, 3));
        ListsWorld world; // both screens sort their lists once, when made
        people->addItem(person("c", "Cat", 1000, 3)); // same time and unread as Bob: the later name first
        people->addItem(person("e", "Eve", 2000, 0));
        people->addItem(person("f", "Fay", -99, 0));
        people->addItem(person("g", "Gus", 500, 99));
        QCOMPARE(ids(people), expected);
    }

    void tabLabels_data()
    {
        QTest::addColumn<QList<int>>("unread");
        QTest::addColumn<QString>("conversations");
        QTest::addColumn<QString>("friends");
        QTest::newRow("none") << QList<int>{} << "閒聊" << "好友";
        QTest::newRow("zero") << QList<int>{0, 0} << "閒聊" << "好友";
        QTest::newRow("7") << QList<int>{3, 4} << "閒聊(7)" << "好友(7)";
        QTest::newRow("negative adds nothing") << QList<int>{7, -5} << "閒聊(7)" << "好友(7)";
        QTest::newRow("99") << QList<int>{99} << "閒聊(99)" << "好友(99)";
        QTest::newRow("100") << QList<int>{60, 40} << "閒聊(99+)" << "好友(99+)";
        QTest::newRow("1000") << QList<int>{1000} << "閒聊(99+)" << "好友(99+)";
    }
    void tabLabels()
    {
        QFETCH(QList<int>, unread);
        QFETCH(QString, conversations);
        QFETCH(QString, friends);
        ListsWorld world;
        int n = 0;
        for (int nu : unread) {
            PersonLists::conversations()->addItem(person(QString::number(++n), "c", 1, nu));
            PersonLists::friends()->addItem(person(QString::number(++n), "f", 1, nu));
        }
        world.lists->refreshConversationsTab();
        world.lists->refreshFriendsTab();
        QCOMPARE(world.lists->conversationsTabText(), conversations);
        QCOMPARE(world.lists->friendsTabText(), friends);
    }

    // The invitation tab counts invitations, in full.
    void invitationLabel_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << "邀請(0)";
        QTest::newRow("seven") << 7 << "邀請(7)";
        QTest::newRow("120") << 120 << "邀請(120)";
    }
    void invitationLabel()
    {
        QFETCH(int, count);
        QFETCH(QString, label);
        ListsWorld world;
        for (int i = 0; i < count; ++i)
            PersonLists::invitations()->addItem(person(QString::number(i), "i", 1, 50));
        world.lists->refreshInvitationsTab();
        QCOMPARE(world.lists->invitationsTabText(), label);
    }

    // The lists' change announcement recomputes the conversation and friend
    // labels, not the invitation label.
    void announcementRefreshesTwoLabels()
    {
        ListsWorld world;
        PersonLists::conversations()->addItem(person("1", "c", 1, 4));
        PersonLists::friends()->addItem(person("2", "f", 1, 2));
        PersonLists::invitations()->addItem(person("3", "i", 1, 0));
        AppState::setValue(AppState::ConversationsChanged, QVariant());
        QCOMPARE(world.lists->conversationsTabText(), QStringLiteral("閒聊(4)"));
        QCOMPARE(world.lists->friendsTabText(), QStringLiteral("好友(2)"));
        QCOMPARE(world.lists->invitationsTabText(), QStringLiteral("邀請"));
        AppState::setValue(QStringLiteral("OTHER"), QVariant());
        QCOMPARE(world.lists->conversationsTabText(), QStringLiteral("閒聊(4)"));
    }

    void tabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::newRow("conversations") << int(PersonListScreen::Conversations) << "閒聊名單" << "沒有閒聊資料";
        QTest::newRow("friends") << int(PersonListScreen::Friends) << "好友名單" << "沒有好友資料";
        QTest::newRow("invitations") << int(PersonListScreen::Invitations) << "邀請名單" << "沒有邀請中資料";
    }
    void tabs()
    {
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        const auto shown = PersonListScreen::Tab(tab);
        ListsWorld world;
        PersonListScreen *lists = world.lists.get();
        world.personPanelItem->setVisible(true);

        lists->show(shown);
        QCOMPARE(world.calls, QStringList{"person panel hidden"});
        QCOMPARE(lists->titleText(), title);
        QCOMPARE(lists->countText(), QStringLiteral("(0)"));
        QCOMPARE(lists->emptyText(), empty);
        QVERIFY(lists->emptyNoticeVisible());
        QCOMPARE(lists->currentList(), static_cast<ObjectListModel *>(PersonListScreen::listOf(shown)));
        const QColor colors[] = {lists->conversationsTabColor(), lists->friendsTabColor(),
                                 lists->invitationsTabColor()};
        for (int t = 0; t < 3; ++t)
            QCOMPARE(colors[t], t == tab ? QColor(0x70, 0x7C, 0x8D) : QColor(0x39, 0x43, 0x53));

        // The count and the empty-list text follow the shown list while the
        // screen is open; other lists do not touch them.
        QSignalSpy changed(lists, &PersonListScreen::shown);
        UserList *list = PersonListScreen::listOf(shown);
        list->addItem(person("1", "a", 5, 6));
        list->addItem(person("2", "b", 4, 6));
        QCOMPARE(lists->countText(), QStringLiteral("(2)"));
        QVERIFY(!lists->emptyNoticeVisible());
        PersonListScreen::listOf(PersonListScreen::Tab((tab + 1) % 3))->addItem(person("3", "c", 1, 0));
        QCOMPARE(lists->countText(), QStringLiteral("(2)"));
        PersonLists::removePerson(list, list->at(0));
        PersonLists::removePerson(list, list->at(0));
        QCOMPARE(lists->countText(), QStringLiteral("(0)"));
        QVERIFY(lists->emptyNoticeVisible());
        QVERIFY(changed.count() >= 4);
    }

    // The router's entry: the conversation and friend pages show their
    // tabs; any other page only hides the person panel.
    void routerEntry_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("tab");
        QTest::newRow("conversations") << Page::Conversations << int(PersonListScreen::Conversations);
        QTest::newRow("friends") << Page::Friends << int(PersonListScreen::Friends);
        QTest::newRow("lists as last shown") << Page::PersonLists << int(PersonListScreen::Invitations);
        QTest::newRow("room directory") << Page::RoomDirectory << int(PersonListScreen::Invitations);
    }
    void routerEntry()
    {
        QFETCH(Page, page);
        QFETCH(int, tab);
        ListsWorld world;
        world.lists->show(PersonListScreen::Invitations);
        world.calls.clear();
        world.lists->showTab(page);
        QCOMPARE(world.lists->tab(), PersonListScreen::Tab(tab));
        QCOMPARE(world.calls, QStringList{"person panel hidden"});
    }

    // The conversation and friend tabs go through the tab bar (which sends
    // a visitor to the login page); the invitation tab only shows.
    void tabTaps_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("閒聊") << int(PersonListScreen::Conversations)
                            << QStringList{"tab bar U3_LIST", "person panel hidden"};
        QTest::newRow("好友") << int(PersonListScreen::Friends)
                            << QStringList{"tab bar U4_LIST", "person panel hidden"};
        QTest::newRow("邀請") << int(PersonListScreen::Invitations) << QStringList{"person panel hidden"};
    }
    void tabTaps()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, calls);
        ListsWorld world;
        world.lists->tapTab(PersonListScreen::Tab(tab));
        QCOMPARE(world.calls, calls);
        QCOMPARE(world.lists->tab(), PersonListScreen::Tab(tab));
    }

    // A row of any list opens that conversation at once, with this screen
    // as the way back; an invitation is neither accepted nor refused.
    void rowTapOpensAtOnce_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("conversation") << int(PersonListScreen::Conversations);
        QTest::newRow("friend") << int(PersonListScreen::Friends);
        QTest::newRow("invitation") << int(PersonListScreen::Invitations);
    }
    void rowTapOpensAtOnce()
    {
        QFETCH(int, tab);
        ListsWorld world;
        UserList *list = PersonListScreen::listOf(PersonListScreen::Tab(tab));
        list->addItem(person("10007", "Old", 100, 0, 9));
        list->addItem(person("10008", "New", 200, 0, 9));
        world.lists->show(PersonListScreen::Tab(tab));
        world.calls.clear();

        world.lists->tapRow(1); // sorted: "New" first
        const QStringList once = {"page UP_CHAT", "conversation 10007 U_LIST", "person panel hidden"};
        QCOMPARE(world.calls, once);
        QVERIFY(world.pending.isEmpty());
        world.lists->tapRow(1); // again at once
        QCOMPARE(world.calls, once + once);
        world.lists->tapRow(2); // outside the list
        world.lists->tapRow(-1);
        QCOMPARE(world.calls.size(), 6);
        QCOMPARE(list->at(1)->relation, 9);
    }

    // Another screen's conversation: the page now, the conversation one
    // deferral interval (50 ms) later with the page to go back to.
    void openConversationDefers()
    {
        ListsWorld world;
        UserModel someone;
        someone.memberId = QStringLiteral("10009");
        QObject room;
        world.lists->openConversation(&someone, Page::Room, QVariant::fromValue<QObject *>(&room));
        QCOMPARE(world.calls, QStringList{"page UP_CHAT"});
        QCOMPARE(world.runLater(), QList<int>{50});
        QCOMPARE(world.calls, (QStringList{"page UP_CHAT", "conversation 10009 A_CHAT"}));
        QCOMPARE(world.lastBackData.value<QObject *>(), &room);

        // A person gone before the interval ends opens nothing.
        auto *gone = new UserModel;
        gone->memberId = QStringLiteral("10010");
        world.lists->openConversation(gone, Page::PersonLists, QVariant());
        delete gone;
        world.runLater();
        QCOMPARE(world.calls.size(), 3);
        world.lists->openConversation(nullptr, Page::PersonLists, QVariant());
        QCOMPARE(world.calls.size(), 3);
    }

    // A mark that never reached the service shows in place of the title
    // until the next tab is shown.
    void noticeUntilNextShow()
    {
        ListsWorld world;
        world.lists->show(PersonListScreen::Friends);
        world.lists->showNotice(QStringLiteral("封鎖未送出~請檢查網路連線"));
        QCOMPARE(world.lists->titleText(), QStringLiteral("封鎖未送出~請檢查網路連線"));
        world.lists->show(PersonListScreen::Friends);
        QCOMPARE(world.lists->titleText(), QStringLiteral("好友名單"));
    }
};

QTEST_MAIN(TestPersonLists)
#include "tst_personlists.moc"
