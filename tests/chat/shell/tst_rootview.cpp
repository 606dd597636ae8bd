// The root view loaded from its QML: the router as one table, the view
// states attaching and detaching their children, the start-up sequence with
// and without a remembered login (the real login screen against the test
// service), where a member login goes on through the root view, the room
// directory and room host reaching the root view, and the network notice.
#include "ShellFixture.h"

#include "chat/connection/DirectoryConnection.h"
#include "chat/connection/PrivateConnection.h"
#include "chat/private/ConversationScreen.h"
#include "chat/room/RoomScreen.h"
#include "chat/shell/ShellScreens.h"
#include "model/DirectoryRooms.h"
#include "model/EmoticonCatalogue.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "model/LoginStore.h"
#include "platform/reach/ReachabilityMonitor.h"
#include "support/AccountService.h"
#include "support/AppQml.h"
#include "support/VersionService.h"


ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using zavri::test::AccountService;
using zavri::test::RootStage;
using zavri::test::TestWebService;
using zavri::test::VersionService;

namespace {

const QString kLogon = QStringLiteral("/API/u_logon.phtml");

const QStringList kPageScreens = {
    QStringLiteral("LoginScreen"), QStringLiteral("PersonListScreen"), QStringLiteral("BlockListScreen"),
    QStringLiteral("RoomDirectoryScreen"),    QStringLiteral("VersionCheckScreen"),    QStringLiteral("ConversationPage"),
    QStringLiteral("RoomPage"),
};

// Makes every permanent screen the root view makes when first needed (its
// accessor makes it), out of child order.
void makeEveryScreen(AppRoot *root)
{
    root->roomPage();
    root->loginScreen();
    root->personListScreen();
    root->conversationPage();
    root->versionCheckScreen();
    root->blockListScreen();
    root->roomMemberPanel();
    root->unblockPanel();
    root->partnerMenu();
    root->personPanel();
}

// The root view's child of the named C++ type, once every screen is made.
QQuickItem *child(AppRoot *root, const QString &type)
{
    makeEveryScreen(root);
    for (QQuickItem *item : root->childItems())
        if (RootStage::typeName(item) == type)
            return item;
    return nullptr;
}

// Puts a room into the directory and picks it there, as a tap does.
void chooseNewRoom(AppRoot *root, const QString &id, const QString &title)
{
    auto *room = new RoomModel;
    room->roomId = id;
    room->setTitle(title);
    DirectoryRooms::putRoom(room);
    root->showPage(Page::RoomDirectory, QString());
    root->roomDirectoryScreen()->chooseRoom(DirectoryRooms::rooms()->indexOf(room));
}

} // namespace

