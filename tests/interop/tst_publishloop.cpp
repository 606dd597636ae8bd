// Our two halves through a real server: the fake camera's pictures and the
// fake microphone's tone, encoded and published by our StreamPublisher into
// nginx-rtmp on "CAM/<room id>", and played back by a panel's
// VideoSubscription with a StreamPlayer decoding into a QVideoSink and a
// sound output that measures what it is given. The pictures must arrive at
// the published size with the picture's colours, the sound as a tone.
#include "RtmpPeers.h"
#include "VideoViewFakes.h"

#include "chat/connection/VideoSubscription.h"
#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
// NetConnection.h needs the transport type complete.
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "support/FakeCaptureDevices.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace zavri;
using namespace zavri::interop;
using zavri::rtmp::NetStatusEvent;
using zavri::rtmp::NetStream;

namespace {

const QString kRoomId = QStringLiteral("1001");
const QString kRoomApp = QStringLiteral("CAM/") + kRoomId;
const QString kStream = QStringLiteral("live_90001");

// What reached the sound output: bytes and the loudest sample.
struct Heard {
    qint64 bytes = 0;
    int peak = 0;
};

// A sound output without a device that keeps the loudest sample it is
// given, so that silence (or noise from a broken encoder) shows.
class MeasuringOutput final : public media::AudioOutput {
public:
    explicit MeasuringOutput(std::shared_ptr<Heard> heard)
        : m_heard(std::move(heard))
    {
        m_format.setSampleRate(44100);
        m_format.setChannelCount(2);
        m_format.setSampleFormat(QAudioFormat::Int16);
    }
    QAudioFormat format() const override { return m_format; }
    void write(const QByteArray &samples, qint64) override
    {
        m_heard->bytes += samples.size();
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
            m_heard->peak = qMax(m_heard->peak, std::abs(int(qFromLittleEndian<qint16>(samples.constData() + i))));
    }
    qint64 clockMs() const override { return -1; }
    void setVolume(qreal) override {}
    void reset() override {}

private:
    std::shared_ptr<Heard> m_heard;
    QAudioFormat m_format;
};

// The fake camera paints (x % 256, y % 256, 128) with a moving white bar;
// a decoded pixel must be near that colour or near white.
bool looksLikeCameraPixel(const QImage &image, int x, int y, QString *why)
{
    const QRgb got = image.pixel(x, y);
    const auto near = [&](int r, int g, int b) {
        return qAbs(qRed(got) - r) <= 40 && qAbs(qGreen(got) - g) <= 40 && qAbs(qBlue(got) - b) <= 40;
    };
    if (near(x % 256, y % 256, 128) || near(255, 255, 255))
        return true;
    *why = QStringLiteral("pixel (%1,%2) is (%3,%4,%5), painted (%6,%7,128)")
               .arg(x).arg(y).arg(qRed(got)).arg(qGreen(got)).arg(qBlue(got)).arg(x % 256).arg(y % 256);
    return false;
}

} // namespace

class TestPublishLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString why = NginxRtmp::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void publishedStreamPlaysBack_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("speex") << int(media::SoundCodecSettings::Codec::Speex);
        QTest::newRow("nellymoser") << int(media::SoundCodecSettings::Codec::Nellymoser);
    }
    void publishedStreamPlaysBack()
    {
        QFETCH(int, codec);
        NginxRtmp nginx;
        nginx.addApplication(kRoomApp);
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));

        // The sending half.
        rtmp::NetConnection nc;
        bool connected = false;
        connect(&nc, &rtmp::NetConnection::netStatus, this, [&](const NetStatusEvent &e) {
            connected = e.code == QLatin1String("NetConnection.Connect.Success");
        });
        nc.connect(nginx.url(kRoomApp));
        QTRY_VERIFY2_WITH_TIMEOUT(connected, qPrintable(nginx.errorLog()), 10000);
        NetStream out(&nc);
        QStringList outCodes;
        connect(&out, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { outCodes << e.code; });
        test::FakeCamera camera;
        camera.setMode(320, 240, 10);
        camera.setQuality(32768, 0);
        test::FakeMicrophone microphone;
        media::SoundCodecSettings sound;
        sound.codec = media::SoundCodecSettings::Codec(codec);
        microphone.setCodec(sound);
        media::StreamPublisher publisher(&out, &camera, &microphone);
        QVERIFY(publisher.start());
        out.publish(kStream, QStringLiteral("live"));
        QTRY_VERIFY2_WITH_TIMEOUT(outCodes.contains(QStringLiteral("NetStream.Publish.Start")),
                                  qPrintable(outCodes.join(',') + nginx.errorLog()), 10000);
        // Real time: ten pictures and ten 100 ms sound blocks a second.
        QTimer pacer;
        connect(&pacer, &QTimer::timeout, this, [&] {
            microphone.deliver(100);
            camera.deliver();
        });
        pacer.start(100);

        // The playing half, as a room's video panel plays a member's stream.
        Settings settings = Settings::current();
        settings.rtmpPorts = QStringList{QString::number(nginx.port())};
        Settings::setCurrent(settings);
        media::StreamPlayer player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        auto heard = std::make_shared<Heard>();
        player.setAudioOutput(std::make_unique<MeasuringOutput>(heard));
        int frames = 0;
        int wrongSize = 0;
        QVideoFrame lastFrame;
        connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
            if (!frame.isValid())
                return;
            ++frames;
            if (frame.size() != QSize(320, 240))
                ++wrongSize;
            lastFrame = frame;
        });
        Area area;
        Panel panel;
        QStringList inCodes;
        VideoSubscription subscription(&panel, 1);
        panel.shows(&subscription, QStringLiteral("me"), kStream);
        area.onShow = [&](int) {
            auto *ns = qobject_cast<NetStream *>(panel.stream.data());
            QVERIFY(ns);
            connect(ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { inCodes << e.code; });
            connect(ns, &NetStream::tagReceived, &player, &media::StreamPlayer::feed);
            player.start();
        };
        panel.roomScreen = &area;
        subscription.play(kRoomId, QStringLiteral("me"), kStream, QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(subscription.state(), VideoSubscription::State::Connected, 10000);

        // Joined mid-stream: pictures show from the next key frame (at most
        // two seconds away); then a few seconds of pictures and sound.
        QTRY_VERIFY2_WITH_TIMEOUT(frames >= 10 && heard->bytes > 0,
                                  qPrintable(QStringLiteral("%1 pictures, %2 sound bytes; sent %3 pictures, %4 sound;"
                                                            " %5 / %6\n%7")
                                                 .arg(frames).arg(heard->bytes)
                                                 .arg(publisher.stats().sentVideo).arg(publisher.stats().sentAudio)
                                                 .arg(outCodes.join(','), inCodes.join(','), nginx.errorLog())),
                                  30000);
        pacer.stop();
        QCOMPARE(wrongSize, 0);
        QCOMPARE(player.videoSize(), QSize(320, 240));
        QCOMPARE(player.fault(media::MediaKind::Video), media::StreamFault::None);
        QCOMPARE(player.fault(media::MediaKind::Audio), media::StreamFault::None);
        QVERIFY(inCodes.contains(QStringLiteral("NetStream.Play.Start")));
        QCOMPARE(publisher.stats().droppedVideo, 0);

        // The picture's colours survive the round trip (no swapped planes or
        // channels), and the tone (amplitude 8000) is heard, not silence.
        const QImage image = lastFrame.toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(320, 240));
        // The points lie further apart than the bar is wide, so its edges
        // can blur one of them at most.
        QString why;
        int matching = 0;
        for (const QPoint p : {QPoint(60, 200), QPoint(200, 40), QPoint(250, 150), QPoint(120, 100)})
            matching += looksLikeCameraPixel(image, p.x(), p.y(), &why) ? 1 : 0;
        QVERIFY2(matching >= 3, qPrintable(why));
        QVERIFY2(heard->peak > 2000, qPrintable(QStringLiteral("loudest sample %1").arg(heard->peak)));

        subscription.stop();
        player.stop();
    }
};

QTEST_MAIN(TestPublishLoop)
#include "tst_publishloop.moc"
