// The publishing half of the media layer: the FFmpeg encoder's FLV tags
// (decoded back by our own player) and the publisher's sending rules.

#include "MediaSupport.h"
#include "platform/media/MediaEncoder.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "support/FakeCaptureDevices.h"

#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

using namespace zavri;
using namespace zavri::media;
using zavri::test::FakeAudioOutput;
using zavri::test::FakeCamera;
using zavri::test::FakeMicrophone;
using zavri::test::SoundRecord;

namespace {

struct Player {
    Player()
    {
        player.setDecoding(StreamPlayer::Decoding::Synchronous);
        player.setAudioOutput(std::make_unique<FakeAudioOutput>(sound));
        player.setClock([this] { return now; });
        player.setVideoSink(&sink);
        player.start();
    }
    void feed(const QList<rtmp::FlvTag> &tags)
    {
        for (const auto &tag : tags) {
            now = qMax<qint64>(now, tag.timestamp);
            player.feed(tag);
            player.present();
        }
    }
    std::shared_ptr<SoundRecord> sound = std::make_shared<SoundRecord>();
    qint64 now = 0;
    QVideoSink sink;
    StreamPlayer player;
};

} // namespace

class MediaEncoderTest : public QObject {
    Q_OBJECT
private slots:
    // Camera pictures become Sorenson H.263 tags, a key frame first and then
    // every two seconds, with the pictures' times; our own player shows them
    // at the capture size.
    void pictures()
    {
        MediaEncoder encoder;
        QVERIFY(encoder.openVideo(QSize(320, 240), 4, 15360));
        QList<rtmp::FlvTag> tags;
        connect(&encoder, &MediaEncoder::tagEncoded, this, [&](const rtmp::FlvTag &t) { tags << t; });
        FakeCamera camera;
        camera.start();
        connect(&camera, &CameraDevice::frameCaptured, this,
                [&](const QImage &p) { encoder.encodePicture(p, camera.framesDelivered * 250); });
        for (int i = 0; i < 12; ++i)
            camera.deliver();

        QCOMPARE(tags.size(), 12);
        QVERIFY(test::risingTimestamps(tags));
        QCOMPARE(tags.first().timestamp, 250u);
        QCOMPARE(tags.last().timestamp, 3000u);
        QList<int> keys;
        for (int i = 0; i < tags.size(); ++i) {
            QCOMPARE(tags[i].type, quint8(rtmp::FlvTag::Video));
            QCOMPARE(tags[i].codecId(), 2);
            if (tags[i].isKeyFrame())
                keys << i;
        }
        QCOMPARE(keys, (QList<int>{0, 8}));

        const amf::Value meta = encoder.metaData();
        QCOMPARE(meta.property(QStringLiteral("width")).toDouble(), 320.0);
        QCOMPARE(meta.property(QStringLiteral("height")).toDouble(), 240.0);
        QCOMPARE(meta.property(QStringLiteral("framerate")).toDouble(), 4.0);
        QCOMPARE(meta.property(QStringLiteral("videocodecid")).toDouble(), 2.0);

        Player player;
        QSignalSpy frames(&player.sink, &QVideoSink::videoFrameChanged);
        player.feed(tags);
        QTRY_VERIFY(frames.count() >= 1);
        QCOMPARE(player.sink.videoFrame().size(), QSize(320, 240));
        QCOMPARE(player.player.fault(MediaKind::Video), StreamFault::None);
    }

    // A key frame asked for comes with the next picture.
    void keyFrameOnRequest()
    {
        MediaEncoder encoder;
        QVERIFY(encoder.openVideo(QSize(320, 240), 10, 15360));
        QList<rtmp::FlvTag> tags;
        connect(&encoder, &MediaEncoder::tagEncoded, this, [&](const rtmp::FlvTag &t) { tags << t; });
        const QImage picture(320, 240, QImage::Format_RGB32);
        for (int i = 0; i < 3; ++i)
            encoder.encodePicture(picture, i * 100);
        encoder.requestKeyFrame();
        encoder.encodePicture(picture, 300);
        encoder.encodePicture(picture, 400);
        QCOMPARE(tags.size(), 5);
        QVERIFY(!tags[2].isKeyFrame());
        QVERIFY(tags[3].isKeyFrame());
        QVERIFY(!tags[4].isKeyFrame());
    }

