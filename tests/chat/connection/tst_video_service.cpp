// The video side of the test service, seen by plain RTMP clients: who
// publishes on which panel ("U_PLAY" pushes, the "U_PLAY" answer,
// "U_PLAY_STOP"), the "CAM/<room id>" application, late joiners of a
// published stream, and the demo's camera (an ffmpeg child) announced in its
// room.
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "support/DemoCamera.h"
#include "support/DevService.h"
#include "support/RoomService.h"
#include "support/ServiceData.h"
#include "support/TestRtmpServer.h"
#include "support/TestWebService.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace zavri;
using namespace zavri::test;
using rtmp::FlvTag;
using rtmp::NetConnection;
using rtmp::NetStatusEvent;
using rtmp::NetStream;

namespace {

// Turns a push or an answer into plain texts so that one comparison covers all of it. The type is
// lost on the way: a panel number 1 and the text "1" look the same.
QStringList texts(const amf::Values &values)
{
    QStringList out;
    for (const amf::Value &v : values)
        out << v.toText();
    return out;
}

// A member of a room over RTMP: connected to "FCS_CHAT3/<room>", logged on
// as a guest, recording the "U_PLAY" and "U_PLAY_STOP" pushes as texts.
struct RoomMember {
    // The handlers set up in the constructor hold this object's address, so a member has to stay
    // where it was created and must not be copied or moved.
    NetConnection nc;
    QList<QStringList> plays;
    QList<QStringList> stops;
    bool loggedOn = false;

    RoomMember()
    {
        nc.client().setVoid(QStringLiteral("U_PLAY"), [this](const amf::Values &a) { plays << texts(a); });
        nc.client().setVoid(QStringLiteral("U_PLAY_STOP"), [this](const amf::Values &a) { stops << texts(a); });
        // Pushes these tests do not look at get an empty handler, so they are accepted and leave
        // no trace in the recorded lists.
        for (const char *ignored : {"read", "read_array", "CHAT_STAT"})
            nc.client().setVoid(QLatin1String(ignored), [](const amf::Values &) {});
    }

    // Goes in two steps, first the connect and then the UID_LOGON call once the connect has
    // succeeded. Returns false if either takes longer than ten seconds. Announcements may arrive
    // after it returns, so callers still wait for plays to fill.
    bool enter(quint16 port, const QString &room)
    {
        bool up = false;
        QObject::connect(&nc, &NetConnection::netStatus, &nc, [&up](const NetStatusEvent &e) {
            up = e.code == QLatin1String("NetConnection.Connect.Success");
        });
        nc.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(port).arg(room),
                   {amf::Value(QStringLiteral("guest")), amf::Value(QStringLiteral("U"))});
        if (!QTest::qWaitFor([&] { return up; }, 10000))
            return false;
        rtmp::Responder r;
        r.result = [this](const amf::Value &) { loggedOn = true; };
        // The room is passed twice at the end, and the id and password places stay empty for a
        // guest.
        nc.call(QStringLiteral("UID_LOGON"), r,
                {amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("guest")), amf::Value(QStringLiteral("")),
                 amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("0")), amf::Value(QStringLiteral("0")),
                 amf::Value(room), amf::Value(room)});
        return QTest::qWaitFor([&] { return loggedOn; }, 10000);
    }
};

// A plain player of one stream: its status codes, tags and metadata.
struct Player {
    // Declared before ns, so the stream is destroyed first and never outlives the connection it
    // was built on.
    NetConnection nc;
    std::unique_ptr<NetStream> ns;
    QStringList connectCodes;
    QStringList codes;
    QList<FlvTag> tags;
    // Stays -1 while no metadata has come; 0 means it came ahead of every tag, which is what a
    // decoder needs at the start.
    int tagsBeforeMetaData = -1; // tags received when "onMetaData" came

