// The bottom tab bar: who gets which page, the selection colours and the
// unread badges, also as drawn by its QML view.
#include "ShellFixture.h"

#include "chat/shell/ShellRootPort.h"
#include "chat/shell/TabBar.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"
#include "support/AppQml.h"

#include <QQmlParserStatus>

// Checks the tab bar through direct calls, through announcements sent with AppState, and through
// the view created from QML. A tap goes into TabBar, which asks its root view for a page and
// recolours the tabs. The tests stand a recording navigator in for that root view and compare what
// it was asked for. The user, the person lists and the after-login values are shared state outside
// the bar, so the registries are set up anew before each test.
ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;

namespace {

// Records each request as one string such as "A_LIST|生活圈列表", so a single list comparison covers
// the page, its title and the number of requests. An unexpected leaveRooms() would show up as an
// extra entry.
struct FakeNavigator : ShellRootPort {
    QStringList pages;
    void showPage(Page page, const QString &title) override { pages << pageName(page) + QLatin1Char('|') + title; }
    void leaveRooms() override { pages << QStringLiteral("LEAVE ROOMS"); }
};

UserModel *member(const QString &id, int unread)
{
    auto *user = new UserModel;
    user->memberId = id;
    user->unreadCount = unread;
    return user;
}

} // namespace

