#include "platform/rtmp/RtmpTransport.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <sys/socket.h>

namespace zavri::rtmp {

namespace {
constexpr qint64 ReadPiece = 64 * 1024;

bool isProtocolControl(quint8 type)
{
    return type == MessageType::SetChunkSize || type == MessageType::Abort
        || type == MessageType::Acknowledgement || type == MessageType::WindowAckSize
        || type == MessageType::SetPeerBandwidth;
}
} // namespace

RtmpTransport::RtmpTransport(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)),
      m_handshake(std::make_unique<Handshake>(Handshake::Role::Client))
{
    setup();
}

RtmpTransport::RtmpTransport(QTcpSocket *accepted, QObject *parent)
    : QObject(parent), m_socket(accepted),
      m_handshake(std::make_unique<Handshake>(Handshake::Role::Server))
{
    m_socket->setParent(this);
    setup();
    m_state = State::Handshaking;
    m_handshakeTimer.start(m_handshakeTimeoutMs);
    QMetaObject::invokeMethod(this, &RtmpTransport::onReadyRead, Qt::QueuedConnection);
}

RtmpTransport::~RtmpTransport()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void RtmpTransport::setup()
{
    m_socket->setReadBufferSize(MaxUnreadBytes);
    m_handshakeTimer.setSingleShot(true);
    QObject::connect(&m_handshakeTimer, &QTimer::timeout, this,
                     [this] { fail(QStringLiteral("handshake timed out")); });
    QObject::connect(m_socket, &QTcpSocket::connected, this, &RtmpTransport::onConnected);
    QObject::connect(m_socket, &QTcpSocket::readyRead, this, &RtmpTransport::onReadyRead);
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, this, &RtmpTransport::onSocketError);
    QObject::connect(m_socket, &QTcpSocket::disconnected, this, &RtmpTransport::onDisconnected);
}

void RtmpTransport::connectToHost(const QString &host, quint16 port)
{
    if (m_state != State::Idle)
        return;
    m_state = State::Connecting;
    // The handshake time-out also bounds the TCP connect.
    m_handshakeTimer.start(m_handshakeTimeoutMs);
    m_socket->connectToHost(host, port);
}

void RtmpTransport::close(bool graceful)
{
    if (m_state == State::Closed)
        return;
    const bool orderly = graceful && m_state == State::Ready && !m_failing;
    m_state = State::Closed;
    m_handshakeTimer.stop();
    if (!orderly) {
        m_socket->abort();
        return;
    }
    // What is queued goes out first, then this side's end of the stream
    // (QTcpSocket can only close both ways at once: the write side is shut
    // on its descriptor). The socket closes only once the peer has ended its
    // side too, and what the peer still sends meanwhile is read and dropped:
    // closing with unread bytes resets the connection, and a peer that sees
    // the reset may throw our last messages away unread. A peer that neither
    // reads nor ends its side gets the connection aborted after the close
    // time-out.
    m_closing = true;
    m_socket->setReadBufferSize(ReadPiece);
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, this, &RtmpTransport::endWriting);
    QObject::connect(m_socket, &QTcpSocket::disconnected, this, &RtmpTransport::finishClosing);
    QTimer::singleShot(m_closeTimeoutMs, this, &RtmpTransport::finishClosing);
    endWriting();
    // Also lets the socket read on should its buffer be full.
    m_socket->readAll();
}

void RtmpTransport::endWriting()
{
    if (!m_closing || m_writeEnded || m_socket->bytesToWrite() > 0)
        return;
    m_writeEnded = true;
    const qintptr descriptor = m_socket->socketDescriptor();
    if (descriptor >= 0)
        ::shutdown(int(descriptor), SHUT_WR);
}

void RtmpTransport::finishClosing()
{
    if (!m_closing)
        return;
    m_closing = false;
    m_socket->abort();
    if (m_released)
        deleteLater();
}

void RtmpTransport::release()
{
    if (!m_closing) {
        deleteLater();
        return;
    }
    m_released = true;
    // The application object deletes it at the latest when it goes.
    QObject *app = QCoreApplication::instance();
    setParent(app && app->thread() == thread() ? app : nullptr);
}

void RtmpTransport::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_state = State::Handshaking;
    const QByteArray c01 = m_handshake->start();
    m_bytesOut += c01.size();
    m_socket->write(c01);
}

void RtmpTransport::onReadyRead()
{
    if (m_closing) {
        // Read only to see the peer's end of the stream.
        m_socket->readAll();
        return;
    }
    QPointer<RtmpTransport> self(this);
    while ((m_state == State::Handshaking || m_state == State::Ready) && !m_failing) {
        if (m_socket->bytesAvailable() <= 0)
            break;
        const QByteArray data = m_socket->read(ReadPiece);
        m_bytesIn += data.size();
        if (m_state == State::Handshaking) {
            const QByteArray reply = m_handshake->feed(data);
            if (m_handshake->state() == Handshake::State::Failed) {
                fail(m_handshake->errorString());
                return;
            }
            if (!reply.isEmpty()) {
                m_bytesOut += reply.size();
                m_socket->write(reply);
            }
            if (m_handshake->state() != Handshake::State::Done)
                continue;
            m_handshakeTimer.stop();
            m_state = State::Ready;
            const QByteArray rest = m_handshake->takeRemainder();
            setOutChunkSize(DefaultOutChunkSize);
            emit ready();
            if (!self || m_state != State::Ready)
                return;
            if (!rest.isEmpty())
                handleChunkData(rest);
        } else {
            handleChunkData(data);
        }
        if (!self)
            return;
    }
}

