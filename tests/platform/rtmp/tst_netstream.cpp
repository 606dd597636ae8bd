/*
 * Runs a real NetStream and NetConnection against a TestRtmpServer that lives in the test itself,
 * and checks both ends: what the client reports and what the server recorded. A test opens a
 * connection with connectNc(), puts a NetStream on it and hangs a StreamLog on that stream, which
 * gathers status codes and tags. Calls go out and replies come in only while the event loop runs,
 * so the QTRY macros both wait for a result and drive the traffic. Code between two waits
 * therefore runs before the network can react, and several tests depend on that.
 */
#include "platform/rtmp/Command.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "platform/rtmp/RtmpTransport.h"
#include "support/TestRtmpServer.h"

#include <QTest>

using namespace zavri;
using namespace zavri::rtmp;
using zavri::test::TestRtmpServer;
using zavri::test::TestRtmpSession;

namespace {

// Collects what one stream emits, in the order it comes. The lambdas hold this, so a log must stay
// at its address while the stream can still emit. The stream is also the context object, so the
// connections end when it is deleted and the log can be read afterwards, as
// streamEndsWithConnection() needs.
struct StreamLog {
    QStringList codes;
    QList<FlvTag> tags;
    explicit StreamLog(NetStream &ns)
    {
        QObject::connect(&ns, &NetStream::netStatus, &ns, [this](const NetStatusEvent &e) { codes << e.code; });
        QObject::connect(&ns, &NetStream::tagReceived, &ns, [this](const FlvTag &t) { tags << t; });
    }
    // Keeps the arrival order within one type, so the result can go to rising() and be compared by
    // index.
    QList<FlvTag> ofType(quint8 type) const
    {
        QList<FlvTag> out;
        for (const FlvTag &t : tags) {
            if (t.type == type)
                out << t;
        }
        return out;
    }
};

// Strictly rising: 0, 40, 80 passes and 0, 40, 40 does not. An empty list gives false, so a check
// can't pass because nothing arrived.
bool rising(const QList<FlvTag> &tags)
{
    for (qsizetype i = 1; i < tags.size(); ++i) {
        if (tags[i].timestamp <= tags[i - 1].timestamp)
            return false;
    }
    return !tags.isEmpty();
}

} // namespace

class NetStreamTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void playReceivesTagsWithRisingTimestamps();
    void playUnknownStream();
    void receiveFlagsAndPause();
    void byteRatesOverOneSecond();
    void publishReachesServer();
    void publishedStreamReachesPlayer();
    void secondPublisherOfNameIsRefused();
    void publishingDropsWhenNetworkLags();
    void aggregateMessageIsSplit();
    void mediaOnStreamZero_data();
    void mediaOnStreamZero();
    void streamEndsWithConnection();
    void closeReachesServerBeforeConnectionEnds();
    void serverRestartEndsEverySession();

private:
    void connectNc(NetConnection &nc, const QString &app = QStringLiteral("CAM/1"));
    std::unique_ptr<TestRtmpServer> m_server;
};

// Qt Test calls this before each test function and each data row. A new server every time means
// recorded calls, published streams and names in use never carry over into the next test.
void NetStreamTest::init()
{
    m_server = std::make_unique<TestRtmpServer>();
    QVERIFY(m_server->start());
    // Ten pairs of tags 40 ms apart, video first and audio second in each pair, so "cam7" delivers
    // 20 tags.
    m_server->setStream(QStringLiteral("cam7"), TestRtmpServer::syntheticStream(10, 40));
}

void NetStreamTest::cleanup()
{
    m_server.reset();
}

// Waits in the event loop until the server has accepted the connection. Streams made after this
// can send their commands, whereas one made on a connection that is down stays idle.
void NetStreamTest::connectNc(NetConnection &nc, const QString &app)
{
    bool ok = false;
    QObject::connect(&nc, &NetConnection::netStatus, this, [&ok](const NetStatusEvent &e) {
        if (e.code == QLatin1String("NetConnection.Connect.Success"))
            ok = true;
    });
    nc.connect(m_server->url(app), {amf::Value::string(QStringLiteral("s")), amf::Value::string(QStringLiteral("s")),
                                    amf::Value::string(QStringLiteral("s"))});
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
}

