// zavri_screenshot_room [output folder]
//
// Renders, offscreen at 320 x 480, the room directory with a few rooms and
// the room screen (chat, addressee and picker, member list) of a room of the
// local test service with a few lines and members, and saves each as a PNG.
// Run with QT_QPA_PLATFORM=offscreen.

#include "chat/connection/RoomConnection.h"
#include "model/ChatLine.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/room/RoomRootPort.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/room/RoomVideoArea.h"
#include "chat/room/VideoPanel.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/DemoCamera.h"
#include "support/EventLoopWait.h"
#include "support/RoomService.h"
#include "support/ServiceData.h"
#include "support/TestWebService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPainter>
#include <QTextStream>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <functional>
#include <memory>

// Walks the app's own QML screens through a fixed list of states and grabs the window at each one.
// Two in-process services stand behind it and have to listen before the settings are pointed at
// their addresses. The global lists are then seeded, and the directory and the room page each get
// a window of their own. Later pictures build on earlier steps: the room that is opened comes from
// the directory's list, and panels, picker and addressee are put back before the next picture. A
// setup step that fails ends the run with status 1 to 4, while failed pictures are counted and
// give 5 at the end.
Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace zavri;
using namespace zavri::test;

namespace {

// One object serves as root view for both screens, with every request to change page or open a
// panel ignored, so a screen stays where main() puts it. Only roomHost() answers something, and
// that is null until main() has made the room page and set host.
class Root : public RoomRootPort, public DirectoryRootPort {
public:
    RoomPage *host = nullptr;
    void showPage(Page, const QString &) override {}
    RoomHostPort *roomHost() const override { return host; }
    void setLogonBackPage(Page, const QVariant &) override {}
    void setRoomMemberPanelVisible(bool) override {}
    void roomMemberPanelSetData(UserModel *, Page, const QVariant &) override {}
    void setPartnerMenuVisible(bool) override {}
    void openConversation(UserModel *, Page, const QVariant &) override {}
};

bool grab(QQuickWindow &window, const QString &file)
{
    // Lets the event loop run first, so that bindings, layout and rendering catch up with the
    // changes the caller has just made.
    settle(400);
    const bool ok = window.grabWindow().save(file);
    QTextStream(stdout) << (ok ? "saved " : "could not save ") << file << Qt::endl;
    // Callers add the negated result to their failure count, so a picture that cannot be written
    // does not stop the later ones.
    return ok;
}

// Creates the item from a compiled-in QML file and fits it to the window, or prints the QML errors
// and answers null. setParentItem() sets only the visual parent, not the QObject owner, so the
// caller has to delete the item.
QQuickItem *make(QQmlEngine &engine, const char *url, QQuickWindow &window)
{
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(url)));
    QObject *made = component.create();
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        // Reached with null when the QML did not load, or with an object that is no QQuickItem;
        // delete accepts both.
        delete made;
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(window.width(), window.height()));
    return item;
}

RoomModel *room(const QString &mid, const QString &title, int stat, int online, int nu, const QString &host,
                const QString &sex)
{
    // Allocated without a parent and never deleted here; main() passes each one straight to
    // DirectoryRooms::putRoom(). The room number doubles as the host's id.
    auto *r = new RoomModel;
    r->roomId = mid;
    r->hostId = mid;
    r->setTitle(title);
    r->status = stat;
    r->online = online;
    r->memberCount = nu;
    r->hostName = host;
    r->hostSex = sex;
    return r;
}

// Adds one chat line to the transcript by way of the same text fields a room message has. An empty
// toName means a line to everyone: the addressee's id, name and the field after them then all stay
// empty.
void line(RoomScreen *v, int id, const QString &uid, const QString &name, const QString &sex,
          const QString &say, const QString &toName = QString(), const QString &mood = QString())
{
    // The fields are told apart by position alone, so none may be dropped or moved. The time has
    // room for one digit of id: id 4 gives 12:04:00, and id 12 would give 12:02:00 because of the
    // modulo.
    v->transcript()->addLine(ChatLine::fromRoomTexts(0, id, {v->room()->roomId, QStringLiteral("0"), QStringLiteral("12:0%1:00").arg(id % 10), uid,
                         QStringLiteral("U"), name, sex, QString(), toName.isEmpty() ? QString() : QStringLiteral("10001"),
                         QString(), toName, toName.isEmpty() ? QString() : QStringLiteral("0"), QString(),
                         QStringLiteral("0"), say, mood, QString(), QString(), QStringLiteral("#000000"),
                         QStringLiteral("15")}));
}

