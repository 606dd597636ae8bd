#include "platform/rtmp/ChunkStream.h"

#include <algorithm>

namespace zavri::rtmp {

namespace {
constexpr quint32 MaxChunkStreamId = 65599;
constexpr quint32 ExtendedMarker = 0xFFFFFF;
constexpr int HeaderSize[4] = {11, 7, 3, 0};

quint32 readLe32(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}
} // namespace

bool ChunkReader::feed(QByteArrayView data)
{
    if (failed())
        return false;
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    m_buffer.append(data.data(), data.size());
    for (;;) {
        const int r = parseChunk();
        if (r < 0) {
            m_buffer.clear();
            m_offset = 0;
            return false;
        }
        if (r == 0)
            break;
    }
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > 4096 && m_offset > m_buffer.size() / 2) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return true;
}

RtmpMessage ChunkReader::takeMessage()
{
    RtmpMessage m = std::move(m_ready[m_readyHead++]);
    if (m_readyHead == m_ready.size()) {
        m_ready.clear();
        m_readyHead = 0;
    }
    return m;
}

void ChunkReader::fail(const QString &reason)
{
    m_error = reason;
    m_states.clear();
    m_inFlight = 0;
}

int ChunkReader::parseChunk()
{
    const char *p = m_buffer.constData() + m_offset;
    const qsizetype avail = m_buffer.size() - m_offset;
    if (avail < 1)
        return 0;

    const auto b0 = uchar(p[0]);
    const int fmt = b0 >> 6;
    quint32 csid = b0 & 0x3f;
    qsizetype pos = 1;
    if (csid == 0) {
        if (avail < 2)
            return 0;
        csid = 64 + uchar(p[1]);
        pos = 2;
    } else if (csid == 1) {
        if (avail < 3)
            return 0;
        csid = 64 + uchar(p[1]) + uchar(p[2]) * 256u;
        pos = 3;
    }

    const qsizetype hsize = HeaderSize[fmt];
    if (avail < pos + hsize)
        return 0;

    auto it = m_states.find(csid);
    State *st = it == m_states.end() ? nullptr : &it.value();
    if (fmt != 0 && (!st || !st->hasHeader)) {
        fail(QStringLiteral("chunk of type %1 on chunk stream %2 without a previous header").arg(fmt).arg(csid));
        return -1;
    }
    if (!st && m_states.size() >= DefaultMaxChunkStreams) {
        fail(QStringLiteral("too many chunk streams"));
        return -1;
    }

    quint32 tsField = 0;
    quint32 length = st ? st->length : 0;
    quint8 type = st ? st->type : 0;
    quint32 streamId = st ? st->streamId : 0;
    const char *h = p + pos;
    if (fmt <= 2)
        tsField = readBe24(h);
    if (fmt <= 1) {
        length = readBe24(h + 3);
        type = quint8(h[6]);
    }
    if (fmt == 0)
        streamId = readLe32(h + 7);
    pos += hsize;

    const bool ext = fmt <= 2 ? tsField == ExtendedMarker : st->extended;
    const bool newMessage = fmt != 3 || !st->inMessage;
    quint32 extValue = 0;
    if (ext) {
        if (avail < pos + 4)
            return 0;
        extValue = readBe32(p + pos);
        if (fmt <= 2) {
            pos += 4;
        } else {
            // Some peers leave the extended timestamp out of type-3 chunks.
            // Where it is there it repeats the last header's field or gives
            // the message's timestamp; anything else is already payload.
            const quint32 timestamp = newMessage ? st->timestamp + st->delta : st->timestamp;
            if (extValue == st->extendedField || extValue == timestamp)
                pos += 4;
        }
    }

    if (newMessage && length > m_maxMessageLength) {
        fail(QStringLiteral("message length %1 over the limit").arg(length));
        return -1;
    }
    const quint32 remaining = newMessage ? length : st->length - quint32(st->partial.size());
    const quint32 payload = std::min(remaining, m_chunkSize);
    if (avail < pos + qsizetype(payload))
        return 0;
    if (m_inFlight + qsizetype(payload) > m_maxInFlight) {
        fail(QStringLiteral("too much data in partly received messages"));
        return -1;
    }

    // The whole chunk is here: commit it.
    if (!st)
        st = &m_states[csid];
    if (newMessage) {
        if (st->inMessage) {
            // A new header interrupts an unfinished message: drop the rest.
            m_inFlight -= st->partial.size();
            st->partial = QByteArray();
        }
        const quint32 value = ext ? extValue : tsField;
        switch (fmt) {
        case 0:
            st->timestamp = value;
            st->delta = value;
            break;
        case 1:
        case 2:
            st->delta = value;
            st->timestamp += value;
            break;
        default:
            st->timestamp += st->delta;
            break;
        }
        if (fmt != 3) {
            st->extended = ext;
            st->extendedField = extValue;
        }
        st->length = length;
        st->type = type;
        st->streamId = streamId;
        st->hasHeader = true;
        st->inMessage = true;
        st->partial.reserve(std::min<qsizetype>(length, 64 * 1024));
    }
    st->partial.append(p + pos, payload);
    m_inFlight += payload;
    m_offset += pos + payload;
    if (quint32(st->partial.size()) == st->length)
        deliver(*st, csid);
    return failed() ? -1 : 1;
}

