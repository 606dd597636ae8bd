// How long a room's video takes to come back after its media server restarts.
//
// The test service (every server the app talks to, in this process) with the
// demo camera (an ffmpeg child publishing the host of room 1001 on its main
// panel) and one app instance: the road's client process, the application's
// own root view offscreen, which enters the room as a visitor and shows the
// host's pictures. Each round the media server stops (every connection ends,
// the camera's ffmpeg with its own), stays down for a while and starts again
// on the same port. Measured from that start:
//   camera back   the camera publishes again (the service's own signal);
//   room logon    the room's logon ("UID_LOGON") reaches the server again;
//   panel play    the main panel's "play" of the host's stream reaches it;
//   picture       the first picture the app decodes and draws in the room's
//                 main panel after the stop (its count of pictures drawn
//                 rising past the count it had while the server was down),
//                 read by asking the client for its state every few ms.
// Printed: each round, the medians, and next to them the room's re-check
// period (the room logs on again at its next re-check, and the panel is told
// to play again after that logon) and the panel's own watchdog. -1: not seen in that round. The server stays
// down for the given time, and at least until the camera's ffmpeg has ended.
//
//   bench/bench_reconnect [rounds=5] [down ms=1000]

#include "chat/connection/ReconnectWatchdog.h"
#include "model/UserModel.h"
#include "support/ClientProcess.h"
#include "support/DemoCamera.h"
#include "support/DevService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace zavri;
using namespace zavri::test;

namespace {

// The app instance: a client process with a home of its own, asked for its
// state line by line.
class Client : public ClientProcess {
public:
    // Waits for the client while turning the event loop: the service lives
    // in this process.
    Client() : ClientProcess(QStringLiteral(BENCH_ROADCLIENT), Waiting::ServeMeanwhile) {}

    // Pictures drawn in the main panel so far; -1 while it is not shown large.
    qint64 mainPictures() const
    {
        for (const QString &line : state()) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() == 5 && f.at(0) == QLatin1String("VIDEO") && f.at(1) == QLatin1String("1")
                && f.at(4) == QLatin1String("large"))
                return f.at(3).toLongLong();
        }
        return -1;
    }
};

