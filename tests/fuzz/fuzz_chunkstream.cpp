// fuzz-links: zavri_rtmp zavri_amf zavri_core
// Feeds arbitrary bytes to the chunk-stream reader, split into pieces the
// first byte chooses, with small limits so that the bounds are reached. Every
// message that comes out goes through the command and data decoders; the
// reader must never hold more than its limits allow. The same bytes are also
// given to both sides of the handshake.
#include "platform/rtmp/ChunkStream.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/Handshake.h"

#include <cstdint>
#include <cstdlib>

using namespace zavri::rtmp;

namespace {
constexpr quint32 MaxMessage = 64 * 1024;
constexpr qsizetype MaxInFlight = 128 * 1024;

void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int piece = 1 + (data[0] % 64);
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    ChunkReader reader;
    reader.setMaxMessageLength(MaxMessage);
    reader.setMaxInFlight(MaxInFlight);
    for (qsizetype pos = 0; pos < length; pos += piece) {
        const qsizetype n = std::min<qsizetype>(piece, length - pos);
        const bool ok = reader.feed(QByteArrayView(bytes + pos, n));
        check(reader.inFlight() >= 0 && reader.inFlight() <= MaxInFlight);
        // At most one unfinished chunk waits in the buffer.
        check(reader.buffered() <= qsizetype(std::min<quint64>(reader.chunkSize(), MaxMessage)) + 18 + piece);
        while (reader.hasMessage()) {
            const RtmpMessage m = reader.takeMessage();
            check(quint32(m.payload.size()) <= MaxMessage);
            if (m.type == MessageType::CommandAmf0) {
                if (const auto c = decodeCommand(m.payload))
                    (void)encodeCommand(*c);
            } else if (m.type == MessageType::DataAmf0) {
                if (const auto d = decodeData(m.payload))
                    (void)encodeData(*d);
            }
        }
        if (!ok) {
            check(reader.failed() && reader.inFlight() == 0);
            break;
        }
    }

    for (auto role : {Handshake::Role::Client, Handshake::Role::Server}) {
        Handshake h(role, [] { return 0u; }, [](int n) { return QByteArray(n, 'r'); });
        (void)h.start();
        for (qsizetype pos = 0; pos < length && h.state() == Handshake::State::InProgress; pos += piece)
            (void)h.feed(QByteArrayView(bytes + pos, std::min<qsizetype>(piece, length - pos)));
    }
    return 0;
}
