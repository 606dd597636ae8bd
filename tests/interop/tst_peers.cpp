// The real-peer harness itself: nginx relays what ffmpeg publishes so that
// ffprobe reads it back, and ffmpeg's FLV files read as tags. The client tests
// rely on both. ffmpeg's metadata also checks our AMF0 codec byte for byte.
#include "RtmpPeers.h"

#include "platform/amf/Amf0.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zavri;
using namespace zavri::interop;

Q_DECLARE_METATYPE(zavri::interop::MediaProfile)

class TestPeers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void relaysPublishedStream_data();
    void relaysPublishedStream();
    void readsFlvFiles_data();
    void readsFlvFiles();

private:
    void profiles();
};

void TestPeers::initTestCase()
{
    if (const QString why = NginxRtmp::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (const QString why = FfmpegPublisher::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (availableProfiles().isEmpty())
        QSKIP("ffmpeg has none of the FLV encoders");
}

void TestPeers::profiles()
{
    QTest::addColumn<MediaProfile>("profile");
    for (const MediaProfile &p : availableProfiles())
        QTest::newRow(qPrintable(p.name)) << p;
}

void TestPeers::relaysPublishedStream_data()
{
    profiles();
}

void TestPeers::relaysPublishedStream()
{
    QFETCH(MediaProfile, profile);
    NginxRtmp nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));

    FfmpegPublisher publisher;
    publisher.start(profile, nginx.streamUrl(QStringLiteral("cam")), 5);
    // A player may join before the publisher: nginx holds it until the
    // stream starts.
    const ProbeResult r = probe(nginx.streamUrl(QStringLiteral("cam")));
    QVERIFY2(r.ok, qPrintable(r.log + publisher.log() + nginx.errorLog()));
    QCOMPARE(r.videoCodecs, QStringList{profile.videoName});
    QCOMPARE(r.audioCodecs, QStringList{profile.audioName});
    QVERIFY2(publisher.waitFinished(20000), qPrintable(publisher.log()));
}

void TestPeers::readsFlvFiles_data()
{
    profiles();
}

void TestPeers::readsFlvFiles()
{
    QFETCH(MediaProfile, profile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.flv"));
    QString log;
    QVERIFY2(makeFlvFile(profile, 2, path, &log), qPrintable(log));

    QList<FlvFileTag> tags;
    QVERIFY(readFlvFile(path, tags));
    int video = 0;
    int audio = 0;
    int script = 0;
    quint32 lastVideo = 0;
    for (const FlvFileTag &t : tags) {
        QVERIFY(!t.body.isEmpty() || t.type == 18);
        if (t.type == 9) {
            QCOMPARE(quint8(t.body.at(0)) & 0x0F, profile.videoCodecId);
            QVERIFY(t.timestamp >= lastVideo);
            lastVideo = t.timestamp;
            ++video;
        } else if (t.type == 8) {
            QCOMPARE(quint8(t.body.at(0)) >> 4, profile.audioCodecId);
            ++audio;
        } else if (t.type == 18) {
            // ffmpeg's own AMF0 ("onMetaData" and an ECMA array) decodes, and
            // our encoder writes exactly the same bytes back.
            const amf::DecodeResult meta = amf::decodeAll(t.body);
            QVERIFY2(meta.ok(), qPrintable(amf::errorText(meta.error)));
            QCOMPARE(meta.values.size(), 2);
            QCOMPARE(meta.values.at(0).toText(), QStringLiteral("onMetaData"));
            QCOMPARE(meta.values.at(1).type(), amf::Type::EcmaArray);
            QCOMPARE(meta.values.at(1).property(QStringLiteral("width")).toDouble(), 160.0);
            QCOMPARE(meta.values.at(1).property(QStringLiteral("videocodecid")).toInt32(), profile.videoCodecId);
            QCOMPARE(amf::encodeAll(meta.values).toHex(), t.body.toHex());
            ++script;
        }
    }
    QVERIFY2(video >= 15, qPrintable(QString::number(video)));
    QVERIFY(script == 1);
    QVERIFY2(audio >= 5, qPrintable(QString::number(audio)));
    QVERIFY(lastVideo >= 1500);

    // A cut file is refused, not read past its end.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(f.size() - 7));
    f.close();
    QList<FlvFileTag> cut;
    QVERIFY(!readFlvFile(path, cut));
}

QTEST_GUILESS_MAIN(TestPeers)
#include "tst_peers.moc"
