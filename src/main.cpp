#include "platform/core/Settings.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QUrl>

Q_IMPORT_QML_PLUGIN(Zavri_ShellPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zavri"));
    QGuiApplication::setOrganizationName(QStringLiteral("zavri"));

    // Latin text in Roboto; Chinese falls back to the system's CJK font.
    QFont font;
    font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK TC")});
    QGuiApplication::setFont(font);

    zavri::Settings::setCurrent(zavri::Settings::load());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Shell/Main.qml")));
    return app.exec();
}
