#include "MediaDecoder.h"

#include "platform/core/Logging.h"

#include <QMutexLocker>
#include <QVideoFrameFormat>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zavri::media {

namespace {

using namespace rtmp::flv;

constexpr int keyFrame = 1;
constexpr int commandFrame = 5;

struct CodecContextFree {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct SwrFree {
    void operator()(SwrContext *s) const { swr_free(&s); }
};
struct SwsFree {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;

QVideoFrameFormat::PixelFormat qtPixelFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        return QVideoFrameFormat::Format_YUV420P;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        return QVideoFrameFormat::Format_YUV422P;
    case AV_PIX_FMT_NV12:
        return QVideoFrameFormat::Format_NV12;
    case AV_PIX_FMT_NV21:
        return QVideoFrameFormat::Format_NV21;
    default:
        return QVideoFrameFormat::Format_Invalid;
    }
}

// An AVC decoder configuration record: version 1, at least one parameter
// set, and every length inside the record.
bool validAvcConfig(const quint8 *p, int size)
{
    if (size < 7 || p[0] != 1)
        return false;
    int pos = 5;
    const int spsCount = p[pos++] & 0x1f;
    if (spsCount == 0)
        return false;
    for (int i = 0; i < spsCount; ++i) {
        if (pos + 2 > size)
            return false;
        const int len = (p[pos] << 8) | p[pos + 1];
        pos += 2 + len;
        if (len == 0 || pos > size)
            return false;
    }
    if (pos + 1 > size)
        return false;
    const int ppsCount = p[pos++];
    for (int i = 0; i < ppsCount; ++i) {
        if (pos + 2 > size)
            return false;
        const int len = (p[pos] << 8) | p[pos + 1];
        pos += 2 + len;
        if (len == 0 || pos > size)
            return false;
    }
    return true;
}

// An AAC AudioSpecificConfig: an object type and a sample rate index that
// name something (index 15 carries an explicit 24-bit rate).
bool validAacConfig(const quint8 *p, int size)
{
    if (size < 2)
        return false;
    const int objectType = p[0] >> 3;
    const int rateIndex = ((p[0] & 0x07) << 1) | (p[1] >> 7);
    if (objectType == 0 || objectType == 31)
        return false;
    if (rateIndex == 15)
        return size >= 5;
    return rateIndex < 13;
}

// FFmpeg's own messages (damaged headers and the like) go to the media
// logging category at debug level instead of standard error.
void logFromFfmpeg(void *, int level, const char *format, va_list args)
{
    if (level > AV_LOG_WARNING || !lcMedia().isDebugEnabled())
        return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    qCDebug(lcMedia) << "ffmpeg:" << QByteArray(line).trimmed().constData();
}

// One kind's decoder and what it was opened with.
struct DecoderStream {
    CodecContext ctx;
    int codecId = -1;
    int audioFlags = -1; // the audio tag's rate/size/channel bits it was opened with
    QByteArray extradata;
    // The last good AVC or AAC sequence header: a stray tag of another
    // codec does not lose it.
    QByteArray sequenceHeader;
    bool faulted = false; // tags are being dropped; told once until decoding resumes
    bool waitingForKey = true;
};
} // namespace

struct MediaDecoder::Codecs {
    using Stream = DecoderStream;
    Stream video;
    Stream audio;
    std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, SwsFree> sws;
    std::unique_ptr<AVFrame, FrameFree> converted{av_frame_alloc()};
    std::unique_ptr<SwrContext, SwrFree> swr;
    int swrRate = 0;
    int swrFormat = -1;
    AVChannelLayout swrLayout{};
    QAudioFormat soundFormat;

    ~Codecs() { av_channel_layout_uninit(&swrLayout); }
};

