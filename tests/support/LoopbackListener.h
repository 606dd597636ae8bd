#pragma once

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zavri::test {

// A plain blocking listener on 127.0.0.1 at a port the system picks, for
// peers that run on their own thread and must see exactly what the socket
// sees (an end of stream apart from a reset). receiveWindow, when given, is
// the accepted connections' receive buffer: what the peer does not read then
// stays on the sender's side. The descriptor is -1 and the port 0 when no
// listener could be made.
struct LoopbackListener {
    int descriptor = -1;
    quint16 port = 0;
};

inline LoopbackListener listenOnLoopback(int receiveWindow = 0)
{
    LoopbackListener l;
    l.descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    if (l.descriptor < 0)
        return l;
    if (receiveWindow > 0)
        ::setsockopt(l.descriptor, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(l.descriptor, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(l.descriptor, 1) == 0
        && ::getsockname(l.descriptor, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        l.port = ntohs(a.sin_port);
    return l;
}

} // namespace zavri::test
