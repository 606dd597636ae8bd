// Live video from a real peer, the way a room's video panel gets it: ffmpeg
// publishes a test picture and tone into nginx on "CAM/<room id>"; a panel's
// video subscription connects (the stream name as its three connect
// arguments) and plays it, and a StreamPlayer decodes the panel's stream on
// its worker thread into a QVideoSink and a recording sound output.
#include "RecordingProxy.h"
#include "RtmpPeers.h"
#include "VideoViewFakes.h"

#include "chat/connection/VideoSubscription.h"
#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaSupport.h"
#include "platform/media/StreamPlayer.h"
#include "platform/rtmp/NetStream.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

using namespace zavri;
using namespace zavri::interop;
using zavri::rtmp::FlvTag;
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

        Settings settings = Settings::current();
        settings.rtmpPorts = QStringList{QString::number(nginx.port())};
        Settings::setCurrent(settings);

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

        Area area;
        Panel panel;
        QStringList codes;
        VideoSubscription subscription(&panel, 1);
        panel.shows(&subscription, QStringLiteral("host"), kStream);
        area.onShow = [&](int n) {
            QCOMPARE(n, 1);
            auto *ns = qobject_cast<NetStream *>(panel.stream.data());
            QVERIFY(ns);
            connect(ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { codes << e.code; });
            connect(ns, &NetStream::tagReceived, &player, &media::StreamPlayer::feed);
            player.start();
        };
        panel.roomScreen = &area;
        subscription.play(QStringLiteral("1001"), QStringLiteral("host"), kStream, QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(subscription.state(), VideoSubscription::State::Connected, 10000);
        QCOMPARE(panel.streamState, QStringLiteral("1"));
        QCOMPARE(panel.receiving, 1);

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

        // The subscription's byte-rate samples come from the stream.
        subscription.watchdog().tick();
        QVERIFY(subscription.videoKbps() > 0);
        QCOMPARE(subscription.videoFlowing(), 1);
        QVERIFY(area.asked.isEmpty());

        subscription.stop();
        player.stop();
        QVERIFY(!panel.stream);
    }

    void stoppedPanelTellsServer_data()
    {
        QTest::addColumn<bool>("serverSends");
        QTest::newRow("server idle") << false;
        QTest::newRow("server sending") << true;
    }

    // A panel that stops tells the server: "closeStream" and "deleteStream"
    // reach nginx, and the connection ends in order, also while the server
    // is still sending media that the client has not read yet (closing a
    // socket with unread bytes resets the connection).
    void stoppedPanelTellsServer()
    {
        QFETCH(bool, serverSends);
        const QList<MediaProfile> profiles = availableProfiles();
        if (serverSends && profiles.isEmpty())
            QSKIP("ffmpeg can encode no media for FLV");
        NginxRtmp nginx;
        nginx.addApplication(kRoomApp);
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));
        FfmpegPublisher publisher;
        if (serverSends)
            publisher.start(profiles.first(), nginx.url(kRoomApp) + QLatin1Char('/') + kStream, 60);
        RecordingProxy proxy(nginx.port());
        QVERIFY(proxy.port() != 0);
        Settings settings = Settings::current();
        settings.rtmpPorts = QStringList{QString::number(proxy.port())};
        Settings::setCurrent(settings);

        Area area;
        Panel panel;
        QStringList codes;
        int tags = 0;
        VideoSubscription subscription(&panel, 1);
        panel.shows(&subscription, QStringLiteral("host"), kStream);
        area.onShow = [&](int) {
            auto *ns = qobject_cast<NetStream *>(panel.stream.data());
            QVERIFY(ns);
            connect(ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { codes << e.code; });
            connect(ns, &NetStream::tagReceived, this, [&] { ++tags; });
        };
        panel.roomScreen = &area;
        subscription.play(QStringLiteral("1001"), QStringLiteral("host"), kStream, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY2_WITH_TIMEOUT(codes.contains(QStringLiteral("NetStream.Play.Start")),
                                  qPrintable(codes.join(',') + proxy.events().join(',')), 10000);
        if (serverSends) {
            QTRY_VERIFY2_WITH_TIMEOUT(tags > 0, qPrintable(publisher.log()), 30000);
            // This thread reads nothing for a moment: what the server sends
            // meanwhile waits unread in the client's socket when it stops.
            const qint64 before = proxy.bytesToClient();
            QDeadlineTimer deadline(10000);
            while (proxy.bytesToClient() == before && !deadline.hasExpired())
                QThread::msleep(5);
            QVERIFY(proxy.bytesToClient() > before);
            QThread::msleep(20);
        }

        subscription.stop();
        QTRY_VERIFY_WITH_TIMEOUT(proxy.clientEnded(), 10000);
        const QStringList events = proxy.events();
        const qsizetype play = events.indexOf(QStringLiteral("play"));
        QVERIFY2(play >= 0, qPrintable(events.join(',')));
        QCOMPARE(events.mid(play + 1), (QStringList{QStringLiteral("closeStream"), QStringLiteral("deleteStream"),
                                                    QStringLiteral("<closed>")}));
    }
};

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
