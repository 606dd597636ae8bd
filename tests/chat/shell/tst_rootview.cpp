// The root view loaded from its QML: the router as one table, the view
// states attaching and detaching their children, the start-up sequence with
// and without a remembered login, and the network notice.
#include "ShellFixture.h"

#include "chat/connection/FMS_A.h"
#include "chat/connection/FMS_S.h"
#include "chat/shell/ShellScreens.h"
#include "model/Model_FMS_U.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/reach/ReachabilityMonitor.h"
#include "support/VersionService.h"

#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Zavri_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)

using namespace zavri;
using zavri::test::RootStage;
using zavri::test::TestWebService;
using zavri::test::VersionService;

namespace {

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

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        VersionService::install(service);
        test::ReachProbe::install(service);
    }
    void init()
    {
        service.clearRequests();
        test::makeRegistries(dir, service.baseUrl());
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
        QVERIFY(stage.root->_CHAT_ROOM_UP_LOGON()->calls().isEmpty());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory FMS_A", "createPrivate"}));
        QCOMPARE(stage.root->_FMS_A()->objectName(), QStringLiteral("FMS_A"));
        QCOMPARE(stage.root->_FMS_S()->objectName(), QStringLiteral("FMS_S"));

        // The silent version check went out and stays hidden.
        QTRY_COMPARE_WITH_TIMEOUT(stage.root->_CHAT_ROOM_VER()->viewState(), QStringLiteral("OK"), 10000);
        QCOMPARE(service.requests(VersionService::kPath).size(), 1);
        QVERIFY(!stage.root->_CHAT_ROOM_VER()->isVisible());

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

    void startWithStoredLogin()
    {
        {
            UserModel user;
            user.U_ID = QStringLiteral("1001");
            user.setNICKNAME(QStringLiteral("小明"));
            user.UIDPASSWORD = QStringLiteral("s3cret");
            Model::USER_DAO()->create(&user);
        }
        RootStage stage;
        QVERIFY(stage.load());
        Model_FMS_U::setVIEW_PAGE(QStringLiteral("-"));
        stage.root->init();

        CHAT_ROOM_UP_LOGON *logon = stage.root->_CHAT_ROOM_UP_LOGON();
        QCOMPARE(logon->calls(), QStringList{"UP_LOGON_SUBMIT"});
        QCOMPARE(logon->NICKNAME_DATA, QStringLiteral("小明"));
        QCOMPARE(logon->PASSWORD_DATA, QStringLiteral("s3cret"));
        QCOMPARE(logon->BACK_PAGE, QStringLiteral("A_LIST"));
        QVERIFY(logon->BACK_PAGE_DATA.isNull());
        QCOMPARE(Model_FMS_U::LOGON_ACTION(), QStringLiteral("A_LIST"));
        // No page is chosen: the login reply does that.
        QCOMPARE(stage.root->currentState(), QStringLiteral("VER"));
        QCOMPARE(Model_FMS_U::VIEW_PAGE(), QStringLiteral("-"));
        QVERIFY(stage.root->ZAVRI_MAIN2()->isVisible());
        QVERIFY(!logon->isVisible());
        QCOMPARE(stage.connections.calls,
                 (QStringList{"createDirectory", "openDirectory FMS_A", "createPrivate"}));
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

    // What is drawn follows the C++ properties: the version screen's title
    // and the notice's close mark.
    void viewsBindToTheirProperties()
    {
        RootStage stage;
        QVERIFY(stage.load());
        CHAT_ROOM_VER *ver = stage.root->_CHAT_ROOM_VER();
        auto *title = ver->findChild<QQuickItem *>(QStringLiteral("TITLE1"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("確認版本"));
        ver->VER_CHECK(true);
        QCOMPARE(title->property("text").toString(), QStringLiteral("版本確認中請稍候.."));
        auto *check = ver->findChild<QQuickItem *>(QStringLiteral("CHECK"));
        QVERIFY(check->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(ver->viewState(), QStringLiteral("OK"), 10000);
        QVERIFY(!check->isVisible());
        QVERIFY(ver->findChild<QQuickItem *>(QStringLiteral("BTN_BACK"))->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("你目前使用的是最新版本"));
        auto *list = ver->findChild<QQuickItem *>(QStringLiteral("CHAT_ROOM_VER_LIST"));
        QCOMPARE(list->property("count").toInt(), 1);

        // The notice: only the close mark hides it.
        stage.window.show();
        APP_DISCONNECT *notice = stage.root->_APP_DISCONNECT();
        ver->setVisible(false);
        notice->setVisible(true);
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(180, 60)); // the text
        QVERIFY(notice->isVisible());
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(345, 60)); // the "X"
        QTRY_VERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
