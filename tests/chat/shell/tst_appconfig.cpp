// Start-up configuration and the splash chooser.
#include "chat/shell/SplashScreen.h"
#include "chat/shell/AppStartup.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"

#include <QQmlParserStatus>
#include <QtTest>

using namespace zavri;

// Runs the start-up code with a made-up device and local settings, then reads the results back
// through the static registries, and checks how the splash picks its picture and how long it stays
// up. The registries are global state: init sets them up before each test function and each data
// row, and they are destroyed once, after the last test. A test must therefore call
// AppStartup::initialize itself before it reads the configuration.
class TestAppConfig : public QObject {
    Q_OBJECT

    Settings settings()
    {
        Settings s;
        s.webBase = QStringLiteral("http://127.0.0.1:8123");
        s.directoryHost = QStringLiteral("dir.example.test");
        return s;
    }

private slots:
    void init()
    {
        StoreOptions store;
        store.useKeychain = false;
        store.documentsDir = QDir::tempPath();
        AppState::create(store);
    }
    void cleanupTestCase() { AppState::destroy(); }

    void fillsConfiguration()
    {
        AppStartup::Device device;
        device.width = 767.9;
        device.height = 1023.99;
        device.language = QStringLiteral("en-US");
        AppStartup::initialize(device, settings());

        // Rounding would give 768 and 1024 here, so these inputs tell the two conversions apart.
        QCOMPARE(AppState::appWidth(), 767); // truncated, not rounded
        QCOMPARE(AppState::appHeight(), 1023);
        QCOMPARE(AppState::systemLanguage(), QStringLiteral("en-US"));
        QCOMPARE(AppState::user()->fid, QStringLiteral("10000"));

        const AppConfig *app = AppState::config();
        // value(0) yields an empty string on an empty list, so a missing host fails the comparison
        // instead of stopping the program.
        QCOMPARE(app->mediaHosts.value(0), QStringLiteral("dir.example.test"));
        // The count comes first because the loop below would pass on an empty list.
        QCOMPARE(app->webApiBases.size(), 10);
        for (const QString &url : app->webApiBases)
            QCOMPARE(url, QStringLiteral("http://127.0.0.1:8123"));
        QCOMPARE(app->productWord, QStringLiteral("ZAVRI"));
        QCOMPARE(app->platform, QStringLiteral("ios"));
        QCOMPARE(app->platformVersion, QStringLiteral("2.4"));
        QCOMPARE(app->versionNumber, 80000014);
        QCOMPARE(app->versionTitle, QStringLiteral("V0.1"));
        QCOMPARE(app->webHost, QStringLiteral("127.0.0.1:8123/"));
        QCOMPARE(app->webUrl, QStringLiteral("http://127.0.0.1:8123/?FID=10000"));
        QCOMPARE(app->photoBaseUrl, QStringLiteral("http://127.0.0.1:8123"));
        QCOMPARE(app->payUrl, QStringLiteral("http://127.0.0.1:8123/APP/pay.phtml?FID=10000"));
        QCOMPARE(app->rulesUrl, QStringLiteral("http://127.0.0.1:8123/APP/rule.phtml?FID=10000"));
        QCOMPARE(app->helpUrl, QStringLiteral("http://127.0.0.1:8123/APP/app.phtml?FID=10000"));
        // The literals above pin the number itself; this ties the four pages to the user record,
        // so the two cannot drift apart unnoticed.
        for (const QString &page : {app->webUrl, app->payUrl, app->rulesUrl, app->helpUrl})
            QVERIFY(page.endsWith(QStringLiteral("FID=") + AppState::user()->fid));
    }

