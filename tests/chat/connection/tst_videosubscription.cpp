// A video panel's subscription against the in-process RTMP server over the
// real RTMP layer: connecting on the panel's publisher, the watchdog's port
// rotation (ticks by hand), showing and playing the stream, the panel's
// stream state, the byte-rate samples (an injected clock), stop, the re-ask
// of the room server after a failure and what a deleted subscription leaves.
#include "chat/connection/VideoSubscription.h"
#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "model/VideoPanels.h"
#include "platform/core/Settings.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "support/DeadPort.h"
#include "support/TestRtmpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace zavri;
using namespace zavri::test;

namespace {

const QString kRoom = QStringLiteral("1001");
const QString kHost = QStringLiteral("127.0.0.1");

// The room view as the subscription sees it: every call recorded; the re-ask
// may be answered by the test.
class FakeArea : public QObject, public VideoAreaPort {
public:
    QList<int> shown;
    QList<int> stopped;
    QList<int> asked;
    QString ownName = QStringLiteral("me");
    std::function<void(int)> onShow;
    std::function<void(int)> onAsk;

    void showVideoPanel(int n) override
    {
        shown << n;
        if (onShow)
            onShow(n);
    }
    void stopVideoPanel(int n) override { stopped << n; }
    QString ownRoomName() const override { return ownName; }
    void askPanelPublisher(int n) override
    {
        asked << n;
        if (onAsk)
            onAsk(n);
    }
};

// A panel forwarding to its subscription, as the room screen's panel does.
class FakePanel : public RoomVideoPanelPort {
public:
    void playStream(const QString &roomId, const QString &member, const QString &streamName,
                    const QString &host) override
    {
        if (subscription)
            subscription->play(roomId, member, streamName, host);
    }
    void stopStream() override
    {
        if (subscription)
            subscription->stop();
    }
};

// n distinct ports on 127.0.0.1 that nothing listens on.
QStringList deadPorts(int n)
{
    std::vector<std::unique_ptr<QTcpServer>> probes;
    QStringList ports;
    for (int i = 0; i < n; ++i) {
        probes.push_back(std::make_unique<QTcpServer>());
        if (!probes.back()->listen(QHostAddress::LocalHost, 0))
            return {};
        ports << QString::number(probes.back()->serverPort());
    }
    return ports;
}

QString camUrl(const QString &port)
{
    return QStringLiteral("rtmp://127.0.0.1:%1/CAM/%2").arg(port, kRoom);
}

} // namespace

class TestVideoSubscription : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestRtmpServer> m_server;
    std::unique_ptr<FakeArea> m_area;
    std::unique_ptr<FakePanel> m_panel;
    std::unique_ptr<VideoSubscription> m_sub;
    qint64 m_now = 100000; // the streams' clock where a test injects it

    QString livePort() const { return QString::number(m_server->port()); }

    // A subscription for panel n trying the given ports in turn; the
    // watchdog only ticks by hand.
    void makeSubscription(int n, const QStringList &ports)
    {
        m_panel->roomScreen = m_area.get();
        m_sub = std::make_unique<VideoSubscription>(m_panel.get(), n);
        m_panel->subscription = m_sub.get();
        m_sub->watchdog().setPorts(ports);
        m_sub->watchdog().setIntervalMs(3600 * 1000);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_sub->watchdog().tick();
    }
    void playBob(const QString &stream = QStringLiteral("cam7"))
    {
        m_panel->streamName = stream;
        m_sub->play(kRoom, QStringLiteral("bob"), stream, kHost);
    }
    // Plays on the live server and waits for the stream to be shown.
    bool connectLive(int n = 2, const QString &stream = QStringLiteral("cam7"))
    {
        makeSubscription(n, {livePort()});
        m_panel->shownMember = QStringLiteral("bob");
        m_panel->sendsVideo = QStringLiteral("1");
        m_panel->sendsSound = QStringLiteral("1");
        playBob(stream);
        return QTest::qWaitFor([this] { return !m_area->shown.isEmpty(); }, 10000);
    }
    void hangConnects(bool hang)
    {
        m_server->setConnectHandler([hang](TestRtmpSession *) {
            TestRtmpServer::ConnectReply r;
            r.hang = hang;
            return r;
        });
    }