void RtmpTransport::handleChunkData(QByteArrayView data)
{
    QPointer<RtmpTransport> self(this);
    const bool ok = m_reader.feed(data);
    // Messages completed before a protocol error are still delivered.
    while (m_reader.hasMessage()) {
        const RtmpMessage message = m_reader.takeMessage();
        if (isProtocolControl(message.type) || message.type == MessageType::UserControl)
            handleControl(message);
        emit messageReceived(message);
        if (!self || !isReady())
            return;
    }
    if (!ok) {
        fail(QStringLiteral("protocol error: %1").arg(m_reader.errorString()));
        return;
    }
    if (m_peerWindow && m_bytesIn - m_lastAck >= m_peerWindow) {
        m_lastAck = m_bytesIn;
        send(makeAcknowledgement(quint32(m_bytesIn)));
    }
}

void RtmpTransport::handleControl(const RtmpMessage &message)
{
    const QByteArray &p = message.payload;
    switch (message.type) {
    case MessageType::WindowAckSize:
        if (p.size() >= 4)
            m_peerWindow = readBe32(p.constData());
        break;
    case MessageType::SetPeerBandwidth:
        if (p.size() >= 5) {
            const quint32 size = readBe32(p.constData());
            if (size != m_announcedWindow) {
                m_announcedWindow = size;
                send(makeWindowAckSize(size));
            }
        }
        break;
    case MessageType::UserControl:
        if (p.size() >= 6 && readBe16(p.constData()) == UserControlEvent::PingRequest)
            send(makeUserControl(UserControlEvent::PingResponse, readBe32(p.constData() + 2)));
        break;
    default:
        // Chunk size and abort were applied by the reader; acknowledgements
        // need nothing.
        break;
    }
}

void RtmpTransport::send(RtmpMessage message)
{
    if (!isReady())
        return;
    if (message.chunkStreamId == 0) {
        switch (message.type) {
        case MessageType::Audio:
            message.chunkStreamId = ChunkStreamId::Audio;
            break;
        case MessageType::Video:
            message.chunkStreamId = ChunkStreamId::Video;
            break;
        case MessageType::CommandAmf0:
        case MessageType::DataAmf0:
            message.chunkStreamId = message.streamId == 0 ? ChunkStreamId::Command : ChunkStreamId::StreamCommand;
            break;
        default:
            message.chunkStreamId = message.type <= MessageType::SetPeerBandwidth ? ChunkStreamId::Control
                                                                                    : ChunkStreamId::StreamCommand;
            break;
        }
    }
    QByteArray out;
    m_writer.write(message, out);
    write(out);
}

void RtmpTransport::write(const QByteArray &bytes)
{
    if (m_failing)
        return;
    if (m_socket->bytesToWrite() + bytes.size() > m_maxUnsent) {
        // The failure is reported from the event loop: this may run inside
        // a caller's send, which must not see the transport go under it.
        m_failing = true;
        m_error = QStringLiteral("the peer does not read: more than %1 bytes wait to be sent").arg(m_maxUnsent);
        QMetaObject::invokeMethod(this, [this] { fail(m_error); }, Qt::QueuedConnection);
        return;
    }
    m_bytesOut += bytes.size();
    m_socket->write(bytes);
}

void RtmpTransport::setOutChunkSize(quint32 size)
{
    if (!isReady() || size == 0 || size > 0x7FFFFFFF)
        return;
    send(makeSetChunkSize(size));
    m_writer.setChunkSize(size);
}

qint64 RtmpTransport::bytesToWrite() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

void RtmpTransport::sendRaw(const QByteArray &bytes)
{
    if (m_state == State::Closed || m_state == State::Idle)
        return;
    write(bytes);
}

void RtmpTransport::fail(const QString &reason)
{
    if (m_state == State::Closed)
        return;
    qCDebug(lcRtmp) << "transport failed:" << reason;
    m_error = reason;
    m_state = State::Closed;
    m_failing = false;
    m_handshakeTimer.stop();
    m_socket->abort();
    emit failed(reason);
}

void RtmpTransport::onSocketError()
{
    if (m_state == State::Closed)
        return;
    if (m_failing) {
        fail(m_error);
        return;
    }
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    fail(m_socket->errorString());
}

void RtmpTransport::onDisconnected()
{
    if (m_state == State::Closed)
        return;
    if (m_failing) {
        fail(m_error);
        return;
    }
    // Read what the peer sent before it closed (a rejection, a last call).
    QPointer<RtmpTransport> self(this);
    onReadyRead();
    if (!self || m_state == State::Closed)
        return;
    if (m_state != State::Ready) {
        fail(QStringLiteral("connection closed during the handshake"));
        return;
    }
    m_state = State::Closed;
    m_socket->abort();
    emit disconnected();
}

} // namespace zavri::rtmp
