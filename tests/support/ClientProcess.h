#pragma once

// Starts an app client as a child process in a home of its own, for the roads
// and benches that drive whole clients: an own, empty home means no
// remembered login and no login store shared with another client.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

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

// A client process that prints what its user sees when asked: "state" on its
// input, then lines up to "END". Keeps the last state read.
class ClientProcess {
public:
    // How refresh() waits: for the client only, or turning this process's
    // event loop meanwhile so that a service living here goes on answering.
    enum class Waiting { ClientOnly, ServeMeanwhile };

    explicit ClientProcess(QString program, Waiting waiting = Waiting::ClientOnly)
        : m_program(std::move(program)), m_waiting(waiting)
    {
    }
    ClientProcess(const ClientProcess &) = delete;
    ClientProcess &operator=(const ClientProcess &) = delete;
    ~ClientProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    bool start(const QMap<QString, QString> &env) { return startClientInOwnHome(m_process, m_home, m_program, env); }

    // Ends the client (as a user closes the app) and starts it again on the
    // same store.
    bool restart()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            return false;
        m_state.clear();
        m_process.start(m_program, {});
        return m_process.waitForStarted(10000);
    }

    void send(const QString &command) { m_process.write(command.toUtf8() + '\n'); }

    // Asks for the state and reads it; false when none came.
    bool refresh()
    {
        send(QStringLiteral("state"));
        QStringList lines;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == QLatin1String("END")) {
                    m_state = lines;
                    return true;
                }
                lines << line;
            }
            if (m_waiting == Waiting::ServeMeanwhile) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                m_process.waitForReadyRead(1);
            } else {
                m_process.waitForReadyRead(100);
            }
        }
        return false;
    }

    // The rest of the state line that starts with key and a blank.
    QString value(const QString &key) const
    {
        for (const QString &line : m_state)
            if (line.startsWith(key + QLatin1Char(' ')))
                return line.mid(key.size() + 1);
        return {};
    }
    QStringList state() const { return m_state; }

private:
    const QString m_program;
    const Waiting m_waiting;
    QTemporaryDir m_home;
    QProcess m_process;
    QStringList m_state;
};

} // namespace zavri::test
