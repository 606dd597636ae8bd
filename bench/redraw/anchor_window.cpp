// The anchor for bench_redraw: a bare 360×640 Qt Quick window with the busy
// indicator the room's loading screen shows (30×30, the default style),
// plain Qt: no setting of the app's.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls\n"
                                      "Window {\n"
                                      "    width: 360; height: 640; visible: true\n"
                                      "    BusyIndicator { anchors.centerIn: parent; width: 30; height: 30; running: true }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
