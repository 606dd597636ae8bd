// The root view loaded from its QML: the router as one table, the view
// states attaching and detaching their children, the start-up sequence with
// and without a remembered login (the real login screen against the test
// service), where a member login goes on through the root view, the room
// directory and room host reaching the root view, and the network notice.
#include "ShellFixture.h"

#include "chat/connection/FMS_A.h"
#include "chat/connection/FMS_S.h"
#include "chat/room/ZAVRI_MAIN1_CHAT.h"
#include "chat/shell/ShellScreens.h"
#include "model/Model_FMS_A.h"
#include "model/Model_FMS_U.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/reach/ReachabilityMonitor.h"
#include "support/AccountService.h"
#include "support/VersionService.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Zavri_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)

using namespace zavri;
using zavri::test::AccountService;
using zavri::test::RootStage;
using zavri::test::TestWebService;
using zavri::test::VersionService;

namespace {

const QString kLogon = QStringLiteral("/API/u_logon.phtml");

const QStringList kPageScreens = {
    QStringLiteral("_CHAT_ROOM_UP_LOGON"), QStringLiteral("_CHAT_ROOM_U_LIST"), QStringLiteral("_CHAT_ROOM_U6_LIST"),
    QStringLiteral("CHAT_ROOM_A_LIST"),    QStringLiteral("_CHAT_ROOM_VER"),    QStringLiteral("ZAVRI_MAIN2"),
    QStringLiteral("_ZAVRI_MAIN1"),
};

QQuickItem *child(CHATAPP_ZAVRI_V2 *root, const QString &name)
{
    for (QQuickItem *item : root->childItems())
        if (item->objectName() == name)
            return item;
    return nullptr;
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
        user.U_ID = uid;
        user.setNICKNAME(nickname);
        user.UIDPASSWORD = password;
        Model::USER_DAO()->create(&user);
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
        Model::USER_DAO()->reset(); // the store folder is shared by the tests
    }
    void cleanup() { Model::destroy(); }

    void buildsEveryChildInOrder()
    {
        RootStage stage;
        QVERIFY(stage.load());
        QCOMPARE(stage.root->currentState(), QStringLiteral("VER"));
        const QStringList expected = {
            "_CHAT_ROOM_U_LIST", "_CHAT_ROOM_U6_LIST", "_CHAT_ROOM_U6_LIST_MENU", "_CHAT_ROOM_U_LIST_MENU",
            "CHAT_ROOM_A_LIST", "CHATAPP_ZAVRI_MENU", "ZAVRI_MAIN2", "_ZAVRI_MAIN2_CHAT_U_MENU", "_ZAVRI_MAIN1",
            "_CHAT_ROOM_U1_LIST_MENU", "_CHAT_ROOM_VER", "_CHAT_ROOM_UP_LOGON", "_APP_DISCONNECT"};
        QCOMPARE(stage.childOrder(), expected);
        // Before start-up: lists, rooms, tab bar and conversation host show.
        QStringList visible;
        for (QQuickItem *item : stage.root->childItems())
            if (item->isVisible())
                visible << item->objectName();
        QCOMPARE(visible, (QStringList{"_CHAT_ROOM_U_LIST", "CHAT_ROOM_A_LIST", "CHATAPP_ZAVRI_MENU", "ZAVRI_MAIN2"}));
        QCOMPARE(child(stage.root, "_CHAT_ROOM_VER")->z(), 150.0);
        QCOMPARE(child(stage.root, "_APP_DISCONNECT")->z(), 100.0);
        QVERIFY(stage.root->_CHAT_ROOM_UP_LOGON()->_root == stage.root);
        QVERIFY(stage.root->CHATAPP_ZAVRI_MENU()->_root == stage.root);
    }

    void router_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("state");    // view state afterwards
        QTest::addColumn<QString>("front");    // the page screen shown ("" none)
        QTest::addColumn<QString>("entry");    // "screen: call" recorded ("" none)
        QTest::addColumn<QString>("viewPage"); // VIEW_PAGE afterwards ("-" untouched)

