// zavri_screenshot_tour OUTPUT-FOLDER
//
// Walks through every screen of the app, offscreen at 360 x 640, with the
// app's own root view against an in-process local test service that holds
// the demo data, and saves one PNG per screen (NN-<screen>.png): the
// directory, the version list and the visitor's forms first, then, signed in
// as the demo member amy, the person lists, the member's forms, a room with
// its member panel, and a conversation with its partner menu.
// Run with QT_QPA_PLATFORM=offscreen.

#include "chat/account/LoginScreen.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/shell/AppRoot.h"
#include "chat/shell/AppStartup.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"
#include "support/LocalApp.h"
#include "support/EventLoopWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using test::settle;
using test::waitFor;

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class Tour {
public:
    Tour(QQuickWindow &window, const QString &folder) : m_window(window), m_folder(folder) {}

    void shoot(const QString &name, int settleMs = 1200)
    {
        settle(settleMs);
        const QString file = QDir(m_folder).filePath(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        const bool ok = m_window.grabWindow().save(file);
        QTextStream(stdout) << (ok ? "saved " : "could not save ") << file << Qt::endl;
        m_failed = m_failed || !ok;
    }
    bool failed() const { return m_failed; }

private:
    QQuickWindow &m_window;
    QString m_folder;
    int m_count = 0;
    bool m_failed = false;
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
    QFont font;
    font.setFamilies({QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK TC")});
    QGuiApplication::setFont(font);

    test::DevService service;
    if (!service.start()) {
        QTextStream(stderr) << "tour: the test service cannot listen\n";
        return 1;
    }
    test::DemoSeed::install(service);
    // Two members sit in 午後咖啡, so the room has someone to open the member panel on.
    test::DemoCrowd crowd(service.data(), service.media().port());
    crowd.addResident(QStringLiteral("1001"), QStringLiteral("eve"));
    crowd.addResident(QStringLiteral("1001"), QStringLiteral("fay"));
    const auto env = service.environment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        qputenv(it.key().toLocal8Bit(), it.value().toLocal8Bit());

    // A store of its own: no remembered login, nothing left behind.
    QTemporaryDir home;
    Settings::setCurrent(Settings::load());
    test::startLocalApp(home.path(), Settings::current(), kWidth, kHeight);

    int code = 0;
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

        // The visitor's screens.
        waitFor([] { return DirectoryRooms::rooms()->length() > 0; }, 10000);
        tour.shoot(QStringLiteral("room-directory"), 1500);
        root->showPage(Page::VersionCheck, QString());
        tour.shoot(QStringLiteral("versions"), 2000);
        root->showPage(Page::Login, QStringLiteral("會員登入"));
        tour.shoot(QStringLiteral("login"));
        root->showPage(Page::Registration, QString());
        tour.shoot(QStringLiteral("registration"));
        root->showPage(Page::PasswordReset, QString());
        tour.shoot(QStringLiteral("password-reset"));

        // Signed in as the demo member amy.
        root->showPage(Page::Login, QStringLiteral("會員登入"));
        settle(300);
        if (LoginScreen *login = root->loginScreen()) {
            login->setNickname(QStringLiteral("amy"));
            login->setPassword(QStringLiteral("amy123"));
            login->submit();
        }
        if (!waitFor([] { return !AppState::user()->memberId.isEmpty(); }, 10000))
            QTextStream(stderr) << "tour: the demo member did not sign in\n";
        tour.shoot(QStringLiteral("after-login"), 2000);
        const std::pair<Page, const char *> memberPages[] = {
            {Page::Conversations, "conversations"}, {Page::Friends, "friends"},
            {Page::PersonLists, "person-lists"},    {Page::BlockList, "block-list"},
            {Page::MemberMenu, "member-menu"},      {Page::Profile, "profile"},
            {Page::PasswordChange, "password-change"}, {Page::Verification, "verification-email"},
            {Page::Telephone, "verification-mobile"}, {Page::SecondPassword, "second-password"},
        };
        for (const auto &[page, name] : memberPages) {
            root->showPage(page, QString());
            tour.shoot(QString::fromLatin1(name));
        }

        // A room, then its member panel on one of the members present.
        root->showPage(Page::RoomDirectory, QString());
        settle(500);
        const int coffee = DirectoryRooms::indexOfRoom(QStringLiteral("1001"));
        if (RoomDirectoryScreen *rooms = root->roomDirectoryScreen(); rooms && coffee >= 0)
            rooms->chooseRoom(coffee);
        tour.shoot(QStringLiteral("room"), 4000);
        RoomPage *roomPage = root->roomPage();
        RoomScreen *roomView = roomPage && !roomPage->roomScreens().isEmpty() ? roomPage->roomScreens().constLast().data() : nullptr;
        UserModel *other = nullptr;
        if (UserList *present = roomView ? roomView->memberList() : nullptr) {
            for (int i = 0; i < present->length() && !other; ++i)
                if (present->at(i)->memberId != AppState::user()->memberId)
                    other = present->at(i);
        }
        if (other) {
            root->roomMemberPanelSetData(other, Page::Room, QVariant::fromValue<QObject *>(roomView->room()));
            root->setRoomMemberPanelVisible(true);
            tour.shoot(QStringLiteral("room-member-panel"));
            root->setRoomMemberPanelVisible(false);
        }

        // A conversation with the first person of the conversation list.
        if (UserList *conversations = PersonLists::conversations(); conversations->length() > 0) {
            root->showPage(Page::Conversation, QString());
            root->openConversationView(conversations->at(0), Page::Conversations, QVariant());
            tour.shoot(QStringLiteral("conversation"), 2500);
            root->setPartnerMenuVisible(true);
            tour.shoot(QStringLiteral("partner-menu"));
            root->setPartnerMenuVisible(false);
        }
        code = tour.failed() ? 1 : 0;
        item.reset();
    }
    AppState::destroy();
    return code;
}
