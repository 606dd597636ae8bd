#pragma once

#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Command.h"

#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace zavri::interop {

// A TCP relay on 127.0.0.1 in front of an RTMP server: it passes the bytes
// both ways as they come, reads the commands the client sends, and notes
// how the client's side of the connection ended: "<closed>" after an
// orderly close (every byte sent arrived, then the end of the stream),
// "<reset>" when it was torn down. One client at a time.
class RecordingProxy : public QObject {
public:
    explicit RecordingProxy(quint16 serverPort) : m_serverPort(serverPort)
    {
        m_listener.listen(QHostAddress::LocalHost);
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    quint16 port() const { return m_listener.serverPort(); }
    // The client's command names in order, then how its side ended.
    QStringList events() const { return m_events; }
    bool clientEnded() const { return m_ended; }

private:
    // C0, C1 and C2 come before the chunk stream.
    static constexpr qsizetype HandshakeBytes = 1 + 1536 + 1536;

    void accept()
    {
        QTcpSocket *client = m_listener.nextPendingConnection();
        if (!client || m_client) {
            delete client;
            return;
        }
        m_client = client;
        m_server = new QTcpSocket(this);
        m_server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        QObject::connect(m_client, &QTcpSocket::readyRead, this, [this] { fromClient(); });
        QObject::connect(m_server, &QTcpSocket::readyRead, this, [this] {
            if (m_client)
                m_client->write(m_server->readAll());
        });
        QObject::connect(m_client, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            clientGone(error == QAbstractSocket::RemoteHostClosedError);
        });
        QObject::connect(m_client, &QTcpSocket::disconnected, this, [this] { clientGone(true); });
    }

    void fromClient()
    {
        const QByteArray bytes = m_client->readAll();
        // QTcpSocket buffers what is written before it is connected.
        m_server->write(bytes);
        QByteArrayView chunks(bytes);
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
            if (const std::optional<rtmp::Command> c = rtmp::decodeCommand(m.payload))
                m_events << c->name;
        }
    }

    void clientGone(bool orderly)
    {
        if (m_ended)
            return;
        if (m_client->bytesAvailable() > 0)
            fromClient();
        m_ended = true;
        m_events << (orderly ? QStringLiteral("<closed>") : QStringLiteral("<reset>"));
        m_server->disconnectFromHost();
    }

    quint16 m_serverPort;
    QTcpServer m_listener;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_server;
    qsizetype m_handshakeLeft = HandshakeBytes;
    rtmp::ChunkReader m_reader;
    QStringList m_events;
    bool m_ended = false;
};

} // namespace zavri::interop
