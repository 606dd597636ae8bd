// The one-second watchdog and port rotation shared by the always-on media
// connections, driven tick by tick against a fake connection.
#include "chat/connection/ReconnectWatchdog.h"
#include "platform/core/Settings.h"

#include <QtTest>

using namespace zavri;

namespace {

// A connection that is held/connected as the test says; a new attempt
// records the port it would use, as the real connections do.
class FakeConnection : public WatchedConnection {
public:
    ReconnectWatchdog *dog = nullptr;
    bool held = false;
    bool up = false;
    int closes = 0;
    QStringList attempts;

    void attempt()
    {
        dog->stop();
        held = true;
        up = false;
        attempts << dog->port();
        dog->start();
        dog->advance();
    }
    bool watchdogHeld() const override { return held; }
    bool watchdogConnected() const override { return up; }
    void watchdogClose() override
    {
        ++closes;
        held = false;
        up = false;
    }
    void watchdogReconnect() override { attempt(); }
};

} // namespace

class TestWatchdog : public QObject {
    Q_OBJECT
private:
    FakeConnection conn;
    std::unique_ptr<ReconnectWatchdog> dog;
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            dog->tick();
    }

private slots:
    void init()
    {
        conn = FakeConnection();
        dog = std::make_unique<ReconnectWatchdog>(&conn);
        dog->setPorts(Settings::defaultRtmpPorts());
        dog->setIntervalMs(3600 * 1000);  // the test ticks by hand
        conn.dog = dog.get();
    }

    void sixthTickClosesSeventhRetriesOnNextPort()
    {
        QCOMPARE(dog->url(QStringLiteral("h"), QStringLiteral("FCS_A/")), QStringLiteral("rtmp://h:1935/FCS_A/"));
        conn.attempt();
        QCOMPARE(conn.attempts, QStringList{QStringLiteral("1935")});
        QVERIFY(dog->isRunning());
        ticks(5);
        QCOMPARE(conn.closes, 0);
        QVERIFY(conn.held);
        ticks(1);  // sixth
        QCOMPARE(conn.closes, 1);
        QVERIFY(!conn.held);
        QCOMPARE(conn.attempts.size(), 1);
        ticks(1);  // seventh
        QCOMPARE(conn.attempts, (QStringList{QStringLiteral("1935"), QStringLiteral("80")}));
        QCOMPARE(dog->missedTicks(), 0);
    }

    void rotationWrapsAfterLastPort()
    {
        conn.attempt();
        for (int i = 0; i < 10; ++i)
            ticks(7);
        QStringList expected = Settings::defaultRtmpPorts();
        expected << QStringLiteral("1935");
        QCOMPARE(conn.attempts, expected);
        QCOMPARE(dog->schemeIndex(), 0u);
        QCOMPARE(dog->scheme(), QStringLiteral("rtmp"));
    }

    void successSendsNextAttemptBackToFirstPort()
    {
        conn.attempt();   // 1935
        ticks(7);         // 80
        ticks(7);         // 81
        QCOMPARE(conn.attempts.last(), QStringLiteral("81"));
        conn.up = true;   // the connection comes up...
        dog->resetPorts();
        ticks(20);        // ...and stays up: nothing happens
        QCOMPARE(conn.closes, 2);
        QCOMPARE(dog->missedTicks(), 0);
        conn.up = false;  // drops
        ticks(7);
        QCOMPARE(conn.closes, 3);
        QCOMPARE(conn.attempts.last(), QStringLiteral("1935"));
    }

    // The count is not reset when a connection comes up: a drop later is
    // closed after the ticks left of the six.
    void countSurvivesASuccess_data()
    {
        QTest::addColumn<int>("missedBeforeUp");
        QTest::addColumn<int>("ticksToCloseAfterDrop");
        QTest::newRow("none missed") << 0 << 6;
        QTest::newRow("two missed") << 2 << 4;
        QTest::newRow("five missed") << 5 << 1;
    }
    void countSurvivesASuccess()
    {
        QFETCH(int, missedBeforeUp);
        QFETCH(int, ticksToCloseAfterDrop);
        conn.attempt();
        ticks(missedBeforeUp);
        conn.up = true;
        ticks(3);
        conn.up = false;
        ticks(ticksToCloseAfterDrop - 1);
        QCOMPARE(conn.closes, 0);
        ticks(1);
        QCOMPARE(conn.closes, 1);
    }

    void detachedWatchdogDoesNothing()
    {
        conn.attempt();
        dog->detach();
        QVERIFY(!dog->isRunning());
        ticks(20);
        QCOMPARE(conn.closes, 0);
        QCOMPARE(conn.attempts.size(), 1);
        dog->start();
        QVERIFY(!dog->isRunning());
    }

    void timerDrivesTheTicks()
    {
        dog->setIntervalMs(5);
        conn.attempt();
        QTRY_COMPARE_WITH_TIMEOUT(conn.attempts.size(), 2, 10000);
        QCOMPARE(conn.attempts.at(1), QStringLiteral("80"));
    }

    void configuredPortsAreUsed()
    {
        Settings s = Settings::current();
        s.rtmpPorts = QStringList{QStringLiteral("5001"), QStringLiteral("5002")};
        Settings::setCurrent(s);
        FakeConnection other;
        ReconnectWatchdog configured(&other);
        other.dog = &configured;
        QCOMPARE(configured.ports(), s.rtmpPorts);
        QCOMPARE(configured.url(QStringLiteral("127.0.0.1"), QStringLiteral("FCS_S/")),
                 QStringLiteral("rtmp://127.0.0.1:5001/FCS_S/"));
        configured.advance();
        configured.advance();
        QCOMPARE(configured.port(), QStringLiteral("5001"));
    }
};

QTEST_GUILESS_MAIN(TestWatchdog)
#include "tst_watchdog.moc"