    void connectTo(const QString &url, const QString &stream)
    {
        // Attached before connect(), so the first status code, success or rejection, cannot be
        // missed.
        QObject::connect(&nc, &NetConnection::netStatus, &nc,
                         [this](const NetStatusEvent &e) { connectCodes << e.code; });
        nc.connect(url, {amf::Value(stream), amf::Value(stream), amf::Value(stream)});
    }
    void play(const QString &stream)
    {
        // Status, tag and metadata handlers are all in place before play() is sent, because the
        // server may answer with its stored tags at once and the tests count from the first one.
        ns = std::make_unique<NetStream>(&nc);
        QObject::connect(ns.get(), &NetStream::netStatus, ns.get(),
                         [this](const NetStatusEvent &e) { codes << e.code; });
        QObject::connect(ns.get(), &NetStream::tagReceived, ns.get(), [this](const FlvTag &t) { tags << t; });
        ns->client().setVoid(QStringLiteral("onMetaData"), [this](const amf::Values &) {
            // Only the first metadata counts; a later one must not overwrite the position.
            if (tagsBeforeMetaData < 0)
                tagsBeforeMetaData = int(tags.size());
        });
        ns->play(stream);
    }
};

FlvTag tag(quint8 type, quint32 ts, const QByteArray &payload)
{
    return FlvTag{type, ts, payload};
}

// An H.264 + AAC stream as a publisher sends it: sequence headers, then
// key frames every third picture, sound in between.
QList<FlvTag> avcStream()
{
    QList<FlvTag> tags;
    // The leading 17 marks a key frame in codec 7, and the 00 after it a sequence header instead
    // of a picture. Pictures carry 01 in that place, and pictures between key frames start with
    // 27.
    tags << tag(FlvTag::Video, 0, QByteArray::fromHex("1700000000") + "avc-config");
    tags << tag(FlvTag::Audio, 0, QByteArray::fromHex("af00") + "aac-config");
    for (int i = 0; i < 7; ++i) {
        // Pictures 0, 3 and 6 are key frames. After the two headers, picture i sits at index 2 +
        // 2i and its sound right behind it, so picture 6 is at 14 and its sound at 15, the last of
        // 16 tags.
        const bool key = i % 3 == 0;
        tags << tag(FlvTag::Video, quint32(i * 40),
                    QByteArray::fromHex(key ? "1701000000" : "2701000000") + QByteArray::number(i));
        tags << tag(FlvTag::Audio, quint32(i * 40 + 20), QByteArray::fromHex("af01") + QByteArray::number(i));
    }
    return tags;
}

} // namespace

// Every test starts a fresh room service on top of a web service and demo data, then acts as its
// clients over real RTMP connections on the local machine. RoomMember stands for someone in the
// room who hears the announcements, Player for someone who watches a stream or, with its NetStream
// built by hand, publishes one. Pushes and tags arrive through the event loop, so the tests wait
// for a count before they compare contents. The camera test uses a whole DevService of its own
// instead.
class TestVideoService : public QObject {
    Q_OBJECT

    ServiceData m_data;
    // The room service is built on this web service and on m_data, so both have to exist before it
    // and remain until it is gone.
    std::unique_ptr<TestWebService> m_web;
    std::unique_ptr<RoomService> m_rooms;

    // Asked from the running server, so it is valid only after init() has started the service.
    quint16 port() const { return m_rooms->server()->port(); }
    // Sets only name and stream. The other fields keep their defaults, which show up as the fixed
    // texts in the announcements below.
    static RoomService::VideoPublisher host()
    {
        RoomService::VideoPublisher p;
        p.name = QStringLiteral("咖啡版主");
        p.stream = QStringLiteral("live_90001");
        return p;
    }

private slots:
    void init()
    {
        // The order matters: the room service takes the data and the web service in its
        // constructor.
        m_data = ServiceData::demo();
        m_web = std::make_unique<TestWebService>();
        m_rooms = std::make_unique<RoomService>(m_data, *m_web);
        QVERIFY(m_rooms->start());
    }
    void cleanup()
    {
        // The reverse of init(): the room service goes first because it was built on the web
        // service.
        m_rooms.reset();
        m_web.reset();
    }

