#pragma once

#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Command.h"
#include "support/LoopbackListener.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zavri::interop {

// A TCP relay on 127.0.0.1 in front of an RTMP server. It runs on its own
// thread with plain sockets, so it goes on passing the server's bytes to
// the client while the client's thread is busy, and it sees what the
// kernel says about the client's end, which QTcpSocket reports the same way
// for both kinds. It passes the bytes both ways as they come, reads the
// commands the client sends, and notes how the client's side of the
// connection ended: "<closed>" after an orderly end (every byte sent
// arrived, then the end of the stream), "<reset>" when the client tore it
// down (a read from it or a write to it failed with a reset). Each side's
// end of the stream is passed on to the other once what was waiting for it
// went out. One client.
class RecordingProxy {
public:
    explicit RecordingProxy(quint16 serverPort) : m_serverPort(serverPort)
    {
        const test::LoopbackListener l = test::listenOnLoopback();
        m_listener = l.descriptor;
        m_port = l.port;
        m_thread = std::thread([this] { run(); });
    }
    ~RecordingProxy()
    {
        m_stop = true;
        m_thread.join();
        for (const int fd : {m_listener, m_client, m_server}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    RecordingProxy(const RecordingProxy &) = delete;
    RecordingProxy &operator=(const RecordingProxy &) = delete;

    quint16 port() const { return m_port; }
    // The client's command names in order, then how its side ended.
    QStringList events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool clientEnded() const { return m_ended; }
    // Bytes of the server's written to the client so far.
    qint64 bytesToClient() const { return m_toClientBytes; }

private:
    // C0, C1 and C2 come before the chunk stream.
    static constexpr qsizetype HandshakeBytes = 1 + 1536 + 1536;
    // What is read from the server while the client is behind with reading.
    static constexpr qsizetype MaxWaiting = 1024 * 1024;

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    static bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

    void run()
    {
        pollfd listening{m_listener, POLLIN, 0};
        while (!m_stop && ::poll(&listening, 1, 50) <= 0) {
        }
        if (m_stop || (m_client = ::accept(m_listener, nullptr, nullptr)) < 0)
            return;
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in server = loopback(m_serverPort);
        if (::connect(m_server, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0)
            return;
        for (const int fd : {m_client, m_server})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        relay();
    }

    void relay()
    {
        QByteArray toServer;
        QByteArray toClient;
        bool clientSends = true;
        bool serverSends = true;
        bool serverToldEnd = false;
        bool clientToldEnd = false;
        char buffer[16384];
        while (!m_stop && (clientSends || serverSends || !toServer.isEmpty() || !toClient.isEmpty())) {
            pollfd p[2] = {
                {m_client, short((clientSends ? POLLIN : 0) | (toClient.isEmpty() ? 0 : POLLOUT)), 0},
                {m_server, short((serverSends && toClient.size() < MaxWaiting ? POLLIN : 0)
                                 | (toServer.isEmpty() ? 0 : POLLOUT)), 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            if (clientSends && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
                if (n > 0) {
                    toServer.append(buffer, n);
                    fromClient(QByteArrayView(buffer, n));
                } else if (n == 0) {
                    clientSends = false;
                    clientEnd(QStringLiteral("<closed>"));
                } else if (!wouldBlock()) {
                    clientEnd(QStringLiteral("<reset>"));
                    return;
                }
            }
            if (serverSends && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(m_server, buffer, sizeof buffer, 0);
                if (n > 0)
                    toClient.append(buffer, n);
                else if (n == 0 || !wouldBlock())
                    serverSends = false;
            }
            if (!toServer.isEmpty()) {
                const ssize_t n = ::send(m_server, toServer.constData(), size_t(toServer.size()), MSG_NOSIGNAL);
                if (n > 0)
                    toServer.remove(0, n);
                else if (n < 0 && !wouldBlock())
                    toServer.clear();
            }
            if (!toClient.isEmpty()) {
                const ssize_t n = ::send(m_client, toClient.constData(), size_t(toClient.size()), MSG_NOSIGNAL);
                if (n > 0) {
                    toClient.remove(0, n);
                    m_toClientBytes += n;
                } else if (n < 0 && !wouldBlock()) {
                    clientEnd(QStringLiteral("<reset>"));
                    return;
                }
            }
            if (!clientSends && toServer.isEmpty() && !serverToldEnd) {
                serverToldEnd = true;
                ::shutdown(m_server, SHUT_WR);
            }
            if (!serverSends && toClient.isEmpty() && !clientToldEnd) {
                clientToldEnd = true;
                ::shutdown(m_client, SHUT_WR);
            }
        }
    }

    void fromClient(QByteArrayView chunks)
    {
        if (m_handshakeLeft > 0) {
            const qsizetype skip = std::min(m_handshakeLeft, chunks.size());
            m_handshakeLeft -= skip;
            chunks = chunks.sliced(skip);
        }
        if (chunks.isEmpty() || !m_reader.feed(chunks))
            return;
        while (m_reader.hasMessage()) {
            const rtmp::RtmpMessage m = m_reader.takeMessage();
            if (m.type != rtmp::MessageType::CommandAmf0)
                continue;
            if (const std::optional<rtmp::Command> c = rtmp::decodeCommand(m.payload)) {
                const std::lock_guard lock(m_mutex);
                m_events << c->name;
            }
        }
    }

    // Only the first end counts: a client that ended in order may still be
    // reset later, when it has closed and the server's last bytes arrive.
    void clientEnd(const QString &how)
    {
        if (m_ended)
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_events << how;
        }
        m_ended = true;
    }

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_client = -1;
    int m_server = -1;
    qsizetype m_handshakeLeft = HandshakeBytes;
    rtmp::ChunkReader m_reader;
    mutable std::mutex m_mutex;
    QStringList m_events;
    std::atomic_bool m_ended = false;
    std::atomic<qint64> m_toClientBytes = 0;
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};

} // namespace zavri::interop
