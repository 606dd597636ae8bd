// The drawn person-list screens and panels: the widths of the panels'
// buttons at application widths 320 and 375, the confirmation box and the
// empty-list texts as the screens' state says, and plain text for names.
// With ZAVRI_SHOT_DIR set, the friends tab, the block list with its unblock
// panel and the room member panel are saved there as PNG files for a look.

#include "lists_world.h"

#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/PersonLists.h"
#include "support/AppQml.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Links the statically built QML module into the test, so that the "import Zavri.Lists" in make()
// can be resolved.
Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin)

using namespace zavri;
using zavri::test::ListsWorld;
using zavri::test::person;

// Each test sets the application width and window size, has make() build the views from QML,
// drives them through their C++ types and reads the result from the drawn parts. Views belong to
// the window, use the engine and call into the world, which fixes the order in which cleanup()
// takes these down.
class TestViews : public QObject {
    Q_OBJECT
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // Owned by the test: made in init() and deleted in cleanup(), after the views that were handed
    // it as their root view.
    ListsWorld *world = nullptr;

    // Makes the view type at its place in the window and hands it the
    // recording root view.
    QQuickItem *make(const QString &type, qreal y, qreal height)
    {
        QQmlComponent component(engine.get());
        // The type name is put into a two-line QML document; "PersonPanelView" gives the import
        // line followed by "PersonPanelView {}".
        component.setData(QStringLiteral("import Zavri.Lists\n%1 {}\n").arg(type).toUtf8(), QUrl());
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errors();
            return nullptr;
        }
        // Both parents are needed: the QObject parent owns the item and deletes it with the
        // window, while the visual parent only makes it part of the scene.
        item->setParent(window.get());
        item->setParentItem(window->contentItem());
        item->setY(y);
        // The width is read once, at this point, so a test has to call AppState::setAppWidth()
        // before make().
        item->setWidth(AppState::appWidth());
        item->setHeight(height);
        if (auto *lists = qobject_cast<PersonListScreen *>(item))
            lists->setRootView(world);
        else if (auto *blocked = qobject_cast<BlockListScreen *>(item))
            blocked->setRootView(world);
        else if (auto *panel = qobject_cast<PersonActionPanel *>(item))
            panel->setRootView(world);
        return item;
    }
    // Searches the whole object tree below the view for an item with this objectName, so the names
    // used in the tests must match those in the QML. The result is null when there is none.
    static QQuickItem *part(QQuickItem *view, const char *name)
    {
        return view->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    void save(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZAVRI_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(window->grabWindow().save(QDir(dir).filePath(name)));
    }
    // One set of people for both list tests. The friends' unread counts add up to 123, past the 99
    // at which labels stop counting, and one friend's name contains markup. Invitations hold a
    // single person, so one removal empties that tab. Dan's message is later than Eve's (100
    // against 50), which puts him first in the block list.
    void fillLists()
    {
        PersonLists::friends()->addItem(person("10002", "小明", 300, 3, 1));
        PersonLists::friends()->addItem(person("10003", "<b>Amy</b>", 200, 120, 1));
        PersonLists::friends()->addItem(person("10004", "Bob", -99, 0, 0));
        PersonLists::conversations()->addItem(person("10002", "小明", 300, 3, 1));
        PersonLists::invitations()->addItem(person("10005", "Cat", 100, 0, 9));
        PersonLists::blockList()->addItem(person("10006", "Dan", 100, 2, -9));
        PersonLists::blockList()->addItem(person("10007", "Eve", 50, 0, -9));
    }

private slots:
    void init()
    {
        AppState::create();
        AppState::user()->setName(QStringLiteral("me"));
        engine = std::make_unique<QQmlEngine>();
        test::addAppQmlImportPath(*engine);
        window = std::make_unique<QQuickWindow>();
        world = new ListsWorld;
    }
    void cleanup()
    {
        // The window goes first and takes the views with it, while the engine that created them
        // and the world they point to still exist.
        window.reset();
        engine.reset();
        delete world;
        world = nullptr;
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    // The shared helper supplies the columns. They must be ints named width, quarter, half and
    // unblockHalf, because panelWidths() fetches them by name and type.
    void panelWidths_data()
    {
        test::panelWidthRows();
    }
    void panelWidths()
    {
        QFETCH(int, width);
        QFETCH(int, quarter);
        QFETCH(int, half);
        QFETCH(int, unblockHalf);
        AppState::setAppWidth(width);
        window->resize(width, 480);
        auto *member = qobject_cast<RoomMemberPanel *>(make(QStringLiteral("RoomMemberPanelView"), 0, 480));
        auto *personPanel = qobject_cast<PersonPanel *>(make(QStringLiteral("PersonPanelView"), 91, 100));
        // 390 plus the height of 90 ends exactly at the window's lower edge of 480.
        auto *unblock = qobject_cast<UnblockPanel *>(make(QStringLiteral("UnblockPanelView"), 390, 90));
        QVERIFY(member && personPanel && unblock);
        for (const char *name : {"friendButton", "blockButton", "privateChatButton", "closeButton"}) {
            // The expected widths are whole numbers, so a plain division would not pass at every
            // width: 375 / 4 is 93.75.
            QCOMPARE(part(member, name)->width(), qreal(quarter));
            QCOMPARE(part(personPanel, name)->width(), qreal(quarter));
        }
        QCOMPARE(part(member, "addresseeButton")->width(), qreal(width));
        for (const char *name : {"confirmButton", "cancelButton"}) {
            QCOMPARE(part(member, name)->width(), qreal(half));
            QCOMPARE(part(personPanel, name)->width(), qreal(half));
            QCOMPARE(part(unblock, name)->width(), qreal(unblockHalf));
        }
        // This panel has two buttons in its normal row as well as in its confirmation, so all four
        // share one width.
        QCOMPARE(part(unblock, "unblockButton")->width(), qreal(unblockHalf));
        QCOMPARE(part(unblock, "closeButton")->width(), qreal(unblockHalf));
        // The member panel's bottom block: person area and two button rows.
        QCOMPARE(part(member, "panelContent")->y(), 480.0 - 141);
    }

    // The confirmation box shows with the state; names stay plain text.
    void memberPanelDrawn()
    {
        AppState::setAppWidth(320);
        window->resize(320, 480);
        auto *member = qobject_cast<RoomMemberPanel *>(make(QStringLiteral("RoomMemberPanelView"), 0, 480));
        QVERIFY(member);
        UserModel bob;
        bob.memberId = QStringLiteral("10003");
        bob.setName(QStringLiteral("<b>Bob</b>"));
        // An item counts as visible only if its parents are too. With the panel hidden, the later
        // check for the confirmation box could not succeed.
        member->setVisible(true);
        member->setPerson(&bob, Page::Room, QVariant());
        auto *name = part(member, "nameLabel");
        // The markup must arrive unchanged in the text, and the format must be plain, or the label
        // could draw the name in bold instead of showing the tags.
        QCOMPARE(name->property("text").toString(), QStringLiteral("<b>Bob</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!part(member, "confirmPanel")->isVisible());
        window->show();
        save(QStringLiteral("member_panel.png"));
        member->askBlock();
        QVERIFY(part(member, "confirmPanel")->isVisible());
        save(QStringLiteral("member_panel_confirm.png"));
        // Cancelling hides only the confirmation box and must work without a new setPerson().
        member->cancelConfirmation();
        QVERIFY(!part(member, "confirmPanel")->isVisible());
    }

    void friendsTabDrawn()
    {
        AppState::setAppWidth(320);
        window->resize(320, 435);
        fillLists();
        auto *lists = qobject_cast<PersonListScreen *>(make(QStringLiteral("PersonListScreenView"), 0, 435));
        QVERIFY(lists);
        // The entries were added before this screen was made, so the three labels are computed
        // here explicitly.
        lists->refreshConversationsTab();
        lists->refreshFriendsTab();
        lists->refreshInvitationsTab();
        lists->show(PersonListScreen::Friends);
        window->show();
        QCOMPARE(part(lists, "title")->property("text").toString(), QStringLiteral("好友名單"));
        QCOMPARE(part(lists, "count")->property("text").toString(), QStringLiteral("(3)"));
        QVERIFY(!part(lists, "emptyNotice")->isVisible());
        QCOMPARE(part(lists, "friendListTab")->property("color").value<QColor>(), QColor(0x70, 0x7C, 0x8D));
        // Waits for the list view, which may fill only once the event loop runs. The texts above
        // are compared at once.
        QTRY_COMPARE(part(lists, "personList")->property("count").toInt(), 3);
        save(QStringLiteral("friends_tab.png"));

        // An empty tab: its text over the (empty) list.
        lists->show(PersonListScreen::Invitations);
        // Removes the only invitation while its tab is open, so the notice and the count have to
        // follow the list without another show().
        PersonLists::removePerson(PersonLists::invitations(), PersonLists::invitations()->at(0));
        QVERIFY(part(lists, "emptyNotice")->isVisible());
        QCOMPARE(part(lists, "emptyNotice")->property("text").toString(), QStringLiteral("沒有邀請中資料"));
        QCOMPARE(part(lists, "count")->property("text").toString(), QStringLiteral("(0)"));
    }

    void blockListDrawn()
    {
        AppState::setAppWidth(320);
        window->resize(320, 480);
        fillLists();
        auto *blocked = qobject_cast<BlockListScreen *>(make(QStringLiteral("BlockListScreenView"), 0, 435));
        auto *unblock = qobject_cast<UnblockPanel *>(make(QStringLiteral("UnblockPanelView"), 390, 90));
        QVERIFY(blocked && unblock);
        blocked->initialize();
        // Hidden before the first picture is saved, so that block_list.png shows the list without
        // the panel over its lower part.
        unblock->setVisible(false);
        blocked->enter();
        window->show();
        QVERIFY(!part(blocked, "emptyNotice")->isVisible());
        QTRY_COMPARE(part(blocked, "blockList")->property("count").toInt(), 2);
        save(QStringLiteral("block_list.png"));
        unblock->setVisible(true);
        // The first entry is Dan, whose name and unread count of 2 are expected below.
        unblock->setPerson(PersonLists::blockList()->at(0));
        QCOMPARE(part(unblock, "nameLabel")->property("text").toString(), QStringLiteral("Dan"));
        QCOMPARE(part(unblock, "unreadCount")->property("text").toString(), QStringLiteral("2"));
        // The id label exists but stays empty, although Dan's record has the id 10006.
        QCOMPARE(part(unblock, "memberId")->property("text").toString(), QString());
        save(QStringLiteral("block_list_unblock.png"));
        unblock->askUnblock();
        // The box is inside the panel, so this also depends on the panel having been made visible
        // above.
        QVERIFY(part(unblock, "confirmPanel")->isVisible());
        save(QStringLiteral("block_list_confirm.png"));
    }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
