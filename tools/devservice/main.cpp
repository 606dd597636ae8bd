// The local test service as a program, so the app can be run by hand without
// the real service. Prints the environment the app needs, one VAR=value a line.
#include "support/DemoSeed.h"
#include "support/DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZAVRI local test service"));
    parser.addHelpOption();
    QCommandLineOption webPort(QStringLiteral("web-port"), QStringLiteral("Port of the web API (0: any)."),
                               QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption plain(QStringLiteral("plain"),
                             QStringLiteral("Only the small fixed data set of the tests: no demo rooms, no "
                                            "simulated members."));
    QCommandLineOption quiet(QStringLiteral("no-crowd"),
                             QStringLiteral("Demo data, but no simulated members in the rooms."));
    QCommandLineOption pace(QStringLiteral("pace"),
                            QStringLiteral("Milliseconds between the wandering member's steps."),
                            QStringLiteral("ms"), QStringLiteral("6000"));
    parser.addOptions({webPort, plain, quiet, pace});
    parser.process(app);

    zavri::test::DevService service;
    if (!service.start(parser.value(webPort).toUShort())) {
        QTextStream(stderr) << "devservice: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::unique_ptr<zavri::test::DemoCrowd> crowd;
    if (!parser.isSet(plain)) {
        zavri::test::DemoSeed::install(service);
        if (!parser.isSet(quiet)) {
            crowd = std::make_unique<zavri::test::DemoCrowd>(service.data(), service.media().port());
            crowd->startDemo(qMax(200, parser.value(pace).toInt()));
        }
    }
    QTextStream out(stdout);
    const auto env = service.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out << it.key() << '=' << it.value() << '\n';
    out << "READY" << Qt::endl;
    const int code = app.exec();
    crowd.reset();
    return code;
}
