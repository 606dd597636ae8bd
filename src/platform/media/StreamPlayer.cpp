/*
 * Turns incoming FLV tags into pictures and sound shown at the right time. feed() counts a tag's
 * bytes, pushes it to the decoder and wakes it; the output comes back through present(), which
 * writes sound at once and holds pictures in m_pictures until mediaTime() reaches their
 * timestamps. Queued connections keep the player's state on its own thread while the decoder may
 * work on another. start() creates the decoder and stop() disposes of it, so a null m_decoder is
 * what marks the player as stopped.
 */
#include "StreamPlayer.h"

#include "platform/core/Logging.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QThread>

#include <optional>

namespace zavri::media {

namespace {
// A picture this far from the clock means the timestamps jumped (a new
// publisher, a wrapped clock): time is anchored anew.
constexpr qint64 jumpMs = 3000;
// outputReady runs present() only when something was decoded; the timer is needed for pictures
// already waiting here whose time comes in between.
constexpr int presentIntervalMs = 10;
} // namespace

StreamPlayer::StreamPlayer(QObject *parent)
    : QObject(parent)
{
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed] { return elapsed->elapsed(); };
    m_timer.setInterval(presentIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StreamPlayer::present);
}

StreamPlayer::~StreamPlayer()
{
    stop();
}

void StreamPlayer::setVideoSink(QVideoSink *sink)
{
    if (m_videoSink == sink)
        return;
    m_videoSink = sink;
    emit videoSinkChanged();
}

void StreamPlayer::setVolume(qreal volume)
{
    volume = qBound(0.0, volume, 1.0);
    if (qFuzzyCompare(m_volume, volume))
        return;
    m_volume = volume;
    if (m_audioOutput)
        m_audioOutput->setVolume(volume);
    emit volumeChanged();
}

void StreamPlayer::setAudioOutput(std::unique_ptr<AudioOutput> output)
{
    m_audioOutput = std::move(output);
    if (m_audioOutput)
        m_audioOutput->setVolume(m_volume);
}

void StreamPlayer::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void StreamPlayer::start()
{
    if (m_decoder)
        return;
    // The decoder is constructed with this output's sound format, so the output has to exist
    // first.
    if (!m_audioOutput)
        setAudioOutput(std::make_unique<DeviceAudioOutput>());
    m_videoFault = m_audioFault = StreamFault::None;
    m_soundGap = false;
    m_anchored = false;
    m_leadWindowStart = -1;
    // Created without a parent because Qt refuses to move an object that has one to another
    // thread.
    m_decoder = new MediaDecoder(m_audioOutput->format(), m_limits);
    // Queued in synchronous decoding too, where feed() delivers the calls itself before it
    // returns.
    connect(m_decoder, &MediaDecoder::outputReady, this, &StreamPlayer::present, Qt::QueuedConnection);
    connect(m_decoder, &MediaDecoder::streamFault, this, &StreamPlayer::onStreamFault, Qt::QueuedConnection);
    if (m_decoding == Decoding::WorkerThread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("media decoder"));
        m_decoder->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
        m_thread->start();
    }
    m_timer.start();
    emit playingChanged();
}

void StreamPlayer::stop()
{
    if (!m_decoder)
        return;
    m_timer.stop();
    m_decoder->cancel();
    // A present() call that was queued earlier can still arrive after this; it finds m_decoder
    // null and returns.
    disconnect(m_decoder, nullptr, this, nullptr);
    if (m_thread) {
        // The decoder finishes the tag in hand, then goes with its thread.
        m_thread->quit();
        // By the time wait() returns, the deleteLater() tied to the thread's end has destroyed the
        // decoder, so this branch does not delete it.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    } else {
        delete m_decoder;
    }
    m_decoder = nullptr;
    m_pictures.clear();
    m_anchored = false;
    m_leadWindowStart = -1;
    if (m_audioOutput)
        m_audioOutput->reset();
    if (m_videoSink)
        m_videoSink->setVideoFrame(QVideoFrame());
    if (!m_videoSize.isEmpty()) {
        m_videoSize = QSize();
        emit videoSizeChanged();
    }
    emit playingChanged();
}

