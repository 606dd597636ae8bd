// The root view drawn in a shown window: what is drawn follows the C++
// properties, and taps reach the controls. Apart from the other root-view
// tests because drawing fills the QML engine's image cache (see
// CMakeLists.txt).
#include "ShellFixture.h"

#include "chat/shell/ShellScreens.h"
#include "support/AppQml.h"
#include "support/VersionService.h"


ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using zavri::test::RootStage;
using zavri::test::TestWebService;
using zavri::test::VersionService;

class TestRootViewDrawn : public QObject {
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
    void cleanup() { AppState::destroy(); }

    // What is drawn follows the C++ properties: the version screen's title
    // and the notice's close mark.
    void viewsBindToTheirProperties()
    {
        RootStage stage;
        QVERIFY(stage.load());
        VersionCheckScreen *ver = stage.root->versionCheckScreen();
        auto *title = ver->findChild<QQuickItem *>(QStringLiteral("statusTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("確認版本"));
        ver->checkVersion(true);
        QCOMPARE(title->property("text").toString(), QStringLiteral("版本確認中請稍候.."));
        auto *check = ver->findChild<QQuickItem *>(QStringLiteral("checkingPanel"));
        QVERIFY(check->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(ver->viewState(), VersionCheckScreen::ViewState::UpToDate, 10000);
        QVERIFY(!check->isVisible());
        QVERIFY(ver->findChild<QQuickItem *>(QStringLiteral("backButton"))->isVisible());
        QCOMPARE(title->property("text").toString(), QStringLiteral("你目前使用的是最新版本"));
        auto *list = ver->findChild<QQuickItem *>(QStringLiteral("versionList"));
        QCOMPARE(list->property("count").toInt(), 1);

        // The notice: only the close mark hides it.
        stage.window.show();
        NetworkLostNotice *notice = stage.root->networkLostNotice();
        ver->setVisible(false);
        notice->setVisible(true);
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(180, 60)); // the text
        QVERIFY(notice->isVisible());
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(345, 60)); // the "X"
        QTRY_VERIFY(!notice->isVisible());
    }
};

QTEST_MAIN(TestRootViewDrawn)
#include "tst_rootview_drawn.moc"
