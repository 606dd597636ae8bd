#include "ReconnectWatchdog.h"

#include "platform/core/Logging.h"
#include "platform/core/Settings.h"

namespace zavri {

ReconnectWatchdog::ReconnectWatchdog(WatchedConnection *target, QObject *parent)
    : QObject(parent), m_target(target), m_schemes{QStringLiteral("rtmp")}
{
    setPorts(Settings::current().rtmpPorts);
    m_timer.setInterval(kDefaultIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &ReconnectWatchdog::tick);
}

void ReconnectWatchdog::setPorts(const QStringList &ports)
{
    m_ports = ports.isEmpty() ? Settings::defaultRtmpPorts() : ports;
    m_portIndex = 0;
    m_schemeIndex = 0;
}

QString ReconnectWatchdog::port() const
{
    return m_ports.value(qsizetype(m_portIndex));
}

QString ReconnectWatchdog::scheme() const
{
    return m_schemes.value(qsizetype(m_schemeIndex));
}

QString ReconnectWatchdog::url(const QString &host, const QString &appPath) const
{
    return scheme() + QStringLiteral("://") + host + QLatin1Char(':') + port() + QLatin1Char('/') + appPath;
}

void ReconnectWatchdog::advance()
{
    if (m_portIndex + 1 < quint32(m_ports.size())) {
        ++m_portIndex;
        return;
    }
    m_portIndex = 0;
    if (m_schemeIndex + 1 < quint32(m_schemes.size()))
        ++m_schemeIndex;
    else
        m_schemeIndex = 0;
}

void ReconnectWatchdog::resetPorts()
{
    m_portIndex = 0;
    m_schemeIndex = 0;
}

void ReconnectWatchdog::start()
{
    if (m_target)
        m_timer.start();
}

void ReconnectWatchdog::stop()
{
    m_timer.stop();
}

void ReconnectWatchdog::setIntervalMs(int ms)
{
    m_timer.setInterval(ms > 0 ? ms : kDefaultIntervalMs);
}

void ReconnectWatchdog::detach()
{
    m_target = nullptr;
    m_timer.stop();
}

void ReconnectWatchdog::tick()
{
    if (!m_target)
        return;
    if (m_target->watchdogHeld()) {
        if (!m_target->watchdogConnected()) {
            const int seen = m_missed++;
            if (seen >= kTicksBeforeClose - 1) {
                qCDebug(lcConnection) << "watchdog: closing a connection that is not up";
                m_target->watchdogClose();
            }
        }
    } else if (m_missed >= kTicksBeforeClose) {
        m_missed = 0;
        qCDebug(lcConnection) << "watchdog: new attempt on port" << port();
        m_target->watchdogReconnect();
    }
    emit ticked();
}

} // namespace zavri
