#pragma once

#include "chat/connection/ReconnectWatchdog.h"
#include "platform/rtmp/NetConnection.h"

#include <QObject>
#include <QPointer>

namespace zavri {

// The watchdog's side of an always-on connection that holds one
// NetConnection (room directory, private messages): the connection is held
// while the pointer is set and up while it is connected; closing it drops the
// listener's slots and the client methods before it goes.
class WatchedNetConnection : public WatchedConnection {
public:
    bool watchdogHeld() const override;
    bool watchdogConnected() const override;
    void watchdogClose() override;

protected:
    // listener: the object whose slots listen to the connection's signals.
    explicit WatchedNetConnection(QObject *listener);

    // Closes the held connection, if any, and forgets it.
    void dropConnection();

    QPointer<rtmp::NetConnection> m_nc;

private:
    QObject *m_listener;
};

} // namespace zavri