    // The factor is the class divided by 160, for example 240 / 160 = 1.5. A density between
    // classes takes the lower one (199 gives 160, 326 gives 320), while 96 lies under the lowest
    // class listed and is raised to 120.
    void scalingFactorFromDpiClass_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("dpiClass");
        QTest::addColumn<double>("factor");
        QTest::newRow("desktop 96") << 96.0 << 120 << 0.75;
        QTest::newRow("160") << 160.0 << 160 << 1.0;
        QTest::newRow("199") << 199.0 << 160 << 1.0;
        QTest::newRow("240") << 240.0 << 240 << 1.5;
        QTest::newRow("326 (320 class)") << 326.0 << 320 << 2.0;
        QTest::newRow("480") << 480.0 << 480 << 3.0;
        QTest::newRow("640") << 640.0 << 640 << 4.0;
    }
    void scalingFactorFromDpiClass()
    {
        QFETCH(double, dpi);
        QFETCH(int, dpiClass);
        QFETCH(double, factor);
        QCOMPARE(AppStartup::dpiClass(dpi), dpiClass);
        AppStartup::Device device;
        device.dpi = dpi;
        AppStartup::initialize(device, settings());
        QCOMPARE(AppState::currentScalingFactor(), factor);
    }

    // Neighbouring resolutions such as 909 and 910, 774 and 775, or 2007 and 2008 pin the exact
    // limits, which differ by class: 800 gives cover_480_800 in class 240 but cover_320_480 in
    // class 120.
    void splashChoice_data()
    {
        QTest::addColumn<int>("dpiClass");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QString>("image");
        QTest::newRow("320 at 1136") << 320 << 1136 << "cover_640_1136";
        QTest::newRow("320 at 1334") << 320 << 1334 << "cover_750_1334";
        QTest::newRow("320 below 910") << 320 << 909 << "cover_320_480";
        QTest::newRow("320 at 910") << 320 << 910 << "cover_540_960";
        QTest::newRow("320 at 2148") << 320 << 2148 << "cover_1242_2208";
        QTest::newRow("160 at 1024") << 160 << 1024 << "cover_768_1024";
        QTest::newRow("160 at 775 (inclusive)") << 160 << 775 << "cover_480_800";
        QTest::newRow("160 at 774") << 160 << 774 << "cover_320_480";
        QTest::newRow("160 at 1255") << 160 << 1255 << "cover_720_1280";
        QTest::newRow("240 at 800") << 240 << 800 << "cover_480_800";
        QTest::newRow("240 at 2008") << 240 << 2008 << "cover_1536_2048";
        QTest::newRow("240 at 2007") << 240 << 2007 << "cover_720_1280";
        QTest::newRow("480 matches only the first") << 480 << 2560 << "cover_320_480";
        QTest::newRow("120 matches only the first") << 120 << 800 << "cover_320_480";
    }
    void splashChoice()
    {
        QFETCH(int, dpiClass);
        QFETCH(int, resolution);
        QFETCH(QString, image);
        QCOMPARE(SplashScreen::choose(dpiClass, resolution), image);
    }

    void splashImageSizeFromName()
    {
        QCOMPARE(SplashScreen::sizeOf(QStringLiteral("cover_1242_2208")), QSize(1242, 2208));
        // A name without numbers must give an invalid size; a size of 0 by 0 would count as valid
        // in QSize and slip through the loop below.
        QVERIFY(!SplashScreen::sizeOf(QStringLiteral("cover")).isValid());
        // Every source names a size, and the drawing behind it exists.
        for (const auto &source : SplashScreen::sources())
            QVERIFY(SplashScreen::sizeOf(QString::fromLatin1(source.image)).isValid());
        SplashScreen splash;
        // The path of a qrc address lacks its scheme, and QFile wants resources with a leading
        // colon, so "qrc:/a.png" is looked up as ":/a.png".
        QVERIFY(QFile::exists(QLatin1Char(':') + splash.imageSource().path()));
    }

    void splashStaysAtLeastASecond()
    {
        SplashScreen splash;
        // No QML engine creates this item, so the test makes the engine's two calls itself, in the
        // engine's order.
        QQmlParserStatus *status = &splash;
        status->classBegin();
        status->componentComplete();
        QElapsedTimer shown;
        shown.start();
        splash.ready(); // the application is ready at once
        QVERIFY(splash.isVisible());
        // Waiting this way keeps the event loop running, without which no timer could hide the
        // splash.
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 5000);
        QVERIFY(shown.elapsed() >= SplashScreen::kMinimumShowMs - 60); // coarse timers may fire slightly early
    }
};

QTEST_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
