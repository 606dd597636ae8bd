// fuzz-links: zavri_media
// Feeds arbitrary tag sequences to the stream player, decoding in the
// calling thread. The input is split into tags: one byte for the kind
// (modulo 3: audio, video, script) and the timestamp step (the upper six
// bits, in milliseconds), two bytes of length (big endian), then the body.
// Whatever the tags hold, the player must neither crash nor leak, and
// stopping it must leave it quiet.
#include "platform/media/StreamPlayer.h"

#include <QCoreApplication>
#include <QVideoSink>

#include <cstdint>
#include <cstdlib>

using namespace zavri;
using namespace zavri::media;

namespace {

class QuietOutput final : public AudioOutput
{
public:
    QAudioFormat format() const override
    {
        QAudioFormat f;
        f.setSampleRate(44100);
        f.setChannelCount(2);
        f.setSampleFormat(QAudioFormat::Int16);
        return f;
    }
    void write(const QByteArray &samples, qint64) override
    {
        if (samples.size() % 4 != 0)
            std::abort();
    }
    qint64 clockMs() const override { return -1; }
    void setVolume(qreal) override {}
    void reset() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_media";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    qint64 now = 0;
    QVideoSink sink;
    StreamPlayer player;
    player.setDecoding(StreamPlayer::Decoding::Synchronous);
    player.setAudioOutput(std::make_unique<QuietOutput>());
    player.setClock([&now] { return now; });
    player.setVideoSink(&sink);
    player.start();

    static constexpr quint8 types[] = {rtmp::FlvTag::Audio, rtmp::FlvTag::Video, rtmp::FlvTag::Script};
    quint32 timestamp = 0;
    size_t pos = 0;
    while (pos + 3 <= size) {
        const quint8 head = data[pos];
        const size_t length = std::min<size_t>((size_t(data[pos + 1]) << 8) | data[pos + 2], size - pos - 3);
        pos += 3;
        timestamp += head >> 2;
        now = timestamp;
        player.feed({types[head % 3], timestamp, QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(length))});
        pos += length;
    }
    player.present();
    player.stop();
    // A stopped player shows no picture.
    if (sink.videoFrame().isValid())
        std::abort();
    return 0;
}
