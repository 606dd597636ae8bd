// The floor for start-up: a Window with a Text, loaded by the QML engine.
// With ZAVRI_FIRST_FRAME_STAMP set it prints the steady-clock time of its
// first swapped frame, as the app does (taken on the thread that swaps).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window {\n"
                                      "    width: 360; height: 640; visible: true\n"
                                      "    Text { anchors.centerIn: parent; text: \"Hello\" }\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window && qEnvironmentVariableIsSet("ZAVRI_FIRST_FRAME_STAMP")) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-frame %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
            },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    return app.exec();
}