    void sound_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rateKHz");
        QTest::addColumn<int>("captureRate");
        QTest::addColumn<int>("header");
        const int speex = int(SoundCodecSettings::Codec::Speex);
        const int nelly = int(SoundCodecSettings::Codec::Nellymoser);
        QTest::newRow("speex") << speex << 8 << 16000 << 0xB2;
        QTest::newRow("speex from a 44.1 kHz capture") << speex << 8 << 44100 << 0xB2;
        QTest::newRow("nellymoser 8 kHz") << nelly << 8 << 16000 << 0x52;
        QTest::newRow("nellymoser 16 kHz") << nelly << 16 << 16000 << 0x42;
        QTest::newRow("nellymoser 11 kHz") << nelly << 11 << 16000 << 0x66;
        QTest::newRow("nellymoser 22 kHz") << nelly << 22 << 48000 << 0x6A;
        QTest::newRow("nellymoser 44 kHz") << nelly << 44 << 48000 << 0x6E;
        QTest::newRow("nellymoser, a rate FLV cannot name, is 8 kHz") << nelly << 7 << 16000 << 0x52;
    }

    // Microphone sound becomes Speex or Nellymoser tags with the FLV header
    // the codec and rate call for, timed from the first sample on; our own
    // player decodes them.
    void sound()
    {
        QFETCH(int, codec);
        QFETCH(int, rateKHz);
        QFETCH(int, captureRate);
        QFETCH(int, header);
        if (codec == int(SoundCodecSettings::Codec::Speex) && !test::ffmpegHasEncoder(QStringLiteral("libspeex")))
            QSKIP("this FFmpeg has no libspeex");
        SoundCodecSettings settings;
        settings.codec = SoundCodecSettings::Codec(codec);
        settings.rateKHz = rateKHz;
        settings.encodeQuality = 2;
        MediaEncoder encoder;
        QVERIFY(encoder.openAudio(settings));
        QCOMPARE(encoder.soundFormat(), header >> 4);
        QList<rtmp::FlvTag> tags;
        connect(&encoder, &MediaEncoder::tagEncoded, this, [&](const rtmp::FlvTag &t) { tags << t; });
        FakeMicrophone mic;
        mic.start();
        qint64 at = 1000;
        connect(&mic, &MicrophoneDevice::soundCaptured, this, [&](const QByteArray &s, int rate, int channels) {
            encoder.encodeSound(s, rate, channels, at);
            at += 100;
        });
        for (int i = 0; i < 10; ++i)
            mic.deliver(100, captureRate);

        QVERIFY(tags.size() >= 10);
        QVERIFY(test::risingTimestamps(tags));
        QCOMPARE(tags.first().timestamp, 1000u);
        QVERIFY(tags.last().timestamp < 2000);
        QVERIFY(tags.last().timestamp > 1700);
        for (const auto &t : std::as_const(tags)) {
            QCOMPARE(t.type, quint8(rtmp::FlvTag::Audio));
            QCOMPARE(quint8(t.payload.at(0)), quint8(header));
            QVERIFY(t.payload.size() > 1);
        }

        Player player;
        player.feed(tags);
        QTRY_VERIFY(player.sound->bytes > 0);
        QCOMPARE(player.player.fault(MediaKind::Audio), StreamFault::None);
    }

    // The publisher: nothing goes out before the stream publishes; then the
    // metadata, a key frame first; a refused picture drops the pictures up
    // to the next key frame (asked for at once), never part of a group;
    // refused sound is dropped alone; times never go back.
    void sendingRules()
    {
        FakeCamera camera;
        camera.setMode(320, 240, 10);
        FakeMicrophone mic;
        SoundCodecSettings nelly;
        mic.setCodec(nelly);
        bool ready = false;
        bool refuse = false;
        QStringList sent; // "meta", "key", "inter", "sound"
        QList<rtmp::FlvTag> tags;
        StreamPublisher::Output out{[&] { return ready; },
                                    [&](const amf::Value &meta) {
                                        sent << QStringLiteral("meta");
                                        return meta.property(QStringLiteral("width")).toDouble() == 320;
                                    },
                                    [&](const rtmp::FlvTag &t) {
                                        if (refuse)
                                            return false;
                                        sent << (t.type == rtmp::FlvTag::Audio ? QStringLiteral("sound")
                                                 : t.isKeyFrame()             ? QStringLiteral("key")
                                                                              : QStringLiteral("inter"));
                                        tags << t;
                                        return true;
                                    }};
        qint64 now = 0;
        StreamPublisher publisher(out, &camera, &mic);
        publisher.setEncoding(StreamPublisher::Encoding::Synchronous);
        publisher.setClock([&] { return now; });
        QVERIFY(publisher.start());
        QVERIFY(camera.running);
        QVERIFY(mic.running);

        auto step = [&] {
            now += 100;
            camera.deliver();
            mic.deliver(100);
        };
        // Not publishing yet: the first key frame is lost with the rest.
        for (int i = 0; i < 3; ++i)
            step();
        QVERIFY(sent.isEmpty());
        ready = true;
        for (int i = 0; i < 3; ++i)
            step();
        QCOMPARE(sent.value(0), QStringLiteral("meta"));
        QCOMPARE(sent.count(QStringLiteral("meta")), 1);
        const QStringList pictures = sent.filter(QRegularExpression(QStringLiteral("key|inter")));
        QCOMPARE(pictures, (QStringList{QStringLiteral("key"), QStringLiteral("inter"), QStringLiteral("inter")}));
        QVERIFY(sent.contains(QStringLiteral("sound")));

        // A slow network refuses one step, then takes tags again.
        refuse = true;
        step();
        refuse = false;
        sent.clear();
        for (int i = 0; i < 3; ++i)
            step();
        QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("key|inter"))),
                 (QStringList{QStringLiteral("key"), QStringLiteral("inter"), QStringLiteral("inter")}));
        const StreamPublisher::Stats stats = publisher.stats();
        QCOMPARE(stats.sentVideo, 6);
        QCOMPARE(stats.droppedVideo, 4);
        QVERIFY(stats.droppedAudio > 0);
        QVERIFY(test::risingTimestamps(tags));
    }

    // Encoding on the worker thread: the tags arrive on this thread; the
    // devices stop when the publisher goes.
    void workerThread()
    {
        FakeCamera camera;
        camera.setMode(320, 240, 10);
        QList<rtmp::FlvTag> tags;
        StreamPublisher::Output out{[] { return true; }, [](const amf::Value &) { return true; },
                                    [&](const rtmp::FlvTag &t) {
                                        tags << t;
                                        return true;
                                    }};
        {
            StreamPublisher publisher(out, &camera, nullptr);
            QVERIFY(publisher.start());
            for (int i = 0; i < 20; ++i)
                camera.deliver();
            QTRY_VERIFY(tags.size() >= 2);
            QVERIFY(tags.first().isKeyFrame());
        }
        QVERIFY(!camera.running);
    }
};

QTEST_MAIN(MediaEncoderTest)
#include "tst_mediaencoder.moc"