class TestTabBar : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Runs before each test function and each data row. The view test relies on it: it expects
    // "(5)" although the badge test before it leaves 40 unread in the same list.
    void init() { test::makeRegistries(dir, QStringLiteral("http://127.0.0.1:9")); }
    void cleanupTestCase() { AppState::destroy(); }

    void startsUnselectedWithPlainLabels()
    {
        TabBar bar;
        // Black is neither the selected nor the unselected colour, so it shows that no selection
        // has been made yet.
        for (const QColor &c : {bar.friendsTabColor(), bar.conversationsTabColor(), bar.roomsTabColor(),
                                bar.memberTabColor()})
            QCOMPARE(c, QColor("#000000"));
        QCOMPARE(bar.friendsTabText(), QStringLiteral("好友"));
        QCOMPARE(bar.conversationsTabText(), QStringLiteral("閒聊"));
        QCOMPARE(bar.roomsTabText(), QStringLiteral("生活圈"));
        QCOMPARE(bar.memberTabText(), QStringLiteral("其他"));
    }

    // Each tap for a visitor, a member and a member with a negative level.
    void tapTable_data()
    {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("page");        // page|title asked for
        // The tab's own page code is kept here when login comes first.
        QTest::addColumn<QString>("logonAction"); // afterLoginPage afterwards ("-": untouched)
        QTest::addColumn<int>("selected");        // TabBar::Button

        const QString login = QStringLiteral("UP_LOGON|會員登入");
        QTest::newRow("visitor 閒聊") << "showConversations" << "" << 0 << login << "U3_LIST" << int(TabBar::Conversations);
        QTest::newRow("visitor 好友") << "showFriends" << "" << 0 << login << "U4_LIST" << int(TabBar::Friends);
        QTest::newRow("visitor 其他") << "showMemberMenu" << "" << 0 << login << "SETUP" << int(TabBar::MemberMenu);
        // The room directory opens without login, so a visitor gets the page itself and the
        // after-login page stays untouched.
        QTest::newRow("visitor 生活圈") << "showRoomDirectory" << "" << 0 << "A_LIST|生活圈列表" << "-" << int(TabBar::Rooms);
        QTest::newRow("member 閒聊") << "showConversations" << "1001" << 0 << "U3_LIST|閒聊列表" << "-" << int(TabBar::Conversations);
        QTest::newRow("member 好友") << "showFriends" << "1001" << 3 << "U4_LIST|好友列表" << "-" << int(TabBar::Friends);
        QTest::newRow("member 其他") << "showMemberMenu" << "1001" << 0 << "UP_MENU|會員功能選單" << "-" << int(TabBar::MemberMenu);
        QTest::newRow("member 生活圈") << "showRoomDirectory" << "1001" << 0 << "A_LIST|生活圈列表" << "-" << int(TabBar::Rooms);
        // A negative level is sent to login just like a visitor, even though the member id is set.
        QTest::newRow("negative level 閒聊") << "showConversations" << "1001" << -1 << login << "U3_LIST" << int(TabBar::Conversations);
        QTest::newRow("negative level 其他") << "showMemberMenu" << "1001" << -1 << login << "SETUP" << int(TabBar::MemberMenu);
    }
    void tapTable()
    {
        QFETCH(QString, tap);
        QFETCH(QString, uid);
        QFETCH(int, level);
        QFETCH(QString, page);
        QFETCH(QString, logonAction);
        QFETCH(int, selected);

        AppState::user()->memberId = uid;
        AppState::user()->memberLevel = level;
        // Both values are markers. "-" survives only if the tap leaves the after-login page alone,
        // and the non-null "old" proves that a detour through login clears the data.
        PersonLists::setAfterLoginPage(QStringLiteral("-"));
        PersonLists::setAfterLoginData(QStringLiteral("old"));
        FakeNavigator navigator;
        TabBar bar;
        bar.setRootView(&navigator);

        // The slot is looked up by name at run time, and invokeMethod returns false if the name in
        // the row doesn't match.
        QVERIFY(QMetaObject::invokeMethod(&bar, tap.toLatin1().constData()));

        QCOMPARE(navigator.pages, QStringList{page});
        QCOMPARE(PersonLists::afterLoginPage(), logonAction);
        if (logonAction != QLatin1String("-"))
            QVERIFY(PersonLists::afterLoginData().isNull());
        // The order must match the values of TabBar::Button, because the index is compared with
        // the selected button below.
        const QColor colours[] = {bar.friendsTabColor(), bar.conversationsTabColor(), bar.roomsTabColor(),
                                  bar.memberTabColor()};
        // The tapped tab is highlighted even when the login page was requested instead of its own.
        for (int i = 0; i < TabBar::ButtonCount; ++i)
            QCOMPARE(colours[i], i == selected ? QColor("#707C8D") : QColor("#394353"));
    }

    void markRoomDirectorySelectsWithoutNavigating()
    {
        FakeNavigator navigator;
        TabBar bar;
        bar.setRootView(&navigator);
        bar.markRoomDirectory();
        QVERIFY(navigator.pages.isEmpty());
        QCOMPARE(bar.roomsTabColor(), QColor("#707C8D"));
        QCOMPARE(bar.conversationsTabColor(), QColor("#394353"));
    }

    void badgeText_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "閒聊";
        QTest::newRow("negative") << -4 << "閒聊";
        QTest::newRow("1") << 1 << "閒聊(1)";
        QTest::newRow("99") << 99 << "閒聊(99)";
        // 99 is the last total shown exactly; from 100 on the text stays at "99+".
        QTest::newRow("100") << 100 << "閒聊(99+)";
        QTest::newRow("250") << 250 << "閒聊(99+)";
    }
    void badgeText()
    {
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(TabBar::badgeText(QStringLiteral("閒聊"), total), text);
    }

    // Badges change on the announcement only, from the lists' positive
    // unread counts.
    void badgesFollowAnnouncement()
    {
        TabBar bar;
        // No QML engine creates this bar, so the test makes the engine's two calls itself, in the
        // same order.
        QQmlParserStatus *status = &bar;
        status->classBegin();
        status->componentComplete(); // startListening: starts listening
        PersonLists::putPerson(PersonLists::conversations(), member(QStringLiteral("1"), 60));
        PersonLists::putPerson(PersonLists::conversations(), member(QStringLiteral("2"), 40));
        // The negative count must be skipped, not subtracted: 60 + 40 = 100 gives "99+", while 100
        // - 7 = 93 would give "(93)".
        PersonLists::putPerson(PersonLists::conversations(), member(QStringLiteral("3"), -7));
        PersonLists::putPerson(PersonLists::friends(), member(QStringLiteral("4"), 1));
        PersonLists::putPerson(PersonLists::friends(), member(QStringLiteral("5"), 0));
        QCOMPARE(bar.conversationsTabText(), QStringLiteral("閒聊"));

        AppState::setValue(QStringLiteral("SOMETHING_ELSE"));
        QCOMPARE(bar.conversationsTabText(), QStringLiteral("閒聊"));

        // The spy starts after the lists are filled, so it counts just the one text change caused
        // by the announcement.
        QSignalSpy u3(&bar, &TabBar::conversationsTabTextChanged);
        AppState::setValue(AppState::ConversationsChanged);
        QCOMPARE(bar.conversationsTabText(), QStringLiteral("閒聊(99+)"));
        QCOMPARE(bar.friendsTabText(), QStringLiteral("好友(1)"));
        QCOMPARE(u3.count(), 1);

        // Clearing id 1 drops its 60 and leaves the 40 of id 2; the -7 still doesn't count.
        PersonLists::setUnreadCount(PersonLists::conversations(), QStringLiteral("1"), 0); // announces too
        QCOMPARE(bar.conversationsTabText(), QStringLiteral("閒聊(40)"));
    }

    // The drawn labels and colours follow the C++ properties.
    void viewBindsTextsAndColours()
    {
        QQmlEngine engine;
        // The import path has to be set before setData(), which resolves the Zavri.Shell import.
        zavri::test::addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nTabBarView { width: 360; height: 45 }\n", QUrl());
        // The caller owns the created object. Declared after the engine, it is destroyed before
        // it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *bar = qobject_cast<TabBar *>(object.get());
        QVERIFY(bar);
        FakeNavigator navigator;
        bar->setRootView(&navigator);
        auto *u3 = bar->findChild<QQuickItem *>(QStringLiteral("conversationsTab"));
        QVERIFY(u3);
        QCOMPARE(u3->property("text").toString(), QStringLiteral("閒聊"));
        // (360 - 6) / 4 = 88.5, so the four tabs share the width left after 6 pixels.
        QCOMPARE(u3->width(), (360.0 - 6) / 4);

        PersonLists::putPerson(PersonLists::conversations(), member(QStringLiteral("1"), 5));
        AppState::setValue(AppState::ConversationsChanged);
        QCOMPARE(u3->property("text").toString(), QStringLiteral("閒聊(5)"));

        // The announcement changed the text alone; the colour stays black until a tab is selected.
        QCOMPARE(u3->property("color").value<QColor>(), QColor("#000000"));
        bar->showConversations();
        QCOMPARE(u3->property("color").value<QColor>(), QColor("#707C8D"));
        auto *rooms = bar->findChild<QQuickItem *>(QStringLiteral("roomsTab"));
        QCOMPARE(rooms->property("color").value<QColor>(), QColor("#394353"));
    }
};

QTEST_MAIN(TestTabBar)
#include "tst_tabbar.moc"
