// Live video from a real peer, the way a room's video panel gets it: ffmpeg
// publishes a test picture and tone into nginx on "CAM/<room id>"; our
// NetConnection (the stream name as its three connect arguments) and
// NetStream play it, and a StreamPlayer decodes on its worker thread into a
// QVideoSink and a recording sound output.
#include "RtmpPeers.h"

#include "platform/media/MediaSupport.h"
#include "platform/media/StreamPlayer.h"
// NetConnection.h needs the transport type complete.
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"

#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

using namespace zavri;
using namespace zavri::interop;
using zavri::rtmp::FlvTag;
using zavri::rtmp::NetConnection;
using zavri::rtmp::NetStatusEvent;
using zavri::rtmp::NetStream;

namespace {

const QString kRoomApp = QStringLiteral("CAM/1001");
const QString kStream = QStringLiteral("live_90001");

} // namespace

class TestMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString why = NginxRtmp::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (const QString why = FfmpegPublisher::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void playsPeerStream_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("videoCodec");
        QTest::addColumn<QString>("audioCodec");
        // VP6 is in the list for completeness: ffmpeg decodes it but has no
        // encoder for it, so that row skips.
        QTest::newRow("sorenson+nellymoser") << QStringLiteral("sorenson+nellymoser") << QStringLiteral("flv1")
                                             << QStringLiteral("nellymoser");
        QTest::newRow("sorenson+speex") << QStringLiteral("sorenson+speex") << QStringLiteral("flv1")
                                        << QStringLiteral("speex");
        QTest::newRow("h264+aac") << QStringLiteral("h264+aac") << QStringLiteral("h264") << QStringLiteral("aac");
        QTest::newRow("vp6") << QStringLiteral("vp6") << QStringLiteral("vp6f") << QString();
    }

    void playsPeerStream()
    {
        QFETCH(QString, profile);
        QFETCH(QString, videoCodec);
        QFETCH(QString, audioCodec);
        if (profile == QLatin1String("vp6"))
            QSKIP("ffmpeg has no VP6 (vp6f) encoder");
        MediaProfile chosen;
        for (const MediaProfile &p : availableProfiles()) {
            if (p.name == profile)
                chosen = p;
        }
        if (chosen.name.isEmpty())
            QSKIP(qPrintable(QStringLiteral("ffmpeg cannot encode %1 in FLV").arg(profile)));
        QCOMPARE(chosen.videoName, videoCodec);
        QCOMPARE(chosen.audioName, audioCodec);

        NginxRtmp nginx;
        nginx.addApplication(kRoomApp);
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));
        FfmpegPublisher publisher;
        publisher.start(chosen, nginx.url(kRoomApp) + QLatin1Char('/') + kStream, 20);

        NetConnection nc;
        QStringList connectCodes;
        connect(&nc, &NetConnection::netStatus, this, [&](const NetStatusEvent &e) { connectCodes << e.code; });
        nc.connect(nginx.url(kRoomApp), {amf::Value(kStream), amf::Value(kStream), amf::Value(kStream)});
        QTRY_VERIFY_WITH_TIMEOUT(!connectCodes.isEmpty(), 10000);
        QVERIFY2(nc.connected(), qPrintable(connectCodes.join(',') + nginx.errorLog()));

        media::StreamPlayer player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        auto sound = std::make_shared<test::SoundRecord>();
        player.setAudioOutput(std::make_unique<test::FakeAudioOutput>(sound));
        int frames = 0;
        int wrongSize = 0;
        connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
            if (!frame.isValid())
                return;
            ++frames;
            if (frame.size() != QSize(160, 120))
                ++wrongSize;
        });
        player.start();

        NetStream ns(&nc);
        QStringList codes;
        connect(&ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { codes << e.code; });
        connect(&ns, &NetStream::tagReceived, &player, &media::StreamPlayer::feed);
        ns.play(kStream);

        // Ten pictures a second are published; a few seconds' worth must be
        // shown, whichever frame the stream was joined at.
        QTRY_VERIFY2_WITH_TIMEOUT(frames >= 15 && sound->bytes > 0,
                                  qPrintable(QStringLiteral("%1 pictures, %2 sound bytes; %3\n%4")
                                                 .arg(frames).arg(sound->bytes)
                                                 .arg(codes.join(','), publisher.log())),
                                  30000);
        QCOMPARE(wrongSize, 0);
        QCOMPARE(player.videoSize(), QSize(160, 120));
        QCOMPARE(player.fault(media::MediaKind::Video), media::StreamFault::None);
        QCOMPARE(player.fault(media::MediaKind::Audio), media::StreamFault::None);
        QVERIFY(player.receivedBytes(media::MediaKind::Video) > 0);
        QVERIFY(player.decoderStats().decodedSounds > 0);
        QVERIFY(codes.contains(QStringLiteral("NetStream.Play.Start")));

        player.stop();
        ns.close();
        nc.close();
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