// Bytes are grouped by whole seconds of the clock. With 500 bytes at 1200 ms and 300 at 1900 ms,
// inSecond is 800; a tag at 2100 ms moves that to lastSecond, but if the next tag comes only at
// 3100 ms, second 2 was empty and lastSecond becomes 0.
void StreamPlayer::count(ByteCounter &counter, qint64 bytes)
{
    counter.total += bytes;
    const qint64 second = m_clock() / 1000;
    if (second != counter.second) {
        counter.lastSecond = second == counter.second + 1 ? counter.inSecond : 0;
        counter.second = second;
        counter.inSecond = 0;
    }
    counter.inSecond += bytes;
}

qint64 StreamPlayer::receivedBytes(MediaKind kind) const
{
    return (kind == MediaKind::Video ? m_videoBytes : m_audioBytes).total;
}

qint64 StreamPlayer::byteRate(MediaKind kind) const
{
    const auto &counter = kind == MediaKind::Video ? m_videoBytes : m_audioBytes;
    // The counter moves on only when a tag arrives, so its age is checked here. If it last counted
    // second 1, then during second 2 the finished second is still in inSecond, and from second 3
    // on the rate is 0.
    const qint64 second = m_clock() / 1000;
    if (second == counter.second)
        return counter.lastSecond;
    if (second == counter.second + 1)
        return counter.inSecond;
    return 0;
}

StreamFault StreamPlayer::fault(MediaKind kind) const
{
    return kind == MediaKind::Video ? m_videoFault : m_audioFault;
}

DecoderStats StreamPlayer::decoderStats() const
{
    return m_decoder ? m_decoder->stats() : DecoderStats{};
}

void StreamPlayer::feed(const rtmp::FlvTag &tag)
{
    // Counting comes before the check for a decoder, so bytes that arrive while stopped still
    // enter the totals and rates.
    if (tag.type == rtmp::FlvTag::Video)
        count(m_videoBytes, tag.payload.size());
    else if (tag.type == rtmp::FlvTag::Audio)
        count(m_audioBytes, tag.payload.size());
    else
        return;
    if (!m_decoder)
        return;
    if (!m_decoder->push(tag))
        return;
    if (m_thread) {
        QMetaObject::invokeMethod(m_decoder, &MediaDecoder::decodePending, Qt::QueuedConnection);
    } else {
        m_decoder->decodePending();
        // Delivers the queued present() and onStreamFault() calls now, so the effects of the tag
        // are visible when a synchronous feed() returns.
        QCoreApplication::sendPostedEvents(this);
    }
}

void StreamPlayer::onStreamFault(MediaKind kind, StreamFault fault)
{
    (kind == MediaKind::Video ? m_videoFault : m_audioFault) = fault;
    // Takes the sound output out of use as the clock until present() writes sound again.
    if (kind == MediaKind::Audio)
        m_soundGap = true;
    emit streamFault(kind, fault);
}

qint64 StreamPlayer::mediaTime()
{
    if (m_audioOutput && !m_soundGap) {
        const qint64 heard = m_audioOutput->clockMs();
        if (heard >= 0)
            return heard;
    }
    // If timestamp 5000 was anchored at clock 200, then clock 260 gives 5060.
    return m_anchorTimestamp + (m_clock() - m_anchorClock);
}

bool StreamPlayer::soundIsClock() const
{
    return m_audioOutput && !m_soundGap && m_audioOutput->clockMs() >= 0;
}

