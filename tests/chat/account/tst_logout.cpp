// The logout through the member menu in the whole root view: a member signs
// in through the login page and enters the menu, then "登出帳號". Afterwards
// the private-message link is closed, the person lists, the remembered login
// and the member's identity are gone, the kept conversations are dropped,
// the login page forgets where to return and the typed password, the lists
// are announced and the room directory is in front.
#include "../shell/ShellFixture.h"

#include "chat/connection/PrivateConnection.h"
#include "chat/shell/ShellScreens.h"
#include "model/LoginStore.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "support/AccountService.h"
#include "support/VersionService.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zavri;
using zavri::test::AccountService;
using zavri::test::RootStage;
using zavri::test::TestWebService;

namespace {

// Connections whose private-message link is a real one that never dials
// out: the login only records the member on it.
struct LinkConnections : test::FakeConnections {
    QObject *createPrivate(AppRoot *root) override
    {
        calls << QStringLiteral("createPrivate");
        return new PrivateConnection(root, root);
    }
    void connectPrivate(QObject *connection, const QString &uid, const QString &uidType, const QString &password,
                        const QString &) override
    {
        auto *link = qobject_cast<PrivateConnection *>(connection);
        link->memberId = uid;
        link->memberIdType = uidType;
        link->password = password;
        link->linkStatus = 1;
    }
};

} // namespace

class TestLogout : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TestWebService service;
    test::ServiceData members = AccountService::members();
    AccountService account{members};

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        test::ReachProbe::install(service);
        account.install(service);
    }
    void init()
    {
        test::makeRegistries(dir, service.baseUrl());
        AppState::loginStore()->reset();
    }
    void cleanup() { AppState::destroy(); }

    void logoutForgetsTheMember()
    {
        RootStage stage;
        QVERIFY(stage.load());
        LinkConnections connections;
        stage.root->setConnections(&connections);
        stage.root->init();

        // Sign in as amy from the tab bar's member-menu road.
        PersonLists::setAfterLoginPage(QStringLiteral("SETUP"));
        LoginScreen *login = stage.root->loginScreen();
        stage.root->showPage(Page::Login, QString());
        login->setNickname(QStringLiteral("amy"));
        login->setPassword(QStringLiteral("amy123"));
        login->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!login->busy(), 10000);
        QCOMPARE(stage.root->currentState(), Page::MemberMenu);
        QVERIFY(AppState::loginStore()->getItem());
        QVERIFY(PersonLists::friends()->length() > 0);
        QVERIFY(PersonLists::blockList()->length() > 0);
        auto *link = qobject_cast<PrivateConnection *>(stage.root->privateConnectionObject());
        QCOMPARE(link->memberId, QStringLiteral("10001"));
        // A room had sent the visitor to log in, and an automatic login waits.
        RoomModel room;
        login->backPage = Page::Room;
        login->backPageData = QVariant::fromValue<QObject *>(&room);
        login->storedAccount = QStringLiteral("amy");
        login->storedPassword = QStringLiteral("amy123");
        // A conversation kept open.
        stage.root->openConversationView(PersonLists::friends()->at(0), Page::Friends, QVariant());
        QCOMPARE(stage.root->conversationPage()->screens().size(), 1);

        MemberMenuScreen *menu = stage.root->memberMenuScreen();
        QVERIFY(menu && menu->showsMemberList());
        int logout = -1;
        for (int i = 0; i < menu->shownEntries().size(); ++i)
            if (menu->shownEntries().at(i)->eventName == QLatin1String("UP_LOGOUT"))
                logout = i;
        QVERIFY(logout >= 0);
        QSignalSpy announced(AppState::getModel(), &AppState::announced);
        menu->select(logout);

        // The state table after the logout.
        const UserModel *user = AppState::user();
        QVERIFY(link->memberId.isEmpty());                       // link closed, member forgotten
        QVERIFY(link->password.isEmpty());
        QCOMPARE(link->linkStatus, 0.0);
        QVERIFY(stage.root->conversationPage()->screens().isEmpty()); // kept conversations dropped
        for (UserList *list : {PersonLists::otherPersons(), PersonLists::conversations(), PersonLists::friends(),
                               PersonLists::invitations(), PersonLists::blockList()})
            QCOMPARE(list->length(), 0);
        QVERIFY(!AppState::loginStore()->getItem());               // store empty
        QVERIFY(user->memberId.isEmpty());
        QVERIFY(user->nickname().isEmpty());
        QVERIFY(user->credential.isEmpty());
        QVERIFY(user->name().isEmpty());
        QVERIFY(user->photo.isEmpty());
        QVERIFY(user->sex().isEmpty());
        QVERIFY(user->phone().isEmpty());
        QVERIFY(user->email().isEmpty());
        QCOMPARE(user->memberLevel, 0);
        QCOMPARE(user->accountBalance, 0.0);
        QCOMPARE(user->accountBalanceR, 0.0);
        QCOMPARE(login->backPage, Page::RoomDirectory);
        QVERIFY(login->backPageData.isNull());
        QVERIFY(login->storedAccount.isEmpty());
        QVERIFY(login->storedPassword.isEmpty());
        // The form keeps the account name; the password is gone from it and
        // from its field, so that one tap cannot sign amy back in.
        QCOMPARE(login->nickname(), QStringLiteral("amy"));
        QVERIFY(login->password().isEmpty());
        auto *passwordField = login->findChild<QQuickItem *>(QStringLiteral("password"));
        QVERIFY(passwordField);
        QVERIFY(passwordField->property("text").toString().isEmpty());
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().toString(), AppState::ConversationsChanged);
        QCOMPARE(stage.root->currentState(), Page::RoomDirectory);
        QVERIFY(stage.root->roomDirectoryScreen()->isVisible());

        // The tab bar's member-menu road now leads to the login page, where
        // the login button alone asks for the password.
        stage.root->tabBar()->showMemberMenu();
        QCOMPARE(stage.root->currentState(), Page::Login);
        login->submit();
        QCOMPARE(login->message(), QStringLiteral("請輸入您的會員密碼"));
        QVERIFY(!login->busy());
        QVERIFY(user->memberId.isEmpty());
    }
};

QTEST_MAIN(TestLogout)
#include "tst_logout.moc"