// A camera picture stand-in: colour bars with a label, 4:3.
QImage testPattern(const QString &label, int hue)
{
    QImage image(320, 240, QImage::Format_ARGB32);
    QPainter painter(&image);
    // 320 / 7 rounds down to 45, but the bars start at 0, 45, 91, 137 and so on, so a width of 45
    // would leave gaps such as column 90. The extra pixel closes them, and the last bar, 274 + 46,
    // ends exactly at 320. The hue wraps at 360: with hue 200, bar 4 gets 205 + 200 - 360 = 45.
    const int bars = 7;
    for (int i = 0; i < bars; ++i)
        painter.fillRect(i * image.width() / bars, 0, image.width() / bars + 1, image.height(),
                         QColor::fromHsv((hue + i * 360 / bars) % 360, 160, 220));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, label);
    return image;
}

// Shows image in panel n's picture, as a decoded frame would.
void showFrame(int n, const QImage &image)
{
    // Without a panel or a sink nothing is shown and nothing is reported, so the panel has to be
    // visible before this is called.
    VideoPanel *panel = RoomVideoArea::panel(n);
    QVideoSink *sink = panel ? panel->videoSink() : nullptr;
    if (!sink)
        return;
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::pixelFormatFromImageFormat(image.format())));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    // Copied row by row because the frame may pad its rows differently from the image; the smaller
    // of the two strides keeps the copy inside both buffers. Plane 0 is enough for the packed
    // ARGB32 pictures of testPattern().
    for (int y = 0; y < image.height(); ++y)
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y),
               size_t(qMin<qsizetype>(frame.bytesPerLine(0), image.bytesPerLine())));
    // The written pixels belong to the frame only once it is unmapped, so this comes before the
    // sink gets it.
    frame.unmap();
    sink->setVideoFrame(frame);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QFont font;
    // The second family supplies the Chinese glyphs that the first lacks.
    font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK TC")});
    QGuiApplication::setFont(font);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    ServiceData data = ServiceData::demo();
    data.roomHistory.clear();
    TestWebService web;
    RoomService rooms(data, web);
    if (!web.start() || !rooms.start())
        return 1;
    rooms.installWeb();
    // Changes a copy of the current settings and puts it back whole. The port is read from the
    // running server, so this has to follow rooms.start().
    Settings s = Settings::current();
    s.roomHost = QStringLiteral("127.0.0.1");
    s.rtmpPorts = QStringList{QString::number(rooms.server()->port())};
    Settings::setCurrent(s);

    AppState::create();
    AppState::setAppWidth(320);
    AppState::setAppHeight(480);
    // Ten equal entries, so whichever base the app picks, the request goes to the local service.
    AppState::config()->webApiBases = QStringList(10, web.baseUrl());
    AppState::config()->versionNumber = 80000014;
    const QStringList faces{"微笑", "大笑", "害羞", "生氣", "哭泣", "驚訝", "眨眼", "愛心", "睡覺", "流汗", "酷", "吐舌", "親親", "再見"};
    // Ids and codes count from 1 but the sort order from 0: 微笑 becomes id 1, order 0, PHOTO_1, and
    // 再見 id 14, order 13, PHOTO_14.
    for (int i = 0; i < faces.size(); ++i) {
        auto *e = new Emoticon;
        e->id = quint32(i + 1);
        e->sortOrder = quint32(i);
        e->code = QStringLiteral("PHOTO_") + QString::number(i + 1);
        e->title = faces.at(i);
        PersonLists::emoticons()->addItem(e);
    }
    // Seen in room_conversations.png. The id is that of 阿明, who is also put into the room below.
    auto *convo = new UserModel;
    convo->memberId = QStringLiteral("10002");
    convo->setName(QStringLiteral("阿明"));
    convo->setSex(QStringLiteral("1"));
    convo->unreadCount = 3;
    convo->relation = 1;
    convo->lastSenderId = QStringLiteral("10002");
    convo->lastMessage = QStringLiteral("等等見");
    PersonLists::conversations()->addItem(convo);

    Root root;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    int failures = 0;

    // The directory.
    {
        // The block gives the directory a window of its own that is gone before the room's window
        // opens.
        QQuickWindow window;
        window.resize(320, 480 - 45);
        window.show();
        auto *dir = qobject_cast<RoomDirectoryScreen *>(make(engine, "qrc:/qt/qml/Zavri/Lists/RoomDirectoryScreenView.qml", window));
        if (!dir)
            return 2;
        dir->setRootView(&root);
        // The four rooms differ in status, online flag, member count (0 to 150), title length and
        // host's sex, to show the variants of a row. Room 1001 is needed again: the camera and the
        // room page below both use it.
        DirectoryRooms::putRoom(room("1001", "午後咖啡", 1, 1, 12, "咖啡版主", "0"));
        DirectoryRooms::putRoom(room("1002", "夜貓子", 1, 1, 0, "夜貓版主", "1"));
        DirectoryRooms::putRoom(room("1003", "週末電影院，一起來看好片吧", 0, 0, 150, "影迷", "0"));
        DirectoryRooms::putRoom(room("1004", "Morning Jazz", 0, 1, 5, "DJ", "2"));
        failures += !grab(window, out + QStringLiteral("/directory.png"));
        delete dir;
    }

    // The room.
    QQuickWindow window;
    window.resize(320, 480);
    window.show();
    auto *host = qobject_cast<RoomPage *>(make(engine, "qrc:/qt/qml/Zavri/Room/RoomPageView.qml", window));
    if (!host)
        return 3;
    host->setRootView(&root);
    // Page and root need each other, so the link back is made once the page exists, and before a
    // room is opened.
    root.host = host;

    // The host of 1001 on camera: a real publisher (ffmpeg) into the room's
    // media server, announced by the room, played by the panel's
    // subscription and decoded by its player.
    DemoCamera camera(rooms, *rooms.server());
    // A camera that cannot start is no failure: room_live.png is left out and the exit status is
    // unaffected.
    const bool live = camera.start(QStringLiteral("1001"));
    if (!live)
        QTextStream(stderr) << "no live camera: " << DemoCamera::unavailable() << Qt::endl;

    // Name and credential have to be in place before the room is opened, since the login starts
    // from there.
    UserModel *me = AppState::user();
    me->setNickname(QStringLiteral("amy"));
    me->credential = QStringLiteral("amy123");
    host->openRoomInNewScreen(DirectoryRooms::rooms()->at(DirectoryRooms::indexOfRoom(QStringLiteral("1001"))));
    RoomScreen *v = host->roomViewCount() ? host->roomScreens().last().data() : nullptr;
    if (!v)
        return 4;
    // A login that times out is only reported; the remaining pictures are still attempted and the
    // exit status does not change.
    if (!waitFor([v] { return v->currentState() == RoomScreen::State::Chat && v->memberList()->length() > 0; }, 15000))
        QTextStream(stderr) << "room login did not complete" << Qt::endl;
    for (const auto &[uid, name, sex] : {std::tuple{"10002", "阿明", "1"}, std::tuple{"10003", "阿華", "0"},
                                         std::tuple{"10004", "Kevin", "1"}}) {
        // The same object goes into the member list and into the transcript's entry notice. These
        // people are added on the client side only; the service is not told of them.
        auto *u = new UserModel;
        u->memberId = QString::fromUtf8(uid);
        u->setName(QString::fromUtf8(name));
        u->setSex(QString::fromUtf8(sex));
        PersonLists::putPerson(v->memberList(), u);
        v->transcript()->addEntryNotice(u);
    }
    line(v, 1, QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"), QStringLiteral("大家午安！今天天氣真好"));
    line(v, 2, QStringLiteral("10003"), QStringLiteral("阿華"), QStringLiteral("0"), QStringLiteral("午安～"),
         QStringLiteral("小美"));
    line(v, 3, me->memberId, me->name(), me->sex(), QStringLiteral("嗨，我剛到"));
    // The mood "1" is the id given to 微笑 above.
    line(v, 4, QStringLiteral("10004"), QStringLiteral("Kevin"), QStringLiteral("1"), QStringLiteral("傳微笑的表情"),
         QString(), QStringLiteral("1"));
    if (live) {
        VideoPanel *panel = RoomVideoArea::panel(1);
        // The pictures the panel's player presents, counted at the sink of
        // the panel's picture (made, with the room media module, when the
        // panel first shows).
        int pictures = 0;
        QMetaObject::Connection counting;
        const bool playing = waitFor(
            [&] {
                // The sink may not exist on the first rounds, so each round tries again until the
                // connection is made; the check on counting keeps it from being made twice, which
                // would count each frame double.
                if (!counting && panel && panel->videoSink())
                    counting = QObject::connect(panel->videoSink(), &QVideoSink::videoFrameChanged,
                                                [&pictures](const QVideoFrame &frame) { pictures += frame.isValid(); });
                // Eleven valid frames are asked for, so a single early one does not pass for a
                // playing stream.
                return pictures > 10;
            },
            20000);
        // The slot holds a reference to pictures, which ends with this block while the sink may
        // live on. If no connection was ever made, this does nothing.
        QObject::disconnect(counting);
        if (playing) {
            // Puts the idle count back just before the picture, so that the result does not depend
            // on how long the frames took to come.
            v->videoArea()->setIdleCount(RoomVideoArea::IdleReset);
            failures += !grab(window, out + QStringLiteral("/room_live.png"));
        } else {
            QTextStream(stderr) << "the live camera showed no picture" << Qt::endl;
            // Unlike a camera that cannot start, one that started but shows nothing counts as a
            // failure.
            ++failures;
        }
        camera.stop();
        // Gives the panel up to 10 s to disappear, so that room_chat.png shows the chat without
        // the video.
        waitFor([panel] { return !panel || !panel->isVisible(); }, 10000);
    }
    failures += !grab(window, out + QStringLiteral("/room_chat.png"));

    // Two cameras: a large video and a thumbnail, with names in their bars.
    // The pictures are painted straight into the panels' sinks.
    for (const auto &[n, name] : {std::pair{2, "咖啡版主"}, std::pair{0, "阿明"}}) {
        if (VideoPanel *panel = RoomVideoArea::panel(n))
            panel->shownMember = QString::fromUtf8(name);
        v->showVideoPanel(n);
    }
    // A panel's sink is made when the panel first shows, so the loop needs a moment before
    // showFrame() can find it.
    settle(100);
    showFrame(2, testPattern(QStringLiteral("CAM 2"), 0));
    showFrame(0, testPattern(QStringLiteral("CAM 0"), 200));
    v->videoArea()->setIdleCount(RoomVideoArea::IdleReset);
    failures += !grab(window, out + QStringLiteral("/room_video.png"));
    v->stopVideoPanel(0);
    v->stopVideoPanel(2);

    v->addressTo(v->memberList()->at(0));
    v->toggleEmoticonPicker();
    settle(200);
    failures += !grab(window, out + QStringLiteral("/room_picker.png"));
    // The same call that opened the picker closes it; with the addressee cleared too, the tab
    // pictures start from the plain input bar.
    v->toggleEmoticonPicker();
    v->clearAddressee();

    v->showMembersTab();
    failures += !grab(window, out + QStringLiteral("/room_members.png"));
    v->showConversationsTab();
    failures += !grab(window, out + QStringLiteral("/room_conversations.png"));
    // The loading notice, as a lost connection shows it.
    v->showInitialPage();
    failures += !grab(window, out + QStringLiteral("/room_loading.png"));

    // The page goes while its window, the engine and the app state still exist; its screens work
    // with the shared user and lists, so AppState is destroyed after it.
    delete host;
    AppState::destroy();
    return failures ? 5 : 0;
}
