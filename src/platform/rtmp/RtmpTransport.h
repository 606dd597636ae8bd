#pragma once

#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Handshake.h"
#include "platform/rtmp/RtmpMessage.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QTcpSocket;

namespace zavri::rtmp {

// One RTMP connection over TCP, either side: the handshake (with a time-out),
// the chunk streams both ways, and the protocol control messages (chunk size,
// abort, acknowledgement, window size, peer bandwidth, ping). Every message,
// those included (after they took effect), is handed on through
// messageReceived().
//
// After failed() or disconnected() the transport is dead: the socket is
// closed and nothing more is emitted.
//
// The bytes waiting to be written are bounded (MaxUnsentBytes): a peer that
// stops reading while it keeps asking for replies (pings, bandwidth changes,
// acknowledgements) ends the connection with failed() instead of growing
// this side's memory. So are the bytes read from the network and not yet
// handled (MaxUnreadBytes): what a fast peer sends beyond them waits in the
// system's socket buffer.
class RtmpTransport : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Handshaking, Ready, Closed };

    static constexpr int DefaultHandshakeTimeoutMs = 10000;
    // Chunk size this side announces right after the handshake.
    static constexpr quint32 DefaultOutChunkSize = 4096;
    // Most bytes that may wait for the network. Above the cap of live media
    // a publisher keeps (NetStream::MaxUnsentBytes), with room for commands
    // and the replies this side owes.
    static constexpr qint64 MaxUnsentBytes = 5 * 1024 * 1024;
    // Most bytes taken from the network ahead of their handling. Without a
    // bound the socket takes in all that the system holds for it at once,
    // which grows with a fast sender to tens of MB; a few pieces of
    // handling are plenty for any stream.
    static constexpr qint64 MaxUnreadBytes = 1024 * 1024;
    // How long an orderly close waits for what is queued to go out.
    static constexpr int DefaultCloseTimeoutMs = 2000;

    // Client side: call connectToHost().
    explicit RtmpTransport(QObject *parent = nullptr);
    // Server side: takes an accepted socket and waits for C0+C1.
    RtmpTransport(QTcpSocket *accepted, QObject *parent = nullptr);
    ~RtmpTransport() override;

    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    void setMaxMessageLength(quint32 bytes) { m_reader.setMaxMessageLength(bytes); }
    void setMaxInFlight(qsizetype bytes) { m_reader.setMaxInFlight(bytes); }

    void connectToHost(const QString &host, quint16 port);
    // Closes the connection; emits nothing. graceful (on a ready
    // connection): what was sent so far still goes out, then this side ends
    // its stream and reads and drops what the peer still sends until the
    // peer ends its side too; the socket closes then, or after closeTimeoutMs
    // at the latest (it is aborted). Otherwise it is dropped at once. A
    // graceful close leaves the transport to finish on its own: after
    // release() it leaves its parent for the application object and deletes
    // itself once the socket is closed, so the caller must not delete it.
    void close(bool graceful = false);
    void setCloseTimeout(int ms) { m_closeTimeoutMs = ms; }
    // Hands the transport over after close(): it is deleted now when it is
    // not closing in order, else once the orderly close is done.
    void release();
    void setMaxUnsentBytes(qint64 bytes) { m_maxUnsent = bytes; }

    State state() const { return m_state; }
    bool isReady() const { return m_state == State::Ready && !m_failing; }
    // An orderly close still waits for its bytes to go out or for the peer
    // to end its side.
    bool isClosing() const { return m_closing; }
    QString errorString() const { return m_error; }

    // Sends a message; chunkStreamId 0 picks one by type and stream.
    void send(RtmpMessage message);
    // Announces and uses a new outgoing chunk size.
    void setOutChunkSize(quint32 size);
    quint32 outChunkSize() const { return m_writer.chunkSize(); }
    // Sends raw bytes as they are (tests of bad input).
    void sendRaw(const QByteArray &bytes);

    // Bytes handed to the socket and not yet written to the network.
    qint64 bytesToWrite() const;
    quint64 bytesReceived() const { return m_bytesIn; }
    quint64 bytesSent() const { return m_bytesOut; }

signals:
    // The handshake is done; messages may be sent.
    void ready();
    void messageReceived(const zavri::rtmp::RtmpMessage &message);
    // TCP refused, handshake failure or time-out, protocol error.
    void failed(const QString &reason);
    // The peer closed the connection.
    void disconnected();

private:
    void setup();
    void onConnected();
    void onReadyRead();
    void onSocketError();
    void onDisconnected();
    void fail(const QString &reason);
    void handleChunkData(QByteArrayView data);
    void handleControl(const RtmpMessage &message);
    void write(const QByteArray &bytes);
    void endWriting();
    void finishClosing();

    QTcpSocket *m_socket = nullptr;
    State m_state = State::Idle;
    std::unique_ptr<Handshake> m_handshake;
    ChunkReader m_reader;
    ChunkWriter m_writer;
    QTimer m_handshakeTimer;
    int m_handshakeTimeoutMs = DefaultHandshakeTimeoutMs;
    int m_closeTimeoutMs = DefaultCloseTimeoutMs;
    qint64 m_maxUnsent = MaxUnsentBytes;
    bool m_closing = false;  // an orderly close waits for the socket
    bool m_writeEnded = false; // this side's end of the stream went out
    bool m_failing = false;  // failed() is on its way: nothing more is read or sent
    bool m_released = false; // nobody owns it any more: it deletes itself
    QString m_error;
    quint64 m_bytesIn = 0;
    quint64 m_bytesOut = 0;
    quint64 m_lastAck = 0;
    quint32 m_peerWindow = 0;      // window announced by the peer: we acknowledge
    quint32 m_announcedWindow = 0; // window we announced to the peer
};

} // namespace zavri::rtmp