void NetStreamTest::playReceivesTagsWithRisingTimestamps()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    QList<amf::Value> meta;
    // Metadata goes to this handler and not to the log, which is why the tag count below is 20 and
    // not 21.
    ns.client().setVoid(QStringLiteral("onMetaData"), [&](const amf::Values &a) { meta << a.value(0); });
    // Called before the server has made the stream: sent once it has.
    ns.play(QStringLiteral("cam7"));
    QTRY_COMPARE_WITH_TIMEOUT(log.tags.size(), 20, 10000);
    QVERIFY(ns.streamId() != 0);
    QCOMPARE(log.codes, (QStringList{QStringLiteral("NetStream.Play.Reset"), QStringLiteral("NetStream.Play.Start")}));
    QCOMPARE(meta.size(), 1);
    QCOMPARE(meta.at(0).property(QStringLiteral("width")).toInt32(), 320);

    const QList<FlvTag> video = log.ofType(FlvTag::Video);
    const QList<FlvTag> audio = log.ofType(FlvTag::Audio);
    QCOMPARE(video.size(), 10);
    QCOMPARE(audio.size(), 10);
    QVERIFY(rising(video));
    QVERIFY(rising(audio));
    QCOMPARE(video.at(0).codecId(), 2);
    QVERIFY(video.at(0).isKeyFrame());
    QVERIFY(!video.at(1).isKeyFrame());
    QCOMPARE(audio.at(0).codecId(), 6);
    const QList<FlvTag> sent = TestRtmpServer::syntheticStream(10, 40);
    // The source list alternates video and audio, so video number 3 is entry 3 * 2 = 6, and its
    // time is 3 * 40 = 120.
    QCOMPARE(video.at(3).payload, sent.at(6).payload);
    QCOMPARE(video.at(3).timestamp, 120u);

    const auto plays = m_server->calls(QStringLiteral("play"));
    // One call on the server shows that the early play() was held back and sent once, not repeated
    // when the stream id came.
    QCOMPARE(plays.size(), 1);
    QCOMPARE(plays.at(0).args.value(0).text(), QStringLiteral("cam7"));
    QCOMPARE(plays.at(0).streamId, ns.streamId());
}

void NetStreamTest::playUnknownStream()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    ns.play(QStringLiteral("nobody"));
    // The whole list is compared, so a Reset or Start before the refusal would fail the test. An
    // unknown name ends the play attempt but leaves the connection up.
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetStream.Play.StreamNotFound")}, 10000);
    QVERIFY(nc.connected());
}

void NetStreamTest::receiveFlagsAndPause()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    // These four calls come before the event loop has run, so the stream has no id yet. The checks
    // on the server's calls further down show that the receive flags were kept and sent later.
    ns.setBufferTime(2);
    ns.receiveVideo(false);
    ns.receiveVideoFPS(0);
    ns.receiveAudio(true);
    ns.play(QStringLiteral("cam7"));
    // Waits for audio alone, because with video switched off the log never reaches 20 tags.
    QTRY_COMPARE_WITH_TIMEOUT(log.ofType(FlvTag::Audio).size(), 10, 10000);
    QCOMPARE(ns.bufferTime(), 2.0);
    // Video the server still sends is not handed on, but it is counted.
    QCOMPARE(log.ofType(FlvTag::Video).size(), 0);
    QVERIFY(ns.info().videoBytes > 0);
    QCOMPARE(m_server->calls(QStringLiteral("receiveVideo")).value(0).args.value(0), amf::Value(false));
    QCOMPARE(m_server->calls(QStringLiteral("receiveAudio")).value(0).args.value(0), amf::Value(true));
    QCOMPARE(m_server->calls(QStringLiteral("receiveVideoFPS")).value(0).args.value(0), amf::Value(0.0));

    // Sent back to back without waiting. The four codes expected next are Reset and Start from
    // play(), then one notice for each of these two calls, in the order they were made.
    ns.pause();
    ns.resume();
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 4, 10000);
    QCOMPARE(log.codes.at(2), QStringLiteral("NetStream.Pause.Notify"));
    QCOMPARE(log.codes.at(3), QStringLiteral("NetStream.Unpause.Notify"));
    const auto pauses = m_server->calls(QStringLiteral("pause"));
    QCOMPARE(pauses.size(), 2);
    QCOMPARE(pauses.at(0).args.value(0), amf::Value(true));
    QCOMPARE(pauses.at(1).args.value(0), amf::Value(false));
}

