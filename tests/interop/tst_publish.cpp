// Our publisher against a real peer: the fake camera's pictures and the fake
// microphone's tone, encoded by our encoder, published into nginx-rtmp;
// ffprobe reads the live stream back and reports the codecs, the picture
// size and the frame rate.

#include "RtmpPeers.h"

// NetConnection.h needs the transport type complete.
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "platform/media/StreamPublisher.h"
#include "support/FakeCaptureDevices.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>

using namespace zavri;
using namespace zavri::interop;

class TestPublishToPeer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString why = NginxRtmp::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (findTool(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffprobe is not installed");
    }

    void codecsSizeAndRate_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<QString>("audioName");
        QTest::newRow("speex") << int(media::SoundCodecSettings::Codec::Speex) << QStringLiteral("speex");
        QTest::newRow("nellymoser") << int(media::SoundCodecSettings::Codec::Nellymoser)
                                    << QStringLiteral("nellymoser");
    }
    void codecsSizeAndRate()
    {
        QFETCH(int, codec);
        QFETCH(QString, audioName);
        NginxRtmp nginx;
        QVERIFY2(nginx.start(), qPrintable(nginx.error()));
        rtmp::NetConnection nc;
        bool connected = false;
        connect(&nc, &rtmp::NetConnection::netStatus, this, [&](const rtmp::NetStatusEvent &e) {
            connected = e.code == QLatin1String("NetConnection.Connect.Success");
        });
        nc.connect(nginx.appUrl());
        QTRY_VERIFY2_WITH_TIMEOUT(connected, qPrintable(nginx.errorLog()), 10000);

        rtmp::NetStream ns(&nc);
        QStringList codes;
        connect(&ns, &rtmp::NetStream::netStatus, this, [&](const rtmp::NetStatusEvent &e) { codes << e.code; });
        test::FakeCamera camera;
        camera.setMode(320, 240, 4);
        camera.setQuality(15360, 0);
        test::FakeMicrophone microphone;
        media::SoundCodecSettings sound;
        sound.codec = media::SoundCodecSettings::Codec(codec);
        microphone.setCodec(sound);
        media::StreamPublisher publisher(&ns, &camera, &microphone);
        QVERIFY(publisher.start());
        ns.publish(QStringLiteral("mine"), QStringLiteral("live"));
        QTRY_VERIFY2_WITH_TIMEOUT(codes.contains(QStringLiteral("NetStream.Publish.Start")),
                                  qPrintable(codes.join(',') + nginx.errorLog()), 10000);

        // Capture in real time (4 pictures, 10 sound blocks a second) until
        // ffprobe has seen enough.
        QProcess prober;
        prober.start(findTool(QStringLiteral("ffprobe")),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                      QStringLiteral("stream=codec_type,codec_name,width,height,avg_frame_rate"),
                      QStringLiteral("-of"), QStringLiteral("compact=nk=0"),
                      nginx.streamUrl(QStringLiteral("mine"))});
        int tick = 0;
        QTimer pacer;
        connect(&pacer, &QTimer::timeout, this, [&] {
            microphone.deliver(100);
            const int t = tick++ % 10;
            if (t == 0 || t == 2 || t == 5 || t == 7)
                camera.deliver();
        });
        pacer.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(prober.state() == QProcess::NotRunning, 30000);
        pacer.stop();
        const QString out = QString::fromUtf8(prober.readAllStandardOutput());
        const QString err = QString::fromUtf8(prober.readAllStandardError());
        QVERIFY2(prober.exitCode() == 0, qPrintable(err + nginx.errorLog()));

        QString video;
        QString audio;
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String("codec_type=video")))
                video = line;
            else if (line.contains(QLatin1String("codec_type=audio")))
                audio = line;
        }
        QVERIFY2(video.contains(QLatin1String("codec_name=flv1")), qPrintable(out));
        QVERIFY2(video.contains(QLatin1String("width=320")), qPrintable(out));
        QVERIFY2(video.contains(QLatin1String("height=240")), qPrintable(out));
        QVERIFY2(video.contains(QLatin1String("avg_frame_rate=4/1")), qPrintable(out));
        QVERIFY2(audio.contains(QLatin1String("codec_name=") + audioName), qPrintable(out));
        QVERIFY(publisher.stats().sentVideo > 0);
        QVERIFY(publisher.stats().sentAudio > 0);
    }
};

QTEST_MAIN(TestPublishToPeer)
#include "tst_publish.moc"
