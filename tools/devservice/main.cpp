// The local test service as a program, so the app can be run by hand without
// the real service. Prints the environment the app needs, one VAR=value a line.
#include "support/DevService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZAVRI local test service"));
    parser.addHelpOption();
    QCommandLineOption webPort(QStringLiteral("web-port"), QStringLiteral("Port of the web API (0: any)."),
                               QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(webPort);
    parser.process(app);

    zavri::test::DevService service;
    if (!service.start(parser.value(webPort).toUShort())) {
        QTextStream(stderr) << "devservice: cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream out(stdout);
    const auto env = service.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out << it.key() << '=' << it.value() << '\n';
    out << "READY" << Qt::endl;
    return app.exec();
}
