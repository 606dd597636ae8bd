#pragma once

#include "platform/media/AudioOutput.h"
#include "platform/rtmp/FlvTag.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

namespace zavri::test {

// The tags of an FLV file in file order (audio, video and script tags).
inline QList<rtmp::FlvTag> readFlvTags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = file.readAll();
    const auto byte = [&d](qsizetype i) { return quint32(quint8(d.at(i))); };
    if (d.size() < 13 || !d.startsWith("FLV"))
        return {};
    qsizetype pos = qsizetype(byte(5) << 24 | byte(6) << 16 | byte(7) << 8 | byte(8)) + 4;
    QList<rtmp::FlvTag> tags;
    while (pos + 11 <= d.size()) {
        const quint8 type = quint8(byte(pos) & 0x1f);
        const qsizetype size = qsizetype(byte(pos + 1) << 16 | byte(pos + 2) << 8 | byte(pos + 3));
        const quint32 timestamp = byte(pos + 4) << 16 | byte(pos + 5) << 8 | byte(pos + 6) | byte(pos + 7) << 24;
        pos += 11;
        if (pos + size > d.size())
            break;
        if (type == rtmp::FlvTag::Audio || type == rtmp::FlvTag::Video || type == rtmp::FlvTag::Script)
            tags.append({type, timestamp, d.mid(pos, size)});
        pos += size + 4;
    }
    return tags;
}

// Whether the installed ffmpeg tool has the named encoder.
// Timestamps never go back from one tag to the next.
inline bool risingTimestamps(const QList<rtmp::FlvTag> &tags)
{
    for (qsizetype i = 1; i < tags.size(); ++i)
        if (tags[i].timestamp < tags[i - 1].timestamp)
            return false;
    return true;
}

inline bool ffmpegHasEncoder(const QString &encoder)
{
    static const QString list = [] {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }();
    return list.contains(QLatin1Char(' ') + encoder + QLatin1Char(' '));
}

// Encodes a test picture (320x240 unless said, at 15 frames a second, a key
// frame every second) and a tone into an FLV file with the ffmpeg tool.
// videoArgs and audioArgs are the codec options; an empty list leaves that
// kind out.
inline bool makeFlv(const QString &path, const QStringList &videoArgs, const QStringList &audioArgs, int seconds,
                    const QString &size = QStringLiteral("320x240"))
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    if (!videoArgs.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("testsrc=size=%1:rate=15").arg(size);
    if (!audioArgs.isEmpty())
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100");
    args << QStringLiteral("-t") << QString::number(seconds);
    if (!videoArgs.isEmpty())
        args << videoArgs << QStringLiteral("-g") << QStringLiteral("15");
    if (!audioArgs.isEmpty())
        args << audioArgs;
    args << QStringLiteral("-f") << QStringLiteral("flv") << path;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << "ffmpeg failed:" << p.readAllStandardError();
        return false;
    }
    return true;
}

// What the player wrote to a FakeAudioOutput; outlives the output, which
// the player owns.
struct SoundRecord {
    qint64 bytes = 0;
    int writes = 0;
    int resets = 0;
    qreal volume = -1;
    qint64 heardMs = -1; // what the output reports as heard now
};

// An audio output without a device: records what it is given. Its clock is
// the record's heardMs (-1: nothing heard, the player keeps time itself).
class FakeAudioOutput final : public media::AudioOutput
{
public:
    explicit FakeAudioOutput(std::shared_ptr<SoundRecord> record)
        : m_record(std::move(record))
    {
        m_format.setSampleRate(44100);
        m_format.setChannelCount(2);
        m_format.setSampleFormat(QAudioFormat::Int16);
    }
    QAudioFormat format() const override { return m_format; }
    void write(const QByteArray &samples, qint64) override
    {
        m_record->bytes += samples.size();
        ++m_record->writes;
    }
    qint64 clockMs() const override { return m_record->heardMs; }
    void setVolume(qreal volume) override { m_record->volume = volume; }
    void reset() override { ++m_record->resets; }

private:
    std::shared_ptr<SoundRecord> m_record;
    QAudioFormat m_format;
};

} // namespace zavri::test
