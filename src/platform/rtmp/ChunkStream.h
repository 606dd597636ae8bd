#pragma once

#include "platform/rtmp/RtmpMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace zavri::rtmp {

// Reads the chunk stream of one direction of a connection and reassembles
// messages. Set Chunk Size and Abort take effect inside the reader (the
// chunks that follow depend on them) and are also handed on.
//
// Memory stays bounded whatever the peer sends: one message may be at most
// maxMessageLength bytes, all partly received messages together at most
// maxInFlight bytes, and at most maxChunkStreams chunk streams are tracked.
// Anything beyond is a protocol error, after which the reader accepts nothing.
class ChunkReader {
public:
    static constexpr quint32 DefaultChunkSize = 128;
    static constexpr quint32 DefaultMaxMessageLength = 4u * 1024 * 1024;
    static constexpr qsizetype DefaultMaxInFlight = 16 * 1024 * 1024;
    static constexpr int DefaultMaxChunkStreams = 1024;

    ChunkReader() = default;

    void setMaxMessageLength(quint32 bytes) { m_maxMessageLength = bytes; }
    void setMaxInFlight(qsizetype bytes) { m_maxInFlight = bytes; }

    // Appends bytes and reassembles every complete message. False once the
    // stream is broken (see errorString()).
    bool feed(QByteArrayView data);

    bool hasMessage() const { return m_readyHead < m_ready.size(); }
    RtmpMessage takeMessage();

    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    quint32 chunkSize() const { return m_chunkSize; }
    // Bytes held in partly received messages.
    qsizetype inFlight() const { return m_inFlight; }
    // Bytes buffered and not parsed yet (at most one incomplete chunk).
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    struct State {
        quint32 timestamp = 0;
        quint32 delta = 0;
        quint32 length = 0;
        quint32 streamId = 0;
        quint8 type = 0;
        bool hasHeader = false;
        bool extended = false;
        quint32 extendedField = 0; // the extended timestamp of the last full header
        QByteArray partial;
        bool inMessage = false;
    };

    // 1 parsed a chunk, 0 needs more bytes, -1 protocol error.
    int parseChunk();
    void fail(const QString &reason);
    void deliver(State &state, quint32 csid);

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    QHash<quint32, State> m_states;
    QList<RtmpMessage> m_ready;
    qsizetype m_readyHead = 0;
    quint32 m_chunkSize = DefaultChunkSize;
    quint32 m_maxMessageLength = DefaultMaxMessageLength;
    qsizetype m_maxInFlight = DefaultMaxInFlight;
    qsizetype m_inFlight = 0;
    QString m_error;
};

// Writes messages as chunks, choosing the smallest header the previous
// message on the same chunk stream allows.
class ChunkWriter {
public:
    ChunkWriter() = default;

    // Changes the size of the chunks written from now on. The caller sends
    // the Set Chunk Size message first (ChunkWriter does not).
    void setChunkSize(quint32 size) { m_chunkSize = size ? size : 1; }
    quint32 chunkSize() const { return m_chunkSize; }

    // Appends the chunks of one message to out. The message's chunkStreamId
    // must be 2 .. 65599.
    void write(const RtmpMessage &message, QByteArray &out);

    // Writes a basic header (1, 2 or 3 bytes).
    static void appendBasicHeader(QByteArray &out, quint8 fmt, quint32 csid);

private:
    struct State {
        quint32 timestamp = 0;
        quint32 delta = 0;
        quint32 length = 0;
        quint32 streamId = 0;
        quint8 type = 0;
        bool hasHeader = false;
        bool deltaValid = false;
    };
    QHash<quint32, State> m_states;
    quint32 m_chunkSize = ChunkReader::DefaultChunkSize;
};

} // namespace zavri::rtmp