void ChunkReader::deliver(State &st, quint32 csid)
{
    RtmpMessage m;
    m.type = st.type;
    m.timestamp = st.timestamp;
    m.streamId = st.streamId;
    m.chunkStreamId = csid;
    m.payload = std::move(st.partial);
    st.partial = QByteArray();
    st.inMessage = false;
    m_inFlight -= m.payload.size();

    if (m.type == MessageType::SetChunkSize) {
        if (m.payload.size() < 4) {
            fail(QStringLiteral("short set chunk size message"));
            return;
        }
        const quint32 size = readBe32(m.payload.constData());
        if (size == 0 || size > 0x7FFFFFFF) {
            fail(QStringLiteral("invalid chunk size %1").arg(size));
            return;
        }
        m_chunkSize = size;
    } else if (m.type == MessageType::Abort) {
        if (m.payload.size() >= 4) {
            auto it = m_states.find(readBe32(m.payload.constData()));
            if (it != m_states.end() && it->inMessage) {
                m_inFlight -= it->partial.size();
                it->partial = QByteArray();
                it->inMessage = false;
            }
        }
    }
    m_ready.append(std::move(m));
}

void ChunkWriter::appendBasicHeader(QByteArray &out, quint8 fmt, quint32 csid)
{
    const char f = char(fmt << 6);
    if (csid >= 2 && csid <= 63) {
        out.append(char(f | char(csid)));
    } else if (csid >= 64 && csid <= 319) {
        out.append(f);
        out.append(char(csid - 64));
    } else {
        const quint32 v = std::min(csid, MaxChunkStreamId) - 64;
        out.append(char(f | 1));
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    }
}

void ChunkWriter::write(const RtmpMessage &m, QByteArray &out)
{
    const quint32 csid = std::clamp<quint32>(m.chunkStreamId, 2, MaxChunkStreamId);
    State &st = m_states[csid];
    const auto length = quint32(m.payload.size());

    quint8 fmt = 0;
    quint32 tsField = m.timestamp;
    if (st.hasHeader && st.streamId == m.streamId && m.timestamp >= st.timestamp) {
        const quint32 delta = m.timestamp - st.timestamp;
        tsField = delta;
        if (st.length != length || st.type != m.type)
            fmt = 1;
        else if (st.deltaValid && delta == st.delta)
            fmt = 3;
        else
            fmt = 2;
    }
    const bool ext = tsField >= ExtendedMarker;

    // Grow geometrically: an exact reserve per message would copy the whole
    // buffer again for every message appended to it.
    const qsizetype needed = out.size() + qsizetype(length) + 18 + qsizetype(length / m_chunkSize) * 8;
    if (out.capacity() < needed)
        out.reserve(std::max(needed, out.capacity() * 2));
    appendBasicHeader(out, fmt, csid);
    if (fmt <= 2)
        appendBe24(out, ext ? ExtendedMarker : tsField);
    if (fmt <= 1) {
        appendBe24(out, length);
        out.append(char(m.type));
    }
    if (fmt == 0) {
        const char sid[4] = {char(m.streamId), char(m.streamId >> 8), char(m.streamId >> 16), char(m.streamId >> 24)};
        out.append(sid, 4);
    }
    if (ext)
        appendBe32(out, tsField);

    switch (fmt) {
    case 0:
        st.timestamp = m.timestamp;
        st.deltaValid = false;
        break;
    case 1:
    case 2:
        st.delta = tsField;
        st.deltaValid = true;
        st.timestamp = m.timestamp;
        break;
    default:
        st.timestamp = m.timestamp;
        break;
    }
    st.length = length;
    st.type = m.type;
    st.streamId = m.streamId;
    st.hasHeader = true;

    const char *data = m.payload.constData();
    quint32 written = 0;
    for (;;) {
        const quint32 n = std::min(length - written, m_chunkSize);
        out.append(data + written, n);
        written += n;
        if (written >= length)
            break;
        appendBasicHeader(out, 3, csid);
        if (ext)
            appendBe32(out, tsField);
    }
}

RtmpMessage makeSetChunkSize(quint32 size)
{
    RtmpMessage m;
    m.type = MessageType::SetChunkSize;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe32(m.payload, size & 0x7FFFFFFF);
    return m;
}

RtmpMessage makeAbort(quint32 chunkStreamId)
{
    RtmpMessage m;
    m.type = MessageType::Abort;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe32(m.payload, chunkStreamId);
    return m;
}

RtmpMessage makeAcknowledgement(quint32 sequenceNumber)
{
    RtmpMessage m;
    m.type = MessageType::Acknowledgement;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe32(m.payload, sequenceNumber);
    return m;
}

RtmpMessage makeWindowAckSize(quint32 size)
{
    RtmpMessage m;
    m.type = MessageType::WindowAckSize;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe32(m.payload, size);
    return m;
}

RtmpMessage makeSetPeerBandwidth(quint32 size, quint8 limitType)
{
    RtmpMessage m;
    m.type = MessageType::SetPeerBandwidth;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe32(m.payload, size);
    m.payload.append(char(limitType));
    return m;
}

RtmpMessage makeUserControl(quint16 event, quint32 value)
{
    RtmpMessage m;
    m.type = MessageType::UserControl;
    m.chunkStreamId = ChunkStreamId::Control;
    appendBe16(m.payload, event);
    appendBe32(m.payload, value);
    return m;
}

RtmpMessage makeSetBufferLength(quint32 streamId, quint32 milliseconds)
{
    RtmpMessage m = makeUserControl(UserControlEvent::SetBufferLength, streamId);
    appendBe32(m.payload, milliseconds);
    return m;
}

} // namespace zavri::rtmp
