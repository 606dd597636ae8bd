// The app on a machine without a display, served by scripts/headless as
// scripts/run serves it: who can reach its screen, and a VNC viewer that
// signs in, enters a room and sends a Chinese line there.
#include "support/DevService.h"
#include "support/DirectoryService.h"
#include "support/RoomService.h"
#include "support/VncViewer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QNetworkInterface>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace zavri::test;

namespace {

// Whether anything takes a connection at address:port.
bool answers(const QHostAddress &address, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(address, port);
    return socket.waitForConnected(3000);
}

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

// The machine's addresses other than loopback, where a screen open to the
// network would answer.
QList<QHostAddress> otherAddresses()
{
    QList<QHostAddress> found;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback())
            found << address;
    }
    return found;
}

// Whether the screen shows more than one flat colour: something is drawn.
bool isDrawn(const QImage &screen)
{
    QSet<QRgb> colours;
    for (int y = 0; y < screen.height(); y += 7) {
        for (int x = 0; x < screen.width(); x += 7)
            colours.insert(screen.pixel(x, y));
    }
    return colours.size() >= 8;
}

// scripts/headless serving the app against the service (or scripts/run with
// its own service), in a home of its own, with its output kept.
class HeadlessApp {
public:
    ~HeadlessApp() { stop(); }

    bool start(const DevService &service, const QMap<QString, QString> &settings)
    {
        QMap<QString, QString> all = service.environment();
        all.insert(settings);
        return start(QStringLiteral(E2E_HEADLESS), {QStringLiteral(E2E_APP)}, all);
    }
    // The script in a process group of its own, as a shell starts a command
    // in the foreground: a signal to the group reaches what a terminal's
    // Ctrl-C reaches.
    bool start(const QString &script, const QStringList &arguments, const QMap<QString, QString> &settings)
    {
        if (!m_home.isValid())
            return false;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString &name : e.keys()) {
            if (name.startsWith(QLatin1String("ZAVRI_")))
                e.remove(name);
        }
        // As on a machine without a desktop session: no display, no runtime
        // folder, no audio server named.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "PULSE_SERVER"})
            e.remove(QLatin1String(name));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            e.insert(it.key(), it.value());
        e.insert(QStringLiteral("HOME"), m_home.path());
        // A temporary folder of the run's own, to see what is left there.
        if (!QDir(m_home.path()).mkpath(QStringLiteral("tmp")))
            return false;
        e.insert(QStringLiteral("TMPDIR"), m_home.filePath(QStringLiteral("tmp")));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        e.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        // Sanitizer builds: Qt keeps a few allocations to process exit.
        e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([] {
            ::setpgid(0, 0);
            ::signal(SIGINT, SIG_DFL);
        });
        m_process.start(QStringLiteral("bash"), QStringList{script} + arguments);
        return m_process.waitForStarted(10000);
    }

    // The home the script and the app are given.
    QString home() const { return m_home.path(); }
    // What is in the run's temporary folder.
    QStringList leftInTemporaryFolder() const
    {
        return QDir(m_home.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Every process started for this run (the script, the app, the VNC
    // server, the service and theirs), found by the home they were given,
    // as "pid name".
    QStringList processes() const
    {
        const QByteArray home = "HOME=" + QFile::encodeName(m_home.path());
        QStringList found;
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString &pid : pids) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(home) ||
                !cmdline.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> argv = cmdline.readAll().split('\0');
            // A script shows as "bash SCRIPT".
            const bool script = argv.size() > 1 && (argv.at(0) == "bash" || argv.at(0).endsWith("/bash"));
            const QByteArray program = script ? argv.at(1) : argv.at(0);
            found << pid + QLatin1Char(' ') + QFileInfo(QFile::decodeName(program)).fileName();
        }
        return found;
    }
    // The id of the first of processes() named name; 0 when there is none.
    qint64 processNamed(const QString &name) const
    {
        for (const QString &p : processes()) {
            if (p.section(QLatin1Char(' '), 1) == name)
                return p.section(QLatin1Char(' '), 0, 0).toLongLong();
        }
        return 0;
    }

    // Everything the script and the app printed so far.
    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }
    QProcess &process() { return m_process; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_output;
};

