#include "AudioOutput.h"

#include "platform/core/Logging.h"

#include <QAudioSink>
#include <QMediaDevices>

namespace zavri::media {

DeviceAudioOutput::DeviceAudioOutput()
{
    m_device = QMediaDevices::defaultAudioOutput();
    if (m_device.isNull()) {
        // Silent: a fixed format the resampler can target, samples dropped.
        m_format.setSampleRate(48000);
        m_format.setChannelCount(2);
        m_format.setSampleFormat(QAudioFormat::Int16);
        qCDebug(lcMedia) << "no audio output device; sound is dropped";
        return;
    }
    m_format = m_device.preferredFormat();
    if (m_format.sampleFormat() != QAudioFormat::Int16 && m_format.sampleFormat() != QAudioFormat::Float)
        m_format.setSampleFormat(QAudioFormat::Int16);
    if (m_format.channelCount() < 1 || m_format.channelCount() > 2)
        m_format.setChannelCount(2);
    if (m_format.sampleRate() <= 0)
        m_format.setSampleRate(48000);
    open();
}

DeviceAudioOutput::~DeviceAudioOutput()
{
    if (m_sink)
        m_sink->stop();
    delete m_sink;
}

void DeviceAudioOutput::open()
{
    m_sink = new QAudioSink(m_device, m_format);
    m_sink->setVolume(m_volume);
    // A tenth of a second of sound buffered in the device: the picture
    // follows the sound being heard, so this buffer is the delay a live
    // picture gets here; writes come every few milliseconds.
    m_sink->setBufferSize(m_format.bytesForDuration(100000));
    m_io = m_sink->start();
    if (!m_io) {
        qCDebug(lcMedia) << "audio output did not start; sound is dropped";
        delete m_sink;
        m_sink = nullptr;
    }
}

void DeviceAudioOutput::write(const QByteArray &samples, qint64 timestampMs)
{
    if (!m_io)
        return;
    // What does not fit into the device's buffer is dropped: live sound
    // never queues behind the picture.
    const qint64 room = m_sink->bytesFree();
    const qint64 frame = m_format.bytesPerFrame();
    const qint64 n = qMin<qint64>(samples.size(), room - room % frame);
    if (n > 0)
        m_io->write(samples.constData(), n);
    m_writtenEndMs = timestampMs + m_format.durationForBytes(qint32(samples.size())) / 1000;
}

qint64 DeviceAudioOutput::clockMs() const
{
    if (!m_sink || m_writtenEndMs < 0)
        return -1;
    const qint64 buffered = m_sink->bufferSize() - m_sink->bytesFree();
    return m_writtenEndMs - m_format.durationForBytes(qint32(qMax<qint64>(0, buffered))) / 1000;
}

void DeviceAudioOutput::setVolume(qreal volume)
{
    m_volume = volume;
    if (m_sink)
        m_sink->setVolume(volume);
}

void DeviceAudioOutput::reset()
{
    m_writtenEndMs = -1;
    if (m_sink) {
        m_sink->reset();
        m_io = m_sink->start();
        if (!m_io) {
            delete m_sink;
            m_sink = nullptr;
        }
    }
}

} // namespace zavri::media