class TestRootView : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TestWebService service;
    test::ServiceData members = AccountService::members();
    AccountService account{members};

    // Remembers a login as the login screen stores it.
    static void rememberLogin(const QString &uid, const QString &nickname, const QString &password)
    {
        UserModel user;
        user.memberId = uid;
        user.setNickname(nickname);
        user.credential = password;
        AppState::loginStore()->create(&user);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        VersionService::install(service);
        test::ReachProbe::install(service);
        account.install(service);
    }
    void init()
    {
        service.clearRequests();
        account.install(service); // a test may have put another answer in place
        test::makeRegistries(dir, service.baseUrl());
        AppState::loginStore()->reset(); // the store folder is shared by the tests
    }
    void cleanup() { AppState::destroy(); }

    void buildsEveryChildInOrder()
    {
        RootStage stage;
        QVERIFY(stage.load());
        QCOMPARE(stage.root->currentState(), Page::VersionCheck);
        // The first page's children are made with the view; the other
        // screens wait until they are first needed.
        QCOMPARE(stage.childOrder(), (QStringList{"RoomDirectoryScreen", "TabBar", "NetworkLostNotice"}));
        for (int i = 0; i < AppRoot::laterScreenCount; ++i)
            QVERIFY(!stage.root->madeScreen(AppRoot::LaterScreen(i)));
        // Made, each one takes its place in the child order.
        makeEveryScreen(stage.root);
        for (int i = 0; i < AppRoot::laterScreenCount; ++i)
            QVERIFY(stage.root->madeScreen(AppRoot::LaterScreen(i)));
        const QStringList expected = {
            "PersonListScreen", "BlockListScreen", "UnblockPanel", "PersonPanel",
            "RoomDirectoryScreen", "TabBar", "ConversationPage", "PartnerMenu", "RoomPage",
            "RoomMemberPanel", "VersionCheckScreen", "LoginScreen", "NetworkLostNotice"};
        QCOMPARE(stage.childOrder(), expected);
        // Before start-up: lists, rooms, tab bar and conversation host show.
        QStringList visible;
        for (QQuickItem *item : stage.root->childItems())
            if (item->isVisible())
                visible << RootStage::typeName(item);
        QCOMPARE(visible, (QStringList{"PersonListScreen", "RoomDirectoryScreen", "TabBar", "ConversationPage"}));
        QCOMPARE(child(stage.root, "VersionCheckScreen")->z(), 150.0);
        QCOMPARE(child(stage.root, "NetworkLostNotice")->z(), 100.0);
        QVERIFY(stage.root->loginScreen()->rootView() == stage.root);
        QVERIFY(stage.root->tabBar()->rootView() == stage.root);
        // Every screen, stand-ins too, holds the root view through its
        // folder's port.
        QVERIFY(stage.root->versionCheckScreen()->rootView() == stage.root);
        QVERIFY(stage.root->personListScreen()->rootView() == stage.root);
        QVERIFY(stage.root->blockListScreen()->rootView() == stage.root);
        QVERIFY(stage.root->unblockPanel()->rootView() == stage.root);
        QVERIFY(stage.root->personPanel()->rootView() == stage.root);
        QVERIFY(stage.root->roomMemberPanel()->rootView() == stage.root);
        QVERIFY(stage.root->conversationPage()->rootView() == stage.root);
        QVERIFY(stage.root->partnerMenu()->rootView() == stage.root);
    }

    // A page shown for the first time makes its screen; pages hidden or
    // never shown make nothing.
    void screensAreMadeWhenFirstShown_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("screen");
        QTest::newRow("room") << Page::Room << int(AppRoot::LaterScreen::RoomPage);
        QTest::newRow("conversation") << Page::Conversation << int(AppRoot::LaterScreen::Conversation);
        QTest::newRow("login") << Page::Login << int(AppRoot::LaterScreen::Login);
        QTest::newRow("contact lists") << Page::PersonLists << int(AppRoot::LaterScreen::PersonList);
        QTest::newRow("block list") << Page::BlockList << int(AppRoot::LaterScreen::BlockList);
        QTest::newRow("version check") << Page::VersionCheck << int(AppRoot::LaterScreen::VersionCheck);
    }
    void screensAreMadeWhenFirstShown()
    {
        QFETCH(Page, page);
        QFETCH(int, screen);
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->showPage(Page::RoomDirectory, QString());
        stage.root->showPage(Page::PasswordReset, QString());
        for (int i = 0; i < AppRoot::laterScreenCount; ++i)
            QVERIFY(!stage.root->madeScreen(AppRoot::LaterScreen(i)));

        stage.root->showPage(page, QString());
        QQuickItem *made = stage.root->madeScreen(AppRoot::LaterScreen(screen));
        QVERIFY(made);
        QVERIFY(made->isVisible());
        QCOMPARE(made->parentItem(), stage.root);
    }

    void router_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<Page>("state");       // view state afterwards
        QTest::addColumn<QString>("front");    // the page screen shown ("" none)
        QTest::addColumn<QString>("entry");    // "screen: call" recorded ("" none)
        QTest::addColumn<QString>("viewPage"); // currentPage afterwards ("-" untouched)

        // Every row starts from the login page in its own view state.
        QTest::newRow("login again") << Page::Login << Page::Login << "LoginScreen" << "" << "-";
        QTest::newRow("contact lists") << Page::PersonLists << Page::PersonLists << "PersonListScreen" << ""
                                       << "U_LIST";
        QTest::newRow("conversations") << Page::Conversations << Page::PersonLists << "PersonListScreen"
                                       << "person lists: showTab conversations" << "U_LIST";
        QTest::newRow("friends") << Page::Friends << Page::PersonLists << "PersonListScreen"
                                 << "person lists: showTab friends" << "U_LIST";
        QTest::newRow("block list") << Page::BlockList << Page::Login << "BlockListScreen" << "block list: enter"
                                    << "-";
        QTest::newRow("room directory") << Page::RoomDirectory << Page::RoomDirectory << "RoomDirectoryScreen"
                                        << "tab bar: rooms" << "A_LIST";
        QTest::newRow("conversation") << Page::Conversation << Page::Login << "ConversationPage" << "" << "-";
        QTest::newRow("room") << Page::Room << Page::Login << "RoomPage" << "" << "-";
        QTest::newRow("member menu") << Page::MemberMenu << Page::MemberMenu << "" << "member menu: enter" << "-";
        QTest::newRow("version check") << Page::VersionCheck << Page::VersionCheck << "VersionCheckScreen" << ""
                                       << "-";
        for (Page page : {Page::Registration, Page::PasswordReset, Page::Profile, Page::PasswordChange,
                          Page::Verification, Page::Telephone, Page::Starting, Page::Closed})
            QTest::addRow("%s", qPrintable(pageName(page))) << page << page << "" << "" << "-";
    }
    void router()
    {
        QFETCH(Page, page);
        QFETCH(Page, state);
        QFETCH(QString, front);
        QFETCH(QString, entry);
        QFETCH(QString, viewPage);

        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;
        // Every row starts from the login page: tab bar attached, nothing
        // selected on it, currentPage marked.
        root->showPage(Page::Login, QString());
        PersonLists::setCurrentPage(QStringLiteral("-"));
        // The contact lists on their third tab, so that a tab the router
        // opens shows.
        root->personListScreen()->show(PersonListScreen::Invitations);
        // Panels and the notice keep whatever visibility they have (the
        // contact lists hide their person panel when they show a tab).
        root->personPanel()->setVisible(true);
        root->partnerMenu()->setVisible(true);
        root->networkLostNotice()->setVisible(true);

        root->showPage(page, QStringLiteral("any title"));

        QCOMPARE(root->currentState(), state);
        for (const QString &name : kPageScreens) {
            QQuickItem *screen = child(root, name);
            QVERIFY2(screen, qPrintable(name));
            QCOMPARE(screen->isVisible(), name == front);
        }
        for (const char *name : {"LoginScreen", "PersonListScreen", "BlockListScreen", "RoomDirectoryScreen"})
            QCOMPARE(child(root, name)->z(), QLatin1String(name) == front ? 100.0 : 0.0);
        QCOMPARE(child(root, "ConversationPage")->z(), 50.0);

        QStringList calls;
        const PersonListScreen::Tab tab = root->personListScreen()->tab();
        if (tab != PersonListScreen::Invitations)
            calls << QStringLiteral("person lists: showTab ") +
                         (tab == PersonListScreen::Conversations ? "conversations" : "friends");
        // The block list decides its empty-list text (its list is empty
        // here) when it is entered.
        if (root->blockListScreen()->emptyNoticeVisible())
            calls << QStringLiteral("block list: enter");
        // The member menu has been entered once it shows its entries.
        if (auto *menu = root->memberMenuScreen(); menu && !menu->shownEntries().isEmpty())
            calls << QStringLiteral("member menu: enter");
        if (page == Page::RoomDirectory && root->tabBar()->roomsTabColor() == QColor("#707C8D"))
            calls << QStringLiteral("tab bar: rooms");
        QCOMPARE(calls.join(QLatin1Char(',')), entry);
        QCOMPARE(PersonLists::currentPage(), viewPage);

        QCOMPARE(root->personPanel()->isVisible(), !entry.startsWith(QLatin1String("person lists: showTab")));
        QVERIFY(root->partnerMenu()->isVisible());
        QVERIFY(root->networkLostNotice()->isVisible());
    }

    void titleHasNoEffect()
    {
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->showPage(Page::Conversations, QStringLiteral("閒聊列表"));
        const QStringList order = stage.childOrder();
        stage.root->personListScreen()->show(PersonListScreen::Friends);
        stage.root->showPage(Page::Conversations, QStringLiteral("other"));
        QCOMPARE(stage.childOrder(), order);
        QCOMPARE(stage.root->personListScreen()->tab(), PersonListScreen::Conversations);
    }

    // Pages are asked for by type; only the system names of the table map
    // to one (the stored login action goes through it).
    void pageNamesMapBothWays()
    {
        const QStringList names = {"VER",     "UP_LOGON", "UP_MENU", "UP_REG",  "UP_PASSWORD",    "UP_PHOTO",
                                   "UP_UPDATE", "UP_MPASSWORD", "UP_EMAIL", "UP_TEL", "UP_CHAT", "A_CHAT",
                                   "A_LIST",  "U_LIST",   "U1_LIST", "U2_LIST", "U3_LIST",        "U4_LIST",
                                   "U6_LIST", "CHAT_ROOM_LIST", "INIT", "DEFAULT", "EXIT", "CLOSE"};
        QSet<int> seen;
        for (const QString &name : names) {
            const std::optional<Page> page = pageFromName(name);
            QVERIFY2(page, qPrintable(name));
            QCOMPARE(pageName(*page), name);
            seen.insert(static_cast<int>(*page));
        }
        QCOMPARE(seen.size(), names.size());
        for (const char *unknown : {"NO_SUCH_PAGE", "", "a_list", "U5_LIST", "SETUP", "U_CHAT"})
            QVERIFY2(!pageFromName(QString::fromLatin1(unknown)), unknown);
    }

    void statesAttachAndDetachTheTabBar_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<bool>("tabBar");
        for (Page page : {Page::PasswordReset, Page::Profile, Page::PasswordChange, Page::Verification,
                          Page::Telephone, Page::Starting})
            QTest::addRow("%s", qPrintable(pageName(page))) << page << false;
        for (Page page : {Page::Login, Page::MemberMenu, Page::Registration, Page::RoomDirectory, Page::PersonLists,
                          Page::Conversations, Page::VersionCheck})
            QTest::addRow("%s", qPrintable(pageName(page))) << page << true;
    }
    void statesAttachAndDetachTheTabBar()
    {
        QFETCH(Page, page);
        QFETCH(bool, tabBar);
        RootStage stage;
        QVERIFY(stage.load());
        QPointer<QQuickItem> bar = stage.root->tabBar();
        QVERIFY(bar);
        stage.root->showPage(Page::PasswordReset, QString()); // detached
        QVERIFY(!bar->parentItem());
        QVERIFY(!stage.childOrder().contains("TabBar"));

        stage.root->showPage(page, QString());
        QCOMPARE(bar->parentItem() == stage.root, tabBar);
        QCOMPARE(stage.root->tabBar(), bar.data()); // same instance
        const QStringList order = stage.childOrder();
        if (tabBar)
            QCOMPARE(order.indexOf("TabBar"), order.indexOf("RoomDirectoryScreen") + 1);
        // The block list and conversations keep the state: the bar stays.
        stage.root->showPage(Page::BlockList, QString());
        stage.root->showPage(Page::Conversation, QString());
        QCOMPARE(bar->parentItem() == stage.root, tabBar);
    }

    void stateScreensAreMadeOnceAndPlaced()
    {
        RootStage stage;
        QVERIFY(stage.load());
        QVERIFY(!stage.root->stateChild(AppRoot::MemberMenuChild));
        stage.root->showPage(Page::MemberMenu, QString());
        QPointer<QQuickItem> menu = stage.root->stateChild(AppRoot::MemberMenuChild);
        QVERIFY(menu);
        QCOMPARE(stage.childOrder().first(), QStringLiteral("MemberMenuScreen"));
        // Entered: the visitors' list with the visitor's header.
        QCOMPARE(stage.root->memberMenuScreen()->shownEntries().first()->title, QStringLiteral("訪客"));
        QVERIFY(stage.root->memberMenuScreen()->rootView() == stage.root);

        stage.root->showPage(Page::RoomDirectory, QString());
        QVERIFY(!menu->parentItem());
        AppState::user()->setName(QStringLiteral("小美"));
        stage.root->showPage(Page::MemberMenu, QString());
        QCOMPARE(stage.root->stateChild(AppRoot::MemberMenuChild), menu.data());
        // Entered again: the header follows the user.
        QCOMPARE(stage.root->memberMenuScreen()->shownEntries().first()->title, QStringLiteral("小美"));

        for (const auto &[page, screen] : {std::pair{Page::Registration, "RegistrationScreen"}, std::pair{Page::Verification, "VerificationScreen"}}) {
            stage.root->showPage(page, QString());
            QCOMPARE(stage.childOrder().first(), QString::fromLatin1(screen));
        }
        // State screens made later reach the root view through their ports too.
        QVERIFY(qobject_cast<RegistrationScreen *>(stage.root->stateChild(AppRoot::RegistrationChild))->rootView()
                == stage.root);
        QVERIFY(qobject_cast<VerificationScreen *>(stage.root->stateChild(AppRoot::VerificationChild))->rootView()
                == stage.root);
        stage.root->showPage(Page::PasswordReset, QString());
        QStringList order = stage.childOrder();
        QCOMPARE(order.indexOf("PasswordResetScreen"), order.indexOf("RoomDirectoryScreen") + 1);
    }

    // Sizes bound to the view and to the application size follow them.
    void boundSizesFollow()
    {
        RootStage stage;
        QVERIFY(stage.load(360, 640));
        QQuickItem *bar = stage.root->tabBar();
        QCOMPARE(bar->y(), 595.0);
        QCOMPARE(bar->width(), 360.0);
        QCOMPARE(bar->height(), 45.0);
        QCOMPARE(child(stage.root, "RoomDirectoryScreen")->height(), 595.0);
        QCOMPARE(child(stage.root, "ConversationPage")->height(), 640.0);
        QCOMPARE(child(stage.root, "NetworkLostNotice")->y(), 45.0);
        QCOMPARE(child(stage.root, "NetworkLostNotice")->height(), 30.0);

        stage.root->setHeight(700);
        QCOMPARE(bar->y(), 655.0);
        QCOMPARE(child(stage.root, "RoomDirectoryScreen")->height(), 655.0);
        QCOMPARE(child(stage.root, "LoginScreen")->height(), 655.0);

        AppState::setAppWidth(500);
        AppState::setAppHeight(900);
        QCOMPARE(child(stage.root, "NetworkLostNotice")->width(), 500.0);
        // The block list follows the view it sits in, as the other lists do.
        QCOMPARE(child(stage.root, "BlockListScreen")->height(), 655.0);
        QCOMPARE(child(stage.root, "RoomMemberPanel")->width(), 500.0);
    }

    void startWithoutStoredLogin()
    {
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        QCOMPARE(stage.root->currentState(), Page::RoomDirectory);
        QCOMPARE(PersonLists::currentPage(), QStringLiteral("A_LIST"));
        QVERIFY(stage.root->roomDirectoryScreen()->isVisible());
        QVERIFY(!stage.root->conversationPage()->isVisible());
        QCOMPARE(stage.root->tabBar()->roomsTabColor(), QColor("#707C8D"));
        QVERIFY(!stage.root->loginScreen()->busy());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory DirectoryConnection", "createPrivate"}));
        QCOMPARE(stage.root->directoryConnectionObject()->objectName(), QStringLiteral("DirectoryConnection"));
        QCOMPARE(stage.root->privateConnectionObject()->objectName(), QStringLiteral("PrivateConnection"));

        // The silent version check went out and stays hidden.
        QTRY_COMPARE_WITH_TIMEOUT(stage.root->versionCheckScreen()->viewState(), VersionCheckScreen::ViewState::UpToDate, 10000);
        QCOMPARE(service.requests(VersionService::kPath).size(), 1);
        QVERIFY(!stage.root->versionCheckScreen()->isVisible());
        QVERIFY(service.requests(kLogon).isEmpty()); // nobody to log in

        // Emoticons: 32 in ID order; filling again does not grow the list.
        EmoticonList *faces = PersonLists::emoticons();
        QCOMPARE(faces->length(), 32);
        const auto *first = qobject_cast<Emoticon *>(faces->getItemAt(0));
        const auto *last = qobject_cast<Emoticon *>(faces->getItemAt(31));
        QCOMPARE(first->code, QStringLiteral("PHOTO_1"));
        QCOMPARE(first->title, QStringLiteral("微笑"));
        QCOMPARE(first->sortOrder, 0u);
        QCOMPARE(first->groupId, QStringLiteral("1"));
        QCOMPARE(last->id, 32u);
        QCOMPARE(last->code, QStringLiteral("PHOTO_32"));
        QCOMPARE(last->title, QStringLiteral("偷笑"));
        fillEmoticonList();
        QCOMPARE(faces->length(), 32);

        // A second init does nothing.
        stage.root->init();
        QCOMPARE(stage.connections.calls.size(), 3);
    }

    // The application's connections: owned by the root view, which they
    // reach as their owner; the private one reads the lists and the host.
    void realConnectionsKnowTheRootView()
    {
        RootStage stage;
        QVERIFY(stage.load());
        ShellConnections *real = ShellConnections::real();
        QObject *directory = real->createDirectory(stage.root);
        QObject *privateOne = real->createPrivate(stage.root);
        auto *directoryLink = qobject_cast<DirectoryConnection *>(directory);
        auto *privateLink = qobject_cast<PrivateConnection *>(privateOne);
        QVERIFY(directoryLink && privateLink);
        QCOMPARE(directory->parent(), stage.root);
        QCOMPARE(privateOne->parent(), stage.root);
        QCOMPARE(directoryLink->rootView(), stage.root);
        QVERIFY(privateLink->rootView());
        QCOMPARE(privateLink->rootView()->contactList(),
                 static_cast<ContactListPort *>(stage.root->personListScreen()));
        QCOMPARE(privateLink->rootView()->privateHost(),
                 static_cast<ConversationHostPort *>(stage.root->conversationPage()));
        QVERIFY(privateLink->netConnection() == nullptr); // not connected
    }

    // The remembered login is sent by the login screen at start, without the
    // form; its reply picks the page and connects the private messages.
    void startWithStoredLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("unreadableReply");
        QTest::newRow("accepted") << "amy123" << true << QByteArray();
        QTest::newRow("refused") << "wrong-password" << false << QByteArray();
        QTest::newRow("error page") << "amy123" << false << QByteArray("<html><h1>Service Unavailable</h1></html>");
        QTest::newRow("empty reply") << "amy123" << false << QByteArray("");
    }
    void startWithStoredLogin()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, unreadableReply);
        const bool unreadable = !unreadableReply.isNull();
        if (unreadable)
            service.setReply(kLogon, unreadableReply, 503);
        rememberLogin(QStringLiteral("10001"), QStringLiteral("amy"), password);
        RootStage stage;
        QVERIFY(stage.load());
        PersonLists::setCurrentPage(QStringLiteral("-"));
        stage.root->init();

        LoginScreen *logon = stage.root->loginScreen();
        QCOMPARE(logon->storedAccount, QStringLiteral("amy"));
        QCOMPARE(logon->storedPassword, password);
        QCOMPARE(logon->backPage, Page::RoomDirectory);
        QVERIFY(logon->backPageData.isNull());
        QCOMPARE(PersonLists::afterLoginPage(), QStringLiteral("A_LIST"));
        // While the login is out no page is chosen: its reply does that.
        QVERIFY(logon->busy());
        QCOMPARE(stage.root->currentState(), Page::VersionCheck);
        QCOMPARE(PersonLists::currentPage(), QStringLiteral("-"));
        QVERIFY(stage.root->conversationPage()->isVisible());
        QVERIFY(!logon->isVisible());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory DirectoryConnection", "createPrivate"}));

        QTRY_VERIFY_WITH_TIMEOUT(!logon->busy(), 10000);
        const auto sent = service.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        const QList<QPair<QString, QString>> fields{
            {"ROOM", "0"}, {"NICKNAME", "amy"}, {"PASSWORD", password}, {"ACTION", "UID_LOGON"}};
        QCOMPARE(sent.first().fields, fields);

        if (accepted) {
            QCOMPARE(stage.root->currentState(), Page::RoomDirectory);
            QCOMPARE(PersonLists::currentPage(), QStringLiteral("A_LIST"));
            QVERIFY(stage.root->roomDirectoryScreen()->isVisible());
            QVERIFY(!logon->isVisible());
            QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
            QVERIFY(AppState::loginStore()->getItem().has_value());
            // The private messages connect as the member, with the
            // credential of the answer.
            QCOMPARE(stage.connections.calls.size(), 4);
            QCOMPARE(stage.connections.calls.last(),
                     QStringLiteral("connectPrivate PrivateConnection 10001,%1,").arg(AppState::user()->memberIdType));
            QCOMPARE(stage.connections.privatePassword, AppState::user()->credential);
            QVERIFY(!stage.connections.privatePassword.isEmpty());
        } else if (unreadable) {
            // Handled like a start without network: the login page saying
            // the login did not go through, the remembered login kept for
            // the next start.
            QCOMPARE(stage.root->currentState(), Page::Login);
            QVERIFY(logon->isVisible());
            QCOMPARE(logon->message(), QStringLiteral("登入未完成~請檢查網路連線"));
            QVERIFY(AppState::user()->memberId.isEmpty());
            const auto row = AppState::loginStore()->getItem();
            QVERIFY(row.has_value());
            QCOMPARE(row->credential, password);
            QCOMPARE(stage.connections.calls.size(), 3);
        } else {
            // The login page with the refusal; the remembered login is gone.
            QCOMPARE(stage.root->currentState(), Page::Login);
            QVERIFY(logon->isVisible());
            QCOMPARE(logon->message(), QStringLiteral("登入失敗"));
            QVERIFY(logon->storedAccount.isEmpty());
            QVERIFY(logon->storedPassword.isEmpty());
            QVERIFY(!AppState::loginStore()->getItem().has_value());
            QCOMPARE(stage.connections.calls.size(), 3);
        }
    }

    // A member login goes on to the page that asked for it: the contact
    // list's conversation, the room host's room, a list or the member menu,
    // each reached through the root view.
    void loginGoesOnThroughTheRootView_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Page>("state"); // view state afterwards
        QTest::addColumn<QString>("front"); // page screen shown
        QTest::addColumn<QString>("entry"); // "screen: call" recorded

        // The conversation page comes to the front at once, the
        // conversation opens a moment later (below).
        QTest::newRow("conversation") << "UP_CHAT" << Page::Login << "ConversationPage" << "";
        // The room host switches to the room page and makes its first room
        // view a moment later (below).
        QTest::newRow("room") << "A_CHAT" << Page::Login << "RoomPage" << "";
        QTest::newRow("conversations") << "U3_LIST" << Page::PersonLists << "PersonListScreen"
                                       << "person lists: showTab conversations";
        QTest::newRow("tab bar setup") << "SETUP" << Page::MemberMenu << "" << "member menu: enter";
    }
    void loginGoesOnThroughTheRootView()
    {
        QFETCH(QString, action);
        QFETCH(Page, state);
        QFETCH(QString, front);
        QFETCH(QString, entry);

        UserModel partner;
        partner.memberId = QStringLiteral("10002");
        RoomModel room;
        room.roomId = QStringLiteral("m-7");
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        LoginScreen *logon = stage.root->loginScreen();
        // A room sent the visitor to the login page.
        logon->backPage = Page::Room;
        logon->backPageData = QVariant::fromValue<QObject *>(&room);
        PersonLists::setAfterLoginPage(action);
        PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(&partner));
        stage.root->showPage(Page::Login, QStringLiteral("會員登入"));
        stage.root->personListScreen()->show(PersonListScreen::Invitations);

        logon->setNickname(QStringLiteral("amy"));
        logon->setPassword(QStringLiteral("amy123"));
        logon->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!logon->busy(), 10000);

        QCOMPARE(stage.root->currentState(), state);
        for (const QString &name : kPageScreens)
            QCOMPARE(child(stage.root, name)->isVisible(), name == front);
        QStringList calls;
        if (stage.root->personListScreen()->tab() == PersonListScreen::Conversations)
            calls << QStringLiteral("person lists: showTab conversations");
        if (auto *menu = stage.root->memberMenuScreen(); menu && !menu->shownEntries().isEmpty())
            calls << QStringLiteral("member menu: enter");
        QCOMPARE(calls.join(QLatin1Char(',')), entry);
        // Every road connects the private messages as the member.
        QCOMPARE(stage.connections.calls.last().section(QLatin1Char(','), 0, 0),
                 QStringLiteral("connectPrivate PrivateConnection 10001"));
        if (action == QLatin1String("UP_CHAT")) {
            QTRY_VERIFY_WITH_TIMEOUT(stage.root->conversationPage()->screenFor(QStringLiteral("10002")), 10000);
            QCOMPARE(stage.root->conversationPage()->screenFor(QStringLiteral("10002"))->backPage(), Page::Room);
        }
        RoomPage *host = stage.root->roomPage();
        if (action == QLatin1String("A_CHAT")) {
            QTRY_COMPARE_WITH_TIMEOUT(host->roomViewCount(), 1, 10000);
            QCOMPARE(host->roomScreens().first()->room()->roomId, QStringLiteral("m-7"));
        } else {
            QCOMPARE(host->roomViewCount(), 0);
        }
        PersonLists::setAfterLoginData(QVariant());
    }

    // The room directory and the room host reach the root view through their
    // ports: a tap on a room shows the room page, and the host's first room
    // view enters that room.
    void directoryEntersARoom()
    {
        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;
        QCOMPARE(root->roomDirectoryScreen()->rootView(), static_cast<DirectoryRootPort *>(root));
        QCOMPARE(root->roomPage()->rootView(), static_cast<RoomRootPort *>(root));
        QCOMPARE(root->roomHost(), static_cast<RoomHostPort *>(root->roomPage()));

        chooseNewRoom(root, QStringLiteral("r-1"), QStringLiteral("大廳"));

        QVERIFY(root->roomPage()->isVisible());
        QVERIFY(!root->roomDirectoryScreen()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(root->roomPage()->roomViewCount(), 1, 10000);
        QCOMPARE(root->roomPage()->roomScreens().first()->room()->roomId, QStringLiteral("r-1"));
        QCOMPARE(PersonLists::currentPage(), QStringLiteral("A_CHAT"));

        // A second room re-uses the view.
        auto *other = new RoomModel;
        other->roomId = QStringLiteral("r-2");
        other->setTitle(QStringLiteral("二樓"));
        DirectoryRooms::putRoom(other);
        root->showPage(Page::RoomDirectory, QString());
        const int index = DirectoryRooms::rooms()->indexOf(other);
        QVERIFY(index >= 0);
        root->roomDirectoryScreen()->chooseRoom(index);
        QVERIFY(root->roomPage()->isVisible());
        QCOMPARE(root->roomPage()->roomViewCount(), 1);
        QCOMPARE(root->roomPage()->roomScreens().first()->room()->roomId, QStringLiteral("r-2"));
    }

    // The person lists keep their order from the start: the room's
    // conversation tab shows it although the person-list screen was never made.
    void conversationTabSortedFromTheStart()
    {
        const auto put = [](const char *id, const char *name, double time, int unread) {
            auto *person = new UserModel;
            person->memberId = QString::fromLatin1(id);
            person->setName(QString::fromUtf8(name));
            person->lastMessageTime = time;
            person->unreadCount = unread;
            PersonLists::putPerson(PersonLists::conversations(), person);
        };
        put("10002", "阿明", 100, 0); // there before the root view
        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;
        put("10003", "小華", 300, 0);
        put("10004", "阿芳", 100, 5);
        put("10005", "無訊息", -99, 9);

        chooseNewRoom(root, QStringLiteral("r-1"), QStringLiteral("大廳"));
        QTRY_COMPARE_WITH_TIMEOUT(root->roomPage()->roomViewCount(), 1, 10000);
        RoomScreen *screen = root->roomPage()->roomScreens().first();
        screen->showConversationsTab();
        QVERIFY(!root->madeScreen(AppRoot::LaterScreen::PersonList));

        auto *list = screen->findChild<QQuickItem *>(QStringLiteral("conversationList"));
        QVERIFY(list);
        auto *shown = qobject_cast<ObjectListModel *>(list->property("model").value<QObject *>());
        QCOMPARE(shown, PersonLists::conversations());
        QStringList names;
        for (QObject *item : shown->items())
            names << qobject_cast<UserModel *>(item)->name();
        // Latest message first; at equal time more unread first; no message last.
        QCOMPARE(names, (QStringList{"小華", "阿芳", "阿明", "無訊息"}));
    }

    // What the room view asks of the root view lands on the login screen,
    // the room's person panel and the conversation's partner menu.
    void roomRequestsReachTheirScreens()
    {
        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;
        RoomRootPort *port = root;
        RoomModel room;
        room.roomId = QStringLiteral("r-9");
        UserModel person;
        person.memberId = QStringLiteral("10003");

        port->setLogonBackPage(Page::Room, QVariant::fromValue<QObject *>(&room));
        QCOMPARE(root->loginScreen()->backPage, Page::Room);
        QCOMPARE(root->loginScreen()->backPageData.get().value<QObject *>(), &room);

        port->setRoomMemberPanelVisible(true);
        QVERIFY(root->roomMemberPanel()->isVisible());
        port->roomMemberPanelSetData(&person, Page::Room, QVariant::fromValue<QObject *>(&room));
        QVERIFY(root->roomMemberPanel()->person());
        QCOMPARE(root->roomMemberPanel()->person()->memberId, QStringLiteral("10003"));
        QCOMPARE(root->roomMemberPanel()->backPage(), Page::Room);
        QCOMPARE(root->roomMemberPanel()->backPageData().value<QObject *>(), &room);
        port->setRoomMemberPanelVisible(false);
        QVERIFY(!root->roomMemberPanel()->isVisible());

        port->setPartnerMenuVisible(true);
        QVERIFY(root->partnerMenu()->isVisible());
        port->setPartnerMenuVisible(false);
        QVERIFY(!root->partnerMenu()->isVisible());

        // The contact lists open it: the conversation page at once, the
        // conversation a moment later.
        port->openConversation(&person, Page::Room, QVariant());
        QVERIFY(root->conversationPage()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(root->conversationPage()->screenFor(QStringLiteral("10003")), 10000);
        QCOMPARE(root->conversationPage()->screenFor(QStringLiteral("10003"))->backPage(), Page::Room);
    }

    // The person lists reach the tab bar, the login page and the room view
    // that opened the member panel through the root view.
    void listsReachTheirNeighbours()
    {
        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;

        // A visitor's friends tab goes to the login page, the friends kept
        // for after the login.
        root->showPage(Page::Conversations, QString());
        root->personListScreen()->tapTab(PersonListScreen::Friends);
        QCOMPARE(root->currentState(), Page::Login);
        QVERIFY(root->loginScreen()->isVisible());
        QCOMPARE(PersonLists::afterLoginPage(), QStringLiteral("U4_LIST"));
        // The block list's close mark: the member menu, for a visitor the
        // login page; the unblock panel closes.
        root->showPage(Page::BlockList, QString());
        root->setUnblockPanelVisible(true);
        root->blockListScreen()->exitScreen();
        QVERIFY(!root->unblockPanel()->isVisible());
        QCOMPARE(PersonLists::afterLoginPage(), QStringLiteral("SETUP"));
        QVERIFY(root->loginScreen()->isVisible());

        // "對談" on the member panel: the view whose room the panel got
        // addresses the member and shows its chat.
        auto *room = new RoomModel;
        room->roomId = QStringLiteral("r-3");
        DirectoryRooms::putRoom(room);
        root->showPage(Page::RoomDirectory, QString());
        root->roomDirectoryScreen()->chooseRoom(0);
        QTRY_COMPARE_WITH_TIMEOUT(root->roomPage()->roomViewCount(), 1, 10000);
        RoomScreen *view = root->roomPage()->roomScreens().first();
        view->showMembersTab();
        QVERIFY(!view->tabs()->transcriptVisible());
        UserModel member;
        member.memberId = QStringLiteral("10004");
        member.setName(QStringLiteral("Bob"));
        RoomRootPort *port = root;
        port->setRoomMemberPanelVisible(true);
        port->roomMemberPanelSetData(&member, Page::Room, QVariant::fromValue<QObject *>(view->room()));
        root->roomMemberPanel()->addressInRoom();
        QVERIFY(!root->roomMemberPanel()->isVisible());
        QVERIFY(view->inputBar()->addressee());
        QCOMPARE(view->inputBar()->addressee()->memberId, QStringLiteral("10004"));
        QCOMPARE(view->inputBar()->addresseeName(), QStringLiteral("Bob"));
        QVERIFY(view->tabs()->transcriptVisible());

        // A panel filled from a room no view shows any more addresses nobody.
        view->clearAddressee();
        QObject gone;
        port->setRoomMemberPanelVisible(true);
        port->roomMemberPanelSetData(&member, Page::Room, QVariant::fromValue<QObject *>(&gone));
        root->roomMemberPanel()->addressInRoom();
        QVERIFY(!view->inputBar()->addressee());
    }

    // The conversation page, its views and the partner menu meet through
    // the root view; the logout drops the kept conversations.
    void conversationsMeetThroughTheRootView()
    {
        RootStage stage;
        QVERIFY(stage.load());
        AppRoot *root = stage.root;
        UserModel *me = AppState::user();
        me->memberId = QStringLiteral("10001");
        me->credential = QStringLiteral("amy123");
        UserModel person;
        person.memberId = QStringLiteral("10003");
        person.setName(QStringLiteral("Cat"));
        person.relation = 1;

        root->openConversationView(&person, Page::Room, QVariant());
        ConversationPage *page = root->conversationPage();
        QCOMPARE(page->conversationCount(), 1);
        ConversationScreen *view = page->screenFor(QStringLiteral("10003"));
        QVERIFY(view);
        QCOMPARE(view->width(), 360.0);

        view->toggleMenu(true);
        QVERIFY(root->partnerMenu()->isVisible());
        QCOMPARE(root->partnerMenu()->partnerName(), QStringLiteral("Cat"));
        QCOMPARE(root->partnerMenu()->statusText(), QStringLiteral("好友"));
        root->partnerMenu()->close();
        QVERIFY(!root->partnerMenu()->isVisible());
        QVERIFY(!view->menuArrowUp());

        view->leave();
        QVERIFY(root->roomPage()->isVisible());
        QVERIFY(!view->isVisible());

        view->toggleMenu(true);
        root->logOutMember();
        QCOMPARE(page->conversationCount(), 0);
        QVERIFY(!root->partnerMenu()->isVisible());
        QVERIFY(!root->partnerMenu()->partner());
    }

    void mustUpdateKeepsVersionScreenInFront()
    {
        VersionService::install(service, {{"90000000", "https://dl.example/new", "V9", "", 1}});
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        QTRY_COMPARE_WITH_TIMEOUT(stage.root->versionCheckScreen()->viewState(), VersionCheckScreen::ViewState::UpdateRequired, 10000);
        QVERIFY(stage.root->versionCheckScreen()->isVisible());
        stage.root->showPage(Page::Conversations, QString());
        QVERIFY(stage.root->versionCheckScreen()->isVisible());
        VersionService::install(service);
    }

    void networkNoticeFollowsTheProbe()
    {
        RootStage stage;
        QVERIFY(stage.load());
        NetworkLostNotice *notice = stage.root->networkLostNotice();
        stage.root->init();
        QTRY_VERIFY_WITH_TIMEOUT(!service.requests("/").isEmpty(), 10000);
        QTest::qWait(100);
        QVERIFY(!notice->isVisible());
        QVERIFY(AppState::monitorNetwork);

        service.setReply("/", "gone", 404);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QVERIFY(!AppState::monitorNetwork);

        notice->close(); // the close mark
        QVERIFY(!notice->isVisible());
        QTest::qWait(200); // more failing probes: it stays closed
        QVERIFY(!notice->isVisible());
        QVERIFY(!AppState::monitorNetwork);

        test::ReachProbe::install(service);
        QTRY_VERIFY_WITH_TIMEOUT(AppState::monitorNetwork, 10000);
        QVERIFY(!notice->isVisible());

        service.setReply("/", "gone", 404);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        test::ReachProbe::install(service);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
