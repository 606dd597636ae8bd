// One app instance for the end-to-end road, driven line by line: the room
// directory, the room page with its room view and the login screen (the real
// screens, without their QML layout), wired together by a small root that
// routes pages the way the application's root view does. The hosts come
// from the ZAVRI_* environment, like the app's.
//
// Commands on stdin, one a line:
//   enter <room id>        taps the room in the directory
//   say <text>             types the text in the room's input bar and sends it
//   face <index>           picks the emoticon at that index of the picker
//   login <account> <pw>   fills the login form and submits it
//   leave                  the room's back button
//   state                  prints what the user sees, then "END"
// The state lines: "PAGE <page>", "ROOMS <id>:<title>|...", "TAB <label>",
// "MEMBERS <n>", "ROW <text>" (emoticon rows as "ROW [mood <code>] <text>"),
// "NOTICE +<name>" / "NOTICE -<name>".
#include "chat/account/LoginScreen.h"
#include "chat/account/LoginRootPort.h"
#include "chat/connection/DirectoryConnection.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/room/RoomRootPort.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptRows.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/EmoticonCatalogue.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

using namespace zavri;

namespace {

class RoadRoot : public DirectoryRootPort, public RoomRootPort, public LoginRootPort {
public:
    RoadRoot()
    {
        m_list.setRootView(this);
        m_host.setRootView(this);
        m_logon.setRootView(this);
        m_list.sortDirectory();
        m_logon.initialize();
        m_directory.connectToServer();
    }
    ~RoadRoot() override { m_directory.close(); }

    QString page() const { return m_page; }
    RoomDirectoryScreen &list() { return m_list; }
    LoginScreen &logon() { return m_logon; }
    RoomScreen *room() const
    {
        const auto &views = m_host.roomScreens();
        return views.isEmpty() ? nullptr : views.last().data();
    }

    // Navigator: the pages the road passes; "A_CHAT" shows the room page.
    void showPage(Page page, const QString &) override
    {
        m_page = pageName(page);
        if (page == Page::RoomDirectory) {
            PersonLists::setCurrentPage(m_page);
            PersonLists::setCurrentPageData(QStringLiteral(""));
        }
    }
    // DirectoryRootPort
    RoomHostPort *roomHost() const override { return const_cast<RoomPage *>(&m_host); }
    // RoomRootPort
    void setLogonBackPage(Page page, const QVariant &data) override
    {
        m_logon.backPage = page;
        m_logon.backPageData = data;
    }
    void setRoomMemberPanelVisible(bool) override {}
    void roomMemberPanelSetData(UserModel *, Page, const QVariant &) override {}
    void setPartnerMenuVisible(bool) override {}
    void openConversation(UserModel *, Page, const QVariant &) override {}
    // LoginRootPort
    ContactListPort *contactList() const override { return nullptr; }
    void enterRoom(RoomModel *room) override { m_host.switchToRoom(room); }
    // Private messages are not on this road.
    void connectPrivateMessages(const QString &, const QString &, const QString &, const QString &) override {}

private:
    QString m_page = QStringLiteral("A_LIST");
    RoomDirectoryScreen m_list;
    RoomPage m_host;
    LoginScreen m_logon;
    DirectoryConnection m_directory;
};

void printState(RoadRoot &root, QTextStream &out)
{
    out << "PAGE " << root.page() << '\n';
    QStringList rooms;
    RoomList *list = DirectoryRooms::rooms();
    for (int i = 0; i < list->length(); ++i)
        rooms << list->at(i)->roomId + QLatin1Char(':') + list->at(i)->title();
    out << "ROOMS " << rooms.join(QLatin1Char('|')) << '\n';
    if (RoomScreen *view = root.room()) {
        out << "TAB " << view->tabs()->membersTabText() << '\n';
        out << "MEMBERS " << view->memberList()->length() << '\n';
        const transcript::TranscriptRows *rows = view->transcript()->rows();
        for (int i = 0; i < rows->size(); ++i) {
            const transcript::Row &row = rows->at(i);
            for (const transcript::Notice &n : row.notices)
                out << "NOTICE " << (n.out ? '-' : '+') << n.name << '\n';
            if (row.kind == transcript::Row::NoticeGroup)
                continue;
            QString text = row.html;
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!row.moodCode.isEmpty())
                text = QStringLiteral("[mood %1] ").arg(row.moodCode) + text;
            out << "ROW " << text << '\n';
        }
    }
    out << "END" << Qt::endl;
}

void run(RoadRoot &root, const QString &line, QTextStream &out)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    RoomScreen *view = root.room();
    if (command == QLatin1String("enter")) {
        root.list().chooseRoom(DirectoryRooms::indexOfRoom(rest));
    } else if (command == QLatin1String("say") && view) {
        view->inputBar()->setText(rest);
        view->sendTypedLine();
    } else if (command == QLatin1String("face") && view) {
        view->chooseEmoticon(rest.toInt());
    } else if (command == QLatin1String("login")) {
        root.logon().setNickname(rest.section(QLatin1Char(' '), 0, 0));
        root.logon().setPassword(rest.section(QLatin1Char(' '), 1, 1));
        root.logon().submit();
    } else if (command == QLatin1String("leave") && view) {
        view->leaveRoom();
    } else if (command == QLatin1String("state")) {
        printState(root, out);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zavri-e2e"));
    Settings::setCurrent(Settings::load());
    AppState::create();
    {
        const Settings &s = Settings::current();
        AppConfig *a = AppState::config();
        a->webApiBases = QStringList(10, s.webBase);
        a->mediaHosts = QStringList(10, s.directoryHost);
        a->versionNumber = 80000014;
        fillEmoticonList(); // the picker's entries, as the application fills them at start

        auto root = std::make_unique<RoadRoot>();
        QTextStream out(stdout);
        QByteArray pending;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input.setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            pending.append(buffer, n);
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(end)).trimmed();
                pending.remove(0, end + 1);
                run(*root, line, out);
            }
        });
        app.exec();
        root.reset();
    }
    AppState::destroy();
    return 0;
}
