/*
 * Feeds FLV tags made by the ffmpeg tool to a StreamPlayer and checks what arrives at a video sink
 * and a sound output. media() makes a clip in a temporary directory and keeps its parsed tags, so
 * that tests asking for the same clip share one ffmpeg run; MEDIA_OR_SKIP wraps it for use in a
 * test body. A Rig then joins the player to a fake output and to a clock that moves only when the
 * test moves it, which makes presentation times repeatable. Synchronous decoding lets a test
 * compare results straight after a feed, while the worker thread tests wait with the QTRY macros.
 */
#include "MediaSupport.h"

#include "platform/media/StreamPlayer.h"

#include <QGuiApplication>
#include <QHash>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

using namespace zavri;
using namespace zavri::media;
using zavri::test::FakeAudioOutput;
using zavri::test::SoundRecord;

namespace {

// Encoder arguments for ffmpeg, one list per track. encoderOf() relies on the "-c:v" or "-c:a"
// entry being followed directly by the encoder's name.
const QStringList sorenson{QStringLiteral("-c:v"), QStringLiteral("flv")};
const QStringList avc{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
// Full chroma resolution sends these pictures through the player's pixel conversion; the format
// expected at the sink is still YUV420P.
const QStringList avc444{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")};
const QStringList vp6{QStringLiteral("-c:v"), QStringLiteral("vp6f")};
const QStringList nelly16k{QStringLiteral("-c:a"), QStringLiteral("nellymoser"), QStringLiteral("-ar"),
                           QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1")};
// The same encoder at another rate is tagged with another FLV sound format: 6 for this list, 4 for
// the 16 kHz one.
const QStringList nelly44k{QStringLiteral("-c:a"), QStringLiteral("nellymoser"), QStringLiteral("-ar"),
                           QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("1")};
const QStringList speex{QStringLiteral("-c:a"), QStringLiteral("libspeex"), QStringLiteral("-ar"),
                        QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1")};
const QStringList aac{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ar"), QStringLiteral("44100"),
                      QStringLiteral("-ac"), QStringLiteral("2")};
const QStringList mp3{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-ar"),
                      QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2")};

// Finds the first entry that is exactly "-c:v" or "-c:a" and returns the one behind it, so
// {"-c:v", "libx264", ...} gives "libx264". An empty list, or a flag with nothing after it, gives
// an empty string.
QString encoderOf(const QStringList &args)
{
    const auto at = args.indexOf(QRegularExpression(QStringLiteral("^-c:[av]$")));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

// Tells codec setup tags from tags with media in them. For AVC (7) and AAC (10) the second payload
// byte is a packet type and 0 means sequence header: "17 00" starts an AVC one, "af 00" an AAC
// one. Other codecs have no such byte, so a zero there is plain data and the codec has to be
// checked too. The size test comes first because at(1) needs two bytes.
bool isSequenceHeader(const rtmp::FlvTag &tag)
{
    return tag.payload.size() >= 2 && quint8(tag.payload.at(1)) == 0
        && ((tag.type == rtmp::FlvTag::Video && tag.codecId() == 7)
            || (tag.type == rtmp::FlvTag::Audio && tag.codecId() == 10));
}

// A player with a fake sound output, a QVideoSink and a clock the test sets.
struct Rig {
    // Output, clock, sink and limits are all set before start(), so no tag is handled with the
    // defaults.
    explicit Rig(StreamPlayer::Decoding decoding, QueueLimits limits = {})
    {
        player.setDecoding(decoding);
        player.setAudioOutput(std::make_unique<FakeAudioOutput>(sound));
        // The clock reads now through this Rig, so a change takes effect the next time the player
        // asks. It also ties the player to the Rig's address: a Rig is built in place or held by a
        // unique_ptr, not moved.
        player.setClock([this] { return now; });
        player.setVideoSink(&sink);
        player.setQueueLimits(limits);
        player.start();
    }
    // Feeds tags as they would arrive live: the clock follows their timestamps.
    void feed(const QList<rtmp::FlvTag> &tags)
    {
        for (const auto &tag : tags) {
            // The clock is set before the tag is handed over, so a tag is due when it arrives.
            // Sound and picture timestamps may step back slightly in file order; with qMax the
            // clock stays at 120 when a tag of 93 follows one of 120.
            now = qMax<qint64>(now, tag.timestamp);
            player.feed(tag);
        }
    }

    // The record is shared with the FakeAudioOutput that the player owns, so the test can read it
    // at any time. The order of the members matters: player comes last and is therefore destroyed
    // first, while the clock value and the sink it refers to still exist.
    std::shared_ptr<SoundRecord> sound = std::make_shared<SoundRecord>();
    qint64 now = 0;
    QVideoSink sink;
    StreamPlayer player;
};

} // namespace

class StreamPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesEachCodecPair_data();
    void decodesEachCodecPair();
    void joinsMidStreamAtKeyFrame_data();
    void joinsMidStreamAtKeyFrame();
    void badMediaIsDroppedAndPlayResumes_data();
    void badMediaIsDroppedAndPlayResumes();
    void newEncoderAfterBrokenHeaderIsShown();
    void picturesWaitForTheirTime_data();
    void picturesWaitForTheirTime();
    void lateStartCatchesUp();
    void staysBoundedUnderBurst();
    void stopsStartsAndDiesWhileDecoding();
    void countsBytesPerKind();
    void volumeReachesOutput();
    void playsSilentlyWithoutDevice();

private:
    // Tags of a generated FLV file; skips the test when ffmpeg lacks an encoder.
    QList<rtmp::FlvTag> media(const QStringList &video, const QStringList &audio, int seconds = 3,
                              const QString &size = QStringLiteral("320x240"));

    // Holds the generated FLV files and removes them when the test object goes.
    QTemporaryDir m_dir;
    // Parsed clips by encoder arguments, length and picture size. Tests that need other timestamps
    // change a copy, as later tests get the same tags.
    QHash<QString, QList<rtmp::FlvTag>> m_media;
};

void StreamPlayerTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // QTest runs no test function after a skip in initTestCase(), so without the tool even the
    // cases that need no clip, such as volumeReachesOutput(), are left out.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("the ffmpeg tool is not installed");
}

// Answers from m_media when it can, otherwise runs ffmpeg and parses the file. When makeFlv()
// fails the result is an empty list that is not stored, so a later call tries again; callers must
// check for empty.
QList<rtmp::FlvTag> StreamPlayerTest::media(const QStringList &video, const QStringList &audio, int seconds,
                                            const QString &size)
{
    // Length and size are part of the key because the arguments alone do not identify a clip:
    // newEncoderAfterBrokenHeaderIsShown() asks for the same avc and aac lists at 320x240 and at
    // 160x120.
    const QString key = (video + audio).join(QLatin1Char('_')) + QString::number(seconds) + size;
    if (auto it = m_media.constFind(key); it != m_media.constEnd())
        return *it;
    // The number of stored clips names the next file: 0.flv, 1.flv and so on. A clip that could
    // not be made is not counted, so its name is used again.
    const QString path = m_dir.filePath(QString::number(m_media.size()) + QStringLiteral(".flv"));
    if (!test::makeFlv(path, video, audio, seconds, size))
        return {};
    const auto tags = test::readFlvTags(path);
    m_media.insert(key, tags);
    return tags;
}

// A macro because QSKIP and QVERIFY return from the function they stand in, which must be the test
// itself. Encoders are checked first: a lacking encoder is a skip, while an empty clip after that
// is a failure. An empty argument list stands for no track and needs no encoder. The macro
// declares tags in the caller's scope and leaves the last semicolon to the caller.
#define MEDIA_OR_SKIP(tags, video, audio, seconds)                                                              \
    for (const auto &args : {video, audio})                                                                    \
        if (!args.isEmpty() && !test::ffmpegHasEncoder(encoderOf(args)))                                        \
            QSKIP(qPrintable(QStringLiteral("ffmpeg cannot encode ") + encoderOf(args)));                      \
    const auto tags = media(video, audio, seconds);                                                            \
    QVERIFY(!tags.isEmpty())

void StreamPlayerTest::decodesEachCodecPair_data()
{
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("audio");
    // The ids expected in the tags themselves: for a video tag the low four bits of the first
    // payload byte, for a sound tag the high four. Sorenson with 16 kHz Nellymoser must give 2 and
    // 4, H.264 with AAC 7 and 10.
    QTest::addColumn<int>("videoCodec");
    QTest::addColumn<int>("soundFormat");
    QTest::addColumn<int>("pixelFormat");

    const int yuv420 = QVideoFrameFormat::Format_YUV420P;
    QTest::newRow("sorenson + nellymoser 16 kHz") << sorenson << nelly16k << 2 << 4 << yuv420;
    QTest::newRow("sorenson + nellymoser 44.1 kHz") << sorenson << nelly44k << 2 << 6 << yuv420;
    QTest::newRow("sorenson + speex") << sorenson << speex << 2 << 11 << yuv420;
    QTest::newRow("h264 + aac") << avc << aac << 7 << 10 << yuv420;
    QTest::newRow("h264 + mp3") << avc << mp3 << 7 << 2 << yuv420;
    // 4:4:4 is not a format Qt takes: it is converted to 4:2:0 once.
    QTest::newRow("h264 4:4:4 + aac") << avc444 << aac << 7 << 10 << yuv420;
    QTest::newRow("vp6f + mp3") << vp6 << mp3 << 4 << 2 << yuv420;
}

void StreamPlayerTest::decodesEachCodecPair()
{
    QFETCH(QStringList, video);
    QFETCH(QStringList, audio);
    QFETCH(int, videoCodec);
    QFETCH(int, soundFormat);
    QFETCH(int, pixelFormat);
    MEDIA_OR_SKIP(tags, video, audio, 3);
    // Makes sure the clip holds the codecs its row names. Otherwise a file with some other codec
    // could play well and the test would pass without touching the decoder in question.
    QVERIFY(std::any_of(tags.cbegin(), tags.cend(), [&](const auto &t) {
        return t.type == rtmp::FlvTag::Video && t.codecId() == videoCodec;
    }));
    QVERIFY(std::any_of(tags.cbegin(), tags.cend(), [&](const auto &t) {
        return t.type == rtmp::FlvTag::Audio && t.codecId() == soundFormat;
    }));

    Rig rig(StreamPlayer::Decoding::WorkerThread);
    // Connected before the first tag, so that no early signal is missed.
    QSignalSpy frames(&rig.sink, &QVideoSink::videoFrameChanged);
    QSignalSpy faults(&rig.player, &StreamPlayer::streamFault);
    rig.feed(tags);
    // Decoding runs on another thread here, so the result is awaited; QTRY_VERIFY keeps the event
    // loop running meanwhile.
    QTRY_VERIFY(frames.count() >= 1);
    QCOMPARE(rig.sink.videoFrame().size(), QSize(320, 240));
    QCOMPARE(int(rig.sink.videoFrame().pixelFormat()), pixelFormat);
    QCOMPARE(rig.player.videoSize(), QSize(320, 240));
    QTRY_VERIFY(rig.sound->bytes > 0);
    // Interleaved 16-bit stereo, whole frames only.
    QCOMPARE(rig.sound->bytes % 4, 0);
    // Later pictures show as the clock moves on.
    rig.now += 10000;
    // Ten more seconds take the clock past the end of the three-second clip, so any waiting
    // picture is due. The test does not call present(), so the player has to show the next picture
    // by itself while the event loop runs.
    QTRY_VERIFY(frames.count() >= 2);
    QCOMPARE(faults.count(), 0);
    QCOMPARE(rig.player.fault(MediaKind::Video), StreamFault::None);
    QCOMPARE(rig.player.fault(MediaKind::Audio), StreamFault::None);
}

void StreamPlayerTest::joinsMidStreamAtKeyFrame_data()
{
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("audio");
    // One pair without sequence headers and one with. In the first row the headers list stays
    // empty; in the second it holds what the AVC and AAC decoders need before anything else.
    QTest::newRow("sorenson + nellymoser") << sorenson << nelly16k;
    QTest::newRow("h264 + aac") << avc << aac;
}

// Joins in the middle of a group of pictures: sound must play at once, while the picture waits for
// the next key frame.
void StreamPlayerTest::joinsMidStreamAtKeyFrame()
{
    QFETCH(QStringList, video);
    QFETCH(QStringList, audio);
    MEDIA_OR_SKIP(tags, video, audio, 3);

    // The tags between the first and the second key frame, after the
    // sequence headers a server sends a late joiner.
    QList<int> keys;
    QList<rtmp::FlvTag> headers;
    for (int i = 0; i < tags.size(); ++i) {
        // An AVC sequence header carries the key frame mark too (its first byte is 17), so it is
        // sorted out first and cannot be taken for the first key frame.
        if (isSequenceHeader(tags.at(i)))
            headers.append(tags.at(i));
        else if (tags.at(i).isKeyFrame())
            keys.append(i);
    }
    QVERIFY(keys.size() >= 2);
    // Both key frames are left out: with keys at 2 and 40 this is mid(3, 37), the tags 3 to 39.
    const auto middle = tags.mid(keys.at(0) + 1, keys.at(1) - keys.at(0) - 1);
    // Without a video tag in this stretch, the zero decoded pictures expected below would prove
    // nothing.
    QVERIFY(std::any_of(middle.cbegin(), middle.cend(), [](const auto &t) { return t.type == rtmp::FlvTag::Video; }));

    Rig rig(StreamPlayer::Decoding::Synchronous);
    QSignalSpy frames(&rig.sink, &QVideoSink::videoFrameChanged);
    rig.feed(headers);
    rig.feed(middle);
    // Pictures that build on a key frame the player has not seen are not decoded at all, rather
    // than decoded and hidden. Sound packets do not depend on it, so bytes have reached the output
    // already.
    QCOMPARE(rig.player.decoderStats().decodedPictures, 0);
    QCOMPARE(frames.count(), 0);
    QVERIFY(rig.sound->bytes > 0);

    rig.feed(tags.mid(keys.at(1)));
    QVERIFY(frames.count() >= 1);
    QCOMPARE(rig.sink.videoFrame().size(), QSize(320, 240));
    // Waiting for a key frame is a normal state and leaves no fault behind.
    QCOMPARE(rig.player.fault(MediaKind::Video), StreamFault::None);
}

void StreamPlayerTest::badMediaIsDroppedAndPlayResumes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<StreamFault>("fault"); // None: whatever the decoder makes of it
    QTest::addColumn<bool>("headersAgain");  // the publisher sends its sequence headers again

    const int video = rtmp::FlvTag::Video;
    const int audio = rtmp::FlvTag::Audio;
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(17);
    const auto noise = [&random](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (auto &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    const QByteArray some = noise(256);
    const QByteArray huge = noise(4 * 1024 * 1024);

    // 17 is an AVC key frame, 00 marks a sequence header and the next three bytes are the
    // composition time. The configuration record behind them is just 02 ff ff: it starts with
    // version 2 where 1 is expected, and it ends before any parameter set.
    QTest::newRow("malformed AVC sequence header, then a good one")
        << video << QByteArray::fromHex("1700000000" "02ffff") << MediaKind::Video << StreamFault::MalformedHeader
        << true;
    // The record announces a first parameter set of 0x0040, that is 64 bytes, but a single byte
    // follows. No headers are sent again in this row, so the rest of the clip must play with the
    // good header received at the start.
    QTest::newRow("AVC parameter set longer than the header")
        << video << QByteArray::fromHex("1700000000" "0164001fffe10040ab") << MediaKind::Video
        << StreamFault::MalformedHeader << false;
    // Two zero bytes as the AAC configuration give object type 0, which is no usable profile.
    QTest::newRow("malformed AAC sequence header, then a good one")
        << audio << QByteArray::fromHex("af000000") << MediaKind::Audio << StreamFault::MalformedHeader << true;
    // Same bytes, but with no good header after them: the configuration taken before the bad one
    // has to stay in use.
    QTest::newRow("malformed AAC sequence header alone")
        << audio << QByteArray::fromHex("af000000") << MediaKind::Audio << StreamFault::MalformedHeader << false;
    // The low four bits of 1c give video codec 12; in the next row the high four bits of 9f give
    // sound format 9. The player is expected to support neither.
    QTest::newRow("unknown video codec")
        << video << QByteArray::fromHex("1c010203") << MediaKind::Video << StreamFault::UnknownCodec << false;
    QTest::newRow("unknown sound format")
        << audio << QByteArray::fromHex("9f010203") << MediaKind::Audio << StreamFault::UnknownCodec << false;
    // An AVC tag needs five bytes ahead of its data: codec, packet type and three of composition
    // time. Here there are three. The AAC tag below lacks its packet type byte.
    QTest::newRow("truncated AVC tag")
        << video << QByteArray::fromHex("170100") << MediaKind::Video << StreamFault::TruncatedTag << false;
    QTest::newRow("truncated AAC tag")
        << audio << QByteArray::fromHex("af") << MediaKind::Audio << StreamFault::TruncatedTag << false;
    QTest::newRow("empty video tag") << video << QByteArray() << MediaKind::Video << StreamFault::TruncatedTag
                                     << false;
    QTest::newRow("empty audio tag") << audio << QByteArray() << MediaKind::Audio << StreamFault::TruncatedTag
                                     << false;
    // Another codec in between: the AVC stream's header is not lost with it.
    QTest::newRow("random bytes as a Sorenson key frame")
        << video << QByteArray::fromHex("12") + some << MediaKind::Video << StreamFault::DecoderError << false;
    QTest::newRow("random bytes as an MP3 packet")
        << audio << QByteArray::fromHex("2f") + some << MediaKind::Audio << StreamFault::None << false;
    QTest::newRow("4 MiB of random data as an AVC key frame")
        << video << QByteArray::fromHex("1701000000") + huge << MediaKind::Video << StreamFault::None << false;
    // Here even the first byte is noise, so codec and frame type are whatever the seed yields, and
    // no particular fault can be expected.
    QTest::newRow("4 MiB of random data as a video tag")
        << video << huge << MediaKind::Video << StreamFault::None << false;
    QTest::newRow("4 MiB of random data as an AAC packet")
        << audio << QByteArray::fromHex("af01") + huge << MediaKind::Audio << StreamFault::None << false;
}

// Plays half of a good clip, slips in one bad tag, then plays the other half. The damage must stay
// within its own kind of media and must end once that kind can be decoded again.
void StreamPlayerTest::badMediaIsDroppedAndPlayResumes()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(MediaKind, kind);
    QFETCH(StreamFault, fault);
    QFETCH(bool, headersAgain);
    MEDIA_OR_SKIP(tags, avc, aac, 3);

    Rig rig(StreamPlayer::Decoding::Synchronous);
    QSignalSpy faults(&rig.player, &StreamPlayer::streamFault);
    const auto half = int(tags.size() / 2);
    rig.feed(tags.mid(0, half));
    QVERIFY(rig.player.presentedPictures() > 0);
    QVERIFY(rig.sound->bytes > 0);
    QCOMPARE(faults.count(), 0);

    // The bad tag takes the time of the last good one, so it neither moves the clock nor opens a
    // gap in the stream.
    const quint32 badAt = tags.at(half - 1).timestamp;
    rig.feed({{quint8(type), badAt, payload}});
    // For None the row leaves open what is reported at this point; the count at the end still
    // allows one fault at most.
    if (fault != StreamFault::None) {
        QCOMPARE(faults.count(), 1);
        QCOMPARE(faults.at(0).at(0).value<MediaKind>(), kind);
        QCOMPARE(faults.at(0).at(1).value<StreamFault>(), fault);
        QCOMPARE(rig.player.fault(kind), fault);
    }
    const MediaKind other = kind == MediaKind::Video ? MediaKind::Audio : MediaKind::Video;
    QCOMPARE(rig.player.fault(other), StreamFault::None);

    QList<rtmp::FlvTag> rest;
    if (headersAgain) {
        // Taken by value because the timestamp is changed. The headers date from the start of the
        // clip and are sent again at the time of the bad tag, ahead of the second half.
        for (auto header : tags) {
            if (isSequenceHeader(header)) {
                header.timestamp = badAt;
                rest.append(header);
            }
        }
    }
    rest.append(tags.mid(half));
    const qint64 pictures = rig.player.presentedPictures();
    const qint64 sound = rig.sound->bytes;
    // The decoder's own count for the kind that was hit. The figure to compare with is read after
    // the bad tag, so anything the decoder made out of noise does not pass for recovery.
    const auto decoded = [&rig, kind] {
        const DecoderStats stats = rig.player.decoderStats();
        return kind == MediaKind::Video ? stats.decodedPictures : stats.decodedSounds;
    };
    const qint64 decodedBefore = decoded();
    qint64 recoveredAt = -1;
    for (const auto &tag : std::as_const(rest)) {
        // One tag at a time: with synchronous decoding the count is up to date after each feed,
        // which gives the stream time of the first output after the damage.
        rig.feed({tag});
        if (recoveredAt < 0 && decoded() > decodedBefore)
            recoveredAt = tag.timestamp;
    }
    // Both kinds go on; the broken one from its next key frame or packet.
    QVERIFY(recoveredAt >= 0);
    qInfo("%s back %lld ms (stream time) after the bad tag", kind == MediaKind::Video ? "picture" : "sound",
          recoveredAt - qint64(badAt));
    QVERIFY(rig.player.presentedPictures() > pictures);
    QVERIFY(rig.sound->bytes > sound);
    QVERIFY(rig.sink.videoFrame().isValid());
    QCOMPARE(rig.sink.videoFrame().size(), QSize(320, 240));
    // One bad tag makes at most one report; media dropped until recovery does not add more.
    QVERIFY(faults.count() <= 1);
}

// A publisher whose encoder restarts sends a new sequence header, here for
// another picture size and after a damaged one: the new pictures are shown.
void StreamPlayerTest::newEncoderAfterBrokenHeaderIsShown()
{
    MEDIA_OR_SKIP(first, avc, aac, 3);
    // Same encoders at a quarter of the picture area, with sequence headers of its own.
    const auto second = media(avc, aac, 2, QStringLiteral("160x120"));
    QVERIFY(!second.isEmpty());

    Rig rig(StreamPlayer::Decoding::Synchronous);
    rig.feed(first);
    QCOMPARE(rig.sink.videoFrame().size(), QSize(320, 240));
    const quint32 end = first.last().timestamp;
    // The damaged header comes between the two clips, at the time the first one ends.
    rig.feed({{quint8(rtmp::FlvTag::Video), end, QByteArray::fromHex("1700000000" "02ffff")}});
    QList<rtmp::FlvTag> later = second;
    // Moves the second clip behind the first, so a tag at 40 becomes end + 40 and the stream's
    // time goes on instead of starting again at zero.
    for (auto &tag : later)
        tag.timestamp += end;
    const qint64 sound = rig.sound->bytes;
    rig.feed(later);
    QCOMPARE(rig.sink.videoFrame().size(), QSize(160, 120));
    QCOMPARE(rig.player.videoSize(), QSize(160, 120));
    QVERIFY(rig.sound->bytes > sound);
}

void StreamPlayerTest::picturesWaitForTheirTime_data()
{
    QTest::addColumn<bool>("soundIsClock");
    QTest::newRow("wall clock from the first picture") << false;
    QTest::newRow("sound being heard") << true;
}

// Holds the clock still while a second of media arrives, then moves it by hand, and accounts for
// each picture as shown, late or waiting.
void StreamPlayerTest::picturesWaitForTheirTime()
{
    QFETCH(bool, soundIsClock);
    MEDIA_OR_SKIP(tags, sorenson, nelly16k, 3);
    const auto firstPicture = std::find_if(tags.cbegin(), tags.cend(),
                                           [](const auto &t) { return t.type == rtmp::FlvTag::Video; });
    QVERIFY(firstPicture != tags.cend());
    const qint64 start = firstPicture->timestamp;

    // The limits leave room for the pictures of a whole second, so the counts below depend on time
    // alone and not on a full queue.
    Rig rig(StreamPlayer::Decoding::Synchronous, QueueLimits{256, 64, 1000});
    // Moves one clock and leaves the other alone. In the sound row now stays at 0, so the picture
    // shown half a second later can only be due by the sound's clock.
    const auto setTime = [&](qint64 ms) {
        if (soundIsClock)
            rig.sound->heardMs = ms;
        else
            rig.now = ms;
    };
    // The first second arrives while the clock stands at the first
    // picture's time: that picture shows, the others wait.
    setTime(start);
    QList<rtmp::FlvTag> first;
    std::copy_if(tags.cbegin(), tags.cend(), std::back_inserter(first),
                 [](const auto &t) { return t.timestamp < 1000; });
    int pictures = 0;
    // Goes to the player directly, since Rig::feed() would move the clock along with the tags.
    for (const auto &tag : first) {
        pictures += tag.type == rtmp::FlvTag::Video ? 1 : 0;
        rig.player.feed(tag);
    }
    QVERIFY(pictures >= 10);
    QCOMPARE(rig.player.presentedPictures(), 1);
    // Frame times are in microseconds, tag timestamps in milliseconds.
    QCOMPARE(rig.sink.videoFrame().startTime(), start * 1000);
    QCOMPARE(rig.player.waitingPictures(), pictures - 1);

    // Half a second on: the newest due picture shows, the ones before it
    // are dropped as late, the later ones still wait.
    setTime(start + 500);
    // The event loop is not running here, so the test asks for the due picture itself.
    rig.player.present();
    QCOMPARE(rig.player.presentedPictures(), 2);
    const qint64 shown = rig.sink.videoFrame().startTime() / 1000;
    // The picture shown must be from the last 100 ms before the clock: with start at 0, later than
    // 400 and no later than 500.
    QVERIFY(shown <= start + 500 && shown > start + 500 - 100);
    QVERIFY(rig.player.latePictures() > 0);
    // No picture may vanish uncounted. With 25 pictures 40 ms apart, those from 40 to 480 are due
    // at 500: 480 is shown, 11 are late and 12 still wait, and 11 + 12 + 2 shown gives 25.
    QCOMPARE(rig.player.latePictures() + rig.player.waitingPictures() + 2, qint64(pictures));
    QVERIFY(rig.player.waitingPictures() > 0);
}

void StreamPlayerTest::lateStartCatchesUp()
{
    // The first picture of a joined stream comes 200 ms late, the rest on
    // time: the wall clock, anchored at that first picture, would keep every
    // later picture waiting 200 ms. Once pictures have come early for a
    // whole second, the clock catches up.
    MEDIA_OR_SKIP(tags, sorenson, nelly16k, 3);
    // Sound tags are left out, so the wall clock alone times the pictures.
    QList<rtmp::FlvTag> video;
    std::copy_if(tags.cbegin(), tags.cend(), std::back_inserter(video),
                 [](const auto &t) { return t.type == rtmp::FlvTag::Video; });
    QVERIFY(video.size() >= 30);
    Rig rig(StreamPlayer::Decoding::Synchronous, QueueLimits{256, 64, 1000});
    rig.now = video.first().timestamp + 200;
    for (const auto &tag : video) {
        // With a first timestamp of 0 the clock stands at 200 until the tags pass that time, and
        // follows them from there. Anchored at the first picture, the one stamped 1000 would be
        // due at 1200 although it arrives at 1000.
        rig.now = qMax<qint64>(rig.now, tag.timestamp);
        rig.player.feed(tag);
    }
    const qint64 last = video.last().timestamp;
    const qint64 shown = rig.sink.videoFrame().startTime() / 1000;
    // A clock still 200 ms behind would have got only to last - 200, outside the 100 ms allowed.
    QVERIFY2(shown >= last - 100, qPrintable(QStringLiteral("shown %1, last %2").arg(shown).arg(last)));
    QVERIFY(rig.player.waitingPictures() <= 2);
}

void StreamPlayerTest::staysBoundedUnderBurst()
{
    MEDIA_OR_SKIP(tags, avc, aac, 10);
    // Far less than ten seconds of media need, so the player has to drop some of it or make the
    // worker wait.
    const QueueLimits limits{16, 4, 500};
    Rig rig(StreamPlayer::Decoding::WorkerThread, limits);
    // Ten seconds arrive at once while the UI thread is busy and the clock
    // stands still: nothing is presented beyond the first picture.
    for (const auto &tag : tags)
        rig.player.feed(tag);
    // Script tags are left out of the count, because only sound and video tags show up in the
    // decoder's figures.
    const auto media = std::count_if(tags.cbegin(), tags.cend(),
                                     [](const auto &t) { return t.type != rtmp::FlvTag::Script; });
    // Each media tag must end up as either processed or dropped. Reaching the sum also shows that
    // the worker has gone through its whole queue.
    QTRY_COMPARE(rig.player.decoderStats().processedTags + rig.player.decoderStats().droppedTags, qint64(media));
    QTRY_COMPARE(rig.player.decoderStats().queuedPictures, 0);
    const auto stats = rig.player.decoderStats();
    // Peaks are compared because the queues have drained by now, and their present sizes would say
    // nothing about the burst.
    QVERIFY(stats.peakQueuedTags <= limits.tags);
    QVERIFY(stats.peakQueuedPictures <= limits.pictures);
    QVERIFY(stats.peakQueuedSoundMs <= limits.soundMs);
    QVERIFY(rig.player.waitingPictures() <= limits.pictures);
    // Dropping tags for lack of room is not a fault of the stream.
    QCOMPARE(rig.player.fault(MediaKind::Video), StreamFault::None);
    QCOMPARE(rig.player.fault(MediaKind::Audio), StreamFault::None);
}

void StreamPlayerTest::stopsStartsAndDiesWhileDecoding()
{
    MEDIA_OR_SKIP(tags, avc, aac, 3);
    // Held by pointer so that the test can destroy the player at a moment of its choosing.
    auto rig = std::make_unique<Rig>(StreamPlayer::Decoding::WorkerThread);
    QSignalSpy playing(&rig->player, &StreamPlayer::playingChanged);
    rig->feed(tags);
    rig->player.stop();
    // Checked without running the event loop: stop() itself has to clear the sink and the waiting
    // pictures, even while the worker may be busy.
    QVERIFY(!rig->player.isPlaying());
    QVERIFY(!rig->sink.videoFrame().isValid());
    QCOMPARE(rig->player.waitingPictures(), 0);

    // Tags while stopped are counted but not decoded.
    const qint64 bytes = rig->player.receivedBytes(MediaKind::Video);
    rig->feed(tags.mid(0, 5));
    QVERIFY(rig->player.receivedBytes(MediaKind::Video) > bytes);

    rig->player.start();
    QVERIFY(rig->player.isPlaying());
    // One change for stop() and one for start(). The start() in the Rig's constructor came before
    // the spy existed.
    QCOMPARE(playing.count(), 2);
    // Made after the restart, so it counts only pictures shown since then.
    QSignalSpy frames(&rig->sink, &QVideoSink::videoFrameChanged);
    rig->feed(tags);
    QTRY_VERIFY(frames.count() >= 1);
    QCOMPARE(rig->sink.videoFrame().size(), QSize(320, 240));

    // Gone while its worker still decodes.
    rig->feed(tags);
    // Destroys the player with tags just handed to its worker. There is nothing to compare
    // afterwards; the test fails by crashing or hanging here.
    rig.reset();
}

void StreamPlayerTest::countsBytesPerKind()
{
    MEDIA_OR_SKIP(tags, sorenson, nelly16k, 3);
    Rig rig(StreamPlayer::Decoding::Synchronous);
    qint64 video = 0;
    qint64 audio = 0;
    qint64 videoSecond1 = 0;
    qint64 audioSecond1 = 0;
    QList<rtmp::FlvTag> fed;
    for (const auto &tag : tags) {
        // Ending before 3000 keeps the last second fed to second 2, which the subtraction below
        // depends on.
        if (tag.timestamp >= 3000)
            break;
        fed.append(tag);
        // Half open, so a tag at exactly 2000 counts for second 2.
        const bool inSecond1 = tag.timestamp >= 1000 && tag.timestamp < 2000;
        if (tag.type == rtmp::FlvTag::Video) {
            video += tag.payload.size();
            videoSecond1 += inSecond1 ? tag.payload.size() : 0;
        } else if (tag.type == rtmp::FlvTag::Audio) {
            audio += tag.payload.size();
            audioSecond1 += inSecond1 ? tag.payload.size() : 0;
        }
    }
    rig.feed(fed);
    QVERIFY(videoSecond1 > 0 && audioSecond1 > 0);
    QCOMPARE(rig.player.receivedBytes(MediaKind::Video), video);
    QCOMPARE(rig.player.receivedBytes(MediaKind::Audio), audio);
    // During second 2 the rate is second 1's bytes; then second 2's; then none.
    rig.now = 2500;
    // The rate covers the last whole second, not the 1000 ms before the clock: at 2500 it is the
    // bytes from 1000 to 1999.
    QCOMPARE(rig.player.byteRate(MediaKind::Video), videoSecond1);
    QCOMPARE(rig.player.byteRate(MediaKind::Audio), audioSecond1);
    rig.now = 3500;
    // Second 2 is what remains of the total once second 1 and second 0 are taken off; the lambda
    // adds up second 0.
    QCOMPARE(rig.player.byteRate(MediaKind::Video), video - videoSecond1 - [&] {
        qint64 first = 0;
        for (const auto &t : fed)
            first += t.type == rtmp::FlvTag::Video && t.timestamp < 1000 ? t.payload.size() : 0;
        return first;
    }());
    rig.now = 5000;
    // At 5000 the last whole second is second 4, in which nothing arrived.
    QCOMPARE(rig.player.byteRate(MediaKind::Video), 0);
    QCOMPARE(rig.player.byteRate(MediaKind::Audio), 0);
}

void StreamPlayerTest::volumeReachesOutput()
{
    Rig rig(StreamPlayer::Decoding::Synchronous);
    QCOMPARE(rig.sound->volume, 1.0);
    QSignalSpy changed(&rig.player, &StreamPlayer::volumeChanged);
    // Pairs of the volume given and the volume kept. Values outside 0 to 1 are clamped: 3.0
    // becomes 1.0 and -1.0 becomes 0.0.
    const QList<std::pair<qreal, qreal>> cases{{0.25, 0.25}, {0.0, 0.0}, {3.0, 1.0}, {-1.0, 0.0}};
    for (const auto &[given, kept] : cases) {
        rig.player.setVolume(given);
        QCOMPARE(rig.player.volume(), kept);
        QCOMPARE(rig.sound->volume, kept);
    }
    // From 1.0 the kept values go to 0.25, 0, 1 and 0, each different from the one before, so each
    // call counts as a change.
    QCOMPARE(changed.count(), 4);
}

void StreamPlayerTest::playsSilentlyWithoutDevice()
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("this machine has an audio output device");
    DeviceAudioOutput output;
    QVERIFY(!output.hasDevice());
    QVERIFY(output.format().isValid());
    output.write(QByteArray(4096, 0), 0);
    // -1 stands for no sound clock. The player then has to time its pictures by its own clock, or
    // none but the first would show below.
    QCOMPARE(output.clockMs(), -1);

    // A player left to the default output shows pictures; the sound is dropped.
    MEDIA_OR_SKIP(tags, sorenson, nelly16k, 3);
    StreamPlayer player;
    qint64 now = 0;
    player.setDecoding(StreamPlayer::Decoding::Synchronous);
    player.setClock([&now] { return now; });
    QVideoSink sink;
    player.setVideoSink(&sink);
    player.start();
    for (const auto &tag : tags) {
        now = tag.timestamp;
        player.feed(tag);
    }
    QVERIFY(player.presentedPictures() > 1);
    QCOMPARE(sink.videoFrame().size(), QSize(320, 240));
    // Sound is still decoded without a device; it is only the output that discards it.
    QVERIFY(player.decoderStats().decodedSounds > 0);
    QCOMPARE(player.fault(MediaKind::Audio), StreamFault::None);
}

QTEST_MAIN(StreamPlayerTest)
#include "tst_streamplayer.moc"