// The wall clock is anchored at the first picture shown, so a stream joined
// while its first pictures came in late stays that late for good: every
// later picture then waits a little before it is due. When, for a whole
// second of the clock, every new picture arrived ahead of its time, the
// clock moves on by the smallest of those leads (less a small margin), so a
// live picture is shown as soon as the network and the decoder allow.
qint64 StreamPlayer::catchUp(const std::vector<qint64> &arrived, qint64 now)
{
    constexpr qint64 windowMs = 1000;
    constexpr qint64 marginMs = 20;
    constexpr qint64 minimumLeadMs = 40;
    const qint64 clock = m_clock();
    for (const qint64 timestamp : arrived) {
        const qint64 lead = timestamp - now;
        if (m_leadWindowStart < 0) {
            m_leadWindowStart = clock;
            m_minimumLead = lead;
        } else {
            m_minimumLead = std::min(m_minimumLead, lead);
        }
    }
    // Until a full second has been observed the time stays as it was; a window opens only when a
    // picture arrives.
    if (m_leadWindowStart < 0 || clock - m_leadWindowStart < windowMs)
        return now;
    // Leads of 250, 180 and 210 ms move the anchor on by 180 - 20 = 160, leaving the tightest
    // picture 20 ms to spare. A smallest lead below 40, or a negative one from a late picture,
    // changes nothing.
    if (m_minimumLead >= minimumLeadMs)
        m_anchorTimestamp += m_minimumLead - marginMs;
    m_leadWindowStart = -1;
    // Read again because the anchor may just have moved.
    return mediaTime();
}

void StreamPlayer::present()
{
    if (!m_decoder)
        return;
    QList<DecodedPicture> pictures;
    QList<DecodedSound> sounds;
    m_decoder->takeOutput(pictures, sounds);
    for (const auto &sound : std::as_const(sounds))
        m_audioOutput->write(sound.samples, sound.timestampMs);
    if (!sounds.isEmpty())
        m_soundGap = false;
    std::vector<qint64> arrived;
    arrived.reserve(size_t(pictures.size()));
    for (auto &picture : pictures) {
        arrived.push_back(picture.timestampMs);
        // A stalled UI thread loses the oldest pictures.
        while (int(m_pictures.size()) >= m_limits.pictures) {
            m_pictures.pop_front();
            ++m_late;
        }
        m_pictures.push_back(std::move(picture));
    }
    if (m_pictures.empty())
        return;

    if (!m_anchored) {
        m_anchored = true;
        m_anchorTimestamp = m_pictures.front().timestampMs;
        m_anchorClock = m_clock();
    }
    qint64 now = mediaTime();
    // The whole queue must be out of range, its oldest picture over 3 s ahead or its newest over 3
    // s behind. At time 10000, a queue ending at 120 is anchored anew and its first picture is due
    // at once. Leads measured against the old anchor mean nothing now, so their window is dropped.
    if (m_pictures.front().timestampMs > now + jumpMs || m_pictures.back().timestampMs < now - jumpMs) {
        m_anchorTimestamp = m_pictures.front().timestampMs;
        m_anchorClock = m_clock();
        now = m_anchorTimestamp;
        m_leadWindowStart = -1;
    }
    // While sound is the clock, mediaTime() ignores the anchor, so moving it would have no effect
    // on the pictures.
    if (!soundIsClock())
        now = catchUp(arrived, now);
    std::optional<DecodedPicture> due;
    // With pictures at 100, 140 and 180 and the time at 150, the one at 140 is shown, the one at
    // 100 counts as late and the one at 180 stays queued.
    while (!m_pictures.empty() && m_pictures.front().timestampMs <= now) {
        if (due)
            ++m_late;
        due = std::move(m_pictures.front());
        m_pictures.pop_front();
    }
    if (!due)
        return;
    ++m_presented;
    const QSize size = due->frame.size();
    if (m_videoSink)
        m_videoSink->setVideoFrame(due->frame);
    if (size != m_videoSize) {
        m_videoSize = size;
        emit videoSizeChanged();
    }
}

} // namespace zavri::media