        // Every row starts from the login page in "UP_LOGON".
        QTest::newRow("UP_LOGON again") << "UP_LOGON" << "UP_LOGON" << "_CHAT_ROOM_UP_LOGON" << "" << "-";
        QTest::newRow("U_LIST") << "U_LIST" << "U_LIST" << "_CHAT_ROOM_U_LIST" << "" << "U_LIST";
        QTest::newRow("U3_LIST") << "U3_LIST" << "U_LIST" << "_CHAT_ROOM_U_LIST" << "U_LIST: SHOW U3_LIST" << "U_LIST";
        QTest::newRow("U4_LIST") << "U4_LIST" << "U_LIST" << "_CHAT_ROOM_U_LIST" << "U_LIST: SHOW U4_LIST" << "U_LIST";
        QTest::newRow("U6_LIST") << "U6_LIST" << "UP_LOGON" << "_CHAT_ROOM_U6_LIST" << "U6_LIST: ENTER" << "-";
        QTest::newRow("A_LIST") << "A_LIST" << "A_LIST" << "CHAT_ROOM_A_LIST" << "tab bar: rooms" << "A_LIST";
        QTest::newRow("UP_CHAT") << "UP_CHAT" << "UP_LOGON" << "ZAVRI_MAIN2" << "" << "-";
        QTest::newRow("A_CHAT") << "A_CHAT" << "UP_LOGON" << "_ZAVRI_MAIN1" << "" << "-";
        QTest::newRow("UP_MENU") << "UP_MENU" << "UP_MENU" << "" << "UP_MENU: ENTER" << "-";
        QTest::newRow("VER") << "VER" << "VER" << "_CHAT_ROOM_VER" << "" << "-";
        for (const char *page : {"UP_REG", "UP_PASSWORD", "UP_UPDATE", "UP_MPASSWORD", "UP_EMAIL", "UP_TEL", "INIT",
                                 "CLOSE"})
            QTest::newRow(page) << page << page << "" << "" << "-";
        QTest::newRow("unknown page changes nothing") << "NO_SUCH_PAGE" << "UP_LOGON" << "_CHAT_ROOM_UP_LOGON" << "" << "-";
    }
    void router()
    {
        QFETCH(QString, page);
        QFETCH(QString, state);
        QFETCH(QString, front);
        QFETCH(QString, entry);
        QFETCH(QString, viewPage);

        RootStage stage;
        QVERIFY(stage.load());
        CHATAPP_ZAVRI_V2 *root = stage.root;
        // Every row starts from the login page: tab bar attached, nothing
        // selected on it, VIEW_PAGE marked.
        root->SET_CURRENTSTATE(QStringLiteral("UP_LOGON"), QString());
        Model_FMS_U::setVIEW_PAGE(QStringLiteral("-"));
        // Panels and the notice keep whatever visibility they have.
        root->_CHAT_ROOM_U_LIST_MENU()->setVisible(true);
        root->_ZAVRI_MAIN2_CHAT_U_MENU()->setVisible(true);
        root->_APP_DISCONNECT()->setVisible(true);

        root->SET_CURRENTSTATE(page, QStringLiteral("any title"));

        QCOMPARE(root->currentState(), state);
        for (const QString &name : kPageScreens) {
            QQuickItem *screen = child(root, name);
            QVERIFY2(screen, qPrintable(name));
            QCOMPARE(screen->isVisible(), name == front);
        }
        for (const char *name : {"_CHAT_ROOM_UP_LOGON", "_CHAT_ROOM_U_LIST", "_CHAT_ROOM_U6_LIST", "CHAT_ROOM_A_LIST"})
            QCOMPARE(child(root, name)->z(), QLatin1String(name) == front ? 100.0 : 0.0);
        QCOMPARE(child(root, "ZAVRI_MAIN2")->z(), 50.0);

        QStringList calls;
        for (const QString &c : root->_CHAT_ROOM_U_LIST()->calls())
            calls << QStringLiteral("U_LIST: ") + c;
        for (const QString &c : root->_CHAT_ROOM_U6_LIST()->calls())
            calls << QStringLiteral("U6_LIST: ") + c;
        if (auto *menu = root->CHAT_ROOM_UP_MENU())
            for (const QString &c : menu->calls())
                calls << QStringLiteral("UP_MENU: ") + c;
        if (page == QLatin1String("A_LIST") && root->CHATAPP_ZAVRI_MENU()->BTN_A_LIST_COLOR() == QColor("#707C8D"))
            calls << QStringLiteral("tab bar: rooms");
        QCOMPARE(calls.join(QLatin1Char(',')), entry);
        QCOMPARE(Model_FMS_U::VIEW_PAGE(), viewPage);

        QVERIFY(root->_CHAT_ROOM_U_LIST_MENU()->isVisible());
        QVERIFY(root->_ZAVRI_MAIN2_CHAT_U_MENU()->isVisible());
        QVERIFY(root->_APP_DISCONNECT()->isVisible());
    }

    void titleHasNoEffect()
    {
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->SET_CURRENTSTATE(QStringLiteral("U3_LIST"), QStringLiteral("閒聊列表"));
        const QStringList order = stage.childOrder();
        stage.root->SET_CURRENTSTATE(QStringLiteral("U3_LIST"), QStringLiteral("other"));
        QCOMPARE(stage.childOrder(), order);
        QCOMPARE(stage.root->_CHAT_ROOM_U_LIST()->calls(), (QStringList{"SHOW U3_LIST", "SHOW U3_LIST"}));
    }

    void statesAttachAndDetachTheTabBar_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("tabBar");
        for (const char *page : {"UP_PASSWORD", "UP_UPDATE", "UP_MPASSWORD", "UP_EMAIL", "UP_TEL", "INIT"})
            QTest::newRow(page) << page << false;
        for (const char *page : {"UP_LOGON", "UP_MENU", "UP_REG", "A_LIST", "U_LIST", "U3_LIST", "VER"})
            QTest::newRow(page) << page << true;
    }
    void statesAttachAndDetachTheTabBar()
    {
        QFETCH(QString, page);
        QFETCH(bool, tabBar);
        RootStage stage;
        QVERIFY(stage.load());
        QPointer<QQuickItem> bar = stage.root->CHATAPP_ZAVRI_MENU();
        QVERIFY(bar);
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_PASSWORD"), QString()); // detached
        QVERIFY(!bar->parentItem());
        QVERIFY(!stage.childOrder().contains("CHATAPP_ZAVRI_MENU"));

        stage.root->SET_CURRENTSTATE(page, QString());
        QCOMPARE(bar->parentItem() == stage.root, tabBar);
        QCOMPARE(stage.root->CHATAPP_ZAVRI_MENU(), bar.data()); // same instance
        const QStringList order = stage.childOrder();
        if (tabBar)
            QCOMPARE(order.indexOf("CHATAPP_ZAVRI_MENU"), order.indexOf("CHAT_ROOM_A_LIST") + 1);
        // The block list and conversations keep the state: the bar stays.
        stage.root->SET_CURRENTSTATE(QStringLiteral("U6_LIST"), QString());
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_CHAT"), QString());
        QCOMPARE(bar->parentItem() == stage.root, tabBar);
    }

    void stateScreensAreMadeOnceAndPlaced()
    {
        RootStage stage;
        QVERIFY(stage.load());
        QVERIFY(!stage.root->stateChild(CHATAPP_ZAVRI_V2::UpMenu));
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_MENU"), QString());
        QPointer<QQuickItem> menu = stage.root->stateChild(CHATAPP_ZAVRI_V2::UpMenu);
        QVERIFY(menu);
        QCOMPARE(stage.childOrder().first(), QStringLiteral("CHAT_ROOM_UP_MENU"));
        QCOMPARE(stage.root->CHAT_ROOM_UP_MENU()->calls(), QStringList{"ENTER"});

        stage.root->SET_CURRENTSTATE(QStringLiteral("A_LIST"), QString());
        QVERIFY(!menu->parentItem());
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_MENU"), QString());
        QCOMPARE(stage.root->stateChild(CHATAPP_ZAVRI_V2::UpMenu), menu.data());
        QCOMPARE(stage.root->CHAT_ROOM_UP_MENU()->calls(), (QStringList{"ENTER", "ENTER"}));

        for (const char *page : {"UP_REG", "UP_EMAIL"}) {
            stage.root->SET_CURRENTSTATE(page, QString());
            QCOMPARE(stage.childOrder().first(), QString::fromLatin1(page).replace("UP_", "CHAT_ROOM_UP_"));
        }
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_PASSWORD"), QString());
        QStringList order = stage.childOrder();
        QCOMPARE(order.indexOf("CHAT_ROOM_UP_PASSWORD"), order.indexOf("CHAT_ROOM_A_LIST") + 1);
    }

    // Sizes bound to the view and to the application size follow them.
    void boundSizesFollow()
    {
        RootStage stage;
        QVERIFY(stage.load(360, 640));
        QQuickItem *bar = stage.root->CHATAPP_ZAVRI_MENU();
        QCOMPARE(bar->y(), 595.0);
        QCOMPARE(bar->width(), 360.0);
        QCOMPARE(bar->height(), 45.0);
        QCOMPARE(child(stage.root, "CHAT_ROOM_A_LIST")->height(), 595.0);
        QCOMPARE(child(stage.root, "ZAVRI_MAIN2")->height(), 640.0);
        QCOMPARE(child(stage.root, "_APP_DISCONNECT")->y(), 45.0);
        QCOMPARE(child(stage.root, "_APP_DISCONNECT")->height(), 30.0);

        stage.root->setHeight(700);
        QCOMPARE(bar->y(), 655.0);
        QCOMPARE(child(stage.root, "CHAT_ROOM_A_LIST")->height(), 655.0);
        QCOMPARE(child(stage.root, "_CHAT_ROOM_UP_LOGON")->height(), 655.0);

        Model::setW(500);
        Model::setH(900);
        QCOMPARE(child(stage.root, "_APP_DISCONNECT")->width(), 500.0);
        QCOMPARE(child(stage.root, "_CHAT_ROOM_U6_LIST")->height(), 855.0);
        QCOMPARE(child(stage.root, "_CHAT_ROOM_U1_LIST_MENU")->width(), 500.0);
    }

    void startWithoutStoredLogin()
    {
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        QCOMPARE(stage.root->currentState(), QStringLiteral("A_LIST"));
        QCOMPARE(Model_FMS_U::VIEW_PAGE(), QStringLiteral("A_LIST"));
        QVERIFY(stage.root->CHAT_ROOM_A_LIST()->isVisible());
        QVERIFY(!stage.root->ZAVRI_MAIN2()->isVisible());
        QCOMPARE(stage.root->CHATAPP_ZAVRI_MENU()->BTN_A_LIST_COLOR(), QColor("#707C8D"));
        QVERIFY(!stage.root->_CHAT_ROOM_UP_LOGON()->LOADING_MASK());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory FMS_A", "createPrivate"}));
        QCOMPARE(stage.root->_FMS_A()->objectName(), QStringLiteral("FMS_A"));
        QCOMPARE(stage.root->_FMS_S()->objectName(), QStringLiteral("FMS_S"));

        // The silent version check went out and stays hidden.
        QTRY_COMPARE_WITH_TIMEOUT(stage.root->_CHAT_ROOM_VER()->viewState(), QStringLiteral("OK"), 10000);
        QCOMPARE(service.requests(VersionService::kPath).size(), 1);
        QVERIFY(!stage.root->_CHAT_ROOM_VER()->isVisible());
        QVERIFY(service.requests(kLogon).isEmpty()); // nobody to log in

        // Emoticons: 32 in ID order; filling again does not grow the list.
        EList *faces = Model_FMS_U::FACE_DATA();
        QCOMPARE(faces->length(), 32);
        const auto *first = qobject_cast<EModel *>(faces->getItemAt(0));
        const auto *last = qobject_cast<EModel *>(faces->getItemAt(31));
        QCOMPARE(first->CODE, QStringLiteral("PHOTO_1"));
        QCOMPARE(first->TITLE, QStringLiteral("微笑"));
        QCOMPARE(first->SORT, 0u);
        QCOMPARE(first->GID, QStringLiteral("1"));
        QCOMPARE(last->ID, 32u);
        QCOMPARE(last->CODE, QStringLiteral("PHOTO_32"));
        QCOMPARE(last->TITLE, QStringLiteral("偷笑"));
        CHATAPP_ZAVRI_V2::fillEmoticons();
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
        auto *fmsA = qobject_cast<FMS_A *>(directory);
        auto *fmsS = qobject_cast<FMS_S *>(privateOne);
        QVERIFY(fmsA && fmsS);
        QCOMPARE(directory->parent(), stage.root);
        QCOMPARE(privateOne->parent(), stage.root);
        QCOMPARE(fmsA->_root, stage.root);
        QVERIFY(fmsS->_root);
        QCOMPARE(fmsS->_root->contactList(), static_cast<ContactListPort *>(stage.root->_CHAT_ROOM_U_LIST()));
        QCOMPARE(fmsS->_root->privateHost(), static_cast<ConversationHostPort *>(stage.root->ZAVRI_MAIN2()));
        QVERIFY(fmsS->CLIENT_NC() == nullptr); // not connected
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
        Model_FMS_U::setVIEW_PAGE(QStringLiteral("-"));
        stage.root->init();

        CHAT_ROOM_UP_LOGON *logon = stage.root->_CHAT_ROOM_UP_LOGON();
        QCOMPARE(logon->NICKNAME_DATA, QStringLiteral("amy"));
        QCOMPARE(logon->PASSWORD_DATA, password);
        QCOMPARE(logon->BACK_PAGE, QStringLiteral("A_LIST"));
        QVERIFY(logon->BACK_PAGE_DATA.isNull());
        QCOMPARE(Model_FMS_U::LOGON_ACTION(), QStringLiteral("A_LIST"));
        // While the login is out no page is chosen: its reply does that.
        QVERIFY(logon->LOADING_MASK());
        QCOMPARE(stage.root->currentState(), QStringLiteral("VER"));
        QCOMPARE(Model_FMS_U::VIEW_PAGE(), QStringLiteral("-"));
        QVERIFY(stage.root->ZAVRI_MAIN2()->isVisible());
        QVERIFY(!logon->isVisible());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory FMS_A", "createPrivate"}));

        QTRY_VERIFY_WITH_TIMEOUT(!logon->LOADING_MASK(), 10000);
        const auto sent = service.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        const QList<QPair<QString, QString>> fields{
            {"ROOM", "0"}, {"NICKNAME", "amy"}, {"PASSWORD", password}, {"ACTION", "UID_LOGON"}};
        QCOMPARE(sent.first().fields, fields);

        if (accepted) {
            QCOMPARE(stage.root->currentState(), QStringLiteral("A_LIST"));
            QCOMPARE(Model_FMS_U::VIEW_PAGE(), QStringLiteral("A_LIST"));
            QVERIFY(stage.root->CHAT_ROOM_A_LIST()->isVisible());
            QVERIFY(!logon->isVisible());
            QCOMPARE(Model::USER()->U_ID, QStringLiteral("10001"));
            QVERIFY(Model::USER_DAO()->getItem().has_value());
            // The private messages connect as the member, with the
            // credential of the answer.
            QCOMPARE(stage.connections.calls.size(), 4);
            QCOMPARE(stage.connections.calls.last(),
                     QStringLiteral("connectPrivate FMS_S 10001,%1,").arg(Model::USER()->U_ID_TYPE));
            QCOMPARE(stage.connections.privatePassword, Model::USER()->UIDPASSWORD);
            QVERIFY(!stage.connections.privatePassword.isEmpty());
        } else if (unreadable) {
            // Handled like a start without network: the login page, the
            // remembered login kept for the next start.
            QCOMPARE(stage.root->currentState(), QStringLiteral("UP_LOGON"));
            QVERIFY(logon->isVisible());
            QCOMPARE(logon->MSG(), QStringLiteral("會員登入"));
            QVERIFY(Model::USER()->U_ID.isEmpty());
            const auto row = Model::USER_DAO()->getItem();
            QVERIFY(row.has_value());
            QCOMPARE(row->PASSWORD, password);
            QCOMPARE(stage.connections.calls.size(), 3);
        } else {
            // The login page with the refusal; the remembered login is gone.
            QCOMPARE(stage.root->currentState(), QStringLiteral("UP_LOGON"));
            QVERIFY(logon->isVisible());
            QCOMPARE(logon->MSG(), QStringLiteral("登入失敗"));
            QVERIFY(logon->NICKNAME_DATA.isEmpty());
            QVERIFY(logon->PASSWORD_DATA.isEmpty());
            QVERIFY(!Model::USER_DAO()->getItem().has_value());
            QCOMPARE(stage.connections.calls.size(), 3);
        }
    }

    // A member login goes on to the page that asked for it: the contact
    // list's conversation, the room host's room, a list or the member menu,
    // each reached through the root view.
    void loginGoesOnThroughTheRootView_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("state"); // view state afterwards
        QTest::addColumn<QString>("front"); // page screen shown
        QTest::addColumn<QString>("entry"); // "screen: call" recorded

        QTest::newRow("conversation") << "UP_CHAT" << "UP_LOGON" << "_CHAT_ROOM_UP_LOGON"
                                      << "U_LIST: CHAT_GO 10002 A_CHAT";
        // The room host switches to the room page and makes its first room
        // view a moment later (below).
        QTest::newRow("room") << "A_CHAT" << "UP_LOGON" << "_ZAVRI_MAIN1" << "";
        QTest::newRow("friends") << "U3_LIST" << "U_LIST" << "_CHAT_ROOM_U_LIST" << "U_LIST: SHOW U3_LIST";
        QTest::newRow("tab bar setup") << "SETUP" << "UP_MENU" << "" << "UP_MENU: ENTER";
    }
    void loginGoesOnThroughTheRootView()
    {
        QFETCH(QString, action);
        QFETCH(QString, state);
        QFETCH(QString, front);
        QFETCH(QString, entry);

        UserModel partner;
        partner.U_ID = QStringLiteral("10002");
        RoomModel room;
        room.MID = QStringLiteral("m-7");
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        CHAT_ROOM_UP_LOGON *logon = stage.root->_CHAT_ROOM_UP_LOGON();
        // A room sent the visitor to the login page.
        logon->BACK_PAGE = QStringLiteral("A_CHAT");
        logon->BACK_PAGE_DATA = QVariant::fromValue<QObject *>(&room);
        Model_FMS_U::setLOGON_ACTION(action);
        Model_FMS_U::setLOGON_ACTION_DATA(QVariant::fromValue<QObject *>(&partner));
        stage.root->SET_CURRENTSTATE(QStringLiteral("UP_LOGON"), QStringLiteral("會員登入"));
        stage.root->_CHAT_ROOM_U_LIST()->clearCalls();

        logon->setNICKNAME(QStringLiteral("amy"));
        logon->setPASSWORD(QStringLiteral("amy123"));
        logon->UP_LOGON_SUBMIT();
        QTRY_VERIFY_WITH_TIMEOUT(!logon->LOADING_MASK(), 10000);

        QCOMPARE(stage.root->currentState(), state);
        for (const QString &name : kPageScreens)
            QCOMPARE(child(stage.root, name)->isVisible(), name == front);
        // (Tab-label refreshes of the contact list are not this test's.)
        const QStringList listCalls = stage.root->_CHAT_ROOM_U_LIST()->calls();
        QStringList calls;
        for (const QString &c : listCalls)
            if (!c.startsWith(QLatin1String("SET_BTN_")))
                calls << QStringLiteral("U_LIST: ") + c;
        if (auto *menu = stage.root->CHAT_ROOM_UP_MENU())
            for (const QString &c : menu->calls())
                calls << QStringLiteral("UP_MENU: ") + c;
        QCOMPARE(calls.join(QLatin1Char(',')), entry);
        // Every road connects the private messages as the member.
        QCOMPARE(stage.connections.calls.last().section(QLatin1Char(','), 0, 0),
                 QStringLiteral("connectPrivate FMS_S 10001"));
        ZAVRI_MAIN1 *host = stage.root->_ZAVRI_MAIN1();
        if (action == QLatin1String("A_CHAT")) {
            QTRY_COMPARE_WITH_TIMEOUT(host->roomViewCount(), 1, 10000);
            QCOMPARE(host->_ZAVRI_MAIN1_CHAT().first()->ROOM()->MID, QStringLiteral("m-7"));
        } else {
            QCOMPARE(host->roomViewCount(), 0);
        }
        Model_FMS_U::setLOGON_ACTION_DATA(QVariant());
    }

    // The room directory and the room host reach the root view through their
    // ports: a tap on a room shows the room page, and the host's first room
    // view enters that room.
    void directoryEntersARoom()
    {
        RootStage stage;
        QVERIFY(stage.load());
        CHATAPP_ZAVRI_V2 *root = stage.root;
        QCOMPARE(root->CHAT_ROOM_A_LIST()->_root, static_cast<DirectoryRootPort *>(root));
        QCOMPARE(root->_ZAVRI_MAIN1()->_root, static_cast<RoomRootPort *>(root));
        QCOMPARE(root->roomHost(), static_cast<RoomHostPort *>(root->_ZAVRI_MAIN1()));

        auto *room = new RoomModel;
        room->MID = QStringLiteral("r-1");
        room->setTITLE(QStringLiteral("大廳"));
        Model_FMS_A::SET_A_LIST_DATA(room);
        root->SET_CURRENTSTATE(QStringLiteral("A_LIST"), QString());
        root->CHAT_ROOM_A_LIST()->A_CHANGING(0);

        QVERIFY(root->_ZAVRI_MAIN1()->isVisible());
        QVERIFY(!root->CHAT_ROOM_A_LIST()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(root->_ZAVRI_MAIN1()->roomViewCount(), 1, 10000);
        QCOMPARE(root->_ZAVRI_MAIN1()->_ZAVRI_MAIN1_CHAT().first()->ROOM()->MID, QStringLiteral("r-1"));
        QCOMPARE(Model_FMS_U::VIEW_PAGE(), QStringLiteral("A_CHAT"));

        // A second room re-uses the view.
        auto *other = new RoomModel;
        other->MID = QStringLiteral("r-2");
        other->setTITLE(QStringLiteral("二樓"));
        Model_FMS_A::SET_A_LIST_DATA(other);
        root->SET_CURRENTSTATE(QStringLiteral("A_LIST"), QString());
        const int index = Model_FMS_A::A_LIST_DATA()->indexOf(other);
        QVERIFY(index >= 0);
        root->CHAT_ROOM_A_LIST()->A_CHANGING(index);
        QVERIFY(root->_ZAVRI_MAIN1()->isVisible());
        QCOMPARE(root->_ZAVRI_MAIN1()->roomViewCount(), 1);
        QCOMPARE(root->_ZAVRI_MAIN1()->_ZAVRI_MAIN1_CHAT().first()->ROOM()->MID, QStringLiteral("r-2"));
    }

    // What the room view asks of the root view lands on the login screen,
    // the room's person panel and the conversation's partner menu.
    void roomRequestsReachTheirScreens()
    {
        RootStage stage;
        QVERIFY(stage.load());
        CHATAPP_ZAVRI_V2 *root = stage.root;
        RoomRootPort *port = root;
        RoomModel room;
        room.MID = QStringLiteral("r-9");
        UserModel person;
        person.U_ID = QStringLiteral("10003");

        port->setLogonBackPage(QStringLiteral("A_CHAT"), QVariant::fromValue<QObject *>(&room));
        QCOMPARE(root->_CHAT_ROOM_UP_LOGON()->BACK_PAGE, QStringLiteral("A_CHAT"));
        QCOMPARE(root->_CHAT_ROOM_UP_LOGON()->BACK_PAGE_DATA.get().value<QObject *>(), &room);

        port->setRoomMemberPanelVisible(true);
        QVERIFY(root->_CHAT_ROOM_U1_LIST_MENU()->isVisible());
        port->roomMemberPanelSetData(&person, QStringLiteral("A_CHAT"), QVariant());
        QCOMPARE(root->_CHAT_ROOM_U1_LIST_MENU()->calls(), QStringList{"SET_DATA 10003 A_CHAT"});
        port->setRoomMemberPanelVisible(false);
        QVERIFY(!root->_CHAT_ROOM_U1_LIST_MENU()->isVisible());

        port->setPartnerMenuVisible(true);
        QVERIFY(root->_ZAVRI_MAIN2_CHAT_U_MENU()->isVisible());
        port->setPartnerMenuVisible(false);
        QVERIFY(!root->_ZAVRI_MAIN2_CHAT_U_MENU()->isVisible());

        port->U_LIST_CHAT_GO(&person, QStringLiteral("A_CHAT"), QVariant());
        QCOMPARE(root->_CHAT_ROOM_U_LIST()->calls(), QStringList{"CHAT_GO 10003 A_CHAT"});
    }

    void mustUpdateKeepsVersionScreenInFront()
    {
        VersionService::install(service, {{"90000000", "https://dl.example/new", "V9", "", 1}});
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->init();
        QTRY_COMPARE_WITH_TIMEOUT(stage.root->_CHAT_ROOM_VER()->viewState(), QStringLiteral("ERROR"), 10000);
        QVERIFY(stage.root->_CHAT_ROOM_VER()->isVisible());
        stage.root->SET_CURRENTSTATE(QStringLiteral("U3_LIST"), QString());
        QVERIFY(stage.root->_CHAT_ROOM_VER()->isVisible());
        VersionService::install(service);
    }

    void networkNoticeFollowsTheProbe()
    {
        RootStage stage;
        QVERIFY(stage.load());
        APP_DISCONNECT *notice = stage.root->_APP_DISCONNECT();
        stage.root->init();
        QTRY_VERIFY_WITH_TIMEOUT(!service.requests("/").isEmpty(), 10000);
        QTest::qWait(100);
        QVERIFY(!notice->isVisible());
        QVERIFY(Model::MONITOR_NET);

        service.setReply("/", "gone", 404);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QVERIFY(!Model::MONITOR_NET);

        notice->CLOSE(); // the close mark
        QVERIFY(!notice->isVisible());
        QTest::qWait(200); // more failing probes: it stays closed
        QVERIFY(!notice->isVisible());
        QVERIFY(!Model::MONITOR_NET);

        test::ReachProbe::install(service);
        QTRY_VERIFY_WITH_TIMEOUT(Model::MONITOR_NET, 10000);
        QVERIFY(!notice->isVisible());

        service.setReply("/", "gone", 404);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        test::ReachProbe::install(service);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