    // Members present hear of a publisher at once, newcomers after their
    // logon; the end is announced; other rooms hear nothing.
    void publisherIsAnnounced()
    {
        RoomMember early;
        // Sits in room 1002 as the control: it must hear neither the start nor the end of what
        // happens in 1001.
        RoomMember elsewhere;
        QVERIFY(early.enter(port(), QStringLiteral("1001")));
        QVERIFY(elsewhere.enter(port(), QStringLiteral("1002")));
        m_rooms->setPublisher(QStringLiteral("1001"), 1, host());
        // Panel, name and stream come first and the media host last. The newcomer has to get
        // exactly the same eight texts as a member who was there from the start.
        const QStringList announced{QStringLiteral("1"), QStringLiteral("咖啡版主"), QStringLiteral("live_90001"),
                                    QStringLiteral(""), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                    QStringLiteral("127.0.0.1")};
        QTRY_COMPARE_WITH_TIMEOUT(early.plays.size(), 1, 10000);
        QCOMPARE(early.plays.first(), announced);

        RoomMember late;
        // Enters after the publisher was set, so its push can only come from the logon and not
        // from setPublisher().
        QVERIFY(late.enter(port(), QStringLiteral("1001")));
        QTRY_COMPARE_WITH_TIMEOUT(late.plays.size(), 1, 10000);
        QCOMPARE(late.plays.first(), announced);

        m_rooms->clearPublisher(QStringLiteral("1001"), 1);
        // The end names the panel and the publisher; the last two texts are empty.
        const QStringList stopped{QStringLiteral("1"), QStringLiteral("咖啡版主"), QStringLiteral(""), QStringLiteral("")};
        QTRY_COMPARE_WITH_TIMEOUT(late.stops.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(early.stops.size(), 1, 10000);
        QCOMPARE(early.stops.first(), stopped);
        QVERIFY(!m_rooms->publisher(QStringLiteral("1001"), 1));
        // Clearing an empty panel announces nothing.
        m_rooms->clearPublisher(QStringLiteral("1001"), 1);
        // Nothing can be waited for when nothing should happen, so the pause gives a wrong push
        // time to arrive before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(early.stops.size(), 1);
        QCOMPARE(elsewhere.plays.size(), 0);
        QCOMPARE(elsewhere.stops.size(), 0);
    }

    // The server call "U_PLAY" describes the panel's publisher, or says "NO".
    void askWhoPublishes_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QStringList>("answer");
        // "OK" followed by the same eight texts as the push, so a client can read both in the same
        // way.
        QTest::newRow("publisher") << 1
                                   << QStringList{QStringLiteral("OK"), QStringLiteral("1"), QStringLiteral("咖啡版主"),
                                                  QStringLiteral("live_90001"), QStringLiteral(""), QStringLiteral("1"),
                                                  QStringLiteral("1"), QStringLiteral("0"),
                                                  QStringLiteral("127.0.0.1")};
        // The publisher is on panel 1, so panel 2 of the same room answers with the single text
        // "NO".
        QTest::newRow("nobody") << 2 << QStringList{QStringLiteral("NO")};
    }
    void askWhoPublishes()
    {
        QFETCH(int, panel);
        QFETCH(QStringList, answer);
        m_rooms->setPublisher(QStringLiteral("1001"), 1, host());
        RoomMember member;
        QVERIFY(member.enter(port(), QStringLiteral("1001")));
        QStringList got;
        bool answered = false;
        rtmp::Responder r;
        // The answer is one array value; its elements are taken apart before they are turned into
        // texts.
        r.result = [&](const amf::Value &v) {
            got = texts(v.elements());
            answered = true;
        };
        QVERIFY(member.nc.call(QStringLiteral("U_PLAY"), r, {amf::Value(panel)}));
        // Waits for the flag and not for a filled list, so even an empty answer would end the wait
        // and then fail the comparison.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(got, answer);
    }

