// zavri_screenshot_tour OUTPUT-FOLDER
//
// Walks through every screen of the app, offscreen at 360 x 640, with the
// app's own root view against an in-process local test service that holds
// the demo data, and saves one PNG per screen (NN-<screen>.png): the
// directory, the version list and the visitor's forms first, then, signed in
// as the demo member amy, the person lists, the member's forms, a room with
// the host on camera, amy's own lines, visitors' entry and exit tags, the
// member list and the member panel, and a conversation with its partner menu.
//
// Each picture is taken once the state it shows has come (the screen in
// front, its lists filled, its pictures loaded, in the room the link, the
// members and decoded video), never after a fixed wait. A picture whose
// state does not come is not saved: the tour names it on standard error,
// goes on with the others and ends with status 1.
// Run with QT_QPA_PLATFORM=offscreen.

#include "chat/account/LoginScreen.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/lists/BlockListScreen.h"
#include "chat/lists/PersonListScreen.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/RoomMemberPanel.h"
#include "chat/private/ConversationPage.h"
#include "chat/private/ConversationScreen.h"
#include "chat/private/PartnerMenu.h"
#include "chat/profile/ProfileScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/room/RoomVideoArea.h"
#include "chat/room/VideoPanel.h"
#include "chat/shell/AppRoot.h"
#include "chat/shell/TabBar.h"
#include "chat/shell/VersionCheckScreen.h"
#include "chat/transcript/PrivateTranscript.h"
#include "chat/transcript/RoomTranscript.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"
#include "support/DemoCamera.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"
#include "support/EventLoopWait.h"
#include "support/LocalApp.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>
#include <memory>

ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using test::settle;
using test::waitFor;

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
// How long a state may take to come: a sanitizer build on a busy machine
// is slow, and a room entry has a web login, a media-server link and a
// camera stream to go through.
constexpr int kScreenWaitMs = 20000;
constexpr int kRoomWaitMs = 60000;
// Late visitors of the room (account, name, sex), members of the service
// for this tour only: their entries and exits, seven of each, make one
// group of name tags that wraps onto a second line.
struct Visitor {
    const char *account;
    const char *name;
    const char *sex;
};
const Visitor kVisitors[] = {
    {"visitor1", "旅人小K", "1"}, {"visitor2", "Jenny", "0"}, {"visitor3", "阿傑哥", "1"}, {"visitor4", "Momo", "0"},
    {"visitor5", "小熊維尼", "0"}, {"visitor6", "Leo", "1"},  {"visitor7", "Sunny 陽光", "0"},
};

// Image loads still running anywhere in the visible tree.
bool imagesLoading(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    // Image, AnimatedImage and BorderImage: status 2 is Loading.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (imagesLoading(child))
            return true;
    }
    return false;
}

bool shown(const QQuickItem *item)
{
    return item && item->isVisible();
}