void NetStreamTest::byteRatesOverOneSecond()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    // Time stands still unless the test moves it. The clock lambda holds this variable by
    // reference, so a plain "now +=" is enough to age the bytes received.
    qint64 now = 5000;
    ns.setClock([&now] { return now; });
    StreamLog log(ns);
    ns.play(QStringLiteral("cam7"));
    QTRY_COMPARE_WITH_TIMEOUT(log.tags.size(), 20, 10000);
    qint64 audioBytes = 0;
    qint64 videoBytes = 0;
    for (const FlvTag &t : std::as_const(log.tags))
        (t.type == FlvTag::Audio ? audioBytes : videoBytes) += t.payload.size();
    // All tags arrived at the same clock value and so lie in one window, which makes the rate per
    // second equal to the plain sum of the payload sizes.
    QCOMPARE(ns.info().audioBytesPerSecond, double(audioBytes));
    QCOMPARE(ns.info().videoBytesPerSecond, double(videoBytes));
    // The edge of the window: at an age of 999 ms the bytes still count, at exactly 1000 ms they
    // are gone.
    now += 999;
    QCOMPARE(ns.info().videoBytesPerSecond, double(videoBytes));
    now += 1;
    QCOMPARE(ns.info().audioBytesPerSecond, 0.0);
    QCOMPARE(ns.info().videoBytesPerSecond, 0.0);
    // The running total has no window and must not fall along with the rate.
    QCOMPARE(ns.info().videoBytes, quint64(videoBytes));
}

void NetStreamTest::publishReachesServer()
{
    NetConnection nc;
    connectNc(nc, QStringLiteral("FCS_CHAT3/5"));
    NetStream ns(&nc);
    StreamLog log(ns);
    // Before the server has confirmed the publish, a tag is refused and not queued. If it were
    // kept, the server would hold 12 tags below instead of 11.
    QVERIFY(!ns.sendTag(TestRtmpServer::syntheticStream(1).at(0)));
    ns.publish(QStringLiteral("me_1"), QStringLiteral("live"));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetStream.Publish.Start")}, 10000);
    QCOMPARE(m_server->calls(QStringLiteral("publish")).value(0).args.value(1).text(), QStringLiteral("live"));

    amf::Value meta = amf::Value::object();
    meta.insert(QStringLiteral("framerate"), amf::Value(15.0));
    QVERIFY(ns.sendMetaData(meta));
    const QList<FlvTag> tags = TestRtmpServer::syntheticStream(5, 66);
    for (const FlvTag &t : tags)
        QVERIFY(ns.sendTag(t));
    // 11 is one metadata message plus 5 * 2 media tags. The server stores the metadata as a Script
    // tag at index 0, so sent tag i is found at i + 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->published(QStringLiteral("me_1")).size(), 11, 10000);
    const QList<FlvTag> got = m_server->published(QStringLiteral("me_1"));
    QCOMPARE(got.at(0).type, quint8(FlvTag::Script));
    for (int i = 0; i < tags.size(); ++i) {
        QCOMPARE(got.at(i + 1).type, tags.at(i).type);
        QCOMPARE(got.at(i + 1).timestamp, tags.at(i).timestamp);
        QCOMPARE(got.at(i + 1).payload, tags.at(i).payload);
    }
    QVERIFY(ns.info().videoBytesPerSecond > 0);

    ns.close();
    // close() takes effect on the client at once: this tag is refused before the event loop has
    // run again.
    QVERIFY(!ns.sendTag(tags.at(0)));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("deleteStream")).size(), 1, 10000);
    QCOMPARE(m_server->calls(QStringLiteral("closeStream")).size(), 1);
    // The id travels as the argument of "deleteStream", and streamId() still returns it after
    // close().
    QCOMPARE(m_server->calls(QStringLiteral("deleteStream")).at(0).args.value(0).toUint32(), ns.streamId());
}

