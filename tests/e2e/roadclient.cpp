// One app instance for the end-to-end road, driven line by line: the
// application's own root view (AppRootView with its real connections, a
// store in a temporary folder of its own) offscreen, its screens operated the
// way a user's taps operate them. The hosts come from the ZAVRI_* environment,
// like the app's.
//
// Commands on stdin, one a line:
//   enter <room id>        taps the room in the directory
//   say <text>             types the text in the room's input bar and sends it
//   face <index>           picks the emoticon at that index of the picker
//   login <account> <pw>   fills the login form and submits it
//   leave                  the room's back button
//   state                  prints what the user sees, then "END"
// The state lines: "PAGE <page>" (the last page the root view was asked to
// show), "ROOMS <id>:<title>|...", "TAB <label>", "MEMBERS <n>", "ROW <text>"
// (emoticon rows as "ROW [mood <code>] <text>"), "NOTICE +<name>" /
// "NOTICE -<name>".
#include "chat/account/LoginScreen.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/shell/AppRoot.h"
#include "chat/shell/AppStartup.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptRows.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include <unistd.h>

ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;

namespace {

// The last page the root view was asked to show: the root view traces each
// request ("root view: showPage <name>") on the shell's log category, which
// the client turns on and reads here. Other messages go on to stderr.
QString g_page = QStringLiteral("A_LIST");
QtMessageHandler g_nextHandler = nullptr;

void watchPages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "zavri.shell") == 0) {
        static const QString marker = QStringLiteral("root view: showPage ");
        const QString text = QString(message).remove(QLatin1Char('"'));
        if (const qsizetype at = text.indexOf(marker); at >= 0)
            g_page = text.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0);
        return; // the shell's traces are the client's, not the test's
    }
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

// The root view and what the road reaches of it.
class RoadRoot {
public:
    explicit RoadRoot(AppRoot *root) : m_root(root) {}

    QString page() const { return g_page; }
    AppRoot *app() const { return m_root; }
    RoomDirectoryScreen *list() const { return m_root->roomDirectoryScreen(); }
    LoginScreen *logon() const { return m_root->loginScreen(); }
    RoomScreen *room() const
    {
        RoomPage *page = qobject_cast<RoomPage *>(m_root->madeScreen(AppRoot::LaterScreen::RoomPage));
        if (!page)
            return nullptr;
        const auto &views = page->roomScreens();
        return views.isEmpty() ? nullptr : views.last().data();
    }

private:
    AppRoot *m_root;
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
        if (RoomDirectoryScreen *rooms = root.list())
            rooms->chooseRoom(DirectoryRooms::indexOfRoom(rest));
    } else if (command == QLatin1String("say") && view) {
        view->inputBar()->setText(rest);
        view->sendTypedLine();
    } else if (command == QLatin1String("face") && view) {
        view->chooseEmoticon(rest.toInt());
    } else if (command == QLatin1String("login")) {
        // The login form as a user reaches it: the page shown, then filled.
        if (root.page() != QLatin1String("UP_LOGON"))
            root.app()->showPage(Page::Login, QStringLiteral("會員登入"));
        if (LoginScreen *login = root.logon()) {
            login->setNickname(rest.section(QLatin1Char(' '), 0, 0));
            login->setPassword(rest.section(QLatin1Char(' '), 1, 1));
            login->submit();
        }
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
    g_nextHandler = qInstallMessageHandler(watchPages);
    QLoggingCategory::setFilterRules(QStringLiteral("zavri.shell.debug=true"));

    // A store of its own: no remembered login from elsewhere, nothing left
    // behind.
    QTemporaryDir home;
    StoreOptions store;
    store.documentsDir = home.filePath(QStringLiteral("documents"));
    store.dataDir = home.filePath(QStringLiteral("data"));
    store.useKeychain = false;
    QDir().mkpath(store.documentsDir);
    QDir().mkpath(store.dataDir);
    Settings::setCurrent(Settings::load());
    AppState::create(store);
    AppStartup::Device device;
    device.width = 360;
    device.height = 640;
    device.language = QStringLiteral("zh-TW");
    device.dpi = 160;
    AppStartup::initialize(device, Settings::current());

    int code = 0;
    {
        QQmlEngine engine;
        test::addAppQmlImportPath(engine);
        QQuickWindow window;
        window.resize(device.width, device.height);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nAppRootView {}\n", QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        auto *appRoot = qobject_cast<AppRoot *>(item.get());
        if (!appRoot) {
            QTextStream(stderr) << component.errorString() << Qt::endl;
            code = 1;
        } else {
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(device.width, device.height));
            window.show();
            appRoot->init();
            RoadRoot root(appRoot);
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
                    run(root, line, out);
                }
            });
            app.exec();
        }
        item.reset();
    }
    AppState::destroy();
    qInstallMessageHandler(g_nextHandler);
    return code;
}