// A left-button tap at the centre of item, as a finger would give it.
void tap(QQuickWindow &window, QQuickItem *item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window.mapToGlobal(at.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

int count(const transcript::TranscriptRows *rows, transcript::Row::Kind kind)
{
    int n = 0;
    for (int i = 0; i < rows->size(); ++i)
        n += rows->at(i).kind == kind;
    return n;
}

// The notice group with the most name tags.
int largestNoticeGroup(const transcript::TranscriptRows *rows)
{
    int most = 0;
    for (int i = 0; i < rows->size(); ++i) {
        if (rows->at(i).kind == transcript::Row::NoticeGroup)
            most = qMax(most, int(rows->at(i).notices.size()));
    }
    return most;
}

class Tour {
public:
    Tour(QQuickWindow &window, const QString &folder) : m_window(window), m_folder(folder) {}

    // Waits until ready() answers true (what says, for the failure, what
    // was waited for) and the visible pictures have loaded, then saves the
    // window as the next picture. Answers whether it did.
    // detail, when given, says on a failure how far the state came.
    bool shoot(const QString &name, const QString &what, const std::function<bool()> &ready, int waitMs = kScreenWaitMs,
               const std::function<QString()> &detail = {})
    {
        const QString file =
            QDir(m_folder).filePath(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        if (!waitFor(ready, waitMs))
            return fail(file, what + QStringLiteral(" did not come within %1 s").arg(waitMs / 1000) +
                                  (detail ? QStringLiteral(" (%1)").arg(detail()) : QString()));
        // Photos and icons the screen asked for; then a moment for the
        // layout and the scene graph to take the last changes in.
        waitFor([this] { return !imagesLoading(m_window.contentItem()); }, kScreenWaitMs);
        settle(300);
        if (!ready())
            return fail(file, what + QStringLiteral(" went away again"));
        if (!m_window.grabWindow().save(file))
            return fail(file, QStringLiteral("the picture could not be written"));
        QTextStream(stdout) << "saved " << file << Qt::endl;
        return true;
    }
    // A picture that cannot be taken at all.
    bool fail(const QString &file, const QString &why)
    {
        QTextStream(stderr) << "tour: no picture " << QFileInfo(file).fileName() << ": " << why << Qt::endl;
        m_failed << QFileInfo(file).fileName();
        return false;
    }
    bool skip(const QString &name, const QString &why)
    {
        return fail(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name), why);
    }
    QStringList failed() const { return m_failed; }

private:
    QQuickWindow &m_window;
    QString m_folder;
    int m_count = 0;
    QStringList m_failed;
};

// Counts the pictures the panel's player presents, at the sink of the
// panel's picture (made, with the room media module, when the panel first
// shows).
class PictureCount {
public:
    explicit PictureCount(int panel) : m_panel(panel) {}
    ~PictureCount() { QObject::disconnect(m_connection); }
    PictureCount(const PictureCount &) = delete;
    PictureCount &operator=(const PictureCount &) = delete;

    int pictures()
    {
        VideoPanel *panel = RoomVideoArea::panel(m_panel);
        QVideoSink *sink = panel ? panel->videoSink() : nullptr;
        if (sink != m_sink) {
            QObject::disconnect(m_connection);
            m_sink = sink;
            if (sink)
                m_connection = QObject::connect(sink, &QVideoSink::videoFrameChanged, [this](const QVideoFrame &frame) {
                    m_pictures += frame.isValid();
                });
        }
        return panel && panel->isVisible() ? m_pictures : 0;
    }

private:
    int m_panel;
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_connection;
    int m_pictures = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: zavri_screenshot_tour OUTPUT-FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Pictures of an earlier tour would stand in for one this tour missed.
    QDir out(folder);
    for (const QString &old : out.entryList({QStringLiteral("[0-9][0-9]-*.png")}, QDir::Files))
        out.remove(old);
    QFont font;
    font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK TC")});
    QGuiApplication::setFont(font);

    test::DevService service;
    if (!service.start()) {
        QTextStream(stderr) << "tour: the test service cannot listen\n";
        return 1;
    }
    test::DemoSeed::install(service);
    int visitorId = 20001;
    for (const Visitor &visitor : kVisitors) {
        test::ServiceMember member;
        member.id = QString::number(visitorId++);
        member.idType = QStringLiteral("U");
        member.account = QString::fromLatin1(visitor.account);
        member.password = member.account;
        member.name = QString::fromUtf8(visitor.name);
        member.sex = QString::fromLatin1(visitor.sex);
        member.level = 1;
        service.data().members.append(member);
    }
    // Two members sit in 午後咖啡, so the room has someone to open the member panel on.
    test::DemoCrowd crowd(service.data(), service.media().port());
    crowd.addResident(QStringLiteral("1001"), QStringLiteral("eve"));
    crowd.addResident(QStringLiteral("1001"), QStringLiteral("fay"));
    // Its host on camera: ffmpeg publishes a live picture the room's panel plays.
    test::DemoCamera camera(*service.rooms(), service.media());
    const bool cameraOn = camera.start(QStringLiteral("1001"));
    const auto env = service.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        qputenv(it.key().toLocal8Bit(), it.value().toLocal8Bit());

    // A store of its own: no remembered login, nothing left behind.
    QTemporaryDir home;
    Settings::setCurrent(Settings::load());
    test::startLocalApp(home.path(), Settings::current(), kWidth, kHeight);

    QStringList failed;
    {
        QQmlEngine engine;
        test::addAppQmlImportPath(engine);
        QQuickWindow window;
        window.resize(kWidth, kHeight);
        window.setColor(Qt::white);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nAppRootView {}\n", QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        auto *root = qobject_cast<AppRoot *>(item.get());
        if (!root) {
            QTextStream(stderr) << component.errorString() << Qt::endl;
            return 1;
        }
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(kWidth, kHeight));
        window.show();
        root->init();
        Tour tour(window, folder);
        const auto child = [root](AppRoot::StateChild which) { return shown(root->stateChild(which)); };

        // The visitor's screens.
        tour.shoot(QStringLiteral("room-directory"), QStringLiteral("the room directory with its four rooms"), [root] {
            return shown(root->roomDirectoryScreen()) && DirectoryRooms::rooms()->length() >= 4;
        });
        root->showPage(Page::VersionCheck, QString());
        tour.shoot(QStringLiteral("versions"), QStringLiteral("the version list"), [root] {
            const VersionCheckScreen *versions = root->versionCheckScreen();
            return shown(versions) && versions->viewState() != VersionCheckScreen::ViewState::Checking;
        });
        // 其他 asks a visitor to log in first.
        root->openTabBarPage(Page::MemberMenu);
        tour.shoot(QStringLiteral("login"), QStringLiteral("the login form"), [root] { return shown(root->loginScreen()); });
        root->showPage(Page::Registration, QString());
        tour.shoot(QStringLiteral("registration"), QStringLiteral("the registration form"),
                   [&] { return child(AppRoot::RegistrationChild); });
        // The other sex chosen: the selected look moves to the second button.
        auto *registration = qobject_cast<RegistrationScreen *>(root->stateChild(AppRoot::RegistrationChild));
        const int otherSex = registration && registration->sexIndex() == 0 ? 1 : 0;
        if (registration)
            registration->chooseSex(otherSex);
        tour.shoot(QStringLiteral("registration-other-sex"), QStringLiteral("the registration form with the other sex chosen"),
                   [&] { return child(AppRoot::RegistrationChild) && registration && registration->sexIndex() == otherSex; });
        root->showPage(Page::PasswordReset, QString());
        tour.shoot(QStringLiteral("password-reset"), QStringLiteral("the password reset form"),
                   [&] { return child(AppRoot::PasswordResetChild); });

        // Signed in as the demo member amy, the login goes on to the member
        // menu 其他 asked for; her lists come with the login.
        root->showPage(Page::Login, QStringLiteral("會員登入"));
        if (LoginScreen *login = root->loginScreen()) {
            login->setNickname(QStringLiteral("amy"));
            login->setPassword(QStringLiteral("amy123"));
            login->submit();
        }
        tour.shoot(QStringLiteral("member-menu"), QStringLiteral("amy's member menu with her lists loaded"), [root] {
            const MemberMenuScreen *menu = root->memberMenuScreen();
            return !AppState::user()->memberId.isEmpty() && shown(menu) && !menu->entries().isEmpty() &&
                   PersonLists::conversations()->length() > 0 && PersonLists::friends()->length() > 0;
        });
        const auto lists = [root](PersonListScreen::Tab tab, UserList *list) {
            const PersonListScreen *screen = root->personListScreen();
            return shown(screen) && screen->tab() == tab && list->length() > 0;
        };
        root->openTabBarPage(Page::Conversations);
        tour.shoot(QStringLiteral("conversations"), QStringLiteral("the conversation list"),
                   [&] { return lists(PersonListScreen::Conversations, PersonLists::conversations()); });
        root->openTabBarPage(Page::Friends);
        tour.shoot(QStringLiteral("friends"), QStringLiteral("the friend list"),
                   [&] { return lists(PersonListScreen::Friends, PersonLists::friends()); });
        if (PersonListScreen *screen = root->personListScreen())
            screen->tapTab(PersonListScreen::Invitations);
        tour.shoot(QStringLiteral("invitations"), QStringLiteral("the invitation list"),
                   [&] { return lists(PersonListScreen::Invitations, PersonLists::invitations()); });
        root->showPage(Page::BlockList, QString());
        tour.shoot(QStringLiteral("block-list"), QStringLiteral("the block list"),
                   [root] { return shown(root->blockListScreen()) && PersonLists::blockList()->length() > 0; });
        root->showPage(Page::Profile, QString());
        tour.shoot(QStringLiteral("profile"), QStringLiteral("the profile read from the service"), [root] {
            const auto *profile = qobject_cast<ProfileScreen *>(root->stateChild(AppRoot::ProfileChild));
            return shown(profile) && profile->currentState() == QLatin1String("UPDATE");
        });
        const std::tuple<Page, AppRoot::StateChild, const char *> forms[] = {
            {Page::PasswordChange, AppRoot::PasswordChangeChild, "password-change"},
            {Page::Verification, AppRoot::VerificationChild, "verification-email"},
            {Page::Telephone, AppRoot::VerificationChild, "verification-mobile"},
            {Page::SecondPassword, AppRoot::SecondPasswordChild, "second-password"},
        };
        for (const auto &[page, form, name] : forms) {
            root->showPage(page, QString());
            tour.shoot(QString::fromLatin1(name), QStringLiteral("the form %1").arg(QLatin1String(name)),
                       [&child, form = form] { return child(form); });
        }

        // 午後咖啡, entered from the directory: the tour waits for the room
        // link, the members present and the host's video decoded.
        if (TabBar *bar = root->tabBar())
            bar->showRoomDirectory();
        const int coffee = DirectoryRooms::indexOfRoom(QStringLiteral("1001"));
        if (RoomDirectoryScreen *rooms = root->roomDirectoryScreen(); rooms && coffee >= 0)
            rooms->chooseRoom(coffee);
        RoomScreen *roomView = nullptr;
        const auto roomLinked = [&] {
            RoomPage *roomPage = root->roomPage();
            roomView = roomPage && shown(roomPage) && !roomPage->roomScreens().isEmpty()
                           ? roomPage->roomScreens().constLast().data()
                           : nullptr;
            // amy, 小雯 and 阿芳.
            return roomView && roomView->currentState() == RoomScreen::State::Chat && roomView->roomLinkUp() &&
                   !roomView->tabs()->loadingVisible() && roomView->memberList()->length() >= 3;
        };
        PictureCount video(1);
        const auto playing = [&video] { return video.pictures() > 10; };
        if (!cameraOn)
            QTextStream(stderr) << "tour: the host's camera cannot run: " << test::DemoCamera::unavailable() << Qt::endl;
        tour.shoot(QStringLiteral("room"), QStringLiteral("the room linked with its members and the host's video"),
                   [&] { return roomLinked() && playing(); }, kRoomWaitMs);

        if (roomLinked()) {
            const transcript::TranscriptRows *rows = roomView->transcript()->rows();
            // amy's own lines, one at a time as the room sends each back:
            // Latin, Chinese, and one long enough to wrap.
            const QString lines[] = {
                QStringLiteral("Hi everyone!"),
                QStringLiteral("大家午安,我剛到"),
                QStringLiteral("今天的 latte 好香, anyone up for some music? 一起聽歌吧,點一首〈月亮代表我的心〉"),
            };
            int own = count(rows, transcript::Row::RoomOwn);
            for (const QString &text : lines) {
                roomView->inputBar()->setText(text);
                roomView->sendTypedLine();
                const int expected = ++own;
                waitFor([rows, expected] { return count(rows, transcript::Row::RoomOwn) >= expected; }, kScreenWaitMs);
            }
            tour.shoot(QStringLiteral("room-own-lines"), QStringLiteral("amy's three lines in the room"),
                       [&] { return roomLinked() && count(rows, transcript::Row::RoomOwn) >= own; });

            // Visitors come and go: their tags gather in one group that
            // wraps onto a second line, entries and exits in their colours.
            const int present = roomView->memberList()->length();
            auto visitors = std::make_unique<test::DemoCrowd>(service.data(), service.media().port());
            for (const Visitor &visitor : kVisitors)
                visitors->addResident(QStringLiteral("1001"), QString::fromLatin1(visitor.account));
            const int everyone = present + int(std::size(kVisitors));
            waitFor([&] { return roomView->memberList()->length() >= everyone; }, kScreenWaitMs);
            visitors.reset();
            tour.shoot(
                QStringLiteral("room-entries-exits"), QStringLiteral("the visitors' entry and exit tags in the room"),
                [&] {
                    return roomLinked() && roomView->memberList()->length() == present &&
                           largestNoticeGroup(rows) >= 2 * int(std::size(kVisitors));
                },
                kScreenWaitMs,
                [&] {
                    return QStringLiteral("%1 of %2 members present, %3 of %4 tags in one group")
                        .arg(roomView->memberList()->length())
                        .arg(present)
                        .arg(largestNoticeGroup(rows))
                        .arg(2 * int(std::size(kVisitors)));
                });

            // The member list, then the member panel on 小雯, chosen in it.
            roomView->showMembersTab();
            tour.shoot(QStringLiteral("room-members"), QStringLiteral("the room's member list"), [&] {
                return roomLinked() && roomView->tabs()->memberPaneVisible() && !roomView->tabs()->chatAreaVisible();
            });
            int eve = -1;
            UserList *members = roomView->memberList();
            for (int i = 0; i < members->length() && eve < 0; ++i) {
                if (members->at(i)->memberId == QLatin1String("10005"))
                    eve = i;
            }
            if (eve >= 0) {
                roomView->chooseMember(RoomMemberLists::Members, eve);
                tour.shoot(QStringLiteral("room-member-panel"), QStringLiteral("the member panel filled for 小雯"), [root] {
                    const RoomMemberPanel *panel = root->roomMemberPanel();
                    return shown(panel) && panel->filled() && !panel->nameText().isEmpty();
                });
                if (RoomMemberPanel *panel = root->roomMemberPanel())
                    panel->close();
            } else {
                tour.skip(QStringLiteral("room-member-panel"), QStringLiteral("小雯 is not in the room's member list"));
            }
            roomView->leaveRoom();
        } else {
            for (const char *name : {"room-own-lines", "room-entries-exits", "room-members", "room-member-panel"})
                tour.skip(QString::fromLatin1(name), QStringLiteral("the room was never linked"));
        }

        // A conversation with the first person of the conversation list,
        // then its partner menu, opened by a tap on the arrow.
        ConversationScreen *talk = nullptr;
        if (UserList *conversations = PersonLists::conversations(); conversations->length() > 0) {
            UserModel *partner = conversations->at(0);
            root->showPage(Page::Conversation, QString());
            root->openConversationView(partner, Page::Conversations, QVariant());
            tour.shoot(QStringLiteral("conversation"), QStringLiteral("the conversation with its history"), [&] {
                const ConversationPage *page = root->conversationPage();
                talk = page ? page->screenFor(partner->memberId) : nullptr;
                return shown(page) && shown(talk) && talk->currentState() == ConversationScreen::State::Default &&
                       talk->privateTranscript()->rows()->size() > 0;
            });
        } else {
            tour.skip(QStringLiteral("conversation"), QStringLiteral("amy has no conversation"));
        }
        QQuickItem *arrow = talk ? talk->findChild<QQuickItem *>(QStringLiteral("menuArrow")) : nullptr;
        if (arrow) {
            tap(window, arrow);
            tour.shoot(QStringLiteral("partner-menu"), QStringLiteral("the partner menu opened by its arrow"), [&] {
                const PartnerMenu *menu = root->partnerMenu();
                return shown(menu) && talk->menuArrowUp() && !menu->partnerName().isEmpty();
            });
            tap(window, arrow);
        } else {
            tour.skip(QStringLiteral("partner-menu"), QStringLiteral("the conversation has no menu arrow"));
        }
        failed = tour.failed();
        item.reset();
    }
    camera.stop();
    AppState::destroy();
    if (!failed.isEmpty()) {
        QTextStream(stderr) << "tour: " << failed.size() << " picture(s) missing: " << failed.join(QStringLiteral(", "))
                            << Qt::endl;
        return 1;
    }
    return 0;
}