// Polls the client until the condition holds; false after ms.
template <typename Condition>
bool waitFor(Client &client, Condition condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (client.refresh() && condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    const int downMs = args.size() > 2 ? std::max(0, args.at(2).toInt()) : 1000;

    if (const QString why = DemoCamera::unavailable(); !why.isEmpty()) {
        std::fprintf(stderr, "no camera: %s\n", qPrintable(why));
        return 1;
    }
    DevService service;
    if (!service.start()) {
        std::fprintf(stderr, "the test service did not start\n");
        return 1;
    }
    TestRtmpServer &media = service.media();
    DemoCamera camera(*service.rooms(), media);
    camera.setRestartDelay(200);
    if (!camera.start(QStringLiteral("1001"))) {
        std::fprintf(stderr, "the camera did not start\n");
        return 1;
    }
    Client client;
    if (!client.start(service.environment())) {
        std::fprintf(stderr, "the client did not start\n");
        return 1;
    }
    if (!QTest::qWaitFor([&] { return camera.isPublishing(); }, 20000)
        || !waitFor(client, [&] { return client.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")); },
                    20000)) {
        std::fprintf(stderr, "no camera or no room directory\n");
        return 1;
    }
    client.send(QStringLiteral("enter 1001"));
    if (!waitFor(client, [&] { return client.mainPictures() > 10; }, 30000)) {
        std::fprintf(stderr, "the room's main panel shows no pictures\n");
        return 1;
    }

    QList<double> downMsList, cameraMs, logonMs, playMs, pictureMs;
    for (int round = 1; round <= rounds; ++round) {
        // Every round's camera begins with its first pause (it grows while
        // ffmpeg keeps ending within a short run, as it does here).
        camera.setRestartDelay(200);
        const quint16 port = media.port();
        const int restarts = camera.restarts();
        if (!client.refresh()) {
            std::fprintf(stderr, "round %d: the client does not answer\n", round);
            return 1;
        }
        // The count of pictures drawn so far; the client tells it only while
        // the panel is shown (it is hidden while its link is down, and shown
        // again before its first new picture).
        qint64 before = client.mainPictures();
        media.stop();
        // Down: the pictures on their way at the stop are drawn, the camera's
        // ffmpeg has ended.
        QElapsedTimer down;
        down.start();
        while (down.elapsed() < downMs || camera.restarts() == restarts) {
            if (down.elapsed() > 10000 || !client.refresh()) {
                std::fprintf(stderr, "round %d: the camera or the client did not see the stop\n", round);
                return 1;
            }
            before = std::max(before, client.mainPictures());
            QTest::qWait(10);
        }

        QElapsedTimer sinceStart;
        qint64 cameraBack = -1;
        qint64 logon = -1;
        qint64 play = -1;
        const QMetaObject::Connection published =
            QObject::connect(&camera, &DemoCamera::publishingChanged, &camera, [&](bool on) {
                if (on && cameraBack < 0)
                    cameraBack = sinceStart.elapsed();
            });
        // The room's logon again and the panel's play, as the server gets them.
        const QMetaObject::Connection called =
            QObject::connect(&media, &TestRtmpServer::callReceived, &media, [&](const TestRtmpServer::Call &call) {
                if (logon < 0 && call.name == QLatin1String("UID_LOGON")
                    && call.app == QLatin1String("FCS_CHAT3/1001"))
                    logon = sinceStart.elapsed();
                else if (play < 0 && call.name == QLatin1String("play") && call.app == QLatin1String("CAM/1001"))
                    play = sinceStart.elapsed();
            });
        if (!media.start(port) || media.port() != port) {
            std::fprintf(stderr, "round %d: the media server did not start again on port %u\n", round, port);
            return 1;
        }
        sinceStart.start();
        const qint64 wasDown = down.elapsed();
        if (!waitFor(client, [&] { return client.mainPictures() > before; }, 60000)) {
            std::fprintf(stderr, "round %d: no picture within 60 s of the restart\n", round);
            return 1;
        }
        const qint64 picture = sinceStart.elapsed();
        QObject::disconnect(published);
        QObject::disconnect(called);
        downMsList << double(wasDown);
        cameraMs << double(cameraBack);
        logonMs << double(logon);
        playMs << double(play);
        pictureMs << double(picture);
        std::printf("round %d: down %lld ms; after the restart: camera back %lld ms, room logon %lld ms, "
                    "panel play %lld ms, picture %lld ms\n",
                    round, static_cast<long long>(wasDown), static_cast<long long>(cameraBack),
                    static_cast<long long>(logon), static_cast<long long>(play), static_cast<long long>(picture));
        std::fflush(stdout);
        // Playing steadily again before the next stop.
        if (!waitFor(client, [&] { return client.mainPictures() > before + 25; }, 20000)) {
            std::fprintf(stderr, "round %d: the pictures did not go on\n", round);
            return 1;
        }
    }

    // The period a visitor's room connection takes (a member's record may
    // give its own; 0 stands for the default).
    const UserModel visitor;
    const double rtime = visitor.reconnectInterval == 0 ? 9000 : visitor.reconnectInterval;
    std::printf("\n%d rounds, server down %.0f ms (median), medians after the restart:\n", rounds,
                median(downMsList));
    std::printf("  camera publishing again      %8.0f ms\n", median(cameraMs));
    std::printf("  room logon again             %8.0f ms\n", median(logonMs));
    std::printf("  panel's play                 %8.0f ms\n", median(playMs));
    std::printf("  next picture in the room     %8.0f ms\n", median(pictureMs));
    std::printf("  room re-check period         %8.0f ms\n", rtime);
    std::printf("  panel watchdog               %8d ms a tick, closes after %d ticks down\n",
                ReconnectWatchdog::kDefaultIntervalMs, ReconnectWatchdog::kTicksBeforeClose);
    return 0;
}
