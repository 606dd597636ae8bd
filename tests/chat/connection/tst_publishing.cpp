// Publishing the user's own camera and microphone: the room server's orders
// ("U_PUBLISH", "U_PUBLISH_STOP") against the test service over the real
// RTMP layer with fake capture devices, the publishing stream's status, and
// the device set-up and settings of LocalCapture.

#include "tst_room_fakes.h"

#include "chat/connection/LocalCapture.h"
#include "platform/media/MediaSupport.h"
#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "platform/rtmp/NetStream.h"
#include "support/FakeCaptureDevices.h"

#include <QPointer>
#include <QVideoSink>
#include <QtTest>

#include <optional>

using namespace roomtest;
using zavri::test::FakeCamera;
using zavri::test::FakeCaptureDevices;
using zavri::test::FakeMicrophone;

namespace {

const QString streamName = QStringLiteral("AV-10001");

} // namespace

class TestPublishing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeCaptureDevices> devices;
    std::unique_ptr<RoomWorld> w;
    QPointer<TestRtmpSession> session;

    // A logged-on room view with its switches as given.
    bool enterRoom(const QString &cameraSwitch = QStringLiteral("1"), const QString &microphoneSwitch = QStringLiteral("1"))
    {
        w = std::make_unique<RoomWorld>();
        if (!w->start())
            return false;
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->view->camStat = cameraSwitch;
        w->view->micStat = microphoneSwitch;
        w->enter();
        if (!w->waitLoggedOn())
            return false;
        session = w->media()->lastSession();
        return session != nullptr;
    }

    // Invokes a client method and waits for its answer (so it has run).
    void push(const QString &method, const amf::Values &args)
    {
        bool answered = false;
        session->invoke(method, args, [&answered](const amf::Value &, bool) { answered = true; });
        QVERIFY(QTest::qWaitFor([&answered] { return answered; }, 10000));
    }
    void orderPublish(const QString &name = streamName)
    {
        push(QStringLiteral("U_PUBLISH"), {amf::Value(QStringLiteral("1")), amf::Value(name)});
    }
    int publishCalls() const
    {
        int n = 0;
        for (const auto &call : w->media()->calls())
            if (call.name == QLatin1String("publish"))
                ++n;
        return n;
    }
    FakeCamera *camera() const { return dynamic_cast<FakeCamera *>(AppState::config()->deviceCamera.data()); }
    FakeMicrophone *microphone() const
    {
        return dynamic_cast<FakeMicrophone *>(AppState::config()->deviceMicrophone.data());
    }
    // Captures ms milliseconds of picture and sound while the event loop runs.
    void capture(int ms)
    {
        for (int t = 0; t < ms; t += 100) {
            if (FakeCamera *c = camera())
                c->deliver();
            if (FakeMicrophone *m = microphone())
                m->deliver(100);
            QTest::qWait(100);
        }
    }

