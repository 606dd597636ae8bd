// The local test service as a program, so the app can be run by hand without
// the real service. Prints the environment the app needs, one VAR=value a line,
// then takes commands on its standard input (DemoConsole).
#include "support/DemoCamera.h"
#include "support/DemoConsole.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that what the service started
// (the demo camera's ffmpeg) is stopped on the way out.
void quitOnSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quitSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Started with standard input closed, the first file the process opens
// (a listening socket) would become descriptor 0 and be read as commands.
void keepStandardInputOpen()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd > STDIN_FILENO)
        ::close(fd);
}

} // namespace

int main(int argc, char *argv[])
{
    keepStandardInputOpen();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZAVRI local test service\n\nCommands on standard input, "
                                                    "one a line:\n")
                                     + zavri::test::DemoConsole::commandList());
    parser.addHelpOption();
    QCommandLineOption webPort(QStringLiteral("web-port"),
                               QStringLiteral("Port of the web API (default: 0, any free port)."),
                               QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption plain(QStringLiteral("plain"),
                             QStringLiteral("Only the small fixed data set of the tests: no demo rooms, no "
                                            "simulated members."));
    QCommandLineOption quiet(QStringLiteral("no-crowd"),
                             QStringLiteral("Demo data, but no simulated members in the rooms."));
    QCommandLineOption pace(QStringLiteral("pace"),
                            QStringLiteral("Milliseconds between the wandering member's steps (default: 6000)."),
                            QStringLiteral("ms"), QStringLiteral("6000"));
    QCommandLineOption noCamera(QStringLiteral("no-camera"),
                                QStringLiteral("Demo data, but no live camera in room 1001."));
    parser.addOptions({webPort, plain, quiet, pace, noCamera});
    parser.process(app);
    quitOnSignals(app);

    zavri::test::DevService service;
    if (!service.start(parser.value(webPort).toUShort())) {
        QTextStream(stderr) << "devservice: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::unique_ptr<zavri::test::DemoCrowd> crowd;
    std::unique_ptr<zavri::test::DemoCamera> camera;
    if (!parser.isSet(plain)) {
        zavri::test::DemoSeed::install(service);
        if (!parser.isSet(quiet)) {
            crowd = std::make_unique<zavri::test::DemoCrowd>(service.data(), service.media().port());
            crowd->startDemo(qMax(200, parser.value(pace).toInt()));
        }
        if (!parser.isSet(noCamera)) {
            // The host of 午後咖啡 is on camera on the room's main panel.
            camera = std::make_unique<zavri::test::DemoCamera>(*service.rooms(), service.media());
            if (!camera->start(QStringLiteral("1001"), 1)) {
                QTextStream(stderr) << "devservice: room 1001 runs without video: "
                                    << zavri::test::DemoCamera::unavailable() << '\n';
                camera.reset();
            }
        }
    }
    QTextStream out(stdout);
    const auto env = service.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out << it.key() << '=' << it.value() << '\n';
    out << "READY" << Qt::endl;

    zavri::test::DemoConsole console(service);
    QObject::connect(&console, &zavri::test::DemoConsole::answered, &app,
                     [&out](const QString &answer) { out << answer << Qt::endl; });
    // The simulated members come back after a drop, as clients reconnect;
    // so does the camera.
    QObject::connect(&console, &zavri::test::DemoConsole::mediaDropped, &app, [&] {
        if (camera)
            camera->linkDropped();
        if (!crowd)
            return;
        QTimer::singleShot(1000, &app, [&] {
            crowd = std::make_unique<zavri::test::DemoCrowd>(service.data(), service.media().port());
            crowd->startDemo(qMax(200, parser.value(pace).toInt()));
        });
    });
    // Reading a terminal from the background fails (EIO) instead of stopping
    // the whole service.
    ::signal(SIGTTIN, SIG_IGN);
    console.readFrom(STDIN_FILENO);
    const int code = app.exec();
    camera.reset();
    crowd.reset();
    return code;
}
