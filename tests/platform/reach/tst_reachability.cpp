/*
 * Points a ReachabilityMonitor at a local web service, a dead port, a silent server and a non-HTTP
 * address, and checks both the state it settles on and how often it reports. The tests connect a
 * spy to the status signal before start(), wait for the expected number of reports and then read
 * available(). Where repeated probing matters, the interval is cut to 20 ms and the requests seen
 * by the service show that probes go on, or have ended.
 */
#include "platform/reach/ReachabilityMonitor.h"
#include "support/DeadPort.h"
#include "support/TestWebService.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using zavri::ReachabilityMonitor;
using zavri::test::TestWebService;

class TestReachability : public QObject {
    Q_OBJECT

private slots:
    void firstResultIsReportedWhateverItIs_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("available");
        // Only the 2xx statuses count as up. A redirect or an error means down, although the
        // server did answer.
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("206") << 206 << true;
        QTest::newRow("404 counts as down") << 404 << false;
        QTest::newRow("500 counts as down") << 500 << false;
        QTest::newRow("301 counts as down") << 301 << false;
    }
    void firstResultIsReportedWhateverItIs()
    {
        QFETCH(int, status);
        QFETCH(bool, available);
        TestWebService service;
        QVERIFY(service.start());
        service.setReply("/", "ok", status);
        ReachabilityMonitor monitor(service.baseUrl() + "/");
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        // The first outcome is a report in itself, so the rows that end as down must reach one
        // signal too.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(monitor.available(), available);
        QVERIFY(!service.requests("/").isEmpty());
    }

    void nothingListeningIsUnavailable()
    {
        ReachabilityMonitor monitor(QStringLiteral("http://127.0.0.1:%1/").arg(zavri::test::deadPort()));
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QVERIFY(!monitor.available());
    }

    void silentServerTimesOutAsUnavailable()
    {
        TestWebService service;
        QVERIFY(service.start());
        service.setHang("/");
        ReachabilityMonitor monitor(service.baseUrl() + "/");
        // The service takes the request but gives no answer, so the probe can end only by its own
        // timeout. 200 ms keeps that well inside the ten seconds the test waits.
        monitor.setProbeTimeout(200);
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QVERIFY(!monitor.available());
    }

    void notHttpIsUnavailable()
    {
        // The scheme rules this address out, whether or not the file can be read; the report must
        // come all the same.
        ReachabilityMonitor monitor(QStringLiteral("file:///etc/hostname"));
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QVERIFY(!monitor.available());
    }

    // The service goes down and comes back on the same port: each change is
    // reported once, repeated probes with the same outcome stay quiet.
    void reportsChangesOnlyAsServiceGoesDownAndUp()
    {
        auto service = std::make_unique<TestWebService>();
        QVERIFY(service->start());
        // Kept for the restart, because the monitor goes on probing the address it was given.
        const quint16 port = service->port();
        service->setReply("/", "ok");
        ReachabilityMonitor monitor(service->baseUrl() + "/");
        monitor.setInterval(20);
        monitor.setProbeTimeout(1000);
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QVERIFY(monitor.available());
        // Several more probes succeed without another report.
        QTRY_VERIFY_WITH_TIMEOUT(service->requests("/").size() >= 4, 10000);
        QCOMPARE(spy.count(), 1);

        service.reset();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
        QVERIFY(!monitor.available());
        // Room for several intervals of 20 ms; none of those failures may add a signal.
        QTest::qWait(150); // more failing probes
        QCOMPARE(spy.count(), 2);

        service = std::make_unique<TestWebService>();
        QVERIFY(service->start(port));
        service->setReply("/", "ok");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 10000);
        QVERIFY(monitor.available());
    }

    void stopEndsProbing()
    {
        TestWebService service;
        QVERIFY(service.start());
        service.setReply("/", "ok");
        ReachabilityMonitor monitor(service.baseUrl() + "/");
        monitor.setInterval(20);
        QSignalSpy spy(&monitor, &ReachabilityMonitor::status);
        monitor.start();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        monitor.stop();
        // Lets a request that was already under way at stop() arrive before the count is taken.
        QTest::qWait(50);
        const auto seen = service.requests("/").size();
        // Ten intervals long, so a monitor still probing would show up in the count.
        QTest::qWait(200);
        QCOMPARE(service.requests("/").size(), seen);
        QVERIFY(!monitor.running());
    }
};

QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
