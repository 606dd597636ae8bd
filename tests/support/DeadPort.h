#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace zavri::test {

// A port on 127.0.0.1 that nothing listens on, so that connecting there fails
// at once: the system picks a free port for a listener that is closed again
// before returning. 0 when no port could be bound.
inline quint16 deadPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace zavri::test
