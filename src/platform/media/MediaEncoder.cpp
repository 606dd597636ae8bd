/*
 * Encodes pictures as Sorenson H.263 and sound as Speex or Nellymoser with FFmpeg, and passes the
 * packets on as FLV tags through tagEncoded. openVideo() and openAudio() each build their own
 * state object and install it once every step has worked; without it the matching encode call
 * returns at once. A picture is scaled to the encoder's size and sent straight to the encoder,
 * while sound is resampled to mono and collected in a fifo until a whole encoder frame is there.
 * metaData() describes what is open when it is called, so it belongs after the open calls.
 */
#include "MediaEncoder.h"

#include "platform/core/Logging.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace zavri::media {

namespace {

using namespace rtmp::flv;

// FFmpeg's free functions take the address of a pointer and null it; here that is the deleter's
// own parameter.
struct CodecContextDeleter {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// The Nellymoser rates an FLV audio tag can name, with their header byte
// (sound format, rate index, 16-bit, mono).
struct NellyRate {
    int kHz;
    int sampleRate;
    // For 22 kHz the low four bits are 2 << 2 | 1 << 1 = 10: rate index 2, 16-bit, and a clear
    // lowest bit for mono.
    quint8 header;
};
constexpr NellyRate nellyRates[] = {
    {8, 8000, quint8(nellymoser8k << 4 | 1 << 1)},
    {16, 16000, quint8(nellymoser16k << 4 | 1 << 1)},
    {5, 5512, quint8(nellymoser << 4 | 0 << 2 | 1 << 1)},
    {11, 11025, quint8(nellymoser << 4 | 1 << 2 | 1 << 1)},
    {22, 22050, quint8(nellymoser << 4 | 2 << 2 | 1 << 1)},
    {44, 44100, quint8(nellymoser << 4 | 3 << 2 | 1 << 1)},
};

} // namespace

struct MediaEncoder::Video {
    CodecContextPtr context;
    FramePtr frame;
    PacketPtr packet;
    SwsContext *scaler = nullptr;
    int fps = 15;
    // Starts at -1 so that the first picture may have time 0.
    qint64 lastPts = -1;
    ~Video() { sws_freeContext(scaler); }
};

struct MediaEncoder::Audio {
    CodecContextPtr context;
    FramePtr frame;
    PacketPtr packet;
    SwrContext *resampler = nullptr;
    AVAudioFifo *fifo = nullptr;
    // Rate and channel count the resampler was built for; encodeSound() compares them with each
    // block to see if it must be rebuilt.
    int inRate = 0;
    int inChannels = 0;
    quint8 header = 0;
    int soundFormat = -1;
    qint64 baseMs = -1;      // time of the first sample
    qint64 samplesIn = 0;    // samples queued for encoding since baseMs
    ~Audio()
    {
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
    }
};

MediaEncoder::MediaEncoder(QObject *parent)
    : QObject(parent)
{
}

// Stands after the full definitions of Video and Audio, because deleting them through a
// std::unique_ptr needs complete types.
MediaEncoder::~MediaEncoder() = default;

bool MediaEncoder::hasVideo() const
{
    return m_video != nullptr;
}

bool MediaEncoder::hasAudio() const
{
    return m_audio != nullptr;
}

int MediaEncoder::soundFormat() const
{
    return m_audio ? m_audio->soundFormat : -1;
}

bool MediaEncoder::openVideo(QSize size, int framesPerSecond, quint32 bytesPerSecond)
{
    // The old encoder goes first, so after a failed open hasVideo() is false rather than telling
    // of the previous settings.
    m_video.reset();
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (!codec || size.width() < 16 || size.height() < 16)
        return false;
    auto v = std::make_unique<Video>();
    v->context.reset(avcodec_alloc_context3(codec));
    v->frame.reset(av_frame_alloc());
    v->packet.reset(av_packet_alloc());
    if (!v->context || !v->frame || !v->packet)
        return false;
    v->fps = framesPerSecond > 0 ? framesPerSecond : 15;
    AVCodecContext *c = v->context.get();
    // H.263 wants even sizes.
    c->width = size.width() & ~1;
    // Clearing the lowest bit rounds down: 321x241 becomes 320x240.
    c->height = size.height() & ~1;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Times count in milliseconds, so a packet's pts can go into the FLV tag unconverted.
    c->time_base = AVRational{1, 1000};
    c->framerate = AVRational{v->fps, 1};
    // Bytes become bits, with a floor of 16000: 1000 bytes per second would give 8000 and is
    // raised, 16000 give 128000.
    c->bit_rate = qMax<qint64>(qint64(bytesPerSecond) * 8, 16000);
    c->bit_rate_tolerance = int(qMin<qint64>(c->bit_rate * 2, INT_MAX));
    // A key frame every two seconds: a slow network that drops pictures
    // waits at most that long for the next whole picture.
    c->gop_size = qMax(v->fps * 2, 1);
    // Without B-frames packets leave in display order, so the pts alone serves as the tag's time.
    c->max_b_frames = 0;
    c->qmin = 2;
    c->qmax = 31;
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    v->frame->format = c->pix_fmt;
    v->frame->width = c->width;
    v->frame->height = c->height;
    if (av_frame_get_buffer(v->frame.get(), 0) < 0)
        return false;
    m_video = std::move(v);
    // The first picture after opening must be a key frame, since a decoder has nothing earlier to
    // build on.
    m_keyFrameWanted.store(true);
    return true;
}

bool MediaEncoder::openAudio(const SoundCodecSettings &settings)
{
    m_audio.reset();
    auto a = std::make_unique<Audio>();
    const AVCodec *codec = nullptr;
    int sampleRate = 8000;
    if (settings.codec == SoundCodecSettings::Codec::Speex)
        codec = avcodec_find_encoder_by_name("libspeex");
    // If FFmpeg was built without libspeex the lookup gives null, and Speex settings fall through
    // to Nellymoser. Callers learn the codec really in use from soundFormat().
    if (codec) {
        // Speex in FLV is always 16 kHz wideband; the header's rate bits
        // are not used.
        sampleRate = 16000;
        a->header = quint8(speex << 4 | 1 << 1);
        a->soundFormat = speex;
    } else {
        codec = avcodec_find_encoder(AV_CODEC_ID_NELLYMOSER);
        // A rate that is not in the table keeps this first entry, 8 kHz.
        const NellyRate *rate = &nellyRates[0];
        for (const NellyRate &r : nellyRates) {
            if (r.kHz == settings.rateKHz)
                rate = &r;
        }
        sampleRate = rate->sampleRate;
        a->header = rate->header;
        // The sound format is the upper half of the header byte.
        a->soundFormat = a->header >> 4;
    }
    if (!codec)
        return false;
    a->context.reset(avcodec_alloc_context3(codec));
    a->frame.reset(av_frame_alloc());
    a->packet.reset(av_packet_alloc());
    if (!a->context || !a->frame || !a->packet)
        return false;
    AVCodecContext *c = a->context.get();
    c->sample_rate = sampleRate;
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&c->ch_layout, 1);
    c->time_base = AVRational{1, sampleRate};
    AVDictionary *options = nullptr;
    if (a->soundFormat == speex) {
        av_dict_set_int(&options, "cbr_quality", std::clamp(settings.encodeQuality, 0, 10), 0);
        av_dict_set_int(&options, "frames_per_packet", std::clamp(settings.framesPerPacket, 1, 8), 0);
    }
    const int opened = avcodec_open2(c, codec, &options);
    // avcodec_open2() leaves the options it did not use in the dictionary, so it is freed whether
    // opening worked or not.
    av_dict_free(&options);
    // drainAudio() cuts the sound into frames of exactly frame_size samples, so an encoder that
    // names no fixed size cannot be used.
    if (opened < 0 || c->frame_size <= 0)
        return false;
    // Only a starting size: av_audio_fifo_write() enlarges the fifo when a block does not fit.
    a->fifo = av_audio_fifo_alloc(c->sample_fmt, 1, c->frame_size * 4);
    if (!a->fifo)
        return false;
    m_audio = std::move(a);
    return true;
}