// Starts scripts/headless with the app against the service, its screen on
// a free port, and waits until the app is up: it has reached the room
// directory. Returns the port; 0 when the app did not come up.
quint16 startOnFreePort(HeadlessApp &app, DevService &service)
{
    const quint16 port = freePort();
    if (port == 0 || !app.start(service, {{QStringLiteral("ZAVRI_VNC_PORT"), QString::number(port)}}))
        return 0;
    return QTest::qWaitFor([&service] { return !service.directory()->logons().isEmpty(); }, 30000) ? port : 0;
}

} // namespace

class TestHeadless : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_passwordFile;

private slots:
    // scripts/setup installs the VNC server and its password tool: missing,
    // they are a broken setup, not a reason to skip.
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvnc")).isEmpty(),
                 "Xvnc is missing: scripts/setup installs it (Debian package tigervnc-standalone-server)");
        const QString vncpasswd = QStandardPaths::findExecutable(QStringLiteral("vncpasswd"));
        QVERIFY2(!vncpasswd.isEmpty(), "vncpasswd is missing: scripts/setup installs it (Debian package tigervnc-tools)");
        QVERIFY(m_dir.isValid());
        m_passwordFile = m_dir.filePath(QStringLiteral("passwd"));
        QProcess make;
        make.setStandardOutputFile(m_passwordFile);
        make.start(vncpasswd, {QStringLiteral("-f")});
        QVERIFY(make.waitForStarted(10000));
        make.write("secret12\n");
        make.closeWriteChannel();
        QVERIFY(make.waitForFinished(10000));
        QCOMPARE(make.exitCode(), 0);
        QVERIFY(QFileInfo(m_passwordFile).size() > 0);
    }

    // By default the screen answers on 127.0.0.1 only and asks no password;
    // a password file makes a viewer give that password; the network is
    // reached only when asked for and only with a password. Ending the
    // script ends the server: nothing stays behind on the port.
    void whoReachesTheScreen_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QByteArray>("securityTypes"); // offered on 127.0.0.1
        QTest::addColumn<bool>("network");             // answers on the other addresses

        QTest::newRow("default") << QString() << false << true << QByteArray("\x01") << false;
        QTest::newRow("password") << QString() << true << true << QByteArray("\x02") << false;
        QTest::newRow("open with a password") << QStringLiteral("1") << true << true << QByteArray("\x02") << true;
        QTest::newRow("open without a password") << QStringLiteral("1") << false << false << QByteArray() << false;
    }
    void whoReachesTheScreen()
    {
        QFETCH(QString, open);
        QFETCH(bool, password);
        QFETCH(bool, starts);
        QFETCH(QByteArray, securityTypes);
        QFETCH(bool, network);

        DevService service;
        QVERIFY(service.start());
        const quint16 port = freePort();
        QVERIFY(port != 0);
        QMap<QString, QString> settings{{QStringLiteral("ZAVRI_VNC_PORT"), QString::number(port)}};
        if (!open.isEmpty())
            settings.insert(QStringLiteral("ZAVRI_VNC_OPEN"), open);
        if (password)
            settings.insert(QStringLiteral("ZAVRI_VNC_PASSWORD_FILE"), m_passwordFile);
        HeadlessApp app;
        QVERIFY(app.start(service, settings));

        if (!starts) {
            QTRY_VERIFY_WITH_TIMEOUT(app.process().state() == QProcess::NotRunning, 10000);
            QCOMPARE(app.process().exitCode(), 1);
            QVERIFY2(app.output().contains(QLatin1String("vncpasswd")), qPrintable(app.output()));
            QVERIFY(!answers(QHostAddress::LocalHost, port));
            return;
        }

        // The address to give a viewer, and from afar the way to it.
        const QString said = network ? QStringLiteral(":%1 (every network interface; password from ").arg(port)
                                     : QStringLiteral("127.0.0.1:%1 (this machine only)").arg(port);
        QTRY_VERIFY2_WITH_TIMEOUT(app.output().contains(said), qPrintable(app.output()), 20000);
        if (!network)
            QTRY_VERIFY2_WITH_TIMEOUT(app.output().contains(QStringLiteral("ssh -L %1:127.0.0.1:%1 ").arg(port)),
                                      qPrintable(app.output()), 5000);
        VncViewer viewer;
        QVERIFY(viewer.open(QHostAddress::LocalHost, port));
        QCOMPARE(viewer.securityTypes(), securityTypes);

        const QList<QHostAddress> others = otherAddresses();
        for (const QHostAddress &other : others) {
            if (network) {
                VncViewer fromAfar;
                QVERIFY2(fromAfar.open(other, port), qPrintable(other.toString()));
                QCOMPARE(fromAfar.securityTypes(), securityTypes);
            } else {
                QVERIFY2(!answers(other, port), qPrintable(other.toString()));
            }
        }

        app.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!answers(QHostAddress::LocalHost, port), 10000);
        if (others.isEmpty())
            QSKIP("this machine has no network address but loopback: whether the screen is closed (or open) to "
                  "the network could not be checked");
    }

    // The VNC server goes away under the app: the app ends with one line
    // (the platform's, saying why) and status 1, not with a crash on the
    // way out, and the script ends with it.
    void losingTheDisplayEndsTheAppInOneLine()
    {
        DevService service;
        QVERIFY(service.start());
        HeadlessApp app;
        QVERIFY2(startOnFreePort(app, service) != 0, qPrintable(app.output()));
        QTest::qWait(1000);
        const qint64 server = app.processNamed(QStringLiteral("Xvnc"));
        QVERIFY2(server != 0, qPrintable(app.processes().join(QLatin1String(", "))));
        const qsizetype said = app.output().size();

        QCOMPARE(::kill(pid_t(server), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(app.process().state() == QProcess::NotRunning, 30000);
        const QString after = app.output().mid(said);
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.process().exitCode() == 1, qPrintable(after));
        QVERIFY2(after.trimmed().count(QLatin1Char('\n')) == 0 && !after.trimmed().isEmpty(), qPrintable(after));
        QVERIFY2(app.processes().isEmpty(), qPrintable(app.processes().join(QLatin1String(", "))));
    }

#ifdef E2E_RUN
    // scripts/run on a machine without a display, a runtime folder or an
    // audio server, stopped as a terminal's Ctrl-C stops it (SIGINT to its
    // process group, which the VNC server and the service would get too if
    // they were in it) after a viewer has entered a room, where the app
    // would play sound. The run says nothing beyond the scripts' own lines
    // and, once, the app's that it plays no sound; the app ends first, then
    // the VNC server and the service, with no crash; nothing is left
    // running, listening or in the temporary folder.
    void ctrlCEndsTheDemoInOrder()
    {
        const quint16 port = freePort();
        QVERIFY(port != 0);
        HeadlessApp run;
        QVERIFY(run.start(QStringLiteral(E2E_RUN), {},
                          {{QStringLiteral("ZAVRI_RUN_BIN"), QFileInfo(QStringLiteral(E2E_APP)).path()},
                           {QStringLiteral("ZAVRI_VNC_PORT"), QString::number(port)}}));
        QTRY_VERIFY2_WITH_TIMEOUT(run.output().contains(QStringLiteral("127.0.0.1:%1 (this machine only)").arg(port)),
                                  qPrintable(run.output()), 30000);
        // The app is on the screen once it has drawn there.
        const auto drawn = [port] {
            VncViewer viewer;
            return viewer.open(QHostAddress::LocalHost, port) && viewer.start() && isDrawn(viewer.grab());
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 30000);
        // The first room of the list, once the directory has filled it: the
        // screen may be drawn before the rooms arrive, so the tap is repeated
        // until the room's sound is asked for (a tap in the room lands on its
        // video, which changes nothing here).
        const QString noSound = QStringLiteral("zavri: no audio server answers here; the app plays no sound");
        for (int attempt = 0; attempt < 10 && !run.output().contains(noSound); ++attempt) {
            VncViewer viewer;
            QVERIFY(viewer.open(QHostAddress::LocalHost, port) && viewer.start());
            viewer.tap(200, 70);
            for (int i = 0; i < 40 && !run.output().contains(noSound); ++i)
                QTest::qWait(100);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(run.output().contains(noSound), qPrintable(run.output()), 30000);
        const QRegularExpression web(QStringLiteral("run: ZAVRI_WEB_BASE=http://127.0.0.1:(\\d+)"));
        const quint16 webPort = web.match(run.output()).captured(1).toUShort();
        QVERIFY2(webPort != 0, qPrintable(run.output()));
        const QStringList started = run.processes();
        for (const char *name : {"run", "headless", "zavri", "Xvnc", "zavri_devservice"})
            QVERIFY2(run.processNamed(QLatin1String(name)) != 0, qPrintable(started.join(QLatin1String(", "))));
        const qsizetype said = run.output().size();

        QCOMPARE(::kill(-pid_t(run.process().processId()), SIGINT), 0);
        QVERIFY(run.process().waitForFinished(30000));
        const QString after = run.output().mid(said);
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.process().exitCode() == 130, qPrintable(after));
        for (const QString &line : after.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QLatin1String("run: ")) || line.startsWith(QLatin1String("headless: ")),
                     qPrintable(after));
        QVERIFY2(run.processes().isEmpty(), qPrintable(run.processes().join(QLatin1String(", "))));
        QVERIFY(!answers(QHostAddress::LocalHost, port));
        QVERIFY(!answers(QHostAddress::LocalHost, webPort));
        const QStringList lines = run.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.count(noSound), 1);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QLatin1String("run: ")) || line.startsWith(QLatin1String("headless: ")) ||
                         line == noSound,
                     qPrintable(run.output()));
        QVERIFY2(run.leftInTemporaryFolder().isEmpty(), qPrintable(run.leftInTemporaryFolder().join(QLatin1String(", "))));
    }

    // Settings the screen cannot be served with are refused before anything
    // is built or started: scripts/run says why (in scripts/headless's
    // words) before any line of its own, and ends with status 1.
    void badScreenSettingsAreRefusedFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");

        QTest::newRow("open without a password") << "ZAVRI_VNC_OPEN" << "1" << "vncpasswd FILE";
        QTest::newRow("neither open nor closed") << "ZAVRI_VNC_OPEN" << "yes" << "not 'yes'";
        QTest::newRow("no such password file")
            << "ZAVRI_VNC_PASSWORD_FILE" << "/nonexistent/passwd" << "cannot read the password file /nonexistent/passwd";
        QTest::newRow("a port that is no number") << "ZAVRI_VNC_PORT" << "59o1" << "not '59o1'";
        QTest::newRow("a port out of range") << "ZAVRI_VNC_PORT" << "70000" << "not '70000'";
        QTest::newRow("a port taken") << "ZAVRI_VNC_PORT" << QString() << "is taken";
    }
    void badScreenSettingsAreRefusedFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, said);

        QTcpServer holder;
        if (value.isEmpty()) {
            QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
            value = QString::number(holder.serverPort());
        }
        HeadlessApp run;
        QVERIFY(run.start(QStringLiteral(E2E_RUN), {},
                          {{QStringLiteral("ZAVRI_RUN_BIN"), QFileInfo(QStringLiteral(E2E_APP)).path()}, {name, value}}));
        QVERIFY(run.process().waitForFinished(20000));
        QCOMPARE(run.process().exitCode(), 1);
        QVERIFY2(run.output().contains(said), qPrintable(run.output()));
        for (const QString &line : run.output().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QLatin1String("headless: ")), qPrintable(run.output()));
        QVERIFY2(run.processes().isEmpty(), qPrintable(run.processes().join(QLatin1String(", "))));
        QVERIFY2(run.leftInTemporaryFolder().isEmpty(), qPrintable(run.leftInTemporaryFolder().join(QLatin1String(", "))));
    }

    // A service named in zavri.ini, in the user's config folder, is the one
    // the app uses: scripts/run starts no local service over it.
    void runUsesTheServiceOfTheSettingsFile()
    {
        DevService service;
        QVERIFY(service.start());
        HeadlessApp run;
        const QMap<QString, QString> env = service.environment();
        const QString folder = run.home() + QStringLiteral("/config/zavri/zavri");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/zavri.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[web]\nbase = %1\n[media]\nports = %2\n")
                       .arg(env.value(QStringLiteral("ZAVRI_WEB_BASE")), env.value(QStringLiteral("ZAVRI_RTMP_PORTS")))
                       .toUtf8());
        file.close();
        QVERIFY(run.start(QStringLiteral(E2E_RUN), {},
                          {{QStringLiteral("ZAVRI_RUN_BIN"), QFileInfo(QStringLiteral(E2E_APP)).path()},
                           {QStringLiteral("ZAVRI_VNC_PORT"), QString::number(freePort())}}));
        QTRY_VERIFY2_WITH_TIMEOUT(!service.directory()->logons().isEmpty(), qPrintable(run.output()), 30000);
        QVERIFY2(run.output().contains(QLatin1String("run: the service named in ")), qPrintable(run.output()));
        QVERIFY2(run.processNamed(QStringLiteral("zavri_devservice")) == 0,
                 qPrintable(run.processes().join(QLatin1String(", "))));
    }
