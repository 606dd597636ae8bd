#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QtGlobal>

class QAudioSink;
class QIODevice;

namespace zavri::media {

// Where decoded sound goes, on the UI thread. The player resamples to
// format() and hands over interleaved samples with the stream timestamp of
// their first sample. clockMs() is the stream time being heard now, or -1
// when nothing is heard (no device, nothing written yet): the player then
// keeps time with its own clock.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual QAudioFormat format() const = 0;
    virtual void write(const QByteArray &samples, qint64 timestampMs) = 0;
    virtual qint64 clockMs() const = 0;
    virtual void setVolume(qreal volume) = 0;
    // Forgets what is buffered (the stream stopped or jumped).
    virtual void reset() = 0;
};

// The default output device through QAudioSink. Without an output device
// (a headless machine) samples are dropped silently.
class DeviceAudioOutput final : public AudioOutput
{
public:
    DeviceAudioOutput();
    ~DeviceAudioOutput() override;

    QAudioFormat format() const override { return m_format; }
    void write(const QByteArray &samples, qint64 timestampMs) override;
    qint64 clockMs() const override;
    void setVolume(qreal volume) override;
    void reset() override;

    bool hasDevice() const { return m_sink != nullptr; }

private:
    void open();

    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    qint64 m_writtenEndMs = -1;
    qreal m_volume = 1.0;
};

} // namespace zavri::media
