// Chunk-stream throughput in MB/s of wire bytes: reassembling what a media
// server sends (video and audio interleaved, at the default chunk size of
// 128 and at 4096, fed in socket-sized pieces) and writing the same.
#include "platform/rtmp/ChunkStream.h"

#include <benchmark/benchmark.h>

using namespace zavri::rtmp;

namespace {

// One second of a 500 kbit/s stream: 15 video frames of ~4 KB and 43 audio
// packets of 64 bytes, interleaved, at the given chunk size.
QByteArray makeWire(quint32 chunkSize, int seconds, int *messages)
{
    ChunkWriter writer;
    QByteArray wire;
    if (chunkSize != ChunkReader::DefaultChunkSize) {
        writer.write(makeSetChunkSize(chunkSize), wire);
        writer.setChunkSize(chunkSize);
    }
    int count = 0;
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < 43; ++i) {
            const quint32 ts = quint32(s * 1000 + i * 23);
            RtmpMessage audio;
            audio.type = MessageType::Audio;
            audio.chunkStreamId = ChunkStreamId::Audio;
            audio.streamId = 1;
            audio.timestamp = ts;
            audio.payload = QByteArray(64, char(0x62));
            writer.write(audio, wire);
            ++count;
            if (i % 3 == 0) {
                RtmpMessage video;
                video.type = MessageType::Video;
                video.chunkStreamId = ChunkStreamId::Video;
                video.streamId = 1;
                video.timestamp = ts;
                video.payload = QByteArray(3000 + (i * 97) % 2000, char(0x22));
                writer.write(video, wire);
                ++count;
            }
        }
    }
    if (messages)
        *messages = count;
    return wire;
}

void parse(benchmark::State &state)
{
    const auto chunkSize = quint32(state.range(0));
    const qsizetype piece = state.range(1);
    int messages = 0;
    const QByteArray wire = makeWire(chunkSize, 10, &messages);
    for (auto _ : state) {
        ChunkReader reader;
        qsizetype total = 0;
        for (qsizetype pos = 0; pos < wire.size(); pos += piece) {
            reader.feed(QByteArrayView(wire.constData() + pos, std::min(piece, wire.size() - pos)));
            while (reader.hasMessage())
                total += reader.takeMessage().payload.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * wire.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * messages);
    state.counters["wire_bytes"] = double(wire.size());
}

void write(benchmark::State &state)
{
    const auto chunkSize = quint32(state.range(0));
    int messages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray wire = makeWire(chunkSize, 10, &messages);
        bytes = wire.size();
        benchmark::DoNotOptimize(wire.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * messages);
}

} // namespace

// Arguments: chunk size, bytes per feed (a socket read).
BENCHMARK(parse)->Args({128, 1460})->Args({128, 65536})->Args({4096, 1460})->Args({4096, 65536})->Args({4096, 1});
BENCHMARK(write)->Arg(128)->Arg(4096);

BENCHMARK_MAIN();