// Publisher and player use separate connections and different applications, so the tags have to
// pass through the server, which finds the name across both.
void NetStreamTest::publishedStreamReachesPlayer()
{
    NetConnection publisherNc;
    connectNc(publisherNc, QStringLiteral("FCS_CHAT3/5"));
    NetStream publisher(&publisherNc);
    StreamLog publisherLog(publisher);
    publisher.publish(QStringLiteral("live_9"));
    QTRY_COMPARE_WITH_TIMEOUT(publisherLog.codes.size(), 1, 10000);

    NetConnection playerNc;
    connectNc(playerNc);
    NetStream player(&playerNc);
    StreamLog playerLog(player);
    player.play(QStringLiteral("live_9"));
    // Reset and Start must be in before the first tag is sent. Otherwise tags could reach the
    // server before the player is attached, and the count of 6 (3 pairs) would depend on timing.
    QTRY_COMPARE_WITH_TIMEOUT(playerLog.codes.size(), 2, 10000);
    for (const FlvTag &t : TestRtmpServer::syntheticStream(3, 100))
        publisher.sendTag(t);
    QTRY_COMPARE_WITH_TIMEOUT(playerLog.tags.size(), 6, 10000);
    QVERIFY(rising(playerLog.ofType(FlvTag::Video)));
    publisher.close();
    QTRY_COMPARE_WITH_TIMEOUT(playerLog.codes.size(), 3, 10000);
    QCOMPARE(playerLog.codes.at(2), QStringLiteral("NetStream.Play.UnpublishNotify"));
}

// Both streams share one connection, so it is the name that is refused and not a second client.
// The first stream's codes are checked last, to show that the refusal did not disturb it.
void NetStreamTest::secondPublisherOfNameIsRefused()
{
    NetConnection nc;
    connectNc(nc);
    NetStream first(&nc);
    NetStream second(&nc);
    StreamLog firstLog(first);
    StreamLog secondLog(second);
    first.publish(QStringLiteral("dup"));
    QTRY_COMPARE_WITH_TIMEOUT(firstLog.codes.size(), 1, 10000);
    second.publish(QStringLiteral("dup"));
    QTRY_COMPARE_WITH_TIMEOUT(secondLog.codes, QStringList{QStringLiteral("NetStream.Publish.BadName")}, 10000);
    QCOMPARE(firstLog.codes, QStringList{QStringLiteral("NetStream.Publish.Start")});
}

void NetStreamTest::publishingDropsWhenNetworkLags()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    ns.publish(QStringLiteral("big"));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 1, 10000);
    // Without a return to the event loop nothing reaches the network: the
    // unsent bytes stop growing at the bound and the rest is refused.
    FlvTag frame;
    frame.type = FlvTag::Video;
    // 100 frames of 100 KiB make about 10 MB, which has to be more than the bound on unsent bytes
    // for the refusal to happen.
    frame.payload = QByteArray(100 * 1024, char(0x22));
    int accepted = 0;
    for (quint32 i = 0; i < 100; ++i) {
        // The time advances for refused frames too. What arrives may have gaps, but it must still
        // rise.
        frame.timestamp = i * 40;
        if (ns.sendTag(frame))
            ++accepted;
        // The slack of two frames covers a frame accepted just below the bound, which then carries
        // the total past it, and the chunk headers added around the payload.
        QVERIFY(nc.transport()->bytesToWrite() <= NetStream::MaxUnsentBytes + 2 * frame.payload.size());
    }
    QVERIFY(accepted > 0);
    QVERIFY(accepted < 100);
    // What was accepted arrives whole and in order.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->published(QStringLiteral("big")).size(), accepted, 20000);
    QVERIFY(rising(m_server->published(QStringLiteral("big"))));
    // Refusal is temporary: once the backlog has gone out, the same stream accepts a tag again
    // without a new publish.
    QVERIFY(ns.sendTag(frame));
}

