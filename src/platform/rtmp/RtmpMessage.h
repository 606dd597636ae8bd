#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zavri::rtmp {

// Message type ids of the chunk stream.
namespace MessageType {
constexpr quint8 SetChunkSize = 1;
constexpr quint8 Abort = 2;
constexpr quint8 Acknowledgement = 3;
constexpr quint8 UserControl = 4;
constexpr quint8 WindowAckSize = 5;
constexpr quint8 SetPeerBandwidth = 6;
constexpr quint8 Audio = 8;
constexpr quint8 Video = 9;
constexpr quint8 DataAmf3 = 15;
constexpr quint8 SharedObjectAmf3 = 16;
constexpr quint8 CommandAmf3 = 17;
constexpr quint8 DataAmf0 = 18;
constexpr quint8 SharedObjectAmf0 = 19;
constexpr quint8 CommandAmf0 = 20;
constexpr quint8 Aggregate = 22;
} // namespace MessageType

// Event types of user control messages.
namespace UserControlEvent {
constexpr quint16 StreamBegin = 0;
constexpr quint16 StreamEof = 1;
constexpr quint16 StreamDry = 2;
constexpr quint16 SetBufferLength = 3;
constexpr quint16 StreamIsRecorded = 4;
constexpr quint16 PingRequest = 6;
constexpr quint16 PingResponse = 7;
} // namespace UserControlEvent

// Chunk stream ids this side writes on. The peer may use any.
namespace ChunkStreamId {
constexpr quint32 Control = 2;
constexpr quint32 Command = 3;
constexpr quint32 StreamCommand = 5;
constexpr quint32 Audio = 6;
constexpr quint32 Video = 7;
} // namespace ChunkStreamId

// One complete message, as carried by the chunk stream.
struct RtmpMessage {
    quint8 type = 0;
    quint32 timestamp = 0;
    quint32 streamId = 0;
    // Chunk stream the message came on; 0 on sending lets the writer choose.
    quint32 chunkStreamId = 0;
    QByteArray payload;
};

// Big-endian helpers shared by the chunk stream and the control messages.
inline quint32 readBe32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}
inline quint32 readBe24(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return (quint32(u[0]) << 16) | (quint32(u[1]) << 8) | quint32(u[2]);
}
inline quint16 readBe16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint16((u[0] << 8) | u[1]);
}
inline void appendBe32(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}
inline void appendBe24(QByteArray &out, quint32 v)
{
    const char b[3] = {char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 3);
}
inline void appendBe16(QByteArray &out, quint16 v)
{
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}

// Payload builders for the protocol control and user control messages.
RtmpMessage makeSetChunkSize(quint32 size);
RtmpMessage makeAbort(quint32 chunkStreamId);
RtmpMessage makeAcknowledgement(quint32 sequenceNumber);
RtmpMessage makeWindowAckSize(quint32 size);
RtmpMessage makeSetPeerBandwidth(quint32 size, quint8 limitType);
RtmpMessage makeUserControl(quint16 event, quint32 value);
RtmpMessage makeSetBufferLength(quint32 streamId, quint32 milliseconds);

} // namespace zavri::rtmp