private slots:
    void init() { devices = std::make_unique<FakeCaptureDevices>(); }
    void cleanup()
    {
        session = nullptr;
        w.reset();
        devices.reset();
        media::MediaPublisher::setMaker({});
        AppState::destroy();
    }

    // The whole road: the order publishes a "live" stream named by the
    // server; the fake devices' pictures and sound reach the server as
    // metadata first, then flv1 video and Speex sound with rising times,
    // and our own player shows the published pictures at 320x240. A second
    // order while publishing changes nothing; the stop order releases the
    // stream and stops the devices; a new order publishes again on a new
    // stream with the devices already obtained.
    void publishRoad()
    {
        QVERIFY(enterRoom());
        QSignalSpy published(w->media(), &TestRtmpServer::streamPublished);
        QSignalSpy unpublished(w->media(), &TestRtmpServer::streamUnpublished);
        orderPublish();
        QCOMPARE(w->fms()->serverState, 1.0);
        QVERIFY(w->fms()->publishStream);
        QTRY_COMPARE(published.count(), 1);
        QCOMPARE(published.first().first().toString(), streamName);
        QCOMPARE(publishCalls(), 1);
        for (const auto &call : w->media()->calls())
            if (call.name == QLatin1String("publish"))
                QCOMPARE(call.args.value(1).toText(), QStringLiteral("live"));
        QCOMPARE(AppState::user()->camera, QStringLiteral("1"));
        QCOMPARE(AppState::user()->microphone, QStringLiteral("1"));
        QCOMPARE(AppState::user()->avConnectState, 1u);
        QCOMPARE(AppState::user()->cameraTime, 0.0);
        QVERIFY(camera() && camera()->running);
        QVERIFY(microphone() && microphone()->running);
        QCOMPARE(camera()->size(), QSize(320, 240));
        QCOMPARE(camera()->framesPerSecond(), 4);
        QCOMPARE(camera()->bandwidth(), 15360u);

        capture(1500);
        QTRY_VERIFY(w->fms()->publisher()->stats().sentVideo >= 3);
        QTRY_VERIFY(w->fms()->publisher()->stats().sentAudio >= 3);
        const QList<rtmp::FlvTag> tags = w->media()->published(streamName);
        QVERIFY(!tags.isEmpty());
        const bool speex = test::ffmpegHasEncoder(QStringLiteral("libspeex"));
        int video = 0;
        int audio = 0;
        for (const auto &tag : tags) {
            if (tag.type == rtmp::FlvTag::Video) {
                QCOMPARE(tag.codecId(), 2);
                if (video++ == 0)
                    QVERIFY(tag.isKeyFrame());
            } else if (tag.type == rtmp::FlvTag::Audio) {
                QCOMPARE(tag.codecId(), speex ? 11 : 5);
                ++audio;
            }
        }
        QVERIFY(video >= 3);
        QVERIFY(audio >= 3);
        QVERIFY(test::risingTimestamps(tags));
        QCOMPARE(tags.first().type, quint8(rtmp::FlvTag::Script));
        QVERIFY(tags.first().payload.contains("onMetaData"));

        media::StreamPlayer player;
        QVideoSink sink;
        player.setDecoding(media::StreamPlayer::Decoding::Synchronous);
        player.setVideoSink(&sink);
        player.setAudioOutput(std::make_unique<test::FakeAudioOutput>(std::make_shared<test::SoundRecord>()));
        qint64 now = 0;
        player.setClock([&now] { return now; });
        player.start();
        QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
        for (const auto &tag : tags) {
            now = qMax<qint64>(now, tag.timestamp);
            player.feed(tag);
            player.present();
        }
        QTRY_VERIFY(frames.count() >= 1);
        QCOMPARE(sink.videoFrame().size(), QSize(320, 240));

        // Already publishing: no second stream.
        rtmp::NetStream *first = w->fms()->publishStream;
        orderPublish(QStringLiteral("AV-other"));
        QCOMPARE(w->fms()->publishStream, first);
        QCOMPARE(publishCalls(), 1);

        push(QStringLiteral("U_PUBLISH_STOP"), {amf::Value(QStringLiteral("0")), amf::Value(streamName)});
        QCOMPARE(w->fms()->serverState, 0.0);
        QVERIFY(!w->fms()->publishStream);
        QVERIFY(!w->fms()->publisher());
        QVERIFY(!camera()->running);
        QVERIFY(!microphone()->running);
        QTRY_COMPARE(unpublished.count(), 1);

        orderPublish();
        QCOMPARE(w->fms()->serverState, 1.0);
        QVERIFY(w->fms()->publishStream);
        QTRY_COMPARE(published.count(), 2);
        QCOMPARE(publishCalls(), 2);
        QCOMPARE(devices->camerasMade, 1);
        QCOMPARE(devices->microphonesMade, 1);
        QVERIFY(camera()->running);
    }

    // Names the server sends for "no stream" publish nothing and set up no
    // device.
    // Without a publisher (no media module) an order publishes nothing and
    // leaves the connection as it was; once publishers can be made again, the
    // next order publishes.
    void withoutPublisher()
    {
        QVERIFY(enterRoom());
        media::MediaPublisher::setMaker([](media::MediaPublisher::Output, media::CameraDevice *,
                                           media::MicrophoneDevice *) { return nullptr; });
        orderPublish();
        QCOMPARE(w->fms()->serverState, 0.0);
        QVERIFY(!w->fms()->publishStream);
        QVERIFY(!w->fms()->publisher());
        QCOMPARE(publishCalls(), 0);

        media::MediaPublisher::setMaker({});
        orderPublish();
        QCOMPARE(w->fms()->serverState, 1.0);
        QVERIFY(w->fms()->publisher());
        QTRY_COMPARE(publishCalls(), 1);
    }

    void ignoredNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("undefined") << QStringLiteral("undefined");
        QTest::newRow("null") << QStringLiteral("null");
        QTest::newRow("NULL") << QStringLiteral("NULL");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void ignoredNames()
    {
        QFETCH(QString, name);
        QVERIFY(enterRoom());
        orderPublish(name);
        QCOMPARE(w->fms()->serverState, 0.0);
        QVERIFY(!w->fms()->publishStream);
        QCOMPARE(devices->camerasMade, 0);
        QCOMPARE(devices->microphonesMade, 0);
        QCOMPARE(AppState::user()->avConnectState, 0u);
        QCOMPARE(publishCalls(), 0);
    }

    // What the user's switches and the devices allow: only switched-on,
    // present and allowed devices are set up and sent; a missing or refused
    // camera does not keep the microphone out (nor the reverse); with
    // nothing to send nothing is published.
    void devicesAndSwitches_data()
    {
        QTest::addColumn<QString>("cameraSwitch");
        QTest::addColumn<QString>("microphoneSwitch");
        QTest::addColumn<bool>("hasCamera");
        QTest::addColumn<bool>("hasMicrophone");
        QTest::addColumn<bool>("cameraRefused");
        QTest::addColumn<bool>("microphoneRefused");
        QTest::addColumn<QString>("sent");      // "cam+mic", "cam", "mic" or "" (nothing published)
        QTest::addColumn<QString>("userFlags"); // the user's camera and microphone flags after
        QTest::addColumn<int>("devicesMade");   // cameras + microphones obtained

        QTest::newRow("both switches on") << "1" << "1" << true << true << false << false << "cam+mic" << "1,1" << 2;
        QTest::newRow("both switches off") << "0" << "0" << true << true << false << false << "" << "," << 0;
        QTest::newRow("camera switch only") << "1" << "0" << true << true << false << false << "cam" << "1," << 1;
        QTest::newRow("microphone switch only") << "0" << "1" << true << true << false << false << "mic" << ",1" << 1;
        QTest::newRow("no camera") << "1" << "1" << false << true << false << false << "mic" << "0,1" << 1;
        QTest::newRow("no microphone") << "1" << "1" << true << false << false << false << "cam" << "1," << 1;
        QTest::newRow("camera refused") << "1" << "1" << true << true << true << false << "mic" << "0,1" << 2;
        QTest::newRow("microphone refused") << "1" << "1" << true << true << false << true << "cam" << "1,0" << 2;
        QTest::newRow("both refused") << "1" << "1" << true << true << true << true << "" << "0,0" << 2;
        QTest::newRow("no devices") << "1" << "1" << false << false << false << false << "" << "0," << 0;
    }
    void devicesAndSwitches()
    {
        QFETCH(QString, cameraSwitch);
        QFETCH(QString, microphoneSwitch);
        QFETCH(bool, hasCamera);
        QFETCH(bool, hasMicrophone);
        QFETCH(bool, cameraRefused);
        QFETCH(bool, microphoneRefused);
        QFETCH(QString, sent);
        QFETCH(QString, userFlags);
        QFETCH(int, devicesMade);
        devices->hasCamera = hasCamera;
        devices->hasMicrophone = hasMicrophone;
        devices->cameraRefused = cameraRefused;
        devices->microphoneRefused = microphoneRefused;
        QVERIFY(enterRoom(cameraSwitch, microphoneSwitch));

        orderPublish();
        QCOMPARE(devices->camerasMade + devices->microphonesMade, devicesMade);
        QCOMPARE(AppState::user()->camera + QLatin1Char(',') + AppState::user()->microphone, userFlags);
        if (sent.isEmpty()) {
            QCOMPARE(w->fms()->serverState, 0.0);
            QVERIFY(!w->fms()->publishStream);
            QVERIFY(!w->fms()->publisher());
            QCOMPARE(publishCalls(), 0);
            return;
        }
        QCOMPARE(w->fms()->serverState, 1.0);
        media::MediaPublisher *publisher = w->fms()->publisher();
        QVERIFY(publisher);
        QCOMPARE(publisher->camera() != nullptr, sent.contains(QLatin1String("cam")));
        QCOMPARE(publisher->microphone() != nullptr, sent.contains(QLatin1String("mic")));
        // A device that is not sent is not running either.
        if (camera())
            QCOMPARE(camera()->running, sent.contains(QLatin1String("cam")));
        if (microphone())
            QCOMPARE(microphone()->running, sent.contains(QLatin1String("mic")));
        QTRY_COMPARE(publishCalls(), 1);
    }

    // The publishing stream's status sets serverState; a status that ends
    // publishing (or an error) also releases the stream and the devices, so
    // that a later order starts clean.
    void streamStatus_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("released");
        QTest::newRow("start") << "NetStream.Publish.Start" << "status" << 0.0 << 1.0 << false;
        QTest::newRow("idle") << "NetStream.Publish.Idle" << "status" << 1.0 << 1.0 << false;
        QTest::newRow("pause") << "NetStream.Pause.Notify" << "status" << 0.0 << 1.0 << false;
        QTest::newRow("unpause") << "NetStream.Unpause.Notify" << "status" << 0.0 << 1.0 << false;
        QTest::newRow("bad name") << "NetStream.Publish.BadName" << "error" << 1.0 << 0.0 << true;
        QTest::newRow("unpublished") << "NetStream.Unpublish.Success" << "status" << 1.0 << 0.0 << true;
        QTest::newRow("other error") << "NetStream.Publish.Failed" << "error" << 1.0 << 0.0 << true;
        QTest::newRow("other status") << "NetStream.Buffer.Full" << "status" << 1.0 << 1.0 << false;
        QTest::newRow("other status while idle") << "NetStream.Buffer.Full" << "status" << 0.0 << 0.0 << false;
    }
    void streamStatus()
    {
        QFETCH(QString, code);
        QFETCH(QString, level);
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(bool, released);
        QVERIFY(enterRoom());
        QSignalSpy published(w->media(), &TestRtmpServer::streamPublished);
        orderPublish();
        QTRY_COMPARE(published.count(), 1);
        rtmp::NetStream *stream = w->fms()->publishStream;
        QVERIFY(stream);
        // Watches the stream itself, not its address, which a later stream
        // may be given once this one is freed.
        const QPointer<rtmp::NetStream> watched(stream);

        w->fms()->serverState = before;
        w->fms()->publishStatus(rtmp::NetStatusEvent::make(code, level));
        QCOMPARE(w->fms()->serverState, after);
        if (!released) {
            QTest::qWait(0);
            QCOMPARE(w->fms()->publishStream, stream);
            QVERIFY(camera()->running);
            return;
        }
        QTRY_VERIFY(!w->fms()->publishStream);
        QTRY_VERIFY(watched.isNull());
        QVERIFY(!w->fms()->publisher());
        QVERIFY(!camera()->running);
        QVERIFY(!microphone()->running);

        // A stop order now has nothing to stop; a new order publishes anew.
        push(QStringLiteral("U_PUBLISH_STOP"), {amf::Value(QStringLiteral("0")), amf::Value(streamName)});
        QCOMPARE(w->fms()->serverState, 0.0);
        orderPublish();
        QCOMPARE(w->fms()->serverState, 1.0);
        QVERIFY(w->fms()->publishStream);
        QVERIFY(watched.isNull());
        QVERIFY(camera()->running);
        QTRY_COMPARE(publishCalls(), 2);
    }

    // Leaving the room ends publishing with the connection.
    void leaveRoom()
    {
        QVERIFY(enterRoom());
        orderPublish();
        QVERIFY(w->fms()->publishStream);
        w->fms()->reset();
        QCOMPARE(w->fms()->serverState, 0.0);
        QVERIFY(!w->fms()->publishStream);
        QVERIFY(!camera()->running);
    }

    // The capture frame rate: set-up takes 1..11 and makes anything else 3;
    // a camera setting passes 0 on and makes anything above 11 3.
    void frameRates_data()
    {
        QTest::addColumn<quint32>("fps");
        QTest::addColumn<int>("atSetUp");
        QTest::addColumn<int>("atSetting");
        QTest::newRow("0") << 0u << 3 << 0;
        QTest::newRow("1") << 1u << 1 << 1;
        QTest::newRow("4") << 4u << 4 << 4;
        QTest::newRow("11") << 11u << 11 << 11;
        QTest::newRow("12") << 12u << 3 << 3;
    }
    void frameRates()
    {
        QFETCH(quint32, fps);
        QFETCH(int, atSetUp);
        QFETCH(int, atSetting);
        AppState::create();
        AppState::config()->cameraFps = fps;
        LocalCapture capture(AppState::config(), AppState::user());
        capture.connectDevices(true, true);
        QVERIFY(camera());
        QCOMPARE(camera()->framesPerSecond(), atSetUp);
        QCOMPARE(camera()->size(), QSize(320, 240));
        AppState::setValue(AppState::CamSetting03, fps);
        QCOMPARE(camera()->framesPerSecond(), atSetting);
    }

    // The announced settings go into the configuration record; every camera
    // setting puts the quality back to 0; a microphone setting re-applies
    // the sound codec chosen by the codec setting.
    void settingKeys()
    {
        AppState::create();
        AppConfig *app = AppState::config();
        LocalCapture capture(app, AppState::user());
        capture.connectDevices(true, true);
        QVERIFY(camera() && microphone());
        QCOMPARE(microphone()->codec().codec, media::SoundCodecSettings::Codec::Speex);
        QCOMPARE(microphone()->codec().encodeQuality, 2);

        app->cameraQuality = 7;
        AppState::setValue(AppState::CamSetting02, QStringLiteral("90"));
        QCOMPARE(app->cameraQuality, 0u);
        AppState::setValue(AppState::CamSetting01, QStringLiteral("front"));
        AppState::setValue(AppState::CamSetting04, QStringLiteral("0"));
        AppState::setValue(AppState::CamSetting05, QStringLiteral("30720"));
        QCOMPARE(app->cameraName, QStringLiteral("front"));
        QCOMPARE(app->cameraState, QStringLiteral("0"));
        QCOMPARE(app->cameraBandwidth, 30720u);
        QCOMPARE(camera()->bandwidth(), 30720u);
        QCOMPARE(camera()->quality(), 0u);
        app->cameraQuality = 7;
        AppState::setValue(QStringLiteral("MY_CONFIG_CAM_MUTED"), QStringLiteral("1"));
        QCOMPARE(app->cameraQuality, 7u);

        AppState::setValue(AppState::MicSetting01, QStringLiteral("SPEEX"));
        AppState::setValue(AppState::MicSetting03, 16);
        AppState::setValue(AppState::MicSetting04, QStringLiteral("5"));
        AppState::setValue(AppState::MicSetting05, QStringLiteral(""));
        AppState::setValue(AppState::MicSetting06, 80);
        AppState::setValue(AppState::MicSetting07, QStringLiteral("0"));
        QCOMPARE(app->microphoneName, QStringLiteral("SPEEX"));
        QCOMPARE(app->microphoneRate, 16);
        QCOMPARE(app->microphoneEncodeQuality, 5);
        QCOMPARE(app->microphoneEchoSuppression, false);
        QCOMPARE(app->microphoneVolume, 80u);
        QCOMPARE(app->microphoneState, QStringLiteral("0"));
        QCOMPARE(microphone()->codec().encodeQuality, 5);
        // The codec setting decides, not the microphone's name.
        AppState::setValue(AppState::MicSetting02, QStringLiteral("NELLYMOSER"));
        QCOMPARE(app->microphoneCodec, QStringLiteral("NELLYMOSER"));
        QCOMPARE(microphone()->codec().codec, media::SoundCodecSettings::Codec::Nellymoser);
        QCOMPARE(microphone()->codec().rateKHz, 16);
        AppState::setValue(AppState::MicSetting02, QStringLiteral("SPEEX"));
        QCOMPARE(microphone()->codec().codec, media::SoundCodecSettings::Codec::Speex);
    }

    // Choosing a camera by number: with fewer than two cameras any number
    // is 0; the camera named by the number is taken.
    void chooseCamera_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("n");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("2 of one camera") << 1 << 2 << 0u << "0";
        QTest::newRow("2 of three cameras") << 3 << 2 << 2u << "2";
        QTest::newRow("0 of three cameras") << 3 << 0 << 0u << "0";
        QTest::newRow("no cameras") << 0 << 1 << 0u << "";
    }
    void chooseCamera()
    {
        QFETCH(int, cameras);
        QFETCH(int, n);
        QFETCH(quint32, number);
        QFETCH(QString, name);
        devices->cameraCount = cameras;
        devices->hasCamera = cameras > 0;
        AppState::create();
        LocalCapture capture(AppState::config(), AppState::user());
        capture.chooseCamera(n);
        QCOMPARE(AppState::config()->cameraNumber, number);
        QCOMPARE(devices->lastCameraName, name);
        QCOMPARE(camera() != nullptr, !name.isEmpty());
    }

    // The user refusing a device later, and the camera starting to deliver.
    void deviceAccess()
    {
        AppState::create();
        UserModel *user = AppState::user();
        LocalCapture capture(AppState::config(), user);
        capture.connectDevices(true, true);
        QCOMPARE(user->camera, QStringLiteral("1"));
        QCOMPARE(user->microphone, QStringLiteral("1"));
        QCOMPARE(user->avConnectState, 1u);
        camera()->start();
        QCOMPARE(user->cameraTime, 0.0);

        microphone()->refuse();
        QCOMPARE(user->microphone, QStringLiteral("0"));
        QCOMPARE(user->avConnectState, 0u);
        QCOMPARE(user->camera, QStringLiteral("1"));
        camera()->refuse();
        QCOMPARE(user->camera, QStringLiteral("0"));

        // Set up again: the devices are kept, not obtained anew.
        capture.connectDevices(true, true);
        QCOMPARE(devices->camerasMade, 1);
        QCOMPARE(devices->microphonesMade, 1);
        QCOMPARE(user->avConnectState, 1u);
    }
};

QTEST_MAIN(TestPublishing)
#include "tst_publishing.moc"
