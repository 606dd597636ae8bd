// Frame pacing: frames are held to a display's rate only where the swap was
// seen not to wait for a refresh, and never where frames come seldom.
#include "platform/anim/FramePacer.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtTest>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;
using zavri::FramePacer;
using zavri::FramePacing;

namespace {

constexpr auto kPeriod = std::chrono::nanoseconds(16'666'667);

} // namespace

class TestFramePacer : public QObject {
    Q_OBJECT

public:
    // A frame asked for is drawn at once (the platform's update request
    // waits 5 ms by default): the offscreen window draws as fast as it can.
    static void initMain() { qputenv("QT_QPA_UPDATE_IDLE_TIME", "0"); }

private slots:
    // A series of frames, each given as the time since the previous swap
    // came back (from the end of its hold): whether frames are held at the
    // end, and the hold of the last frame.
    void decisions_data()
    {
        QTest::addColumn<QList<int>>("gapsUs");
        QTest::addColumn<bool>("pacing");
        QTest::addColumn<qint64>("lastHoldUs");

        const QList<int> quick(20, 2000);
        QTest::newRow("a display's refresh: nothing held") << QList<int>(30, 16667) << false << qint64(0);
        QTest::newRow("no vertical sync: held to the period")
            << quick << true << qint64(16667 - 2000);
        QTest::newRow("the first quick frames are not held yet")
            << QList<int>(FramePacing::kQuickFramesWithoutSync - 1, 2000) << false << qint64(0);
        QTest::newRow("the eighth quick frame in a row starts the holds")
            << QList<int>(FramePacing::kQuickFramesWithoutSync, 2000) << true << qint64(16667 - 2000);
        // A display's buffer queue filling after a pause: a few frames come
        // back at once, then the refresh paces them.
        QTest::newRow("a buffer queue filling") << (QList<int>{2000, 2000, 3000} + QList<int>(20, 16667))
                                                << false << qint64(0);
        QTest::newRow("quick frames broken by one a period apart")
            << (QList<int>(7, 2000) + QList<int>{16667} + QList<int>(7, 2000)) << false << qint64(0);
        QTest::newRow("no vertical sync, frames drawn in software: held the rest")
            << QList<int>(20, 10000) << true << qint64(16667 - 10000);
        // Woken late, then on time: the display's refresh all the same.
        QList<int> wakeUps;
        for (int i = 0; i < 15; ++i)
            wakeUps << 20667 << 12667;
        QTest::newRow("a display's refresh, the swapping thread woken late") << wakeUps << false << qint64(0);
        QTest::newRow("once held, a late frame (video) is not") << (quick + QList<int>{40000}) << true << qint64(0);
        QTest::newRow("once held, a frame later than three quarters is still held the rest")
            << (quick + QList<int>{14000}) << true << qint64(16667 - 14000);
    }
    void decisions()
    {
        QFETCH(QList<int>, gapsUs);
        QFETCH(bool, pacing);
        QFETCH(qint64, lastHoldUs);

        FramePacing pacer(kPeriod);
        auto now = FramePacing::Clock::time_point(1s);
        QCOMPARE(pacer.swapped(now).count(), 0); // the first frame
        std::chrono::nanoseconds hold{};
        for (const int gap : gapsUs) {
            now += hold + std::chrono::microseconds(gap);
            hold = pacer.swapped(now);
        }
        QCOMPARE(pacer.pacing(), pacing);
        QVERIFY2(qAbs(std::chrono::duration_cast<std::chrono::microseconds>(hold).count() - lastHoldUs) <= 1,
                 qPrintable(QString::number(hold.count())));
    }

    void periodOfARefreshRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("periodUs");
        QTest::newRow("60 Hz") << 60.0 << qint64(16666);
        QTest::newRow("120 Hz") << 120.0 << qint64(8333);
        QTest::newRow("none reported") << 0.0 << qint64(16666);
        QTest::newRow("none a display has") << 5000.0 << qint64(16666);
    }
    void periodOfARefreshRate()
    {
        QFETCH(double, rate);
        QFETCH(qint64, periodUs);
        QCOMPARE(std::chrono::duration_cast<std::chrono::microseconds>(FramePacing::periodOf(rate)).count(),
                 periodUs);
    }

    // An offscreen window (no vertical sync) whose every frame asks for the
    // next, as a busy indicator does: the pacer sees the swap not wait, and
    // from then on frames come at the display's rate. Each wake-up may be
    // late; the frames keep to the display's clock all the same, so twenty
    // of them take at least twenty periods less the first one's lateness.
    void aWindowAskingForFrameAfterFrameIsPaced()
    {
        QQuickWindow window;
        window.resize(360, 640);
        FramePacer *pacer = FramePacer::attach(&window);
        const auto period = FramePacing::periodOf(window.screen() ? window.screen()->refreshRate() : 0);
        constexpr int kFrames = 20;
        QElapsedTimer clock;
        clock.start();
        // Written on the thread that swaps, after the pacer's own slot.
        std::atomic<qint64> firstPaced = -1;
        std::atomic<qint64> lastPaced = -1;
        std::atomic_int pacedFrames = 0;
        connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [&] {
                if (!pacer->pacing() || pacedFrames > kFrames)
                    return;
                lastPaced = clock.nsecsElapsed();
                if (pacedFrames++ == 0)
                    firstPaced = lastPaced.load();
            },
            Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, &window, &QQuickWindow::update, Qt::QueuedConnection);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(pacedFrames > kFrames, 20000);
        const qint64 took = lastPaced - firstPaced;
        QVERIFY2(took >= kFrames * period.count() - 5'000'000, qPrintable(QString::number(took)));
    }
};

QTEST_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
