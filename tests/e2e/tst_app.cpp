// The application binary itself, started offscreen against the in-process test
// service while the service misbehaves at start: it must come up, draw its
// window and reach the room directory all the same.
#include "support/ClientProcess.h"
#include "support/DeadPort.h"
#include "support/DevService.h"
#include "support/TestWebService.h"
#include "support/VersionService.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace zavri::test;

class TestApp : public QObject {
    Q_OBJECT

private slots:
    void startsWhileTheServiceMisbehaves_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("delayMs");
        // The directory connection gives the dead first port up after six
        // one-second watchdog ticks, then tries the next one.
        QTest::newRow("directory port down") << QStringLiteral("dead port") << 12000;
        QTest::newRow("version check hangs") << QStringLiteral("hang") << 3000;
        QTest::newRow("version check garbage") << QStringLiteral("garbage") << 3000;
        QTest::newRow("version check error page") << QStringLiteral("html") << 3000;
        QTest::newRow("version check empty") << QStringLiteral("empty") << 3000;
    }
    void startsWhileTheServiceMisbehaves()
    {
        QFETCH(QString, fault);
        QFETCH(int, delayMs);
        DevService service;
        QVERIFY(service.start());
        QMap<QString, QString> env = service.environment();
        if (fault == QLatin1String("dead port"))
            env.insert(QStringLiteral("ZAVRI_RTMP_PORTS"), QStringLiteral("%1,%2").arg(deadPort()).arg(service.media().port()));
        else if (fault == QLatin1String("hang"))
            service.web().setHang(VersionService::kPath);
        else if (fault == QLatin1String("garbage"))
            service.web().setReply(VersionService::kPath, "{\"V\":[{\"V\":");
        else if (fault == QLatin1String("html"))
            service.web().setReply(VersionService::kPath, "<html><body>502 Bad Gateway</body></html>", 502);
        else
            service.web().setReply(VersionService::kPath, QByteArray());
        env.insert(QStringLiteral("ZAVRI_WEB_TIMEOUT_MS"), QStringLiteral("500"));

        QTemporaryDir home;
        const QString shot = home.filePath(QStringLiteral("start.png"));
        QProcess app;
        QVERIFY(startClientInOwnHome(app, home, QStringLiteral(E2E_APP), env,
                                     {QStringLiteral("--screenshot"), shot, QStringLiteral("--delay"),
                                      QString::number(delayMs)}));
        // The service runs in this process: keep its event loop turning.
        QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 40000);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(!QImage(shot).isNull());
        // The directory was reached (on the second port where the first is dead).
        QCOMPARE(service.directory()->logons().size(), 1);
        if (fault != QLatin1String("dead port"))
            QVERIFY(!service.web().requests(VersionService::kPath).isEmpty());
    }

    // Help and version are answered without a window system: no display, no
    // platform plugin that could open one.
    void answersHelpAndVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--screenshot <file>");
        QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("--version");
        QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("zavri 0.");
    }
    void answersHelpAndVersionWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform that does not exist: were the GUI set up, the run would fail.
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess app;
        app.setProcessEnvironment(e);
        app.start(QStringLiteral(E2E_APP), {option});
        QVERIFY(app.waitForFinished(20000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        QVERIFY2(out.contains(expected), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
