// What a new user meets first: the screenshot tour's pictures of every
// screen, the pages `zavri --help` offers, and a start without a display.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built tour and app programs as child processes and judges them from outside, by exit
// status, console output and the PNG files they leave. Each test makes its own process
// environment, starts the program, waits for its end with a limit, and reads the results only
// after that. Tests that write files do so in a temporary directory that goes away with the test,
// so no test depends on another. `E2E_TOUR` and `E2E_APP` have to expand to string literals, since
// they are wrapped in `QStringLiteral`.
class TestFirstRun : public QObject {
    Q_OBJECT

    // Sanitizer builds: Qt keeps a few allocations to process exit.
    static QProcessEnvironment appEnvironment()
    {
        // Starts from the caller's environment, so library paths and the like still reach the
        // child. The leak option is appended after a colon and so adds to options already set;
        // with the variable unset the value is just ":detect_leaks=0".
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        return e;
    }

private slots:
    // The tour against its own in-process service: every screen has its
    // picture, and each picture shows something (not one flat colour).
    void tourShowsEveryScreen()
    {
        // The order counts as much as the names: the position in this list becomes the number in
        // the expected file name. A screen added to the tour has to be added here at the same
        // place.
        const QStringList screens = {
            QStringLiteral("room-directory"),
            QStringLiteral("versions"),
            QStringLiteral("login"),
            QStringLiteral("registration"),
            QStringLiteral("registration-other-sex"),
            QStringLiteral("password-reset"),
            QStringLiteral("member-menu"),
            QStringLiteral("conversations"),
            QStringLiteral("friends"),
            QStringLiteral("invitations"),
            QStringLiteral("block-list"),
            QStringLiteral("profile"),
            QStringLiteral("password-change"),
            QStringLiteral("verification-email"),
            QStringLiteral("verification-mobile"),
            QStringLiteral("second-password"),
            QStringLiteral("room"),
            QStringLiteral("room-own-lines"),
            QStringLiteral("room-entries-exits"),
            QStringLiteral("room-members"),
            QStringLiteral("room-member-panel"),
            QStringLiteral("conversation"),
            QStringLiteral("partner-menu"),
        };
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Sanitizer builds: Qt keeps a few allocations to process exit.
        e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess tour;
        tour.setProcessEnvironment(e);
        // The tour's error output goes straight to the test's own, so its progress or complaint
        // can be read in the log even when a check below fails.
        tour.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tour.start(QStringLiteral(E2E_TOUR), {out.path()});
        QVERIFY(tour.waitForStarted(10000));
        // Nine minutes for the whole tour; `waitForFinished` without an argument would give up
        // after 30 seconds.
        QVERIFY2(tour.waitForFinished(540000), "the tour did not end");
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(tour.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tour.exitCode(), 0);

        // Sorted by name, which is also the tour's order because the numbers have two digits:
        // "09-" comes before "10-".
        const QStringList saved = QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        QStringList expected;
        // Builds the numbered names: index 0 gives "01-room-directory.png" and index 22 gives
        // "23-partner-menu.png". Comparing whole lists catches a missing, an extra and a misplaced
        // picture alike.
        for (int i = 0; i < screens.size(); ++i)
            expected << QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(screens.at(i));
        QCOMPARE(saved, expected);
        for (const QString &name : saved) {
            const QImage picture(QDir(out.path()).filePath(name));
            QVERIFY2(!picture.isNull(), qPrintable(name));
            QCOMPARE(picture.size(), QSize(360, 640));
            // Samples every seventh pixel both ways, at most 52 by 92 points of a 360 by 640
            // picture, and both loops stop as soon as eight different colours are found. A picture
            // that passes is therefore cheap; only a nearly flat one is scanned to its end.
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height() && colours.size() < 8; y += 7) {
                for (int x = 0; x < picture.width() && colours.size() < 8; x += 7)
                    colours.insert(picture.pixel(x, y));
            }
            QVERIFY2(colours.size() >= 8, qPrintable(name + QStringLiteral(" is nearly one flat colour")));
        }
    }

    // --help names every page --page takes, by the names a person types.
    void helpListsThePages()
    {
        QProcess help;
        help.setProcessEnvironment(appEnvironment());
        help.start(QStringLiteral(E2E_APP), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(20000));
        QCOMPARE(help.exitCode(), 0);
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        // The two spaces before and the one after tie the match to an indented list entry. A bare
        // search for "login" or "registration" could be met by running text or by a longer name
        // such as "registration-other-sex".
        for (const char *page : {"room-directory", "versions", "login", "registration", "password-reset",
                                 "member-menu", "conversations", "friends", "block-list", "profile", "password-change",
                                 "verification-email", "verification-mobile", "second-password"})
            QVERIFY2(text.contains(QLatin1String("  ") + QLatin1String(page) + QLatin1Char(' ')), page);
    }

    // --help states the default of each option that has one.
    void helpStatesTheDefaults()
    {
        QProcess help;
        help.setProcessEnvironment(appEnvironment());
        help.start(QStringLiteral(E2E_APP), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(20000));
        // `simplified()` turns each run of spaces and line breaks into one space, so the sentences
        // match however the help text is aligned or wrapped.
        const QString text = QString::fromUtf8(help.readAllStandardOutput()).simplified();
        for (const char *stated : {"--delay <ms> Milliseconds before the screenshot (default: 2500).",
                                   "above (default: none, the app as it starts)."})
            QVERIFY2(text.contains(QLatin1String(stated)), qPrintable(text));
    }

    // --page takes those names and saves the picture; any other name (the
    // router's own page names included) is refused: no picture of another
    // page.
    void pageOptionTakesTheListedNames_data()
    {
        // Qt Test pairs this function with the test of the same name without `_data` and runs that
        // once for each row.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("taken");
        QTest::newRow("verification-email") << "verification-email" << true;
        QTest::newRow("block-list") << "block-list" << true;
        QTest::newRow("router's name") << "UP_EMAIL" << false;
        QTest::newRow("no page") << "NO_SUCH_PAGE" << false;
    }
    void pageOptionTakesTheListedNames()
    {
        QFETCH(QString, page);
        QFETCH(bool, taken);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // The picture goes into the temporary directory, so the file cannot exist before the app
        // has written it.
        const QString shot = out.filePath(QStringLiteral("x.png"));
        QProcessEnvironment e = appEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both variables point into the temporary directory, so the user's own settings have no
        // part in the outcome.
        e.insert(QStringLiteral("HOME"), out.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), out.path());
        QProcess app;
        app.setProcessEnvironment(e);
        app.start(QStringLiteral(E2E_APP), {QStringLiteral("--screenshot"), shot, QStringLiteral("--delay"),
                                            QStringLiteral("100"), QStringLiteral("--page"), page});
        QVERIFY(app.waitForFinished(60000));
        // A listed name ends with 0; a refused one ends with 2, which differs from the 1 for a
        // start without a display.
        QCOMPARE(app.exitCode(), taken ? 0 : 2);
        // One comparison for both cases: the file must exist for a listed name and must be absent
        // for a refused one.
        QCOMPARE(QFile::exists(shot), taken);
        // The complaint has to quote the refused name, so the user sees which word was wrong.
        if (!taken)
            QVERIFY(QString::fromUtf8(app.readAllStandardError()).contains(page));
    }

    // A screenshot, as the README shows it, needs no display: without one
    // the app draws offscreen and saves the page.
    void screenshotWithoutADisplay()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment e = appEnvironment();
        // `QT_QPA_PLATFORM` goes as well: the app must come to offscreen drawing by itself, not
        // because the caller asked for it.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            e.remove(QLatin1String(name));
        e.insert(QStringLiteral("HOME"), home.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        const QString shot = home.filePath(QStringLiteral("x.png"));
        QProcess app;
        app.setProcessEnvironment(e);
        app.start(QStringLiteral(E2E_APP), {QStringLiteral("--screenshot"), shot, QStringLiteral("--page"),
                                            QStringLiteral("verification-email"), QStringLiteral("--delay"),
                                            QStringLiteral("100")});
        QVERIFY(app.waitForFinished(60000));
        QVERIFY2(app.exitCode() == 0, app.readAllStandardError().constData());
        // A missing or unreadable file loads as a null image of size 0 by 0, so this one check
        // covers existence, format and size.
        QCOMPARE(QImage(shot).size(), QSize(360, 640));
    }

    // Without a display: one line that says so and names both ways to look,
    // and status 1 (not Qt's abort).
    void startWithoutADisplay_data()
    {
        QTest::addColumn<QString>("platform");
        // The empty value leaves `QT_QPA_PLATFORM` unset; the other row asks for a platform that
        // cannot work once `DISPLAY` is gone.
        QTest::newRow("no platform asked for") << QString();
        QTest::newRow("xcb asked for") << QStringLiteral("xcb");
    }
    void startWithoutADisplay()
    {
        QFETCH(QString, platform);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            e.remove(QLatin1String(name));
        if (!platform.isEmpty())
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        e.insert(QStringLiteral("HOME"), home.path());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess app;
        app.setProcessEnvironment(e);
        app.start(QStringLiteral(E2E_APP), {});
        QVERIFY(app.waitForFinished(20000));
        // An abort would be reported as `CrashExit`, so this is what tells an orderly refusal from
        // Qt's own way out.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        const QString said = QString::fromUtf8(app.readAllStandardError()).trimmed();
        // The closing line break is already trimmed, so any line break left means a second line
        // was printed.
        QVERIFY2(!said.contains(QLatin1Char('\n')), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("no display")), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("scripts/run")), qPrintable(said));
        // Qt's own VNC screen is open to the network without a password: the
        // hint names only the loopback-only route.
        QVERIFY2(said.contains(QLatin1String("scripts/headless")), qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("QT_QPA_PLATFORM=vnc")), qPrintable(said));
        // The message belongs on the error stream; nothing may reach standard output.
        QVERIFY(app.readAllStandardOutput().isEmpty());
    }
};

// No GUI application is needed in the test process itself: the windows belong to the children, and
// `QImage` loads files without one.
QTEST_GUILESS_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
