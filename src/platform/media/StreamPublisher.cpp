/*
 * Feeds captured pictures and sound to an encoder and passes the resulting tags to the output.
 * onPicture() and onSound() stamp each item with the time since start() and call the encoder,
 * directly or on a worker thread behind a bounded backlog. The tags return to onEncoded() on the
 * publisher's thread, which sends the metadata once ahead of them, keeps timestamps from going
 * back and, after a lost picture, holds video until a key frame. Shutting down stops the devices
 * first, then the thread, and deletes the encoder last.
 */
#include "StreamPublisher.h"

#include "MediaEncoder.h"
#include "platform/core/Logging.h"
#include "platform/rtmp/NetStream.h"

#include <QThread>

#include <atomic>

namespace zavri::media {

namespace {

StreamPublisher::Output outputTo(rtmp::NetStream *netStream)
{
    // The three functions may outlive the stream; once it is deleted the guarded pointer is null
    // and each of them answers false.
    QPointer<rtmp::NetStream> stream(netStream);
    return {[stream] { return stream && stream->isPublishing(); },
            [stream](const amf::Value &metaData) { return stream && stream->sendMetaData(metaData); },
            [stream](const rtmp::FlvTag &tag) { return stream && stream->sendTag(tag); }};
}

} // namespace

StreamPublisher::StreamPublisher(rtmp::NetStream *stream, CameraDevice *camera, MicrophoneDevice *microphone,
                                 QObject *parent)
    : StreamPublisher(outputTo(stream), camera, microphone, parent)
{
}

StreamPublisher::StreamPublisher(Output output, CameraDevice *camera, MicrophoneDevice *microphone, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
    , m_camera(camera)
    , m_microphone(microphone)
    , m_waitingPictures(std::make_shared<std::atomic<int>>(0))
    , m_waitingSound(std::make_shared<std::atomic<int>>(0))
{
}

StreamPublisher::~StreamPublisher()
{
    // Devices that were never started from here are left alone. The others are disconnected first,
    // so no capture reaches this object while it is being taken apart.
    if (m_started) {
        if (m_camera) {
            disconnect(m_camera, nullptr, this, nullptr);
            m_camera->stop();
        }
        if (m_microphone) {
            disconnect(m_microphone, nullptr, this, nullptr);
            m_microphone->stop();
        }
    }
    if (m_thread) {
        // Work still queued for the encoder is dropped with it once its
        // thread has ended.
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    // Deleting it from this thread is allowed because the thread it lived in has ended, or it
    // never left this one.
    delete m_encoder;
}

qint64 StreamPublisher::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

bool StreamPublisher::start()
{
    if (m_started)
        return true;
    m_encoder = new MediaEncoder;
    if (m_camera && !m_encoder->openVideo(m_camera->size(), m_camera->framesPerSecond(), m_camera->bandwidth())) {
        qCWarning(lcMedia) << "the video encoder could not be opened";
        // A kind whose encoder fails is dropped and publishing goes on with the other; start()
        // fails only when neither is left.
        m_camera = nullptr;
    }
    if (m_microphone && !m_encoder->openAudio(m_microphone->codec())) {
        qCWarning(lcMedia) << "the sound encoder could not be opened";
        m_microphone = nullptr;
    }
    if (!m_camera && !m_microphone) {
        delete m_encoder;
        m_encoder = nullptr;
        return false;
    }
    m_started = true;
    // Time zero is set before a device starts, so the first capture already has a valid timestamp.
    m_elapsed.start();
    if (m_encoding == Encoding::WorkerThread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("publish encoder"));
        m_encoder->moveToThread(m_thread);
        m_thread->start();
        connect(m_encoder, &MediaEncoder::tagEncoded, this, &StreamPublisher::onEncoded, Qt::QueuedConnection);
    } else {
        connect(m_encoder, &MediaEncoder::tagEncoded, this, &StreamPublisher::onEncoded, Qt::DirectConnection);
    }
    // Devices start last, when the encoder is in its thread and tagEncoded is connected, so the
    // first tags are not lost.
    if (m_camera) {
        connect(m_camera, &CameraDevice::frameCaptured, this, &StreamPublisher::onPicture);
        m_camera->start();
    }
    if (m_microphone) {
        connect(m_microphone, &MicrophoneDevice::soundCaptured, this, &StreamPublisher::onSound);
        m_microphone->start();
    }
    return true;
}

void StreamPublisher::onPicture(const QImage &picture)
{
    if (!m_encoder)
        return;
    // Taken on arrival, so time spent waiting for the encoder does not shift the picture's
    // timestamp.
    const qint64 at = now();
    if (!m_thread) {
        m_encoder->encodePicture(picture, at);
        return;
    }
    // The count covers the picture being encoded as well as those queued, since it goes down only
    // after encoding. Skipping here keeps a slow encoder from building up an ever longer delay.
    if (m_waitingPictures->load() >= maxWaitingPictures) {
        ++m_stats.skippedPictures;
        return;
    }
    ++*m_waitingPictures;
    // The task holds its own share of the counter and a copy of the picture, so it refers to
    // nothing inside the publisher.
    QMetaObject::invokeMethod(m_encoder, [encoder = m_encoder, waiting = m_waitingPictures, picture, at] {
        encoder->encodePicture(picture, at);
        --*waiting;
    });
}

void StreamPublisher::onSound(const QByteArray &samples, int sampleRate, int channels)
{
    if (!m_encoder)
        return;
    // The block began its length before now.
    const qint64 length = channels > 0 && sampleRate > 0 ? samples.size() / (2 * channels) * 1000 / sampleRate : 0;
    // At 16 kHz mono, 6400 bytes are 3200 samples or 200 ms, so a block that arrives at 1000 is
    // stamped 800. One that arrives at 150 would give -50 and is stamped 0.
    const qint64 at = qMax<qint64>(now() - length, 0);
    if (!m_thread) {
        m_encoder->encodeSound(samples, sampleRate, channels, at);
        return;
    }
    if (m_waitingSound->load() >= maxWaitingSound) {
        ++m_stats.skippedSound;
        return;
    }
    ++*m_waitingSound;
    QMetaObject::invokeMethod(m_encoder,
                              [encoder = m_encoder, waiting = m_waitingSound, samples, sampleRate, channels, at] {
                                  encoder->encodeSound(samples, sampleRate, channels, at);
                                  --*waiting;
                              });
}

void StreamPublisher::onEncoded(const rtmp::FlvTag &encoded)
{
    const bool video = encoded.type == rtmp::FlvTag::Video;
    // Later pictures build on the lost one, so video waits for a key frame and asks the encoder
    // for one. A lost sound tag has no such consequence.
    auto drop = [&] {
        if (video) {
            ++m_stats.droppedVideo;
            m_waitForKeyFrame = true;
            m_encoder->requestKeyFrame();
        } else {
            ++m_stats.droppedAudio;
        }
    };
    if (!m_output.ready()) {
        drop();
        return;
    }
    if (!m_metaDataSent) {
        // metaData() reads the encoder's settings, which stay as opened.
        if (!m_output.sendMetaData(m_encoder->metaData())) {
            // The flag stays unset, so the next tag tries the metadata again and no tag goes out
            // ahead of it.
            drop();
            return;
        }
        m_metaDataSent = true;
    }
    if (video && m_waitForKeyFrame) {
        if (!encoded.isKeyFrame()) {
            // Only counted, without drop(), because a key frame was already requested when the
            // wait began.
            ++m_stats.droppedVideo;
            return;
        }
        m_waitForKeyFrame = false;
    }
    rtmp::FlvTag tag = encoded;
    // Sound is stamped with the start of its block and can fall behind a picture already sent:
    // after video at 1000, sound stamped 980 goes out as 1000.
    tag.timestamp = qMax(tag.timestamp, m_lastTimestamp);
    if (!m_output.sendTag(tag)) {
        drop();
        return;
    }
    // Moved on only after a successful send, so a refused tag does not push later timestamps up.
    m_lastTimestamp = tag.timestamp;
    ++(video ? m_stats.sentVideo : m_stats.sentAudio);
    emit tagSent(tag);
}

} // namespace zavri::media