void NetStreamTest::aggregateMessageIsSplit()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    // A stream without tags, so whatever lands in the log comes from the message built below.
    m_server->setStream(QStringLiteral("empty"), {});
    ns.play(QStringLiteral("empty"));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes.size(), 2, 10000);

    // Two FLV tags (video at 1000, audio at 1010) in one aggregate message
    // stamped 5000: the tags come out at 5000 and 5010. A third tag claims
    // more bytes than there are and is dropped.
    auto tag = [](quint8 type, quint32 ts, const QByteArray &body) {
        // Lays out one FLV tag: type, 24-bit body size, the low 24 bits of the time, its high 8
        // bits, a 24-bit zero, the body, then the size of header and body. A 4-byte body gives 11
        // + 4 + 4 = 19 bytes with 15 in the last field.
        QByteArray b;
        b.append(char(type));
        appendBe24(b, quint32(body.size()));
        appendBe24(b, ts & 0xFFFFFF);
        b.append(char(ts >> 24));
        appendBe24(b, 0);
        b.append(body);
        appendBe32(b, quint32(body.size() + 11));
        return b;
    };
    RtmpMessage m;
    m.type = MessageType::Aggregate;
    m.streamId = ns.streamId();
    m.timestamp = 5000;
    m.payload = tag(9, 1000, QByteArray("\x22vid", 4)) + tag(8, 1010, QByteArray("\x62snd", 4));
    QByteArray broken = tag(9, 1020, "xx");
    // Byte 3 is the low byte of the 24-bit size. The tag now claims 127 bytes, while only its 2
    // body bytes and the 4-byte trailer follow.
    broken[3] = char(0x7f);
    m.payload += broken;
    m_server->lastSession()->transport()->send(m);
    QTRY_COMPARE_WITH_TIMEOUT(log.tags.size(), 2, 10000);
    // The first tag's time is mapped to the message's time, a shift of 5000 - 1000 = 4000. The
    // second keeps its distance: 1010 + 4000 = 5010.
    QCOMPARE(log.tags.at(0).timestamp, 5000u);
    QCOMPARE(log.tags.at(0).payload, QByteArray("\x22vid", 4));
    QCOMPARE(log.tags.at(1).timestamp, 5010u);
    QCOMPARE(log.tags.at(1).type, quint8(FlvTag::Audio));
    // A malformed tag costs only itself, not the tags before it or the connection.
    QVERIFY(nc.connected());
}

// Some servers send a played stream's media on message stream 0. It goes to
// the one stream that plays; with none or several playing it cannot be
// placed and is dropped.
void NetStreamTest::mediaOnStreamZero_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("metaData"); // "onMetaData" instead of a video tag
    QTest::addColumn<bool>("delivered");
    QTest::newRow("one stream plays") << 1 << false << true;
    QTest::newRow("two streams play") << 2 << false << false;
    QTest::newRow("no stream plays") << 0 << false << false;
    QTest::newRow("metadata, one stream plays") << 1 << true << true;
    QTest::newRow("metadata, two streams play") << 2 << true << false;
}

