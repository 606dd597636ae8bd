// Our RTMP client against real peers: it plays what ffmpeg publishes through
// nginx, and what it publishes to nginx is read back by ffprobe. Our own test
// server cannot share a misreading of the protocol with these.
#include "RtmpPeers.h"

#include "platform/amf/Amf0.h"
// NetConnection.h needs the transport type complete.
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace zavri;
using namespace zavri::interop;
using zavri::rtmp::FlvTag;
using zavri::rtmp::NetConnection;
using zavri::rtmp::NetStatusEvent;
using zavri::rtmp::NetStream;

Q_DECLARE_METATYPE(zavri::interop::MediaProfile)

namespace {

// Status codes in arrival order.
struct StatusLog {
    QStringList codes;
    bool has(const QString &code) const { return codes.contains(code); }
    void record(const NetStatusEvent &e) { codes.append(e.code); }
};

struct TagLog {
    QList<FlvTag> video;
    QList<FlvTag> audio;
};

// Timestamps never go back, and they advance over the stream.
bool rising(const QList<FlvTag> &tags, QString *why)
{
    for (qsizetype i = 1; i < tags.size(); ++i) {
        if (tags.at(i).timestamp < tags.at(i - 1).timestamp) {
            *why = QStringLiteral("timestamp %1 after %2").arg(tags.at(i).timestamp).arg(tags.at(i - 1).timestamp);
            return false;
        }
    }
    if (tags.size() < 2 || tags.last().timestamp <= tags.first().timestamp) {
        *why = QStringLiteral("timestamps do not advance");
        return false;
    }
    return true;
}

} // namespace

class TestRtmpClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playsPublishedStream_data();
    void playsPublishedStream();
    void publishesToPeer_data();
    void publishesToPeer();
    void unknownApplicationFails();

private:
    void profiles();
    bool connectTo(NetConnection &nc, StatusLog &log, const NginxRtmp &nginx);
};