private slots:
    void init()
    {
        m_server = std::make_unique<TestRtmpServer>();
        QVERIFY(m_server->start());
        VideoPanels::create();
        m_now = 100000;
        m_area = std::make_unique<FakeArea>();
        m_panel = std::make_unique<FakePanel>();
    }
    void cleanup()
    {
        m_sub.reset();
        m_panel.reset();
        m_area.reset();
        m_server.reset();
        VideoPanels::destroy();
    }

    // The configured ports are the media servers' ten, "1935" first.
    void defaultPorts()
    {
        VideoSubscription sub(m_panel.get(), 0);
        QCOMPARE(sub.watchdog().ports(),
                 (QStringList{"1935", "80", "81", "443", "554", "1626", "5500", "7070", "8000", "8080"}));
        QCOMPARE(sub.state(), VideoSubscription::State::Idle);
        QVERIFY(!sub.watchdog().isRunning());
    }

    // An attempt that never connects is given up at the sixth tick; the
    // next tick tries the next port, through all ten and back to the first.
    void portRotation()
    {
        const QStringList ports = deadPorts(10);
        QCOMPARE(ports.size(), 10);
        makeSubscription(2, ports);
        m_panel->streamName = QStringLiteral("cam7");
        m_sub->play(kRoom, QStringLiteral("bob"), QStringLiteral("cam7"), kHost);
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connecting);
        QVERIFY(m_sub->watchdog().isRunning());
        for (int i = 0; i <= 10; ++i) {
            QVERIFY(m_sub->netConnection());
            QCOMPARE(m_sub->netConnection()->uri(), camUrl(ports.at(i % 10)));
            ticks(5);
            QVERIFY(m_sub->netConnection());
            ticks(1);
            QVERIFY(!m_sub->netConnection());
            ticks(1);
        }
        QVERIFY(m_area->shown.isEmpty());
    }

    // A success after two failed attempts: the stream is played on
    // "CAM/<room>" with the stream name as the three connect arguments, and
    // the next attempt after a later drop is on the first port again.
    void successResetsRotation()
    {
        QStringList ports = deadPorts(10);
        QCOMPARE(ports.size(), 10);
        ports[2] = livePort();
        makeSubscription(2, ports);
        m_panel->shownMember = QStringLiteral("bob");
        playBob();
        ticks(7);
        QCOMPARE(m_sub->netConnection()->uri(), camUrl(ports.at(1)));
        ticks(7);
        QCOMPARE(m_sub->netConnection()->uri(), camUrl(livePort()));
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Connected, 10000);
        QCOMPARE(m_sub->watchdog().portIndex(), 0u);
        QCOMPARE(m_panel->streamState, QStringLiteral("1"));
        QCOMPARE(m_area->shown, QList<int>{2});
        TestRtmpSession *session = m_server->lastSession();
        QCOMPARE(session->app(), QStringLiteral("CAM/1001"));
        QCOMPARE(session->connectArgs(), (amf::Values{amf::Value("cam7"), amf::Value("cam7"), amf::Value("cam7")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("play")).size(), 1, 10000);
        QCOMPARE(m_server->calls(QStringLiteral("play")).first().args.value(0), amf::Value("cam7"));

        // The server drops the link: the panel goes idle, and six ticks later
        // the next attempt starts on the first port.
        session->close();
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Idle, 10000);
        QCOMPARE(m_panel->streamState, QStringLiteral("0"));
        ticks(6);
        QVERIFY(!m_sub->netConnection());
        ticks(1);
        QCOMPARE(m_sub->netConnection()->uri(), camUrl(ports.at(0)));
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connecting);
    }

    // Who is shown, whether the stream is played and what is received.
    void showsStream_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("member");      // the publisher play() names
        QTest::addColumn<QString>("shownBefore"); // the panel's member before
        QTest::addColumn<int>("receivingBefore");
        QTest::addColumn<bool>("videoWantedBefore");
        QTest::addColumn<QString>("sendsSound");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<int>("receiving");
        QTest::addColumn<bool>("wanted"); // video and sound wanted after
        QTest::addColumn<bool>("played");
        QTest::addColumn<bool>("receiveVideo");
        QTest::addColumn<bool>("receiveAudio");

        QTest::newRow("other member, first show")
            << 2 << "bob" << "bob" << -1 << true << "1" << "bob" << 1 << true << true << true << true;
        QTest::newRow("own stream, first show")
            << 2 << "me" << "me" << -1 << true << "1" << "me" << 0 << false << false << false << false;
        QTest::newRow("own stream after not receiving")
            << 3 << "me" << "me" << 0 << true << "1" << "me" << 0 << false << false << false << false;
        QTest::newRow("panel 1 takes the member")
            << 1 << "bob" << "old" << -1 << true << "1" << "bob" << 1 << true << true << true << true;
        QTest::newRow("panel 1 takes the own name")
            << 1 << "me" << "bob" << -1 << true << "1" << "me" << 0 << false << false << false << false;
        QTest::newRow("other panels keep theirs")
            << 3 << "bob" << "old" << -1 << true << "1" << "old" << 1 << true << true << true << true;
        QTest::newRow("receiving kept, video turned off")
            << 2 << "bob" << "bob" << 1 << false << "1" << "bob" << 1 << true << true << false << true;
        QTest::newRow("publisher sends no sound")
            << 0 << "bob" << "bob" << -1 << true << "0" << "bob" << 1 << true << true << true << false;
    }
    void showsStream()
    {
        QFETCH(int, panel);
        QFETCH(QString, member);
        QFETCH(QString, shownBefore);
        QFETCH(int, receivingBefore);
        QFETCH(bool, videoWantedBefore);
        QFETCH(QString, sendsSound);
        QFETCH(QString, shownAfter);
        QFETCH(int, receiving);
        QFETCH(bool, wanted);
        QFETCH(bool, played);
        QFETCH(bool, receiveVideo);
        QFETCH(bool, receiveAudio);

        makeSubscription(panel, {livePort()});
        m_panel->shownMember = shownBefore;
        m_panel->receiving = receivingBefore;
        m_panel->videoWanted = videoWantedBefore;
        m_panel->sendsVideo = QStringLiteral("1");
        m_panel->sendsSound = sendsSound;
        m_panel->streamName = QStringLiteral("cam7");
        m_sub->play(kRoom, member, QStringLiteral("cam7"), kHost);
        QTRY_COMPARE_WITH_TIMEOUT(m_area->shown, QList<int>{panel}, 10000);
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connected);
        QCOMPARE(m_panel->shownMember, shownAfter);
        QCOMPARE(m_panel->receiving, receiving);
        if (receivingBefore != 1) {
            QCOMPARE(m_panel->videoWanted, wanted);
            QCOMPARE(m_panel->soundWanted, wanted);
        }
        QVERIFY(m_panel->stream);
        QCOMPARE(m_panel->stream.data(), m_sub->stream());

        // A pause goes out after everything the show sent.
        m_sub->pause();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("pause")).size(), 1, 10000);
        QCOMPARE(m_server->calls(QStringLiteral("play")).size(), played ? 1 : 0);
        QCOMPARE(m_server->calls(QStringLiteral("receiveVideo")).size(), 1);
        QCOMPARE(m_server->calls(QStringLiteral("receiveVideo")).first().args.value(0), amf::Value(receiveVideo));
        QCOMPARE(m_server->calls(QStringLiteral("receiveAudio")).size(), 1);
        QCOMPARE(m_server->calls(QStringLiteral("receiveAudio")).first().args.value(0), amf::Value(receiveAudio));
        QVERIFY(m_server->calls(QStringLiteral("receiveVideoFPS")).isEmpty());
    }

    // The stream's status sets the panel's state; a stream that is not
    // found counts as playing.
    void streamStatus_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("not found") << false;
        QTest::newRow("served") << true;
    }
    void streamStatus()
    {
        QFETCH(bool, served);
        if (served)
            m_server->setStream(QStringLiteral("cam7"), TestRtmpServer::syntheticStream(2));
        // The panel is made idle when shown, so that only the stream's
        // status can set it again.
        m_area->onShow = [this](int) { m_panel->streamState = QStringLiteral("0"); };
        QVERIFY(connectLive());
        QCOMPARE(m_panel->streamState, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(m_panel->streamState, QStringLiteral("1"), 10000);
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connected);
    }

    // Byte rates sampled on every tick, in kilobits per second; a medium
    // without bytes for 21 samples counts as stalled until bytes come again;
    // the publisher leaving makes the panel idle.
    void byteRates()
    {
        rtmp::NetConnection publisher;
        publisher.connect(m_server->url(QStringLiteral("CAM/1001")), {});
        QTRY_VERIFY_WITH_TIMEOUT(publisher.connected(), 10000);
        rtmp::NetStream published(&publisher);
        published.publish(QStringLiteral("cam7"));
        QTRY_VERIFY_WITH_TIMEOUT(published.isPublishing(), 10000);

        makeSubscription(2, {livePort()});
        m_sub->setStreamClock([this] { return m_now; });
        m_panel->shownMember = QStringLiteral("bob");
        m_panel->sendsVideo = QStringLiteral("1");
        m_panel->sendsSound = QStringLiteral("1");
        playBob();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("play")).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_panel->streamState, QStringLiteral("1"), 10000);
        rtmp::NetStream *ns = m_sub->stream();
        QVERIFY(ns);

        rtmp::FlvTag audio;
        audio.type = rtmp::FlvTag::Audio;
        audio.payload = QByteArray(16384, char(0x62));
        rtmp::FlvTag video;
        video.type = rtmp::FlvTag::Video;
        video.payload = QByteArray(2048, char(0x22));
        QVERIFY(published.sendTag(audio));
        QVERIFY(published.sendTag(video));
        QTRY_COMPARE_WITH_TIMEOUT(ns->info().videoBytes, quint64(2048), 10000);
        QCOMPARE(ns->info().audioBytes, quint64(16384));
        ticks(1);
        QCOMPARE(m_sub->audioKbps(), 128u);
        QCOMPARE(m_sub->videoKbps(), 16u);
        QCOMPARE(m_sub->audioFlowing(), 1);
        QCOMPARE(m_sub->videoFlowing(), 1);

        m_now += 1000; // the bytes leave the one-second window
        ticks(20);
        QCOMPARE(m_sub->audioKbps(), 0u);
        QCOMPARE(m_sub->videoKbps(), 0u);
        QCOMPARE(m_sub->audioFlowing(), 1);
        QCOMPARE(m_sub->videoFlowing(), 1);
        ticks(1);
        QCOMPARE(m_sub->audioFlowing(), 0);
        QCOMPARE(m_sub->videoFlowing(), 0);

        QVERIFY(published.sendTag(audio));
        QTRY_COMPARE_WITH_TIMEOUT(ns->info().audioBytes, quint64(2 * 16384), 10000);
        ticks(1);
        QCOMPARE(m_sub->audioFlowing(), 1);
        QCOMPARE(m_sub->audioKbps(), 128u);
        QCOMPARE(m_sub->videoFlowing(), 0);

        // The publisher leaves: the panel is idle and no longer sampled.
        published.close();
        QTRY_COMPARE_WITH_TIMEOUT(m_panel->streamState, QStringLiteral("0"), 10000);
        m_now += 1000;
        ticks(1);
        QCOMPARE(m_sub->audioKbps(), 128u);
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connected);
    }

    // play() while an attempt is under way or the link is up changes nothing.
    void playWhileBusy_data()
    {
        QTest::addColumn<bool>("hang");
        QTest::newRow("connecting") << true;
        QTest::newRow("connected") << false;
    }
    void playWhileBusy()
    {
        QFETCH(bool, hang);
        hangConnects(hang);
        makeSubscription(2, {livePort()});
        m_panel->shownMember = QStringLiteral("bob");
        playBob();
        const VideoSubscription::State state = hang ? VideoSubscription::State::Connecting
                                                    : VideoSubscription::State::Connected;
        QTRY_COMPARE_WITH_TIMEOUT(m_server->sessions().size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), state, 10000);
        rtmp::NetConnection *nc = m_sub->netConnection();

        m_sub->play(QStringLiteral("2002"), QStringLiteral("carol"), QStringLiteral("cam9"), QStringLiteral("127.1"));
        QCOMPARE(m_sub->state(), state);
        QCOMPARE(m_sub->netConnection(), nc);
        QCOMPARE(m_sub->member(), QStringLiteral("bob"));
        QCOMPARE(m_sub->roomId(), kRoom);
        QCOMPARE(m_sub->host(), kHost);
        QTest::qWait(50);
        QCOMPARE(m_server->sessions().size(), 1);
        QCOMPARE(m_area->shown.size(), hang ? 0 : 1);
    }

    // stop() acts while connecting as while connected: the attempt or the
    // link is closed, the panel hidden, and a later play() for a new
    // publisher connects.
    void stopThenPlayAgain_data()
    {
        QTest::addColumn<bool>("hang");
        QTest::newRow("while connecting") << true;
        QTest::newRow("while connected") << false;
    }
    void stopThenPlayAgain()
    {
        QFETCH(bool, hang);
        hangConnects(hang);
        makeSubscription(2, {livePort()});
        m_panel->shownMember = QStringLiteral("bob");
        playBob();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->sessions().size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), hang ? VideoSubscription::State::Connecting
                                                       : VideoSubscription::State::Connected, 10000);
        QPointer<TestRtmpSession> first = m_server->lastSession();

        m_sub->stop();
        QCOMPARE(m_sub->state(), VideoSubscription::State::Idle);
        QVERIFY(!m_sub->isWanted());
        QVERIFY(!m_sub->netConnection());
        QVERIFY(!m_sub->stream());
        QVERIFY(!m_panel->stream);
        QVERIFY(!m_sub->watchdog().isRunning());
        QCOMPARE(m_sub->host(), QString());
        QCOMPARE(m_sub->roomId(), QString());
        QCOMPARE(m_sub->streamId(), QString());
        QCOMPARE(m_sub->member(), QString());
        QCOMPARE(m_area->stopped, QList<int>{2});
        QTRY_VERIFY_WITH_TIMEOUT(!first || !first->isOpen(), 10000);
        // Nothing left to stop, and no tick reconnects.
        m_sub->stop();
        QCOMPARE(m_area->stopped, QList<int>{2});
        ticks(7);
        QVERIFY(!m_sub->netConnection());

        hangConnects(false);
        m_server->clearCalls();
        m_panel->shownMember = QStringLiteral("carol");
        m_panel->streamName = QStringLiteral("cam9");
        m_sub->play(kRoom, QStringLiteral("carol"), QStringLiteral("cam9"), kHost);
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Connected, 10000);
        QCOMPARE(m_area->shown.last(), 2);
        QCOMPARE(m_server->lastSession()->connectArgs().value(0), amf::Value("cam9"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("play")).size(), 1, 10000);
        QCOMPARE(m_server->calls(QStringLiteral("play")).first().args.value(0), amf::Value("cam9"));
    }

    // After a failed connection the room server is asked again, only while
    // the panel is still idle; its answer plays the panel, and the failed
    // connection makes way for the new attempt.
    void reask_data()
    {
        QTest::addColumn<QString>("panelState");
        QTest::newRow("panel idle") << "0";
        QTest::newRow("panel playing meanwhile") << "1";
    }
    void reask()
    {
        QFETCH(QString, panelState);
        makeSubscription(3, {QString::number(deadPort()), livePort()});
        m_sub->setRetryDelayMs(300);
        m_area->onAsk = [this](int) {
            m_panel->playStream(kRoom, QStringLiteral("bob"), QStringLiteral("cam7"), kHost);
        };
        m_panel->shownMember = QStringLiteral("bob");
        playBob();
        QPointer<rtmp::NetConnection> failed = m_sub->netConnection();
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Idle, 10000);
        QCOMPARE(m_panel->streamState, QStringLiteral("0"));
        QVERIFY(m_sub->retryPending());
        m_panel->streamState = panelState;
        QTRY_VERIFY_WITH_TIMEOUT(!m_sub->retryPending(), 10000);
        if (panelState == QLatin1String("1")) {
            QVERIFY(m_area->asked.isEmpty());
            QCOMPARE(m_sub->netConnection(), failed.data());
            return;
        }
        QCOMPARE(m_area->asked, QList<int>{3});
        QVERIFY(m_sub->netConnection() != failed.data());
        QTRY_VERIFY_WITH_TIMEOUT(!failed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Connected, 10000);
        QCOMPARE(m_area->shown, QList<int>{3});
        // The new attempt had its own six ticks.
        QCOMPARE(m_sub->watchdog().missedTicks(), 0);
    }

    // A stopped subscription never re-asks, even with the delay running.
    void noReaskAfterStop()
    {
        makeSubscription(2, {QString::number(deadPort())});
        m_sub->setRetryDelayMs(300);
        playBob();
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Idle, 10000);
        QVERIFY(m_sub->retryPending());
        m_sub->stop();
        QVERIFY(!m_sub->retryPending());
        QTest::qWait(400);
        QVERIFY(m_area->asked.isEmpty());
        QCOMPARE(m_area->stopped, QList<int>{2});
    }

    // The watchdog's attempt and the re-ask never both start one: an attempt
    // the watchdog starts cancels the waiting re-ask, and a play() arriving
    // while that attempt is under way changes nothing.
    void watchdogAttemptAndReaskSerialised()
    {
        hangConnects(true);
        makeSubscription(2, {QString::number(deadPort()), livePort()});
        m_sub->setRetryDelayMs(3600 * 1000);
        playBob();
        QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Idle, 10000);
        QVERIFY(m_sub->retryPending());
        ticks(7);
        QCOMPARE(m_sub->state(), VideoSubscription::State::Connecting);
        QVERIFY(!m_sub->retryPending());
        rtmp::NetConnection *attempt = m_sub->netConnection();
        QCOMPARE(attempt->uri(), camUrl(livePort()));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->sessions().size(), 1, 10000);
        playBob();
        QCOMPARE(m_sub->netConnection(), attempt);
        QTest::qWait(50);
        QCOMPARE(m_server->sessions().size(), 1);
        QVERIFY(m_area->asked.isEmpty());
    }

    // A deleted subscription closes its link and leaves no timer behind,
    // without reaching its panel (already gone) or the room view.
    void deletionLeavesNothing_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << true;
        QTest::newRow("re-ask waiting") << false;
    }
    void deletionLeavesNothing()
    {
        QFETCH(bool, connected);
        if (connected) {
            QVERIFY(connectLive());
            QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("play")).size(), 1, 10000);
        } else {
            makeSubscription(2, {QString::number(deadPort())});
            m_sub->setRetryDelayMs(300);
            playBob();
            QTRY_COMPARE_WITH_TIMEOUT(m_sub->state(), VideoSubscription::State::Idle, 10000);
            QVERIFY(m_sub->retryPending());
        }
        QPointer<rtmp::NetConnection> nc = m_sub->netConnection();
        QPointer<TestRtmpSession> session = m_server->lastSession();
        const QList<int> stopped = m_area->stopped;
        m_panel.reset();
        m_sub.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!nc, 10000);
        if (connected)
            QTRY_VERIFY_WITH_TIMEOUT(!session || !session->isOpen(), 10000);
        QTest::qWait(400);
        QVERIFY(m_area->asked.isEmpty());
        QCOMPARE(m_area->stopped, stopped);
    }

    // The receive switches act on a playing stream only.
    void receiveSwitches()
    {
        QVERIFY(connectLive());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("play")).size(), 1, 10000);
        m_sub->stopCamera();
        m_sub->playCamera();
        m_sub->stopMicrophone();
        m_sub->resume();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls(QStringLiteral("pause")).size(), 1, 10000);
        const auto video = m_server->calls(QStringLiteral("receiveVideo"));
        QCOMPARE(video.size(), 3);
        QCOMPARE(video.at(1).args.value(0), amf::Value(false));
        QCOMPARE(video.at(2).args.value(0), amf::Value(true));
        const auto fps = m_server->calls(QStringLiteral("receiveVideoFPS"));
        QCOMPARE(fps.size(), 2);
        QCOMPARE(fps.at(0).args.value(0), amf::Value(0.0));
        QCOMPARE(fps.at(1).args.value(0), amf::Value(3.0));
        const auto audio = m_server->calls(QStringLiteral("receiveAudio"));
        QCOMPARE(audio.size(), 2);
        QCOMPARE(audio.at(1).args.value(0), amf::Value(false));
        QCOMPARE(m_server->calls(QStringLiteral("pause")).first().args.value(0), amf::Value(false));
        QCOMPARE(m_sub->stream()->bufferTime(), 0.5);

        m_sub->stop();
        m_sub->playCamera(); // nothing to switch
        QVERIFY(!m_sub->stream());
    }
};

QTEST_GUILESS_MAIN(TestVideoSubscription)
#include "tst_videosubscription.moc"
