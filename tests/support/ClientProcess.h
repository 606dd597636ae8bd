#pragma once

// Starts an app client as a child process in a home of its own, for the roads
// and benches that drive whole clients: an own, empty home means no
// remembered login and no login store shared with another client.

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zavri::test {

inline bool startClientInOwnHome(QProcess &process, const QTemporaryDir &home, const QString &program,
                                 const QMap<QString, QString> &env, const QStringList &arguments = {})
{
    if (!home.isValid())
        return false;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    e.insert(QStringLiteral("HOME"), home.path());
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    e.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The client's store, kept for its next start.
    e.insert(QStringLiteral("ZAVRI_E2E_STORE"), home.path() + QStringLiteral("/store"));
    // Sanitizer builds: the web layer keeps its network manager to process
    // exit, which the leak check of the child would report.
    e.insert(QStringLiteral("ASAN_OPTIONS"), e.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    process.setProcessEnvironment(e);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForStarted(10000);
}

} // namespace zavri::test
