// What redrawing costs over the headless screen (scripts/headless: Xvnc,
// OpenGL in software, no vertical sync). Each scene runs through
// scripts/headless as scripts/run starts the app, settles, and is measured
// for SECONDS; the scenes take turns, ROUNDS times:
//   bare window   a 360×640 Qt Quick window with the same 30×30 busy
//                 indicator, plain Qt (bench_redraw_anchor): the anchor
//   room loading  the app on a room's loading screen: the room login never
//                 answers (the console's `hang /API/u_logon.phtml`) and
//                 room 1001 is chosen with a tap
//   room video    the app in room 1001, its host on camera (needs ffmpeg)
//   room list     the app on the room list, nothing moving
// For each: the program's CPU time (per cent of one core, all its threads,
// from /proc), the VNC server's, and frames per second (the lines of Qt's
// per-frame render-loop trace, qt.scenegraph.time.renderloop). Prints the
// medians and the loading screen's ratio to the bare window.
//
// The service runs in this process, without the wandering members; each
// run of the app gets a fresh home (no remembered login).
//
// Usage: bench_redraw [seconds [rounds [app]]]   (default 10 s, 3 rounds)
#include "Median.h"
#include "support/DemoCamera.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"
#include "support/DirectoryService.h"
#include "support/RoomService.h"
#include "support/VncViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace zavri::test;

namespace {

const QString kRoom = QStringLiteral("1001");
const QString kRoomLogin = QStringLiteral("/API/u_logon.phtml");

// The process's CPU time so far (user and system, all threads) in clock
// ticks; -1 when it is gone.
qint64 cpuTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which may hold spaces: state is
    // field 3, utime field 14, stime field 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// The first child process of parent whose command name is name (as the
// kernel keeps it, at most 15 characters); 0 when there is none.
qint64 childNamed(qint64 parent, const QString &name)
{
    const QByteArray wanted = name.left(15).toLocal8Bit();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        const qsizetype open = stat.indexOf('(');
        const qsizetype close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (stat.mid(open + 1, close - open - 1) == wanted && fields.size() > 1 && fields.at(1).toLongLong() == parent)
            return pid.toLongLong();
    }
    return 0;
}

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// One program on its own headless screen, with its frames counted.
class HeadlessRun {
public:
    ~HeadlessRun() { stop(); }

    bool start(const QString &program, const QMap<QString, QString> &settings)
    {
        m_port = freePort();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString &name : e.keys()) {
            if (name.startsWith(QLatin1String("ZAVRI_")) || name.startsWith(QLatin1String("QSG_")))
                e.remove(name);
        }
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"})
            e.remove(QLatin1String(name));
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            e.insert(it.key(), it.value());
        e.insert(QStringLiteral("ZAVRI_VNC_PORT"), QString::number(m_port));
        e.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
        // Sanitizer builds: Qt keeps a few allocations to process exit.
        e.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { read(); });
        m_process.start(QStringLiteral("bash"), {QStringLiteral(BENCH_HEADLESS), program});
        if (!m_process.waitForStarted(10000))
            return false;
        if (!QTest::qWaitFor([this] { return m_output.contains("the screen: a VNC viewer"); }, 30000))
            return false;
        const QString name = QFileInfo(program).fileName();
        return QTest::qWaitFor(
            [this, &name] {
                m_pid = childNamed(m_process.processId(), name);
                m_server = childNamed(m_process.processId(), QStringLiteral("Xvnc"));
                return m_pid != 0 && m_server != 0;
            },
            10000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool running() const { return m_process.state() == QProcess::Running && cpuTicks(m_pid) >= 0; }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_pid; }
    qint64 server() const { return m_server; }
    qint64 frames() const { return m_frames; }
    QByteArray output() const { return m_output; }

private:
    void read()
    {
        m_pending += m_process.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            // "frame rendered in" (the threaded and the basic loop), "Frame
            // rendered with" (the software one).
            if (line.contains("rendered in") || line.contains("Frame rendered with"))
                ++m_frames;
            else if (!line.startsWith("qt.scenegraph.time.") && m_output.size() < 64 * 1024)
                m_output += line + '\n';
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_output;
    qint64 m_frames = 0;
    qint64 m_pid = 0;
    qint64 m_server = 0;
    quint16 m_port = 0;
};

struct Sample {
    double cpu = 0;       // the program, % of one core
    double serverCpu = 0; // the VNC server, % of one core
    double fps = 0;
};

Sample measure(HeadlessRun &run, int seconds)
{
    const double tick = double(::sysconf(_SC_CLK_TCK));
    const qint64 cpu = cpuTicks(run.pid());
    const qint64 server = cpuTicks(run.server());
    const qint64 frames = run.frames();
    QElapsedTimer timer;
    timer.start();
    QTest::qWait(seconds * 1000);
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    Sample s;
    s.cpu = 100.0 * double(cpuTicks(run.pid()) - cpu) / tick / elapsed;
    s.serverCpu = 100.0 * double(cpuTicks(run.server()) - server) / tick / elapsed;
    s.fps = double(run.frames() - frames) / elapsed;
    return s;
}

enum class Scene { Anchor, Loading, Video, List };

struct Bench {
    DevService service;
    std::unique_ptr<DemoCamera> camera;
    QTemporaryDir work;
    QString app;
    int seconds = 10;
    int runs = 0;

