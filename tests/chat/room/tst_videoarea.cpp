// The room screen's video area and its video panels, on the screen as its
// QML file builds it: where the panels go (large video, thumbnail row), what
// taps and stops do, the idle counter that fades the controls, the panels'
// sizes and fields, and the picture a panel's player draws from its stream
// (linked in, and from the room media module).

#include "chat/connection/VideoSubscription.h"
#include "chat/room/RoomScreen.h"
#include "chat/room/PanelPicture.h"
#include "chat/room/RoomVideoArea.h"
#include "chat/room/StreamPicture.h"
#include "chat/room/VideoPanel.h"
#include "model/AppState.h"
#include "model/VideoPanels.h"
#include "platform/media/MediaSupport.h"
#include "platform/media/StreamPlayer.h"
#include "platform/rtmp/NetStream.h"
#include "support/AppQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVideoSink>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace zavri;

class TestVideoArea : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    RoomScreen *v = nullptr;

    // The room screen from its QML file, 320 x 480 (the application as wide
    // as width), with its five panels.
    void makeScreen(int width = 320)
    {
        AppState::setAppWidth(width);
        QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Room/RoomScreenView.qml")));
        v = qobject_cast<RoomScreen *>(component.create());
        QVERIFY2(v, qPrintable(component.errorString()));
        v->setParentItem(window->contentItem());
        v->setScreenSize(320, 480);
        for (int n = 0; n < VideoPanels::panelCount; ++n)
            QVERIFY(panel(n));
    }
    RoomVideoArea *area() const { return v->videoArea(); }
    static VideoPanel *panel(int n) { return RoomVideoArea::panel(n); }
    template<class T = QQuickItem> T *named(QObject *in, const char *name) const
    {
        return in->findChild<T *>(QString::fromLatin1(name));
    }
    QQuickItem *videoAreaItem() const { return named(v, "videoArea"); }
    // Lays the thumbnail row out now (a row places its children when drawn).
    void layoutRow() const { QMetaObject::invokeMethod(named(v, "thumbnailRow"), "forceLayout"); }
    // The centre of panel n in scene coordinates.
    static QPointF centreOf(int n)
    {
        VideoPanel *p = panel(n);
        return p->mapToScene(QPointF(p->width() / 2, p->height() / 2));
    }

    // Runs a script of steps separated by ", ": "play n", "stop n", "tap n"
    // (a tap on panel n), "idle c" (sets the counter), "tick".
    void run(const QString &script)
    {
        const auto steps = script.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            const int arg = w.value(1).toInt();
            if (w.at(0) == QLatin1String("play"))
                v->showVideoPanel(arg);
            else if (w.at(0) == QLatin1String("stop"))
                v->stopVideoPanel(arg);
            else if (w.at(0) == QLatin1String("tap")) {
                layoutRow();
                v->tapVideoArea(centreOf(arg));
            } else if (w.at(0) == QLatin1String("idle"))
                area()->setIdleCount(arg);
            else if (w.at(0) == QLatin1String("tick"))
                area()->tick();
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        layoutRow();
    }

    // The area in one line: its height, the holder's height and the row's
    // top, the counter, then each panel shown since the start (large,
    // thumbnail or stopped) with its size, its place in the video area and
    // the frame rate asked of its subscription; "unseen" when the panel is
    // in its place but hidden with the thumbnail row.
    QString summary() const
    {
        QStringList parts;
        parts << QStringLiteral("area %1 holder %2 row %3 idle %4")
                     .arg(area()->areaHeight())
                     .arg(area()->videoVisible() ? QString::number(area()->videoHeight()) : QStringLiteral("hidden"))
                     .arg(area()->thumbnailRowTop())
                     .arg(area()->idleCount());
        for (int n = 0; n < VideoPanels::panelCount; ++n) {
            VideoPanel *p = panel(n);
            if (p->displayMode == RoomVideoArea::NotShown)
                continue;
            if (p->displayMode == RoomVideoArea::Stopped) {
                parts << QStringLiteral("%1 stopped%2").arg(n).arg(p->isVisible() ? QStringLiteral(" but visible") : QString());
                continue;
            }
            const bool large = p->displayMode == RoomVideoArea::Large;
            const QQuickItem *holder = large ? area()->largeHolder() : area()->thumbnailRow();
            const QPointF at = p->mapToItem(videoAreaItem(), QPointF(0, 0));
            parts << QStringLiteral("%1 %2 %3x%4 @%5,%6 fps%7%8")
                         .arg(n)
                         .arg(large ? QStringLiteral("large") : QStringLiteral("thumb"))
                         .arg(p->panelWidth())
                         .arg(p->panelHeight())
                         .arg(at.x())
                         .arg(at.y())
                         .arg(p->subscription ? p->subscription->frameRate() : -1)
                         .arg(p->parentItem() != holder ? QStringLiteral(" misplaced")
                              : p->isVisible()           ? QString()
                                                         : QStringLiteral(" unseen"));
        }
        return parts.join(QStringLiteral(" | "));
    }

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Zavri/")));
        // Pictures from the code linked in, whose player the tests reach.
        PanelPicture::setMaker([](QQmlEngine *e) { return new StreamPicture(e); });
        AppState::create();
        engine = std::make_unique<QQmlEngine>();
        test::addAppQmlImportPath(*engine);
        window = std::make_unique<QQuickWindow>();
        window->resize(320, 480);
        window->show();
    }
    void cleanup()
    {
        delete v;
        v = nullptr;
        window.reset();
        engine.reset();
        AppState::destroy();
        PanelPicture::setMaker({});
    }

    // Two seconds of a 320 x 240 camera, as tags.
    static QList<rtmp::FlvTag> cameraTags(const QTemporaryDir &dir)
    {
        const QString file = dir.filePath(QStringLiteral("cam.flv"));
        if (!test::makeFlv(file, {QStringLiteral("-c:v"), QStringLiteral("flv")}, {}, 2))
            return {};
        return test::readFlvTags(file);
    }
    // True when the window shows something else than the grey frame in the
    // large video's place.
    bool pictureShown() const
    {
        const QColor grey(0x77, 0x77, 0x77);
        const QImage shot = window->grabWindow();
        return shot.pixelColor(40, 100) != grey || shot.pixelColor(160, 120) != grey
            || shot.pixelColor(280, 200) != grey;
    }

    // Where the panels go as streams start, stop and are tapped, with the
    // application 320 wide (large video 320 x 240, the row's top at 150).
    void arrangesPanels_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        const QString open = QStringLiteral("area 240 holder 240 row 150 idle %1");
        const QString large2 = QStringLiteral("2 large 320x240 @0,0 fps10");

        QTest::newRow("first stream is the large video")
            << "play 2" << QStringLiteral("area 240 holder 240 row 0 idle 20 | ") + large2;
        QTest::newRow("second stream is a thumbnail at the row's right end")
            << "play 2, play 0" << open.arg(20) + " | 0 thumb 80x60 @240,170 fps1 | " + large2;
        QTest::newRow("third stream joins at the right, the first moves left")
            << "play 2, play 0, play 1"
            << open.arg(20) + " | 0 thumb 80x60 @160,170 fps1 | 1 thumb 80x60 @240,170 fps1 | " + large2;
        QTest::newRow("the large video played again stays large")
            << "play 2, play 2" << QStringLiteral("area 240 holder 240 row 0 idle 20 | ") + large2;
        QTest::newRow("a thumbnail played again goes to the row's end")
            << "play 2, play 0, play 1, play 0"
            << open.arg(20) + " | 0 thumb 80x60 @240,170 fps1 | 1 thumb 80x60 @160,170 fps1 | " + large2;
        QTest::newRow("tap on a thumbnail at 8 swaps and shows the controls")
            << "play 2, play 0, idle 8, tap 0"
            << open.arg(20) + " | 0 large 320x240 @0,0 fps10 | 2 thumb 80x60 @240,170 fps1";
        QTest::newRow("tap on a thumbnail at 4 swaps nothing")
            << "play 2, play 0, idle 4, tap 0"
            << open.arg(20) + " | 0 thumb 80x60 @240,170 fps1 | " + large2;
        QTest::newRow("tap on a thumbnail at 15 swaps and hides the controls")
            << "play 2, play 0, idle 15, tap 0"
            << open.arg(0) + " | 0 large 320x240 @0,0 fps10 | 2 thumb 80x60 @240,170 fps1 unseen";
        QTest::newRow("large video stops at 15: the lowest thumbnail takes its place")
            << "play 2, play 1, play 0, idle 15, stop 2"
            << open.arg(15) + " | 0 large 320x240 @0,0 fps10 | 1 thumb 80x60 @240,170 fps1 | 2 stopped";
        QTest::newRow("large video stops at 3: the lowest thumbnail takes its place all the same")
            << "play 2, play 1, play 0, idle 3, stop 2"
            << open.arg(3) + " | 0 large 320x240 @0,0 fps10 | 1 thumb 80x60 @240,170 fps1 | 2 stopped";
        QTest::newRow("a thumbnail stops: the others close up")
            << "play 2, play 0, play 1, stop 0"
            << open.arg(20) + " | 0 stopped | 1 thumb 80x60 @240,170 fps1 | " + large2;
        QTest::newRow("the last stream stops: the area collapses")
            << "play 2, play 0, stop 0, stop 2" << "area 45 holder hidden row 150 idle 20 | 0 stopped | 2 stopped";
        QTest::newRow("a panel never shown stops: the area stays collapsed")
            << "stop 3" << "area 45 holder hidden row 0 idle 20 | 3 stopped";
        QTest::newRow("panel 4 is large and enlarges like the others")
            << "play 4, play 1, stop 4"
            << open.arg(20) + " | 1 large 320x240 @0,0 fps10 | 4 stopped";
        QTest::newRow("panel 4 as the large video makes the next stream a thumbnail")
            << "play 4, play 3, idle 8, tap 3"
            << open.arg(20) + " | 3 large 320x240 @0,0 fps10 | 4 thumb 80x60 @240,170 fps1";
    }
    void arrangesPanels()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        makeScreen();
        run(script);
        QCOMPARE(summary(), expected);
        // The screen's layout follows the area: the video area's item, the
        // holder and the chat area below it.
        QCOMPARE(videoAreaItem()->height(), area()->areaHeight());
        QCOMPARE(named(v, "videoBackground")->isVisible(), area()->videoVisible());
        QCOMPARE(v->sizes()->chatAreaHeight(), 480 - 85 - 40 - int(area()->areaHeight()));
    }

    // The idle counter with the area open: ten ticks fully shown, ten ticks
    // fading the top bar, then the top bar and the row hide and the
    // thumbnails pause; later ticks change nothing.
    void idleFade_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("topOpacity");
        QTest::addColumn<bool>("controlsShown");

        QTest::newRow("1") << 1 << 19 << 1.0 << true;
        QTest::newRow("10") << 10 << 10 << 1.0 << true;
        QTest::newRow("11") << 11 << 9 << 1.0 << true;
        QTest::newRow("12") << 12 << 8 << 0.9 << true;
        QTest::newRow("15") << 15 << 5 << 0.6 << true;
        QTest::newRow("20") << 20 << 0 << 0.1 << true;
        QTest::newRow("21") << 21 << -1 << 0.0 << false;
        QTest::newRow("30") << 30 << -1 << 0.0 << false;
    }
    void idleFade()
    {
        QFETCH(int, ticks);
        QFETCH(int, count);
        QFETCH(double, topOpacity);
        QFETCH(bool, controlsShown);
        makeScreen();
        run(QStringLiteral("play 2, play 0"));
        for (int i = 0; i < ticks; ++i)
            area()->tick();
        QCOMPARE(area()->idleCount(), count);
        QCOMPARE(area()->topBarVisible(), controlsShown);
        QVERIFY(qFuzzyCompare(1 + area()->topBarOpacity(), 1 + topOpacity));
        QCOMPARE(area()->thumbnailRowVisible(), controlsShown);
        QCOMPARE(area()->thumbnailRowOpacity(), controlsShown ? 1.0 : 0.0);
        QCOMPARE(area()->thumbnailsPaused(), !controlsShown);
        auto *top = named(v, "header");
        QCOMPARE(top->isVisible(), controlsShown);
        QVERIFY(qFuzzyCompare(1 + top->opacity(), 1 + topOpacity));
        QCOMPARE(named(v, "thumbnailRow")->isVisible(), controlsShown);
    }

    // A tap brings the hidden controls back: the top bar at once, the row
    // and the thumbnails' streams at the next tick. A tap with the controls
    // fully shown hides them and pauses the thumbnails at once.
    void tapsShowAndHideControls()
    {
        makeScreen();
        run(QStringLiteral("play 2, play 0"));
        for (int i = 0; i < 21; ++i)
            area()->tick();
        QVERIFY(area()->thumbnailsPaused());

        v->tapVideoArea(QPointF(10, 100));
        QCOMPARE(area()->idleCount(), 20);
        QVERIFY(area()->topBarVisible());
        QCOMPARE(area()->topBarOpacity(), 1.0);
        QVERIFY(!area()->thumbnailRowVisible());
        QVERIFY(area()->thumbnailsPaused());
        area()->tick();
        QVERIFY(area()->thumbnailRowVisible());
        QCOMPARE(area()->thumbnailRowOpacity(), 1.0);
        QVERIFY(!area()->thumbnailsPaused());
        QCOMPARE(area()->idleCount(), 19);

        v->tapVideoArea(QPointF(10, 100));
        QCOMPARE(area()->idleCount(), 0);
        QVERIFY(!area()->topBarVisible());
        QVERIFY(!area()->thumbnailRowVisible());
        QVERIFY(area()->thumbnailsPaused());
    }

    // A thumbnail that arrives while the controls are hidden lifts the row's
    // opacity but not its visibility; the next tick pauses it and puts the
    // opacity back.
    void thumbnailWhileHidden()
    {
        makeScreen();
        run(QStringLiteral("play 2, idle 0, tick"));
        QCOMPARE(area()->idleCount(), -1);
        QVERIFY(!area()->thumbnailRowVisible());
        v->showVideoPanel(0);
        QCOMPARE(area()->thumbnailRowOpacity(), 1.0);
        QVERIFY(!area()->thumbnailRowVisible());
        area()->tick();
        QCOMPARE(area()->thumbnailRowOpacity(), 0.0);
        QVERIFY(!area()->thumbnailRowVisible());
        QVERIFY(area()->thumbnailsPaused());
    }

    // While the area is collapsed the counter does not run: a tick puts it
    // back to 20 with the top bar shown, and taps on the area do nothing.
    void collapsedArea_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("afterTick");
        QTest::newRow("hidden (-1)") << -1 << 20;
        QTest::newRow("fading (5)") << 5 << 20;
        QTest::newRow("at 20") << 20 << 20;
        QTest::newRow("above 20") << 25 << 25;
    }
    void collapsedArea()
    {
        QFETCH(int, count);
        QFETCH(int, afterTick);
        makeScreen();
        run(QStringLiteral("play 1, idle 0, tick, stop 1"));
        QVERIFY(!area()->topBarVisible());
        area()->setIdleCount(count);
        v->tapVideoArea(QPointF(10, 20));
        QCOMPARE(area()->idleCount(), count);
        area()->tick();
        QCOMPARE(area()->idleCount(), afterTick);
        QCOMPARE(area()->topBarVisible(), count < 20);
    }

    // An application 120 wide or narrower makes a video area of 90 or less:
    // it counts as collapsed although a video shows; the counter stays and
    // taps on the area do nothing, while a tap on a thumbnail still swaps.
    void narrowApplication()
    {
        makeScreen(120);
        run(QStringLiteral("play 2, play 0, tick, tick"));
        QCOMPARE(summary(), QStringLiteral("area 90 holder 90 row 0 idle 20 | 0 thumb 80x60 @40,20 fps1 | "
                                           "2 large 120x90 @0,0 fps10"));
        QVERIFY(area()->topBarVisible());
        run(QStringLiteral("tap 0"));
        QCOMPARE(summary(), QStringLiteral("area 90 holder 90 row 0 idle 20 | 0 large 120x90 @0,0 fps10 | "
                                           "2 thumb 80x60 @40,20 fps1"));
        QVERIFY(area()->topBarVisible());
    }

    // The controls coming back close the emoticon picker and the keyboard
    // and give the chat area its room back a moment later.
    void controlsBackClosePicker()
    {
        makeScreen();
        run(QStringLiteral("play 2, idle 8"));
        v->inputBar()->openPicker();
        v->relayout();
        const int withPicker = v->sizes()->chatAreaHeight();
        const int clears = v->focusClears();
        v->tapVideoArea(QPointF(10, 100));
        QVERIFY(!v->inputBar()->pickerOpen());
        QVERIFY(!v->inputBar()->pickerVisible());
        QCOMPARE(v->focusClears(), clears + 1);
        QTRY_COMPARE(v->sizes()->chatAreaHeight(), withPicker + RoomInputBar::PickerFullHeight);
    }

    // A real tap on the window reaches the thumbnail under it.
    void tapOnTheWindow()
    {
        makeScreen();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        run(QStringLiteral("play 2, play 0, idle 8"));
        QTRY_COMPARE(panel(0)->mapToScene(QPointF(0, 0)), QPointF(240, 170));
        // The tab bar and the panes move down below the video.
        QTRY_COMPARE(named(v, "scrollContent")->y(), 240.0);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(280, 200));
        QTRY_COMPARE(panel(0)->displayMode, qint32(RoomVideoArea::Large));
        QCOMPARE(panel(2)->displayMode, qint32(RoomVideoArea::Thumbnail));
        QCOMPARE(area()->idleCount(), 20);
    }

    // The screen timer's ticks run the counter.
    void screenTimerRunsCounter()
    {
        makeScreen();
        run(QStringLiteral("play 2"));
        QVERIFY(QMetaObject::invokeMethod(v->screenTimer(), "timeout"));
        QCOMPARE(area()->idleCount(), 19);
    }

    // Leaving the room stops every panel, hides it and collapses the area;
    // nothing keeps a picture or a place in the holders.
    void leavingStopsEveryPanel()
    {
        makeScreen();
        run(QStringLiteral("play 4, play 0, play 1"));
        v->leaveRoom();
        QVERIFY(!v->screenTimer()->isActive());
        QCOMPARE(summary(), QStringLiteral("area 45 holder hidden row 150 idle 20 | 0 stopped | 1 stopped | 2 stopped | "
                                           "3 stopped | 4 stopped"));
        QVERIFY(area()->largeHolder()->childItems().isEmpty());
        QVERIFY(area()->thumbnailRow()->childItems().isEmpty());
        for (int n = 0; n < VideoPanels::panelCount; ++n)
            QVERIFY(!panel(n)->pictureAttached());
    }

    // The panel's size, cut to whole units, and its picture and name bar
    // inside a one-unit frame.
    void panelSizes_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QSize>("size");
        QTest::newRow("thumbnail") << 80.0 << 60.0 << QSize(80, 60);
        QTest::newRow("fractions are cut") << 320.9 << 240.5 << QSize(320, 240);
        QTest::newRow("as built") << 160.0 << 120.0 << QSize(160, 120);
    }
    void panelSizes()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QSize, size);
        makeScreen();
        VideoPanel *p = panel(1);
        p->setPanelSize(w, h);
        QSignalSpy changes(p, &VideoPanel::sizeChanged);
        p->setPanelSize(w, h);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(QSize(p->panelWidth(), p->panelHeight()), size);
        QCOMPARE(p->size(), QSizeF(size));
        auto *picture = named(p, "videoPicture");
        QVERIFY(picture);
        QCOMPARE(QRectF(picture->position(), picture->size()), QRectF(1, 1, size.width() - 2, size.height() - 2));
        auto *bar = named(p, "nameBar");
        QCOMPARE(QRectF(bar->position(), bar->size()), QRectF(1, size.height() - 13, size.width() - 2, 12));
    }

    // Preparing a panel for a new room: a new subscription, the old one
    // gone, the stream fields as new; size, stream and picture stay.
    void prepareResets()
    {
        makeScreen();
        VideoPanel *p = panel(0);
        run(QStringLiteral("play 0"));
        QPointer<VideoSubscription> old = p->subscription;
        rtmp::NetStream stream(nullptr);
        p->stream = &stream;
        p->shownMember = QStringLiteral("阿明");
        p->streamName = QStringLiteral("s1");
        p->streamState = QStringLiteral("1");
        p->sendsVideo = QStringLiteral("1");
        p->sendsSound = QStringLiteral("1");
        p->streamMx = 7;
        p->mediaServer = QStringLiteral("10.0.0.1");
        p->videoWanted = false;
        p->soundWanted = false;
        p->receiving = 1;

        p->prepare(3);
        QCOMPARE(p->panelNumber(), 3);
        QVERIFY(p->subscription);
        QVERIFY(p->subscription != old);
        QCOMPARE(p->subscription->number(), 3);
        QCOMPARE(p->displayMode, 4);
        QCOMPARE(p->shownMember, QString());
        QCOMPARE(p->streamName, QString());
        QCOMPARE(p->streamState, QStringLiteral("0"));
        QCOMPARE(p->sendsVideo, QStringLiteral("0"));
        QCOMPARE(p->sendsSound, QStringLiteral("0"));
        QCOMPARE(p->streamMx, 0);
        QCOMPARE(p->mediaServer, QString());
        QVERIFY(p->videoWanted);
        QVERIFY(p->soundWanted);
        QCOMPARE(p->receiving, -1);
        QCOMPARE(p->stream.data(), &stream);
        QCOMPARE(QSize(p->panelWidth(), p->panelHeight()), QSize(320, 240));
        QTRY_VERIFY(!old);
        p->stream = nullptr;
    }

    // The name bar shows the member as plain text from the panel's show on.
    void nameBar()
    {
        makeScreen();
        VideoPanel *p = panel(2);
        p->shownMember = QStringLiteral("<b>阿明</b>");
        auto *name = named(p, "nameLabel");
        QCOMPARE(name->property("text").toString(), QString());
        v->showVideoPanel(2);
        QCOMPARE(name->property("text").toString(), QStringLiteral("<b>阿明</b>"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
    }

    // A shown panel draws its stream's pictures into its picture's video
    // sink; a stop clears the picture and leaves the stream. A stop right
    // after a show keeps the stream away.
    void drawsTheStream()
    {
        if (!test::ffmpegHasEncoder(QStringLiteral("flv")))
            QSKIP("ffmpeg cannot encode flv");
        QTemporaryDir dir;
        const QList<rtmp::FlvTag> tags = cameraTags(dir);
        QVERIFY(!tags.isEmpty());

        makeScreen();
        // The picture suits the window's scene once that is up.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->isSceneGraphInitialized());
        VideoPanel *p = panel(1);
        QVERIFY(!p->picture());
        rtmp::NetStream stream(nullptr);
        p->stream = &stream;

        v->showVideoPanel(1);
        v->stopVideoPanel(1);
        QCoreApplication::processEvents();
        QVERIFY(!p->pictureAttached());

        // The first show made the picture.
        QVideoSink *sink = p->videoSink();
        QVERIFY(sink);
        auto *picture = dynamic_cast<StreamPicture *>(p->picture());
        QVERIFY(picture);
        media::StreamPlayer *player = picture->player();
        qint64 now = 0;
        player->setDecoding(media::StreamPlayer::Decoding::Synchronous);
        player->setClock([&now] { return now; });

        // The window shows the picture where the grey frame was.
        v->showVideoPanel(1);
        QTRY_VERIFY(p->pictureAttached());
        QVERIFY(!pictureShown());
        for (const rtmp::FlvTag &tag : tags) {
            now = tag.timestamp;
            emit stream.tagReceived(tag);
        }
        QVERIFY(player->presentedPictures() > 0);
        QCOMPARE(sink->videoFrame().size(), QSize(320, 240));
        QTRY_VERIFY(pictureShown());

        // Shown again on the same stream (a stream played again), the
        // picture goes on.
        const qint64 shown = player->presentedPictures();
        v->showVideoPanel(1);
        QCoreApplication::processEvents();
        QVERIFY(player->isPlaying());
        QCOMPARE(player->presentedPictures(), shown);

        v->stopVideoPanel(1);
        QVERIFY(!p->pictureAttached());
        QVERIFY(!sink->videoFrame().isValid());
        emit stream.tagReceived(tags.last());
        QCOMPARE(player->presentedPictures(), shown);
        p->stream = nullptr;
    }

    // The room media module makes the pictures of a program that does not
    // link them: a panel's first show loads it, its picture fills the
    // panel's picture slot and draws the stream, decoded on its worker
    // thread.
    void pictureFromTheModule()
    {
        if (!test::ffmpegHasEncoder(QStringLiteral("flv")))
            QSKIP("ffmpeg cannot encode flv");
        QTemporaryDir dir;
        const QList<rtmp::FlvTag> tags = cameraTags(dir);
        QVERIFY(!tags.isEmpty());
        QVERIFY(PanelPicture::moduleFactory());
        PanelPicture::setMaker({});

        makeScreen();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->isSceneGraphInitialized());
        VideoPanel *p = panel(0);
        rtmp::NetStream stream(nullptr);
        p->stream = &stream;
        v->showVideoPanel(0);
        QVERIFY(p->picture());
        QVERIFY(p->videoSink());
        auto *slot = named(p, "videoPicture");
        QCOMPARE(p->picture()->item()->parentItem(), slot);
        QCOMPARE(p->picture()->item()->size(), QSizeF(318, 238));
        p->setPanelSize(80, 60);
        QCOMPARE(p->picture()->item()->size(), QSizeF(78, 58));
        p->setPanelSize(320, 240);

        QTRY_VERIFY(p->pictureAttached());
        QVERIFY(p->picture()->isPlaying());
        for (const rtmp::FlvTag &tag : tags)
            emit stream.tagReceived(tag);
        QTRY_VERIFY(pictureShown());
        v->stopVideoPanel(0);
        QVERIFY(!p->picture()->isPlaying());
        p->stream = nullptr;
    }

    // Where no picture can be made (no module), a shown panel has its frame
    // and name bar and nothing inside; its stream is left alone.
    void noPictureWithoutTheModule()
    {
        PanelPicture::setMaker([](QQmlEngine *) { return nullptr; });
        makeScreen();
        VideoPanel *p = panel(1);
        p->shownMember = QStringLiteral("阿明");
        rtmp::NetStream stream(nullptr);
        p->stream = &stream;
        v->showVideoPanel(1);
        QCoreApplication::processEvents();
        QVERIFY(p->isVisible());
        QVERIFY(!p->picture());
        QVERIFY(!p->videoSink());
        QVERIFY(!p->pictureAttached());
        QVERIFY(named(p, "frame")->isVisible());
        QVERIFY(named(p, "videoPicture")->childItems().isEmpty());
        QCOMPARE(named(p, "nameLabel")->property("text").toString(), QStringLiteral("阿明"));
        emit stream.tagReceived(rtmp::FlvTag{rtmp::FlvTag::Video, 0, QByteArray("\x12", 1)});
        v->stopVideoPanel(1);
        QVERIFY(!p->isVisible());
        p->stream = nullptr;
    }
};

QTEST_MAIN(TestVideoArea)
#include "tst_videoarea.moc"