    // "CAM/<room id>" takes the three connect arguments for a known room only.
    void videoApplication_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("code");
        QTest::newRow("room") << QStringLiteral("CAM/1001") << QStringLiteral("NetConnection.Connect.Success");
        QTest::newRow("unknown room") << QStringLiteral("CAM/9999") << QStringLiteral("NetConnection.Connect.Rejected");
    }
    void videoApplication()
    {
        QFETCH(QString, app);
        QFETCH(QString, code);
        Player player;
        player.connectTo(m_rooms->server()->url(app), QStringLiteral("live_90001"));
        QTRY_VERIFY_WITH_TIMEOUT(!player.connectCodes.isEmpty(), 10000);
        // The first code decides, since later ones can follow from the connection closing.
        QCOMPARE(player.connectCodes.first(), code);
        // The session is looked up for the rejected room too, so the arguments must be recorded
        // whether or not the connect is accepted.
        const TestRtmpSession *session = m_rooms->server()->lastSession();
        QCOMPARE(texts(session->connectArgs()), QStringList(3, QStringLiteral("live_90001")));
    }

    // A player joining a published stream starts like on a real server:
    // metadata, sequence headers and the tags since the latest key frame,
    // then the live tags; the publisher's end reaches it, also when the
    // publisher's connection just drops.
    void lateJoinerStartsAtKeyFrame_data()
    {
        QTest::addColumn<bool>("dropConnection");
        QTest::newRow("stream closed") << false;
        QTest::newRow("connection dropped") << true;
    }
    void lateJoinerStartsAtKeyFrame()
    {
        QFETCH(bool, dropConnection);
        TestRtmpServer *server = m_rooms->server();
        // The spies exist before anyone connects, so no publish or unpublish is missed and the
        // counts below are exact.
        QSignalSpy published(server, &TestRtmpServer::streamPublished);
        QSignalSpy unpublished(server, &TestRtmpServer::streamUnpublished);
        Player publisher;
        publisher.connectTo(server->url(QStringLiteral("CAM/1001")), QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(publisher.nc.connected(), 10000);
        // The stream is made by hand because Player::play() would subscribe to it instead of
        // publishing.
        publisher.ns = std::make_unique<NetStream>(&publisher.nc);
        // Attached before publish(), so the start code waited for below cannot slip by.
        QObject::connect(publisher.ns.get(), &NetStream::netStatus, publisher.ns.get(),
                         [&](const NetStatusEvent &e) { publisher.codes << e.code; });
        publisher.ns->publish(QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(publisher.codes.contains(QStringLiteral("NetStream.Publish.Start")), 10000);
        QCOMPARE(published.size(), 1);
        QVERIFY(server->isPublishing(QStringLiteral("s")));

        amf::Value meta = amf::Value::object();
        meta.insert(QStringLiteral("width"), amf::Value(640.0));
        QVERIFY(publisher.ns->sendMetaData(meta));
        const QList<FlvTag> stream = avcStream();
        for (const FlvTag &t : stream)
            QVERIFY(publisher.ns->sendTag(t));
        // The 16 tags plus the metadata make 17. The player may only join once all of them are on
        // the server, otherwise its starting key frame would depend on timing.
        QTRY_COMPARE_WITH_TIMEOUT(server->published(QStringLiteral("s")).size(), stream.size() + 1, 10000);

        Player player;
        player.connectTo(server->url(QStringLiteral("CAM/1001")), QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(player.nc.connected(), 10000);
        player.play(QStringLiteral("s"));
        // Headers, then from the last key frame (picture 6) on.
        const QList<FlvTag> expected{stream.at(0), stream.at(1), stream.at(14), stream.at(15)};
        QTRY_COMPARE_WITH_TIMEOUT(player.tags.size(), expected.size(), 10000);
        // The metadata came before the first tag, even though the player joined long after it was
        // sent.
        QCOMPARE(player.tagsBeforeMetaData, 0);
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(player.tags.at(i).payload, expected.at(i).payload);
            // The stored tags keep their own times: the player starts at 240 ms with picture 6 and
            // is not moved back to 0.
            QCOMPARE(player.tags.at(i).timestamp, expected.at(i).timestamp);
        }
        // The next picture in step with the stream, 7 * 40 = 280 ms, and not a key frame. It must
        // reach the player although it is no starting point.
        const FlvTag live = tag(FlvTag::Video, 280, QByteArray::fromHex("2701000000") + "live");
        QVERIFY(publisher.ns->sendTag(live));
        QTRY_COMPARE_WITH_TIMEOUT(player.tags.size(), expected.size() + 1, 10000);
        QCOMPARE(player.tags.last().payload, live.payload);

        // The publisher connected first, so the first session is its own; closing it on the server
        // side ends the stream without a word from the publisher.
        if (dropConnection)
            server->sessions().first()->close();
        else
            publisher.ns->close();
        QTRY_VERIFY_WITH_TIMEOUT(player.codes.contains(QStringLiteral("NetStream.Play.UnpublishNotify")), 10000);
        // Once in both rows: a closed stream must not be reported a second time.
        QCOMPARE(unpublished.size(), 1);
        QCOMPARE(unpublished.first().first().toString(), QStringLiteral("s"));
        QVERIFY(!server->isPublishing(QStringLiteral("s")));
    }

    // The demo's camera: ffmpeg publishes the host's stream into the whole
    // service; the room announces it on panel 1 while it runs, a player gets
    // pictures and sound, and an ffmpeg that dies is started again.
    void demoCameraGoesLive()
    {
        // The text gives the reason the camera cannot run here, and empty means it can. Without it
        // the test is skipped rather than failed.
        if (const QString why = DemoCamera::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        DevService service;
        QVERIFY(service.start());
        DemoCamera camera(*service.rooms(), service.media());
        // Keeps the pause before ffmpeg is started again short, in milliseconds, so that the
        // second announcement comes well within its wait.
        camera.setRestartDelay(200);
        QVERIFY(camera.start(QStringLiteral("1001"), 1));
        // Waits longer than the other steps, because a separate process has to start, connect and
        // begin to publish.
        QTRY_VERIFY_WITH_TIMEOUT(camera.isPublishing(), 20000);

        RoomMember member;
        // The member enters after the camera is live, so the announcement it counts is the one
        // given at logon.
        QVERIFY(member.enter(service.media().port(), QStringLiteral("1001")));
        QTRY_COMPARE_WITH_TIMEOUT(member.plays.size(), 1, 10000);
        const QStringList play = member.plays.first();
        QCOMPARE(play.mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("咖啡版主"), camera.streamName()}));
        QCOMPARE(play.at(7), service.rooms()->mediaHost());

        Player player;
        player.connectTo(service.media().url(QStringLiteral("CAM/1001")), camera.streamName());
        QTRY_VERIFY_WITH_TIMEOUT(player.nc.connected(), 10000);
        player.play(camera.streamName());
        const auto count = [&](quint8 type) {
            return std::count_if(player.tags.cbegin(), player.tags.cend(), [type](const FlvTag &t) { return t.type == type; });
        };
        // Twenty of each kind show that both tracks keep flowing and not just that their headers
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT(count(FlvTag::Video) >= 20 && count(FlvTag::Audio) >= 20, 20000);
        // A decoder can start from the first picture it gets (after an AVC
        // sequence header, when there is one).
        const auto firstPicture = std::find_if(player.tags.cbegin(), player.tags.cend(), [](const FlvTag &t) {
            // Skips a video tag in codec 7 whose second byte is 0, the sequence header. The size
            // check comes before the byte is read, so a one-byte payload is not read past its end;
            // with another codec the first video tag already is a picture.
            return t.type == FlvTag::Video && !(t.codecId() == 7 && t.payload.size() > 1 && t.payload.at(1) == 0);
        });
        // Must hold before the iterator is dereferenced on the next line.
        QVERIFY(firstPicture != player.tags.cend());
        QVERIFY(firstPicture->isKeyFrame());
        QCOMPARE(player.tagsBeforeMetaData, 0);

        const qint64 pid = camera.processId();
        // Guards the kill below: a pid of 0 would signal the test's own process group, and a
        // negative one other processes.
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        // SIGKILL cannot be caught, so ffmpeg has no chance to close its stream. The room still
        // has to hear the stop, and then a second start from the new process.
        QTRY_COMPARE_WITH_TIMEOUT(member.stops.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(member.plays.size(), 2, 20000);
        QCOMPARE(camera.restarts(), 1);
        // A different process id shows that a new ffmpeg is running and not the old one.
        QVERIFY(camera.processId() != pid);

        camera.stop();
        // The second stop comes from stop() itself; the first came from the killed process. After
        // it the panel is free again.
        QTRY_COMPARE_WITH_TIMEOUT(member.stops.size(), 2, 10000);
        QVERIFY(!service.rooms()->publisher(QStringLiteral("1001"), 1));
    }
};

// Needs an event loop for the sockets and the child process but no display, so it runs under a
// core application without the GUI.
QTEST_GUILESS_MAIN(TestVideoService)
#include "tst_video_service.moc"