    bool setUp()
    {
        if (!work.isValid() || !service.start())
            return false;
        DemoSeed::install(service);
        // One room in the directory: it is the first row, where the tap goes.
        service.data().rooms.removeIf([](const ServiceRoom &room) { return room.id != kRoom; });
        if (DemoCamera::unavailable().isEmpty()) {
            camera = std::make_unique<DemoCamera>(*service.rooms(), service.media());
            if (!camera->start(kRoom, 1))
                camera.reset();
        }
        const QString runtime = work.filePath(QStringLiteral("runtime"));
        return QDir().mkpath(runtime) &&
               QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The settings of one run: the service, and a home of its own.
    QMap<QString, QString> settings()
    {
        QMap<QString, QString> s = service.environment();
        const QString home = work.filePath(QStringLiteral("home-%1").arg(++runs));
        QDir().mkpath(home);
        s.insert(QStringLiteral("HOME"), home);
        s.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        s.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        s.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        s.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("runtime")));
        return s;
    }

    // Runs the scene and measures it; a sample with fps < 0, and why, when
    // the scene could not be brought about.
    Sample run(Scene scene, QString *why)
    {
        Sample failed;
        failed.fps = -1;
        HeadlessRun run;
        if (scene == Scene::Anchor) {
            if (!run.start(QStringLiteral(BENCH_ANCHOR), settings())) {
                *why = QStringLiteral("the bare window did not start: ") + QString::fromLocal8Bit(run.output());
                return failed;
            }
            if (!QTest::qWaitFor([&run] { return run.frames() > 0; }, 20000)) {
                *why = QStringLiteral("the bare window drew nothing: ") + QString::fromLocal8Bit(run.output());
                return failed;
            }
            QTest::qWait(2000);
            return measure(run, seconds);
        }

        const qsizetype logons = service.directory()->logons().size();
        if (scene == Scene::Loading)
            service.web().overrideHang(kRoomLogin);
        else
            service.web().clearOverride(kRoomLogin);
        if (!run.start(app, settings()) ||
            !QTest::qWaitFor([&] { return service.directory()->logons().size() > logons; }, 30000)) {
            *why = QStringLiteral("the app did not come up: ") + QString::fromLocal8Bit(run.output());
            return failed;
        }
        QTest::qWait(2000);
        if (scene != Scene::List) {
            VncViewer viewer;
            if (!viewer.open(QHostAddress::LocalHost, run.port()) || !viewer.start()) {
                *why = QStringLiteral("no VNC viewer could connect");
                return failed;
            }
            const qsizetype asked = service.web().requests(kRoomLogin).size();
            viewer.tap(200, 70); // the first room of the list
            const bool entered =
                scene == Scene::Loading
                    ? QTest::qWaitFor([&] { return service.web().requests(kRoomLogin).size() > asked; }, 15000)
                    : QTest::qWaitFor([&] { return !service.rooms()->members(kRoom).isEmpty(); }, 20000);
            if (!entered) {
                *why = QStringLiteral("the app did not enter the room");
                return failed;
            }
        }
        // The room's video starts, the loading screen's spinner turns.
        QTest::qWait(scene == Scene::Video ? 5000 : 2000);
        if (!run.running()) {
            *why = QStringLiteral("the app ended: ") + QString::fromLocal8Bit(run.output());
            return failed;
        }
        const Sample s = measure(run, seconds);
        // The next run starts with the room empty again.
        run.stop();
        if (!QTest::qWaitFor([&] { return service.rooms()->members(kRoom).isEmpty(); }, 10000))
            *why = QStringLiteral("the app's place in the room stayed after it ended");
        return s;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    Bench bench;
    bench.seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    bench.app = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(BENCH_APP);
    if (!bench.setUp()) {
        std::fprintf(stderr, "bench_redraw: the service did not start\n");
        return 1;
    }

    const std::vector<std::pair<Scene, const char *>> scenes = {
        {Scene::Anchor, "bare window, busy indicator"},
        {Scene::Loading, "app, room loading screen"},
        {Scene::Video, "app, room with video"},
        {Scene::List, "app, room list"},
    };
    std::map<Scene, std::vector<Sample>> samples;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto &[scene, name] : scenes) {
            if (scene == Scene::Video && !bench.camera)
                continue;
            QString why;
            const Sample s = bench.run(scene, &why);
            if (s.fps < 0) {
                std::fprintf(stderr, "bench_redraw: %s: %s\n", name, qPrintable(why));
                return 1;
            }
            std::fprintf(stderr, "round %d  %-30s %7.1f %%  server %6.1f %%  %7.1f frames/s\n", round, name, s.cpu,
                         s.serverCpu, s.fps);
            samples[scene].push_back(s);
        }
    }

    std::printf("redraw over the headless screen (scripts/headless, 360x640), %d rounds of %d s, medians\n", rounds,
                bench.seconds);
    std::printf("  %-30s %12s %12s %10s\n", "", "CPU (1 core)", "VNC server", "frames/s");
    std::map<Scene, double> cpu;
    for (const auto &[scene, name] : scenes) {
        const std::vector<Sample> &list = samples[scene];
        if (list.empty()) {
            std::printf("  %-30s (no camera: %s)\n", name, qPrintable(DemoCamera::unavailable()));
            continue;
        }
        std::vector<double> c, server, fps;
        for (const Sample &s : list) {
            c.push_back(s.cpu);
            server.push_back(s.serverCpu);
            fps.push_back(s.fps);
        }
        cpu[scene] = median(c);
        std::printf("  %-30s %10.1f %% %10.1f %% %10.1f\n", name, cpu[scene], median(server), median(fps));
    }
    if (cpu[Scene::Anchor] > 0)
        std::printf("  loading screen / bare window  %8.2f x (CPU)\n", cpu[Scene::Loading] / cpu[Scene::Anchor]);
    return 0;
}
