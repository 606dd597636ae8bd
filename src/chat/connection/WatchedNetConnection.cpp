/*
 * Answers the watchdog from one guarded pointer and closes what it points to.
 */
#include "WatchedNetConnection.h"

namespace zavri {

WatchedNetConnection::WatchedNetConnection(QObject *listener) : m_listener(listener)
{
}

bool WatchedNetConnection::watchdogHeld() const
{
    return m_nc != nullptr;
}

bool WatchedNetConnection::watchdogConnected() const
{
    return m_nc && m_nc->connected();
}

void WatchedNetConnection::watchdogClose()
{
    dropConnection();
}

void WatchedNetConnection::dropConnection()
{
    if (!m_nc)
        return;
    rtmp::NetConnection *nc = m_nc;
    // Emptied first, so if close() signals back, watchdogHeld() already says false and a nested
    // dropConnection() returns at once.
    m_nc = nullptr;
    nc->disconnect(m_listener);
    nc->client().clear();
    nc->close();
    nc->deleteLater();
}

} // namespace zavri