#endif

    // A viewer on this machine sees the app, signs in as amy through the
    // login form, enters room 1001 and types 你好 there (Unicode keysyms):
    // the line reaches the service as amy's.
    void typesAChineseLineIntoARoom()
    {
        DevService service;
        // One room in the directory: it is the first row.
        service.data().rooms.removeIf([](const ServiceRoom &room) { return room.id != QLatin1String("1001"); });
        QVERIFY(service.start());
        HeadlessApp app;
        const quint16 port = startOnFreePort(app, service);
        QVERIFY2(port != 0, qPrintable(app.output()));
        QTest::qWait(1500);

        VncViewer viewer;
        QVERIFY(viewer.open(QHostAddress::LocalHost, port));
        QVERIFY(viewer.start());
        QCOMPARE(viewer.size(), QSize(360, 640));
        const QImage screen = viewer.grab();
        QCOMPARE(screen.size(), QSize(360, 640));
        QVERIFY2(isDrawn(screen), "the screen is nearly one flat colour");

        // The last tab (其他) shows a visitor the login form.
        viewer.tap(315, 617);
        QTest::qWait(1500);
        viewer.tap(230, 80); // account
        viewer.type(QStringLiteral("amy"));
        viewer.tap(230, 126); // password
        viewer.type(QStringLiteral("amy123"));
        service.web().clearRequests();
        viewer.tap(180, 173); // 登入
        QTRY_VERIFY_WITH_TIMEOUT(!service.web().requests(QStringLiteral("/API/u_logon.phtml")).isEmpty(), 15000);
        QTest::qWait(1500);

        // The room directory's tab (生活圈), then the room.
        viewer.tap(225, 617);
        QTest::qWait(1500);
        viewer.tap(200, 70);
        QTRY_COMPARE_WITH_TIMEOUT(service.rooms()->members(QStringLiteral("1001")).size(), 1, 20000);
        QTest::qWait(1500);

        viewer.tap(170, 616); // the line's input
        viewer.type(QStringLiteral("你好"));
        viewer.tap(332, 616); // 送出
        const QString amy = service.data().memberByAccount(QStringLiteral("amy"))->id;
        const auto sent = [&service, &amy] {
            for (const ServiceLine &line : service.data().roomHistory.value(QStringLiteral("1001"))) {
                if (line.uid == amy && line.say == QStringLiteral("你好"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sent(), 15000);
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