void NetStreamTest::mediaOnStreamZero()
{
    QFETCH(int, players);
    QFETCH(bool, metaData);
    QFETCH(bool, delivered);
    NetConnection nc;
    connectNc(nc);
    // Played without tags of its own, so a tag in a log can only be the stream-0 message or the
    // marker.
    m_server->setStream(QStringLiteral("empty"), {});
    NetStream first(&nc);
    NetStream second(&nc);
    StreamLog firstLog(first);
    StreamLog secondLog(second);
    QList<amf::Value> firstMeta;
    QList<amf::Value> secondMeta;
    first.client().setVoid(QStringLiteral("onMetaData"), [&](const amf::Values &a) { firstMeta << a.value(0); });
    second.client().setVoid(QStringLiteral("onMetaData"), [&](const amf::Values &a) { secondMeta << a.value(0); });
    if (players >= 1) {
        first.play(QStringLiteral("empty"));
        QTRY_COMPARE_WITH_TIMEOUT(firstLog.codes.size(), 2, 10000);
    }
    if (players >= 2) {
        second.play(QStringLiteral("empty"));
        QTRY_COMPARE_WITH_TIMEOUT(secondLog.codes.size(), 2, 10000);
    }
    RtmpMessage m;
    m.type = MessageType::Video;
    m.streamId = 0;
    m.timestamp = 40;
    // Differs from the marker's payload, since the checks below tell the two messages apart by
    // payload alone.
    m.payload = QByteArray("\x12pic", 4);
    amf::Value meta = amf::Value::ecmaArray();
    meta.insert(QStringLiteral("width"), amf::Value(640.0));
    // Replaces the video message as a whole. The final 0 puts the metadata on message stream 0 as
    // well.
    if (metaData)
        m = makeDataMessage(DataMessage{QStringLiteral("onMetaData"), {meta}}, 0);
    // The server's own metadata of the played stream came before.
    const qsizetype firstMetaBefore = firstMeta.size();
    const qsizetype secondMetaBefore = secondMeta.size();
    m_server->lastSession()->transport()->send(m);
    // A marker on the played stream's own id shows the order: once it is in,
    // the stream-0 message has been handled.
    RtmpMessage marker;
    marker.type = MessageType::Video;
    marker.timestamp = 40;
    // The marker must not go out on stream 0 itself, or it would meet the same rule it is meant to
    // check. If the first stream has no id yet, 1 is used.
    marker.streamId = first.streamId() ? first.streamId() : 1;
    // The literal is split because "e" is a hex digit: written as one, the escape would swallow
    // it.
    marker.payload = QByteArray("\x22" "end", 4);
    m_server->lastSession()->transport()->send(marker);
    if (players == 0) {
        // With nobody playing there is no arrival to wait for, so a fixed pause gives a wrong
        // delivery time to show up.
        QTest::qWait(200);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!firstLog.tags.isEmpty() && firstLog.tags.last().payload == marker.payload, 10000);
    }
    if (metaData) {
        QCOMPARE(firstMeta.size() - firstMetaBefore, delivered ? 1 : 0);
        if (delivered)
            QCOMPARE(firstMeta.last().property(QStringLiteral("width")).toInt32(), 640);
        QCOMPARE(secondMeta.size(), secondMetaBefore);
        QVERIFY(nc.connected());
        return;
    }
    // The marker is in the log too when a stream plays, so a non-empty log proves nothing. The
    // first tag decides: it is the stream-0 message if that was delivered, else the marker.
    const bool firstGot = !firstLog.tags.isEmpty() && firstLog.tags.first().payload == m.payload;
    QCOMPARE(firstGot, delivered);
    if (delivered)
        QCOMPARE(firstLog.tags.first().timestamp, 40u);
    QVERIFY(secondLog.tags.isEmpty() || secondLog.tags.first().payload != m.payload);
    QVERIFY(nc.connected());
}

void NetStreamTest::streamEndsWithConnection()
{
    NetConnection nc;
    connectNc(nc);
    // On the heap so that it can be deleted after its connection has closed, while the connection
    // object and the log still exist.
    auto *ns = new NetStream(&nc);
    StreamLog log(*ns);
    ns->play(QStringLiteral("cam7"));
    QTRY_COMPARE_WITH_TIMEOUT(log.tags.size(), 20, 10000);
    nc.close();
    // Calls on a stream whose connection is gone do nothing.
    ns->play(QStringLiteral("cam7"));
    ns->pause();
    ns->setBufferTime(1);
    QVERIFY(!ns->sendTag(log.tags.at(0)));
    delete ns;
    // A stream made on a connection that is not up does nothing either.
    NetStream idle(&nc);
    idle.play(QStringLiteral("cam7"));
    // An id of 0 means the server never made a stream for it.
    QCOMPARE(idle.streamId(), 0u);
}