void TestRtmpClient::initTestCase()
{
    if (const QString why = NginxRtmp::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (const QString why = FfmpegPublisher::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (availableProfiles().isEmpty())
        QSKIP("ffmpeg has none of the FLV encoders");
}

void TestRtmpClient::profiles()
{
    QTest::addColumn<MediaProfile>("profile");
    for (const MediaProfile &p : availableProfiles())
        QTest::newRow(qPrintable(p.name)) << p;
}

bool TestRtmpClient::connectTo(NetConnection &nc, StatusLog &log, const NginxRtmp &nginx)
{
    QObject::connect(&nc, &NetConnection::netStatus, &nc, [&log](const NetStatusEvent &e) { log.record(e); });
    nc.connect(nginx.appUrl());
    (void)QTest::qWaitFor([&] { return !log.codes.isEmpty(); }, 10000);
    return log.codes == QStringList{QStringLiteral("NetConnection.Connect.Success")} && nc.connected();
}

void TestRtmpClient::playsPublishedStream_data()
{
    profiles();
}

void TestRtmpClient::playsPublishedStream()
{
    QFETCH(MediaProfile, profile);
    NginxRtmp nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    FfmpegPublisher publisher;
    publisher.start(profile, nginx.streamUrl(QStringLiteral("cam")), 5);

    NetConnection nc;
    StatusLog ncLog;
    QVERIFY2(connectTo(nc, ncLog, nginx), qPrintable(ncLog.codes.join(',') + nginx.errorLog()));

    NetStream ns(&nc);
    StatusLog nsLog;
    TagLog tags;
    amf::Value metaData;
    connect(&ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { nsLog.record(e); });
    connect(&ns, &NetStream::tagReceived, this, [&](const FlvTag &t) {
        if (t.type == FlvTag::Video)
            tags.video.append(t);
        else if (t.type == FlvTag::Audio)
            tags.audio.append(t);
    });
    ns.client().setVoid(QStringLiteral("onMetaData"), [&](const amf::Values &args) {
        metaData = args.value(0);
    });
    ns.play(QStringLiteral("cam"));

    QTRY_VERIFY2_WITH_TIMEOUT(tags.video.size() >= 20 && tags.audio.size() >= 20,
                              qPrintable(QStringLiteral("%1 video, %2 audio; %3\n%4")
                                             .arg(tags.video.size()).arg(tags.audio.size())
                                             .arg(nsLog.codes.join(','), publisher.log())),
                              20000);
    QVERIFY2(nsLog.has(QStringLiteral("NetStream.Play.Start")), qPrintable(nsLog.codes.join(',')));
    QVERIFY(ns.streamId() != 0);

    for (const FlvTag &t : std::as_const(tags.video))
        QCOMPARE(t.codecId(), profile.videoCodecId);
    for (const FlvTag &t : std::as_const(tags.audio))
        QCOMPARE(t.codecId(), profile.audioCodecId);
    QString why;
    QVERIFY2(rising(tags.video, &why), qPrintable(QStringLiteral("video: ") + why));
    QVERIFY2(rising(tags.audio, &why), qPrintable(QStringLiteral("audio: ") + why));
    // Ten pictures a second: twenty span about two seconds of stream time.
    QVERIFY(tags.video.last().timestamp - tags.video.first().timestamp >= 1000);
    QVERIFY(std::any_of(tags.video.cbegin(), tags.video.cend(), [](const FlvTag &t) { return t.isKeyFrame(); }));

    QVERIFY(ns.info().videoBytes > 0);
    QVERIFY(ns.info().audioBytes > 0);

    // nginx describes the stream in its own metadata message, an AMF0 object
    // or ECMA array from a peer we did not write.
    QTRY_VERIFY_WITH_TIMEOUT(metaData.hasProperties(), 5000);
    QCOMPARE(metaData.property(QStringLiteral("width")).toInt32(), 160);
    QCOMPARE(metaData.property(QStringLiteral("height")).toInt32(), 120);

    ns.close();
    nc.close();
    QTRY_VERIFY(ncLog.has(QStringLiteral("NetConnection.Connect.Closed")));
    QVERIFY(!nc.connected());
}

void TestRtmpClient::publishesToPeer_data()
{
    profiles();
}

void TestRtmpClient::publishesToPeer()
{
    QFETCH(MediaProfile, profile);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.flv"));
    QString log;
    QVERIFY2(makeFlvFile(profile, 3, clip, &log), qPrintable(log));
    QList<FlvFileTag> fileTags;
    QVERIFY(readFlvFile(clip, fileTags));

    NginxRtmp nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    NetConnection nc;
    StatusLog ncLog;
    QVERIFY2(connectTo(nc, ncLog, nginx), qPrintable(ncLog.codes.join(',') + nginx.errorLog()));

    NetStream ns(&nc);
    StatusLog nsLog;
    connect(&ns, &NetStream::netStatus, this, [&](const NetStatusEvent &e) { nsLog.record(e); });
    ns.publish(QStringLiteral("ours"));
    QTRY_VERIFY2_WITH_TIMEOUT(nsLog.has(QStringLiteral("NetStream.Publish.Start")),
                              qPrintable(nsLog.codes.join(',') + nginx.errorLog()), 10000);
    QVERIFY(ns.isPublishing());

    // The file's own metadata goes out as the stream's data frame, read
    // with our decoder from ffmpeg's bytes.
    for (const FlvFileTag &t : std::as_const(fileTags)) {
        if (t.type != FlvTag::Script)
            continue;
        const amf::DecodeResult script = amf::decodeAll(t.body);
        QVERIFY2(script.ok() && script.values.size() >= 2, qPrintable(amf::errorText(script.error)));
        QCOMPARE(script.values.at(0).toText(), QStringLiteral("onMetaData"));
        QCOMPARE(script.values.at(1).property(QStringLiteral("width")).toInt32(), 160);
        QVERIFY(ns.sendMetaData(script.values.at(1)));
    }

    // Send the clip in real time, over and over, until ffprobe has seen it.
    std::unique_ptr<QProcess> prober = startProbe(nginx.streamUrl(QStringLiteral("ours")));
    QElapsedTimer clock;
    clock.start();
    const quint32 clipLength = fileTags.last().timestamp + 100;
    qsizetype next = 0;
    quint32 offset = 0;
    int sent = 0;
    QTimer pacer;
    connect(&pacer, &QTimer::timeout, this, [&] {
        while (quint32(clock.elapsed()) >= fileTags.at(next).timestamp + offset) {
            const FlvFileTag &t = fileTags.at(next);
            if (t.type == FlvTag::Audio || t.type == FlvTag::Video) {
                FlvTag tag;
                tag.type = t.type;
                tag.timestamp = t.timestamp + offset;
                tag.payload = t.body;
                if (ns.sendTag(tag))
                    ++sent;
            }
            if (++next == fileTags.size()) {
                next = 0;
                offset += clipLength;
            }
        }
    });
    pacer.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(prober->state() == QProcess::NotRunning, 25000);
    pacer.stop();

    const ProbeResult r = finishProbe(*prober);
    QVERIFY2(r.ok, qPrintable(r.log + nginx.errorLog()));
    QCOMPARE(r.videoCodecs, QStringList{profile.videoName});
    QCOMPARE(r.audioCodecs, QStringList{profile.audioName});
    QVERIFY(sent > 0);
    QVERIFY(ns.info().videoBytes > 0);

    ns.close();
    nc.close();
    QTRY_VERIFY(ncLog.has(QStringLiteral("NetConnection.Connect.Closed")));
}

void TestRtmpClient::unknownApplicationFails()
{
    // nginx drops a connect to an application it does not serve; the
    // attempt must end in a failure event rather than hang or succeed.
    NginxRtmp nginx;
    QVERIFY2(nginx.start(), qPrintable(nginx.error()));
    NetConnection nc;
    StatusLog log;
    connect(&nc, &NetConnection::netStatus, this, [&](const NetStatusEvent &e) { log.record(e); });
    nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/nosuchapp").arg(nginx.port()));
    QTRY_VERIFY_WITH_TIMEOUT(!log.codes.isEmpty(), 10000);
    const QStringList refusals{QStringLiteral("NetConnection.Connect.Failed"),
                               QStringLiteral("NetConnection.Connect.Rejected"),
                               QStringLiteral("NetConnection.Connect.InvalidApp")};
    QVERIFY2(refusals.contains(log.codes.first()), qPrintable(log.codes.join(',')));
    QVERIFY(!nc.connected());
    QTest::qWait(200);
    QCOMPARE(log.codes.size(), 1);
}

QTEST_GUILESS_MAIN(TestRtmpClient)
#include "tst_rtmpclient.moc"
