#pragma once

#include <QQmlEngine>
#include <QQmlExtensionPlugin>

// The application's QML modules (Zavri.Shell, Zavri.Comps, ...) are static
// libraries: a test executable names the plugins it links once, at file
// scope, with Q_IMPORT_QML_PLUGIN (or ZAVRI_IMPORT_APP_QML_MODULES for all of
// them), and its engines look for the modules where the plugins put them.

namespace zavri::test {

// Lets engine find the application's QML modules, whose files the static
// plugins register under qrc:/qt/qml.
inline void addAppQmlImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace zavri::test

// Every QML module of the application, for a test executable that links all
// their plugins (its views load whole screens). Use once per executable.
#define ZAVRI_IMPORT_APP_QML_MODULES \
    Q_IMPORT_QML_PLUGIN(Zavri_ShellPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_AccountPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_ProfilePlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_PrivatePlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin) \
    Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)
