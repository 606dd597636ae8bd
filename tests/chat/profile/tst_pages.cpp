// The profile screens as pages of the root view: made at their first page,
// handed the root view, and the mobile-number page showing the verification
// screen on the mobile number.
#include "../shell/ShellFixture.h"
#include "chat/shell/ShellScreens.h"
#include "model/UserModel.h"
#include "support/AccountService.h"
#include "support/AppQml.h"
#include "support/VerificationService.h"

#include <QJsonDocument>
#include <QJsonObject>

ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using namespace zavri::test;

class TestPages : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TestWebService web;
    TestWebService verify;
    ServiceData members = AccountService::members();
    AccountService account{members};

private slots:
    void initTestCase()
    {
        QVERIFY(web.start());
        QVERIFY(verify.start());
        account.install(web);
        account.installProfile(web);
    }
    void init()
    {
        web.clearRequests();
        verify.clearRequests();
        makeRegistries(dir, web.baseUrl());
        Settings settings = Settings::current();
        settings.verifyBase = verify.baseUrl();
        Settings::setCurrent(settings);
    }
    void cleanup() { AppState::destroy(); }

    void telephonePageShowsTheMobileVerification()
    {
        verify.setReply(QStringLiteral("/UP_TEL/"), QByteArray(R"({"ERR":"","RESULT":"1"})"));
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->showPage(Page::Telephone, QStringLiteral("驗證電話"));
        QCOMPARE(stage.root->currentState(), Page::Telephone);
        auto *screen = qobject_cast<VerificationScreen *>(stage.root->stateChild(AppRoot::VerificationChild));
        QVERIFY(screen);
        QVERIFY(screen->rootView() == stage.root);
        QCOMPARE(screen->parentItem(), stage.root);
        QCOMPARE(stage.childOrder().first(), QStringLiteral("VerificationScreen"));
        QCOMPARE(screen->currentState(), QStringLiteral("TEL"));
        QCOMPARE(screen->message(), QStringLiteral("驗證行動電話"));
        // The entry request went to the verification service; a code is
        // waiting, so the code input comes.
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentState(), QStringLiteral("TEL_CODE"), 10000);
        QCOMPARE(verify.requests(QStringLiteral("/UP_TEL/")).size(), 1);
        // Centred, 450 wide, as high as its form.
        QCOMPARE(screen->width(), 450.0);
        QCOMPARE(screen->height(), 355.0);

        // The e-mail page shows the same screen as it was left.
        stage.root->showPage(Page::Verification, QString());
        QCOMPARE(stage.root->stateChild(AppRoot::VerificationChild), screen);
        QCOMPARE(screen->currentState(), QStringLiteral("TEL_CODE"));

        // The close mark leads to the profile page, made then.
        screen->close();
        QCOMPARE(stage.root->currentState(), Page::Profile);
        auto *profile = qobject_cast<ProfileScreen *>(stage.root->stateChild(AppRoot::ProfileChild));
        QVERIFY(profile);
        QVERIFY(profile->rootView() == stage.root);
        QVERIFY(!screen->parentItem());
    }

    // Each profile page makes its screen once and reaches the root view.
    void profilePagesMakeTheirScreens_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("type");
        QTest::newRow("UP_UPDATE") << Page::Profile << int(AppRoot::ProfileChild) << "ProfileScreen";
        QTest::newRow("UP_MPASSWORD") << Page::PasswordChange << int(AppRoot::PasswordChangeChild)
                                      << "PasswordChangeScreen";
        QTest::newRow("UP_PHOTO") << Page::SecondPassword << int(AppRoot::SecondPasswordChild)
                                  << "SecondPasswordForm";
        QTest::newRow("UP_EMAIL") << Page::Verification << int(AppRoot::VerificationChild) << "VerificationScreen";
    }
    void profilePagesMakeTheirScreens()
    {
        QFETCH(Page, page);
        QFETCH(int, child);
        QFETCH(QString, type);
        RootStage stage;
        QVERIFY(stage.load());
        stage.root->showPage(page, QString());
        QPointer<QQuickItem> item = stage.root->stateChild(AppRoot::StateChild(child));
        QVERIFY(item);
        QCOMPARE(RootStage::typeName(item), type);
        QCOMPARE(item->parentItem(), stage.root);
        stage.root->showPage(Page::RoomDirectory, QString());
        QVERIFY(!item->parentItem());
        stage.root->showPage(page, QString());
        QCOMPARE(stage.root->stateChild(AppRoot::StateChild(child)), item.data());
        QCOMPARE(item->parentItem(), stage.root);
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