void MediaEncoder::encodePicture(const QImage &picture, qint64 timestampMs)
{
    if (!m_video || picture.isNull())
        return;
    Video &v = *m_video;
    AVCodecContext *c = v.context.get();
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Returns the same scaler while the sizes stay the same, otherwise frees it and makes a new
    // one, so the result must replace the old pointer.
    v.scaler = sws_getCachedContext(v.scaler, rgb.width(), rgb.height(), AV_PIX_FMT_RGB32, c->width, c->height,
                                    c->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    if (!v.scaler || av_frame_make_writable(v.frame.get()) < 0)
        return;
    const uint8_t *src[1] = {rgb.constBits()};
    const int srcStride[1] = {int(rgb.bytesPerLine())};
    sws_scale(v.scaler, src, srcStride, 0, rgb.height(), v.frame->data, v.frame->linesize);
    // The encoder needs rising times.
    v.lastPts = qMax(timestampMs, v.lastPts + 1);
    // With lastPts at 100, a picture stamped 100 gets 101 and a following one stamped 95 gets 102.
    v.frame->pts = v.lastPts;
    // Reading and clearing in one step keeps a request that arrives meanwhile for the next
    // picture.
    const bool key = m_keyFrameWanted.exchange(false);
    // AV_PICTURE_TYPE_NONE leaves the choice to the encoder, which still places key frames by
    // gop_size.
    v.frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    v.frame->key_frame = key ? 1 : 0;
    if (avcodec_send_frame(c, v.frame.get()) < 0)
        return;
    drainVideo();
}

void MediaEncoder::drainVideo()
{
    Video &v = *m_video;
    // One picture sent need not mean one packet back, so this reads until the encoder has no more
    // to give.
    while (avcodec_receive_packet(v.context.get(), v.packet.get()) == 0) {
        rtmp::FlvTag tag;
        tag.type = rtmp::FlvTag::Video;
        tag.timestamp = quint32(qMax<int64_t>(v.packet->pts, 0));
        const bool key = v.packet->flags & AV_PKT_FLAG_KEY;
        tag.payload.reserve(v.packet->size + 1);
        // The tag's first byte holds the frame type above the codec id: 1 for a key frame, 2 for
        // one that depends on earlier pictures.
        tag.payload.append(char((key ? 1 : 2) << 4 | sorensonH263));
        tag.payload.append(reinterpret_cast<const char *>(v.packet->data), v.packet->size);
        av_packet_unref(v.packet.get());
        emit tagEncoded(tag);
    }
}

// Takes interleaved 16-bit samples. The timestamp counts only for the first block; later tag times
// follow from the number of samples encoded.
void MediaEncoder::encodeSound(const QByteArray &samples, int sampleRate, int channels, qint64 timestampMs)
{
    if (!m_audio || samples.isEmpty() || sampleRate <= 0 || channels <= 0)
        return;
    Audio &a = *m_audio;
    AVCodecContext *c = a.context.get();
    if (!a.resampler || a.inRate != sampleRate || a.inChannels != channels) {
        swr_free(&a.resampler);
        AVChannelLayout in;
        av_channel_layout_default(&in, channels);
        const int made = swr_alloc_set_opts2(&a.resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &in,
                                             AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr);
        av_channel_layout_uninit(&in);
        // Freeing sets the pointer to null, so the next block tries to build the resampler again.
        if (made < 0 || swr_init(a.resampler) < 0) {
            swr_free(&a.resampler);
            return;
        }
        a.inRate = sampleRate;
        a.inChannels = channels;
    }
    if (a.baseMs < 0)
        a.baseMs = timestampMs;
    // Samples per channel at two bytes each: 3528 bytes of stereo are 882, or 20 ms at 44100 Hz.
    const int inCount = int(samples.size() / (2 * channels));
    if (inCount <= 0)
        return;
    // An upper bound that includes what the resampler still holds from earlier blocks, so the
    // buffer can take all it may return.
    const int outMax = swr_get_out_samples(a.resampler, inCount);
    if (outMax <= 0)
        return;
    uint8_t *out = nullptr;
    if (av_samples_alloc(&out, nullptr, 1, outMax, c->sample_fmt, 0) < 0)
        return;
    const auto *in = reinterpret_cast<const uint8_t *>(samples.constData());
    const int converted = swr_convert(a.resampler, &out, outMax, &in, inCount);
    if (converted > 0)
        av_audio_fifo_write(a.fifo, reinterpret_cast<void **>(&out), converted);
    av_freep(&out);
    drainAudio();
}

void MediaEncoder::drainAudio()
{
    Audio &a = *m_audio;
    AVCodecContext *c = a.context.get();
    // Less than a full frame stays in the fifo and is joined by the next block.
    while (av_audio_fifo_size(a.fifo) >= c->frame_size) {
        // Each round gets a fresh buffer, as the encoder may still refer to the last one.
        // Unreferencing also resets the fields, and av_frame_get_buffer() needs format, sample
        // count and layout set again before it.
        av_frame_unref(a.frame.get());
        a.frame->nb_samples = c->frame_size;
        a.frame->format = c->sample_fmt;
        a.frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&a.frame->ch_layout, &c->ch_layout);
        if (av_frame_get_buffer(a.frame.get(), 0) < 0)
            return;
        av_audio_fifo_read(a.fifo, reinterpret_cast<void **>(a.frame->data), c->frame_size);
        a.frame->pts = a.samplesIn;
        a.samplesIn += c->frame_size;
        if (avcodec_send_frame(c, a.frame.get()) < 0)
            return;
        while (avcodec_receive_packet(c, a.packet.get()) == 0) {
            rtmp::FlvTag tag;
            tag.type = rtmp::FlvTag::Audio;
            // An encoder with a start-up delay can give its first packets a negative pts, which
            // would put them before baseMs.
            const qint64 pts = qMax<int64_t>(a.packet->pts, 0);
            // The pts counts samples: with baseMs 5000, pts 320 at 16000 Hz is 20 ms, so the tag
            // gets 5020.
            tag.timestamp = quint32(a.baseMs + pts * 1000 / c->sample_rate);
            tag.payload.reserve(a.packet->size + 1);
            tag.payload.append(char(a.header));
            tag.payload.append(reinterpret_cast<const char *>(a.packet->data), a.packet->size);
            av_packet_unref(a.packet.get());
            emit tagEncoded(tag);
        }
    }
}

amf::Value MediaEncoder::metaData() const
{
    amf::Properties p;
    if (m_video) {
        const AVCodecContext *c = m_video->context.get();
        p.append({QStringLiteral("width"), amf::Value(double(c->width))});
        p.append({QStringLiteral("height"), amf::Value(double(c->height))});
        p.append({QStringLiteral("framerate"), amf::Value(double(m_video->fps))});
        p.append({QStringLiteral("videocodecid"), amf::Value(double(sorensonH263))});
        // In kilobits per second: a bit rate of 128000 is reported as 128.
        p.append({QStringLiteral("videodatarate"), amf::Value(double(c->bit_rate) / 1000.0)});
    }
    if (m_audio) {
        const AVCodecContext *c = m_audio->context.get();
        p.append({QStringLiteral("audiocodecid"), amf::Value(double(m_audio->soundFormat))});
        // The rate the encoder runs at, not that of the samples given to encodeSound().
        p.append({QStringLiteral("audiosamplerate"), amf::Value(double(c->sample_rate))});
        p.append({QStringLiteral("audiosamplesize"), amf::Value(16.0)});
        p.append({QStringLiteral("stereo"), amf::Value(false)});
    }
    return amf::Value::object(p);
}

} // namespace zavri::media