// Closing a played stream, then its connection: the server gets
// "closeStream" and "deleteStream" before the connection ends, and the
// connection ends as a close, not as a reset.
void NetStreamTest::closeReachesServerBeforeConnectionEnds()
{
    NetConnection nc;
    connectNc(nc);
    NetStream ns(&nc);
    StreamLog log(ns);
    ns.play(QStringLiteral("cam7"));
    QTRY_COMPARE_WITH_TIMEOUT(log.tags.size(), 20, 10000);
    const quint32 id = ns.streamId();
    QStringList callsAtEnd;
    bool ended = false;
    // The calls are copied at the moment the session ends. Looking at them later could not show
    // that they came before the end.
    connect(m_server.get(), &TestRtmpServer::sessionClosed, this, [&](TestRtmpSession *session) {
        ended = true;
        for (const TestRtmpServer::Call &c : m_server->calls()) {
            if (c.sessionId == session->id())
                callsAtEnd << c.name;
        }
    });
    // Drops the calls made for playing, so the list at the end holds just what the two closes
    // caused.
    m_server->clearCalls();
    // No event loop runs between the two closes, so the stream's commands are still waiting to be
    // sent when the connection is told to close. It has to send them out first.
    ns.close();
    nc.close();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
    QCOMPARE(callsAtEnd, (QStringList{QStringLiteral("closeStream"), QStringLiteral("deleteStream")}));
    QCOMPARE(m_server->calls(QStringLiteral("deleteStream")).at(0).args.value(0).toUint32(), id);
    // "closeStream" is sent on the stream it closes, while "deleteStream" names that stream in its
    // argument.
    QCOMPARE(m_server->calls(QStringLiteral("closeStream")).at(0).streamId, id);
}

// The test server restarted: every connection ends (a publisher's stream
// with it) and nobody gets in while it is down; back on the same port, a
// new connection may publish the same name again.
void NetStreamTest::serverRestartEndsEverySession()
{
    NetConnection publisherNc;
    connectNc(publisherNc);
    NetConnection playerNc;
    connectNc(playerNc);
    NetStream publisher(&publisherNc);
    StreamLog publisherLog(publisher);
    publisher.publish(QStringLiteral("live_9"));
    // Asks the server and not the log, because the checks after stop() are about the server's own
    // record of the name.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->isPublishing(QStringLiteral("live_9")), 10000);
    QStringList unpublished;
    connect(m_server.get(), &TestRtmpServer::streamUnpublished, this,
            [&unpublished](const QString &name) { unpublished << name; });

    const quint16 port = m_server->port();
    m_server->stop();
    QVERIFY(!m_server->isListening());
    // Checked without returning to the event loop, so stop() has to release the name and emit the
    // signal before it returns. The clients learn of the end only later, hence the wait below.
    QCOMPARE(unpublished, QStringList{QStringLiteral("live_9")});
    QVERIFY(!m_server->isPublishing(QStringLiteral("live_9")));
    QTRY_VERIFY_WITH_TIMEOUT(!publisherNc.connected() && !playerNc.connected(), 10000);
    QStringList refused;
    NetConnection early;
    connect(&early, &NetConnection::netStatus, this, [&refused](const NetStatusEvent &e) { refused << e.code; });
    early.connect(m_server->url(QStringLiteral("CAM/1")), {});
    QTRY_COMPARE_WITH_TIMEOUT(refused, QStringList{QStringLiteral("NetConnection.Connect.Failed")}, 10000);

    QVERIFY(m_server->start());
    // start() is given no port, so the server itself has to take its old one again. Clients that
    // kept the address can then come back.
    QCOMPARE(m_server->port(), port);
    NetConnection again;
    connectNc(again);
    NetStream republisher(&again);
    StreamLog log(republisher);
    // This succeeds only if stop() freed the name. Had it stayed taken, the answer would be
    // NetStream.Publish.BadName, as in secondPublisherOfNameIsRefused().
    republisher.publish(QStringLiteral("live_9"));
    QTRY_COMPARE_WITH_TIMEOUT(log.codes, QStringList{QStringLiteral("NetStream.Publish.Start")}, 10000);
}

// Provides an event loop without a display. The moc file has to be included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(NetStreamTest)
#include "tst_netstream.moc"