MediaDecoder::MediaDecoder(const QAudioFormat &soundFormat, QueueLimits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_codecs(std::make_unique<Codecs>())
{
    qRegisterMetaType<MediaKind>();
    qRegisterMetaType<StreamFault>();
    static std::once_flag logging;
    std::call_once(logging, [] { av_log_set_callback(logFromFfmpeg); });
    m_codecs->soundFormat = soundFormat;
}

MediaDecoder::~MediaDecoder() = default;

bool MediaDecoder::dropOldestTag()
{
    // Sequence headers stay: the decoder cannot start without them.
    for (auto it = m_tags.begin(); it != m_tags.end(); ++it) {
        const auto &p = it->payload;
        const bool header = p.size() >= 2 && quint8(p.at(1)) == 0
            && ((it->type == rtmp::FlvTag::Video && it->codecId() == avc)
                || (it->type == rtmp::FlvTag::Audio && it->codecId() == aac));
        if (header)
            continue;
        const bool video = it->type == rtmp::FlvTag::Video;
        it = m_tags.erase(it);
        ++m_stats.droppedTags;
        if (video) {
            // The pictures after a dropped one depend on it: drop them up
            // to the next key frame, still queued or still to come.
            bool keyQueued = false;
            while (it != m_tags.end()) {
                if (it->type == rtmp::FlvTag::Video && it->isKeyFrame()) {
                    keyQueued = true;
                    break;
                }
                if (it->type == rtmp::FlvTag::Video) {
                    it = m_tags.erase(it);
                    ++m_stats.droppedTags;
                } else {
                    ++it;
                }
            }
            m_skipVideoToKey = !keyQueued;
        }
        return true;
    }
    return false;
}

bool MediaDecoder::push(const rtmp::FlvTag &tag)
{
    if (m_cancelled)
        return false;
    QMutexLocker lock(&m_mutex);
    if (tag.type == rtmp::FlvTag::Video && m_skipVideoToKey) {
        if (!tag.isKeyFrame()) {
            ++m_stats.droppedTags;
            return false;
        }
        m_skipVideoToKey = false;
    }
    while (int(m_tags.size()) >= m_limits.tags && dropOldestTag()) {
    }
    if (int(m_tags.size()) >= m_limits.tags) {
        ++m_stats.droppedTags; // a queue full of sequence headers
        return false;
    }
    m_tags.push_back(tag);
    m_stats.queuedTags = int(m_tags.size());
    m_stats.peakQueuedTags = qMax(m_stats.peakQueuedTags, m_stats.queuedTags);
    if (m_wakePending)
        return false;
    m_wakePending = true;
    return true;
}

void MediaDecoder::takeOutput(QList<DecodedPicture> &pictures, QList<DecodedSound> &sounds)
{
    QMutexLocker lock(&m_mutex);
    pictures.append(std::move(m_pictures));
    sounds.append(std::move(m_sounds));
    m_pictures.clear();
    m_sounds.clear();
    m_stats.queuedPictures = 0;
    m_stats.queuedSoundMs = 0;
    m_outputSignalled = false;
}

void MediaDecoder::cancel()
{
    m_cancelled = true;
    QMutexLocker lock(&m_mutex);
    m_tags.clear();
    m_stats.queuedTags = 0;
}

DecoderStats MediaDecoder::stats() const
{
    QMutexLocker lock(&m_mutex);
    return m_stats;
}

void MediaDecoder::decodePending()
{
    while (!m_cancelled) {
        rtmp::FlvTag tag;
        {
            QMutexLocker lock(&m_mutex);
            if (m_tags.empty()) {
                m_wakePending = false;
                return;
            }
            tag = std::move(m_tags.front());
            m_tags.pop_front();
            m_stats.queuedTags = int(m_tags.size());
        }
        decode(tag);
        QMutexLocker lock(&m_mutex);
        ++m_stats.processedTags;
    }
}

void MediaDecoder::decode(const rtmp::FlvTag &tag)
{
    if (tag.type == rtmp::FlvTag::Video)
        decodeVideo(tag);
    else if (tag.type == rtmp::FlvTag::Audio)
        decodeAudio(tag);
}

void MediaDecoder::drop(MediaKind kind, StreamFault fault, const char *why, bool waitForKey)
{
    auto &stream = kind == MediaKind::Video ? m_codecs->video : m_codecs->audio;
    // A decoder that failed starts clean from the next packet.
    if (fault == StreamFault::DecoderError && stream.ctx)
        avcodec_flush_buffers(stream.ctx.get());
    if (kind == MediaKind::Video && waitForKey)
        stream.waitingForKey = true;
    if (stream.faulted)
        return;
    stream.faulted = true;
    qCDebug(lcMedia) << (kind == MediaKind::Video ? "picture" : "sound") << "tag dropped:" << why;
    emit streamFault(kind, fault);
}

namespace {

CodecContext openCodec(AVCodecID id, const QByteArray &extradata, int sampleRate = 0, int channels = 0)
{
    const AVCodec *codec = avcodec_find_decoder(id);
    if (!codec)
        return {};
    CodecContext ctx(avcodec_alloc_context3(codec));
    if (!ctx)
        return {};
    if (!extradata.isEmpty()) {
        ctx->extradata = static_cast<uint8_t *>(av_mallocz(size_t(extradata.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!ctx->extradata)
            return {};
        std::memcpy(ctx->extradata, extradata.constData(), size_t(extradata.size()));
        ctx->extradata_size = int(extradata.size());
    }
    if (sampleRate > 0)
        ctx->sample_rate = sampleRate;
    if (channels > 0)
        av_channel_layout_default(&ctx->ch_layout, channels);
    // One thread per decoder: the worker thread is the decoding thread.
    ctx->thread_count = 1;
    // Live pictures are at most 4K; a header asking for more is damage.
    ctx->max_pixels = 3840 * 2160;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return {};
    return ctx;
}

// Hands one tag's coded body to the decoder as a packet. False with the
// reason when it could not: no memory for the packet, or the decoder
// refused it (a full decoder, EAGAIN, is not a refusal).
bool sendBody(AVCodecContext *ctx, AVPacket *pkt, const quint8 *body, int size, qint64 dts, qint64 pts, bool key,
              const char **why)
{
    if (av_new_packet(pkt, size) < 0) {
        *why = "out of memory";
        return false;
    }
    std::memcpy(pkt->data, body, size_t(size));
    pkt->dts = dts;
    pkt->pts = pts;
    if (key)
        pkt->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(ctx, pkt);
    av_packet_unref(pkt);
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
        *why = nullptr;
        return false;
    }
    return true;
}

// After tags of another codec: the decoder again from the last good
// sequence header, waiting for a key frame.
bool reopenFromHeader(DecoderStream &s, AVCodecID id, int codecId)
{
    s.ctx = openCodec(id, s.sequenceHeader);
    if (!s.ctx)
        return false;
    s.codecId = codecId;
    s.extradata = s.sequenceHeader;
    s.waitingForKey = true;
    return true;
}

} // namespace

void MediaDecoder::decodeVideo(const rtmp::FlvTag &tag)
{
    auto &s = m_codecs->video;
    const auto *p = reinterpret_cast<const quint8 *>(tag.payload.constData());
    const int size = int(tag.payload.size());
    if (size < 1)
        return drop(MediaKind::Video, StreamFault::TruncatedTag, "empty video tag", false);
    const int frameType = p[0] >> 4;
    const int codecId = p[0] & 0x0f;
    if (frameType == commandFrame)
        return;

    AVCodecID avId = AV_CODEC_ID_NONE;
    int header = 1;
    QByteArray extradata;
    switch (codecId) {
    case sorensonH263:
        avId = AV_CODEC_ID_FLV1;
        break;
    case vp6:
    case vp6Alpha:
        avId = codecId == vp6 ? AV_CODEC_ID_VP6F : AV_CODEC_ID_VP6A;
        if (size < 2)
            return drop(MediaKind::Video, StreamFault::TruncatedTag, "short VP6 tag");
        // The second byte is the picture's crop adjustment.
        extradata = QByteArray(reinterpret_cast<const char *>(p + 1), 1);
        header = 2;
        break;
    case avc: {
        avId = AV_CODEC_ID_H264;
        if (size < 5)
            return drop(MediaKind::Video, StreamFault::TruncatedTag, "short AVC tag");
        const int packetType = p[1];
        if (packetType == 0) {
            // A damaged header is dropped; the decoder keeps the last good
            // one and waits for a key frame or the next header.
            if (!validAvcConfig(p + 5, size - 5))
                return drop(MediaKind::Video, StreamFault::MalformedHeader, "malformed AVC sequence header");
            const QByteArray config(reinterpret_cast<const char *>(p + 5), size - 5);
            if (s.ctx && s.codecId == avc && s.extradata == config)
                return;
            s.ctx = openCodec(avId, config);
            if (!s.ctx) {
                s.extradata.clear();
                return drop(MediaKind::Video, StreamFault::MalformedHeader, "AVC decoder refused the sequence header");
            }
            s.codecId = avc;
            s.extradata = config;
            s.sequenceHeader = config;
            s.waitingForKey = true;
            return;
        }
        if (packetType != 1)
            return; // end of sequence
        if (!s.ctx || s.codecId != avc) {
            if (s.sequenceHeader.isEmpty())
                return; // no sequence header yet
            if (!reopenFromHeader(s, avId, avc))
                return drop(MediaKind::Video, StreamFault::DecoderError, "video decoder did not open");
        }
        header = 5;
        break;
    }
    default:
        return drop(MediaKind::Video, StreamFault::UnknownCodec, "unknown video codec");
    }

    if (!s.ctx || s.codecId != codecId || (codecId != avc && s.extradata != extradata)) {
        s.ctx = openCodec(avId, extradata);
        if (!s.ctx)
            return drop(MediaKind::Video, StreamFault::DecoderError, "video decoder did not open");
        s.codecId = codecId;
        s.extradata = extradata;
        s.waitingForKey = true;
    }
    // A stream joined mid-way shows nothing until its first key frame.
    if (s.waitingForKey) {
        if (frameType != keyFrame)
            return;
        s.waitingForKey = false;
    }
    if (size <= header)
        return drop(MediaKind::Video, StreamFault::TruncatedTag, "video tag without a picture", false);

    qint64 composition = 0;
    if (codecId == avc) {
        qint32 cts = (p[2] << 16) | (p[3] << 8) | p[4];
        if (cts & 0x800000)
            cts -= 0x1000000;
        composition = cts;
    }
    const char *why = nullptr;
    if (!sendBody(s.ctx.get(), m_codecs->packet.get(), p + header, size - header, tag.timestamp,
                  qint64(tag.timestamp) + composition, frameType == keyFrame, &why))
        return drop(MediaKind::Video, StreamFault::DecoderError, why ? why : "video decoder refused a picture");

    AVFrame *f = m_codecs->frame.get();
    while (!m_cancelled) {
        const int got = avcodec_receive_frame(s.ctx.get(), f);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0)
            return drop(MediaKind::Video, StreamFault::DecoderError, "video decoder failed");
        if (f->width <= 0 || f->height <= 0 || (f->flags & AV_FRAME_FLAG_CORRUPT)) {
            av_frame_unref(f);
            continue;
        }
        const AVFrame *src = f;
        auto pixel = qtPixelFormat(f->format);
        if (pixel == QVideoFrameFormat::Format_Invalid) {
            // Formats Qt does not take as they are become YUV 4:2:0 once.
            auto &sws = m_codecs->sws;
            sws.reset(sws_getCachedContext(sws.release(), f->width, f->height, AVPixelFormat(f->format), f->width,
                                           f->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
            AVFrame *c = m_codecs->converted.get();
            av_frame_unref(c);
            c->format = AV_PIX_FMT_YUV420P;
            c->width = f->width;
            c->height = f->height;
            if (!sws || av_frame_get_buffer(c, 0) < 0) {
                av_frame_unref(f);
                return drop(MediaKind::Video, StreamFault::DecoderError, "picture conversion failed", false);
            }
            sws_scale(sws.get(), f->data, f->linesize, 0, f->height, c->data, c->linesize);
            src = c;
            pixel = QVideoFrameFormat::Format_YUV420P;
        }
        QVideoFrameFormat format(QSize(src->width, src->height), pixel);
        if (src->color_range == AVCOL_RANGE_JPEG || f->format == AV_PIX_FMT_YUVJ420P || f->format == AV_PIX_FMT_YUVJ422P)
            format.setColorRange(QVideoFrameFormat::ColorRange_Full);
        QVideoFrame frame(format);
        if (frame.map(QVideoFrame::WriteOnly)) {
            const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(src->format));
            for (int plane = 0; plane < frame.planeCount(); ++plane) {
                const int rowBytes = av_image_get_linesize(AVPixelFormat(src->format), src->width, plane);
                const int rows = plane == 0 ? src->height : AV_CEIL_RSHIFT(src->height, desc->log2_chroma_h);
                const int n = qMin(rowBytes, frame.bytesPerLine(plane));
                for (int y = 0; y < rows; ++y)
                    std::memcpy(frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane),
                                src->data[plane] + qsizetype(y) * src->linesize[plane], size_t(n));
            }
            frame.unmap();
            qint64 pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
            if (pts == AV_NOPTS_VALUE)
                pts = tag.timestamp;
            frame.setStartTime(pts * 1000);
            s.faulted = false;
            deliverPicture({frame, pts});
        }
        av_frame_unref(f);
    }
}

void MediaDecoder::decodeAudio(const rtmp::FlvTag &tag)
{
    auto &s = m_codecs->audio;
    const auto *p = reinterpret_cast<const quint8 *>(tag.payload.constData());
    const int size = int(tag.payload.size());
    if (size < 1)
        return drop(MediaKind::Audio, StreamFault::TruncatedTag, "empty audio tag");
    const int codecId = p[0] >> 4;
    const int flags = p[0] & 0x0f;
    const int channels = (flags & 1) ? 2 : 1;
    static constexpr int flvRates[] = {5512, 11025, 22050, 44100};
    int rate = flvRates[(flags >> 2) & 3];
    AVCodecID avId = AV_CODEC_ID_NONE;
    int header = 1;
    int openChannels = channels;
    switch (codecId) {
    case mp3:
    case mp38k:
        avId = AV_CODEC_ID_MP3;
        rate = codecId == mp38k ? 8000 : rate;
        break;
    case nellymoser16k:
    case nellymoser8k:
    case nellymoser:
        avId = AV_CODEC_ID_NELLYMOSER;
        rate = codecId == nellymoser16k ? 16000 : codecId == nellymoser8k ? 8000 : rate;
        openChannels = 1;
        break;
    case speex:
        avId = AV_CODEC_ID_SPEEX;
        rate = 16000;
        openChannels = 1;
        break;
    case aac: {
        avId = AV_CODEC_ID_AAC;
        if (size < 2)
            return drop(MediaKind::Audio, StreamFault::TruncatedTag, "short AAC tag");
        if (p[1] == 0) {
            if (!validAacConfig(p + 2, size - 2))
                return drop(MediaKind::Audio, StreamFault::MalformedHeader, "malformed AAC sequence header");
            const QByteArray config(reinterpret_cast<const char *>(p + 2), size - 2);
            if (s.ctx && s.codecId == aac && s.extradata == config)
                return;
            s.ctx = openCodec(avId, config);
            if (!s.ctx) {
                s.extradata.clear();
                return drop(MediaKind::Audio, StreamFault::MalformedHeader, "AAC decoder refused the sequence header");
            }
            s.codecId = aac;
            s.extradata = config;
            s.sequenceHeader = config;
            return;
        }
        if (!s.ctx || s.codecId != aac) {
            if (s.sequenceHeader.isEmpty())
                return; // no sequence header yet
            if (!reopenFromHeader(s, avId, aac))
                return drop(MediaKind::Audio, StreamFault::DecoderError, "sound decoder did not open");
        }
        header = 2;
        break;
    }
    default:
        return drop(MediaKind::Audio, StreamFault::UnknownCodec, "unknown sound format");
    }

    if (codecId != aac && (!s.ctx || s.codecId != codecId || s.audioFlags != flags)) {
        s.ctx = openCodec(avId, {}, rate, openChannels);
        if (!s.ctx)
            return drop(MediaKind::Audio, StreamFault::DecoderError, "sound decoder did not open");
        s.codecId = codecId;
        s.audioFlags = flags;
    }
    if (size <= header)
        return drop(MediaKind::Audio, StreamFault::TruncatedTag, "audio tag without sound");

    const char *why = nullptr;
    if (!sendBody(s.ctx.get(), m_codecs->packet.get(), p + header, size - header, tag.timestamp, tag.timestamp,
                  false, &why))
        return drop(MediaKind::Audio, StreamFault::DecoderError, why ? why : "sound decoder refused a packet");

    AVFrame *f = m_codecs->frame.get();
    const QAudioFormat &out = m_codecs->soundFormat;
    while (!m_cancelled) {
        const int got = avcodec_receive_frame(s.ctx.get(), f);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0)
            return drop(MediaKind::Audio, StreamFault::DecoderError, "sound decoder failed");
        if (f->nb_samples <= 0 || f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0) {
            av_frame_unref(f);
            continue;
        }
        auto &c = *m_codecs;
        if (!c.swr || c.swrRate != f->sample_rate || c.swrFormat != f->format
            || av_channel_layout_compare(&c.swrLayout, &f->ch_layout) != 0) {
            AVChannelLayout outLayout{};
            av_channel_layout_default(&outLayout, out.channelCount());
            SwrContext *swr = nullptr;
            const auto outFormat = out.sampleFormat() == QAudioFormat::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
            const int made = swr_alloc_set_opts2(&swr, &outLayout, outFormat, out.sampleRate(), &f->ch_layout,
                                                 AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            c.swr.reset(swr);
            if (made < 0 || swr_init(swr) < 0) {
                c.swr.reset();
                av_frame_unref(f);
                return drop(MediaKind::Audio, StreamFault::DecoderError, "resampler did not open");
            }
            c.swrRate = f->sample_rate;
            c.swrFormat = f->format;
            av_channel_layout_uninit(&c.swrLayout);
            av_channel_layout_copy(&c.swrLayout, &f->ch_layout);
        }
        const int capacity = swr_get_out_samples(c.swr.get(), f->nb_samples);
        if (capacity > 0) {
            QByteArray samples(qsizetype(capacity) * out.bytesPerFrame(), Qt::Uninitialized);
            auto *dst = reinterpret_cast<uint8_t *>(samples.data());
            const int n = swr_convert(c.swr.get(), &dst, capacity, const_cast<const uint8_t **>(f->extended_data),
                                      f->nb_samples);
            if (n > 0) {
                samples.truncate(qsizetype(n) * out.bytesPerFrame());
                qint64 pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
                if (pts == AV_NOPTS_VALUE)
                    pts = tag.timestamp;
                s.faulted = false;
                deliverSound({samples, pts, qint64(n) * 1000 / out.sampleRate()});
            }
        }
        av_frame_unref(f);
    }
}

void MediaDecoder::deliverPicture(DecodedPicture picture)
{
    bool signal = false;
    {
        QMutexLocker lock(&m_mutex);
        ++m_stats.decodedPictures;
        // A stalled presenter loses the oldest pictures, never memory.
        while (m_pictures.size() >= m_limits.pictures) {
            m_pictures.removeFirst();
            ++m_stats.droppedPictures;
        }
        m_pictures.append(std::move(picture));
        m_stats.queuedPictures = int(m_pictures.size());
        m_stats.peakQueuedPictures = qMax(m_stats.peakQueuedPictures, m_stats.queuedPictures);
        signal = !m_outputSignalled;
        m_outputSignalled = true;
    }
    if (signal)
        emit outputReady();
}

void MediaDecoder::deliverSound(DecodedSound sound)
{
    bool signal = false;
    {
        QMutexLocker lock(&m_mutex);
        ++m_stats.decodedSounds;
        m_stats.queuedSoundMs += sound.durationMs;
        m_sounds.append(std::move(sound));
        while (m_stats.queuedSoundMs > m_limits.soundMs && m_sounds.size() > 1) {
            m_stats.queuedSoundMs -= m_sounds.first().durationMs;
            m_sounds.removeFirst();
        }
        m_stats.peakQueuedSoundMs = qMax(m_stats.peakQueuedSoundMs, m_stats.queuedSoundMs);
        signal = !m_outputSignalled;
        m_outputSignalled = true;
    }
    if (signal)
        emit outputReady();
}

} // namespace zavri::media
