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
//   panel <name>           taps the member of that name in the room's member list
//   tapname <name>         taps the newest place that name shows in the room's transcript
//                          (a line's sender or addressee, an entry or exit notice)
//   address                the member panel's "對談" button
//   panelclose             the member panel's "關閉" button
//   chat                   the member panel's private conversation button
//   befriend               the member panel's friend button
//   block                  the member panel's block button, then its confirmation
//   psay <text>            types the text in the front conversation and sends it
//   pleave                 the conversation's back button
//   pfriend                the conversation's partner menu: its friend button
//   pblock                 the conversation's partner menu: its block button, then its confirmation
//   type <text>            types the text in the room's input bar without sending it
//   tabrooms               taps the tab bar's room-directory entry (生活圈)
//   vcancel                the version screen's button that goes on without the update
//   pchat <name>           taps that person's row in the room's conversation tab
//   parrow                 taps the front conversation's menu arrow
//   pbutton <name>         taps the partner menu's button of that object name
//                          (friendButton, blockButton, confirmButton, closeButton)
//   tab conversations|friends|invitations   the person lists' tab
//   open <name>            taps that person's row of the shown person list
//   menu <event>           taps the member menu's entry of that event (UP_LOGOUT, U6_LIST, ...)
//   unblock <name>         taps the person in the block list (the unblock panel opens)
//   unblockok              the unblock panel's button, then its confirmation
//   state                  prints what the user sees, then "END"
// The state lines: "PAGE <page>" (the last page the root view was asked to
// show), "ROOMS <id>:<title>|...", "ROOMPAGE <0|1>" (the room page shown),
// "INPUT <text>" (the room's input bar), "VERSIONSCREEN <0|1>" (the version
// screen shown), "TAB <label>", "MEMBERS <n>", "ROW <text>"
// (emoticon rows as "ROW [mood <code>] <text>", a line to one member as
// "ROW [to <name>] <text>"), "ADDRESSEE <name>" (the addressee bar shown), "NOTICE +<name>" /
// "NOTICE -<name>"; "USER <member id>", "STORED <0|1>" (a remembered login),
// "LINK <0|1>" (the private link up for a member), "CONVERSATIONS <name>:<unread>|...",
// "FRIENDS ...", "INVITATIONS ...", "BLOCKED ...", "BLOCKEDNU <name>:<unread>|..."
// (the block list with the counts its rows show), "LISTTAB <label>" (the
// person lists' conversation tab), "BARTAB <label>" (the tab bar's
// conversation tab), "PANEL <name>" (the member panel shown and filled),
// "UNBLOCK <name>" (the unblock panel shown and filled),
// "PRIVATE <partner>" and "PROW <text>" (the conversation in front),
// "PMENU <up|down> <seen|unseen>" (its menu arrow, and whether the partner
// menu's panel is what a user sees and taps at its place).
//
// The account forms (registration, login, profile, password change), operated
// through their views: keys typed into the inputs, taps on boxes and buttons.
//   tabmenu                taps the tab bar's member-menu entry (the login page for a visitor)
//   toregister             taps the login page's "註冊會員" button
//   field <name> <value>   types value (the rest of the line, may be empty) into the
//                          input of that name of the form in front, replacing its text;
//                          "agreed 0|1" taps the terms box into that state, "sex 0|1"
//                          taps the sex bar's female or male button
//   submit                 taps the submit button of the form in front
//   closeform              the close mark of the form in front
//   menurow <title>        the member menu's row of that title ("帳號資料", "修改密碼", ...), as a tap selects it
// and their state lines: "FORM <page>" (the form in front: UP_LOGON, UP_REG,
// UP_UPDATE, UP_MPASSWORD), "TITLE <text>" (its title line), "BAR <#rrggbb>"
// (the registration's title bar colour), "BUSY <0|1>" (its busy mask),
// "FIELD <name> <value>" (each of its inputs as the view shows it, a masked
// input as one "*" a character; "agreed", "sexIndex", and the password
// change's "accountName"), "MENU <title>:<description>|..." (the member
// menu's rows while it is in front) and "ME <account>|<name>|<email>|<phone>|<sex>"
// (the signed-in user's record).
//
// Video: "VIDEO <panel> <width>x<height> <pictures> <large|thumbnail>" for each shown
// video panel: the size of the last picture drawn in it and how many
// pictures reached it since the client started.
#include "chat/account/LoginScreen.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/profile/PasswordChangeScreen.h"
#include "chat/profile/ProfileScreen.h"
#include "chat/shell/TabBar.h"
#include "chat/shell/VersionCheckScreen.h"
#include "chat/connection/PrivateConnection.h"
#include "chat/lists/BlockListScreen.h"
#include "chat/lists/PersonListScreen.h"
#include "chat/lists/RoomMemberPanel.h"
#include "chat/lists/UnblockPanel.h"
#include "chat/private/ConversationPage.h"
#include "chat/private/ConversationScreen.h"
#include "chat/private/PartnerMenu.h"
#include "chat/transcript/PrivateTranscript.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "chat/room/RoomVideoArea.h"
#include "chat/room/VideoPanel.h"
#include "chat/shell/AppRoot.h"
#include "chat/shell/AppStartup.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptRows.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "model/LoginStore.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "model/VideoPanels.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"
#include "support/LocalApp.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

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

    // The conversation in front: the topmost visible view of the visible
    // conversation page.
    ConversationScreen *conversation() const
    {
        auto *page = qobject_cast<ConversationPage *>(m_root->madeScreen(AppRoot::LaterScreen::Conversation));
        if (!page || !page->isVisible())
            return nullptr;
        const QList<ConversationScreen *> screens = page->screens();
        ConversationScreen *front = nullptr;
        for (ConversationScreen *screen : screens) {
            if (!screen || !screen->isVisible())
                continue;
            const QList<QQuickItem *> stack = screen->parentItem() ? screen->parentItem()->childItems()
                                                                    : QList<QQuickItem *>();
            if (!front || stack.indexOf(screen) > stack.indexOf(front))
                front = screen;
        }
        return front;
    }
    RoomMemberPanel *memberPanel() const
    {
        return qobject_cast<RoomMemberPanel *>(m_root->madeScreen(AppRoot::LaterScreen::RoomMemberPanel));
    }

private:
    AppRoot *m_root;
};

// The pictures drawn in each video panel, counted where they arrive: the
// sink of the panel's picture (made at the panel's first show, and made
// again when its window's scene changes), watched as soon as it exists.
class PictureCounter {
public:
    PictureCounter()
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { follow(); });
        m_poll.start();
    }
    ~PictureCounter()
    {
        for (const Watch &w : m_watch)
            QObject::disconnect(w.connection);
    }

    void follow()
    {
        for (int n = 0; n < VideoPanels::panelCount; ++n) {
            Watch &w = m_watch[n];
            VideoPanel *panel = RoomVideoArea::panel(n);
            QVideoSink *sink = panel ? panel->videoSink() : nullptr;
            if (sink == w.sink)
                continue;
            QObject::disconnect(w.connection);
            w.sink = sink;
            if (sink)
                w.connection = QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&w](const QVideoFrame &frame) {
                    if (!frame.isValid())
                        return;
                    ++w.pictures;
                    w.size = frame.size();
                });
        }
    }

    void print(QTextStream &out)
    {
        follow();
        for (int n = 0; n < VideoPanels::panelCount; ++n) {
            VideoPanel *panel = RoomVideoArea::panel(n);
            if (!panel || !panel->isVisible()
                || (panel->displayMode != RoomVideoArea::Large && panel->displayMode != RoomVideoArea::Thumbnail))
                continue;
            const Watch &w = m_watch[n];
            out << "VIDEO " << n << ' ' << w.size.width() << 'x' << w.size.height() << ' ' << w.pictures << ' '
                << (panel->displayMode == RoomVideoArea::Large ? "large" : "thumbnail") << '\n';
        }
    }

private:
    struct Watch {
        QPointer<QVideoSink> sink;
        QMetaObject::Connection connection;
        qint64 pictures = 0;
        QSize size;
    };
    Watch m_watch[VideoPanels::panelCount];
    QTimer m_poll;
};

PictureCounter *g_pictures = nullptr;

int indexOfName(UserList *list, const QString &name)
{
    for (int i = 0; list && i < list->length(); ++i)
        if (list->at(i)->name() == name)
            return i;
    return -1;
}

QString names(UserList *list, bool unread)
{
    QStringList out;
    for (int i = 0; i < list->length(); ++i)
        out << (unread ? list->at(i)->name() + QLatin1Char(':') + QString::number(list->at(i)->unreadCount)
                       : list->at(i)->name());
    return out.join(QLatin1Char('|'));
}

QString rowText(const transcript::Row &row)
{
    QString text = row.html;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!row.moodCode.isEmpty())
        text = QStringLiteral("[mood %1] ").arg(row.moodCode) + text;
    if (!row.toName.isEmpty())
        text = QStringLiteral("[to %1] ").arg(row.toName) + text;
    return text;
}

// Taps the newest place of the transcript that shows the name: a line's
// sender or addressee, or an entry or exit notice.
void tapName(RoomScreen *view, const QString &name)
{
    const transcript::TranscriptRows *rows = view->transcript()->rows();
    for (int i = rows->size() - 1; i >= 0; --i) {
        const transcript::Row &row = rows->at(i);
        for (const transcript::Notice &n : row.notices)
            if (n.name == name)
                return view->transcript()->nameClicked(n.uid, n.name, n.sex);
        if (row.kind == transcript::Row::NoticeGroup)
            continue;
        if (row.name == name)
            return view->transcript()->nameClicked(row.uid, row.name, row.sex);
        if (row.toName == name)
            return view->transcript()->nameClicked(row.toUid, row.toName, row.toSex);
    }
    qWarning("roadclient: no %s in the transcript", qPrintable(name));
}

// The account forms are operated through their views, as a user's fingers
// do: text typed key by key into the focused input (so the inputs' character
// rules and length limits apply), taps on boxes and buttons at their place in
// the window. What the state prints is what the inputs show.

// The visual child of that object name, searched depth first.
QQuickItem *viewItem(QQuickItem *from, const QString &name)
{
    if (!from || name.isEmpty())
        return nullptr;
    for (QQuickItem *child : from->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = viewItem(child, name))
            return found;
    }
    return nullptr;
}

// A tap in the middle of the item: press and release on the window.
void tap(QQuickItem *item)
{
    if (!item || !item->window())
        return;
    static ulong clock = 0;
    clock += 1000; // far apart: no two taps make a double tap
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = item->window()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(clock);
    QCoreApplication::sendEvent(item->window(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(clock + 50);
    QCoreApplication::sendEvent(item->window(), &release);
}

// True when a tap in the middle of the item lands on it (or on one of its
// children): it is shown and nothing covers it there.
bool onTop(QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible() || item->opacity() <= 0)
        return false;
    QQuickItem *at = item->window()->contentItem();
    const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    while (at) {
        if (at == item)
            return true;
        at = at->childAt(at->mapFromScene(point).x(), at->mapFromScene(point).y());
    }
    return false;
}

void key(QWindow *window, int code, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window, &release);
}

// Replaces what the input holds by text, typed a character at a time.
void typeInto(QQuickItem *input, const QString &text)
{
    if (!input || !input->window())
        return;
    tap(input);
    input->forceActiveFocus();
    QMetaObject::invokeMethod(input, "selectAll");
    key(input->window(), Qt::Key_Backspace);
    for (QChar c : text)
        key(input->window(), 0, QString(c));
}

// The account form in front, by the page shown: the form, its inputs in
// display order (the screen's name for each, the view's object name) and
// the buttons a user taps.
struct FrontForm {
    FormScreen *form = nullptr;
    QList<QPair<QString, QString>> inputs;
    QString submitButton;
    QString agreeBox;
    QStringList sexButtons; // female, male
};

FrontForm frontForm(RoadRoot &root)
{
    const QString page = root.page();
    AppRoot *app = root.app();
    const auto same = [](std::initializer_list<const char *> names) {
        QList<QPair<QString, QString>> out;
        for (const char *name : names)
            out << qMakePair(QLatin1String(name), QLatin1String(name));
        return out;
    };
    if (page == QLatin1String("UP_LOGON"))
        return {root.logon(), same({"nickname", "password"}), QStringLiteral("loginButton"), {}, {}};
    if (page == QLatin1String("UP_REG"))
        return {qobject_cast<FormScreen *>(app->stateChild(AppRoot::RegistrationChild)),
                same({"nickname", "password", "passwordRepeat", "email", "phone", "displayName"}),
                QStringLiteral("submitButton"), QStringLiteral("agreeTerms"),
                {QStringLiteral("female"), QStringLiteral("male")}};
    if (page == QLatin1String("UP_UPDATE"))
        return {qobject_cast<FormScreen *>(app->stateChild(AppRoot::ProfileChild)),
                {{QStringLiteral("email"), QStringLiteral("email")},
                 {QStringLiteral("phone"), QStringLiteral("phone")},
                 {QStringLiteral("name"), QStringLiteral("displayName")}},
                QStringLiteral("submitButton"), {}, {QStringLiteral("sex0"), QStringLiteral("sex1")}};
    if (page == QLatin1String("UP_MPASSWORD"))
        return {qobject_cast<FormScreen *>(app->stateChild(AppRoot::PasswordChangeChild)),
                {{QStringLiteral("currentPassword"), QStringLiteral("currentPassword")},
                 {QStringLiteral("newPassword"), QStringLiteral("newPassword")},
                 {QStringLiteral("confirmPassword"), QStringLiteral("newPasswordRepeat")}},
                QStringLiteral("submitButton"), {}, {}};
    return {};
}

void printAccountState(RoadRoot &root, QTextStream &out)
{
    if (const FrontForm front = frontForm(root); front.form) {
        out << "FORM " << root.page() << '\n';
        out << "TITLE " << front.form->message() << '\n';
        out << "BUSY " << (front.form->busy() ? 1 : 0) << '\n';
        if (auto *registration = qobject_cast<RegistrationScreen *>(front.form))
            out << "BAR " << registration->barColor().name() << '\n';
        if (auto *password = qobject_cast<PasswordChangeScreen *>(front.form))
            out << "FIELD accountName " << password->accountName() << '\n';
        for (const auto &[name, objectName] : front.inputs) {
            const QQuickItem *input = viewItem(front.form, objectName);
            QString text = input ? input->property("text").toString() : QStringLiteral("(none)");
            // A masked input shows one dot a character.
            if (input && input->property("echoMode").toInt() == 2)
                text = QString(text.size(), QLatin1Char('*'));
            out << "FIELD " << name << ' ' << text << '\n';
        }
        if (const QQuickItem *box = viewItem(front.form, front.agreeBox))
            out << "FIELD agreed " << (box->property("checked").toBool() ? 1 : 0) << '\n';
        if (!front.sexButtons.isEmpty())
            out << "FIELD sexIndex " << front.form->property("sexIndex").toInt() << '\n';
    }
    if (root.page() == QLatin1String("UP_MENU")) {
        if (MemberMenuScreen *menu = root.app()->memberMenuScreen()) {
            QStringList rows;
            for (const MenuEntry *entry : menu->shownEntries())
                rows << entry->title + QLatin1Char(':') + entry->description;
            out << "MENU " << rows.join(QLatin1Char('|')) << '\n';
        }
    }
    const UserModel *me = AppState::user();
    out << "ME " << QStringList{me->nickname(), me->name(), me->email(), me->phone(), me->sex()}.join(QLatin1Char('|'))
        << '\n';
}

// The account commands; false for a command that is none of them.
bool runAccount(RoadRoot &root, const QString &command, const QString &rest)
{
    if (command == QLatin1String("tabmenu")) {
        if (TabBar *bar = root.app()->tabBar())
            tap(viewItem(bar, QStringLiteral("memberTab")));
    } else if (command == QLatin1String("toregister")) {
        if (root.page() == QLatin1String("UP_LOGON"))
            tap(viewItem(root.logon(), QStringLiteral("registrationButton")));
    } else if (command == QLatin1String("field")) {
        const FrontForm front = frontForm(root);
        const QString name = rest.section(QLatin1Char(' '), 0, 0);
        const QString value = rest.section(QLatin1Char(' '), 1);
        QString objectName;
        for (const auto &input : front.inputs)
            if (input.first == name)
                objectName = input.second;
        if (!front.form) {
            qWarning("roadclient: no form in front");
        } else if (name == QLatin1String("sex") && front.sexButtons.size() == 2) {
            tap(viewItem(front.form, front.sexButtons.at(value == QLatin1String("0") ? 0 : 1)));
        } else if (name == QLatin1String("agreed") && !front.agreeBox.isEmpty()) {
            QQuickItem *box = viewItem(front.form, front.agreeBox);
            if (box && box->property("checked").toBool() != (value == QLatin1String("1")))
                tap(box);
        } else if (!objectName.isEmpty()) {
            typeInto(viewItem(front.form, objectName), value);
        } else {
            qWarning("roadclient: no input %s in front", qPrintable(name));
        }
    } else if (command == QLatin1String("submit")) {
        const FrontForm front = frontForm(root);
        tap(viewItem(front.form, front.submitButton));
    } else if (command == QLatin1String("closeform")) {
        if (const FrontForm front = frontForm(root); front.form)
            front.form->close();
    } else if (command == QLatin1String("menurow")) {
        MemberMenuScreen *menu = root.app()->memberMenuScreen();
        if (menu && root.page() == QLatin1String("UP_MENU")) {
            const QList<MenuEntry *> shown = menu->shownEntries();
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i)->title == rest) {
                    menu->select(i);
                    break;
                }
        }
    } else {
        return false;
    }
    return true;
}

void printState(RoadRoot &root, QTextStream &out)
{
    out << "PAGE " << root.page() << '\n';
    QStringList rooms;
    RoomList *list = DirectoryRooms::rooms();
    for (int i = 0; i < list->length(); ++i)
        rooms << list->at(i)->roomId + QLatin1Char(':') + list->at(i)->title();
    out << "ROOMS " << rooms.join(QLatin1Char('|')) << '\n';
    if (RoomScreen *view = root.room()) {
        out << "ROOM " << (view->room() ? view->room()->roomId + QLatin1Char(' ') + view->room()->title() : QString())
            << (view->currentState() == RoomScreen::State::Loading ? " loading" : " chat") << '\n';
        const QQuickItem *roomPage = root.app()->madeScreen(AppRoot::LaterScreen::RoomPage);
        out << "ROOMPAGE " << (roomPage && roomPage->isVisible() && view->isVisible() ? 1 : 0) << '\n';
        out << "INPUT " << view->inputBar()->text() << '\n';
        out << "TAB " << view->tabs()->membersTabText() << '\n';
        out << "MEMBERS " << view->memberList()->length() << '\n';
        if (view->inputBar()->addresseeBarVisible())
            out << "ADDRESSEE " << view->inputBar()->addresseeName() << '\n';
        const transcript::TranscriptRows *rows = view->transcript()->rows();
        for (int i = 0; i < rows->size(); ++i) {
            const transcript::Row &row = rows->at(i);
            for (const transcript::Notice &n : row.notices)
                out << "NOTICE " << (n.out ? '-' : '+') << n.name << '\n';
            if (row.kind == transcript::Row::NoticeGroup)
                continue;
            out << "ROW " << rowText(row) << '\n';
        }
    }
    if (g_pictures)
        g_pictures->print(out);
    const QQuickItem *versionScreen = root.app()->madeScreen(AppRoot::LaterScreen::VersionCheck);
    out << "VERSIONSCREEN " << (versionScreen && versionScreen->isVisible() ? 1 : 0) << '\n';
    out << "USER " << AppState::user()->memberId << '\n';
    out << "STORED " << (AppState::loginStore()->getItem() ? 1 : 0) << '\n';
    const PrivateConnection *link = root.app()->privateConnection();
    out << "LINK " << (link && !link->memberId.isEmpty() && link->linkStatus == 1 ? 1 : 0) << '\n';
    out << "CONVERSATIONS " << names(PersonLists::conversations(), true) << '\n';
    out << "FRIENDS " << names(PersonLists::friends(), false) << '\n';
    out << "INVITATIONS " << names(PersonLists::invitations(), false) << '\n';
    out << "BLOCKED " << names(PersonLists::blockList(), false) << '\n';
    out << "BLOCKEDNU " << names(PersonLists::blockList(), true) << '\n';
    if (auto *lists = qobject_cast<PersonListScreen *>(root.app()->madeScreen(AppRoot::LaterScreen::PersonList)))
        out << "LISTTAB " << lists->conversationsTabText() << '\n';
    if (TabBar *bar = root.app()->tabBar())
        out << "BARTAB " << bar->conversationsTabText() << '\n';
    if (RoomMemberPanel *panel = root.memberPanel(); panel && panel->isVisible() && panel->filled() && panel->person())
        out << "PANEL " << panel->person()->name() << '\n';
    if (auto *panel = qobject_cast<UnblockPanel *>(root.app()->madeScreen(AppRoot::LaterScreen::UnblockPanel));
        panel && panel->isVisible() && panel->filled() && panel->person())
        out << "UNBLOCK " << panel->person()->name() << '\n';
    if (ConversationScreen *chat = root.conversation()) {
        out << "PRIVATE " << (chat->partner() ? chat->partner()->name() : QString()) << '\n';
        const transcript::TranscriptRows *rows = chat->privateTranscript()->rows();
        for (int i = 0; i < rows->size(); ++i)
            if (rows->at(i).kind != transcript::Row::NoticeGroup)
                out << "PROW " << rowText(rows->at(i)) << '\n';
        PartnerMenu *menu = qobject_cast<PartnerMenu *>(root.app()->madeScreen(AppRoot::LaterScreen::PartnerMenu));
        out << "PMENU " << (chat->menuArrowUp() ? "up" : "down") << ' '
            << (onTop(viewItem(menu, QStringLiteral("buttonRow"))) ? "seen" : "unseen") << '\n';
    }
    printAccountState(root, out);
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
    } else if (command == QLatin1String("panel") && view) {
        view->chooseMember(RoomMemberLists::Members, indexOfName(view->memberList(), rest));
    } else if (command == QLatin1String("tapname") && view) {
        tapName(view, rest);
    } else if (command == QLatin1String("address") && root.memberPanel()) {
        root.memberPanel()->addressInRoom();
    } else if (command == QLatin1String("panelclose") && root.memberPanel()) {
        root.memberPanel()->close();
    } else if (command == QLatin1String("chat") && root.memberPanel()) {
        root.memberPanel()->openConversation();
    } else if (command == QLatin1String("befriend") && root.memberPanel()) {
        root.memberPanel()->befriend();
    } else if (command == QLatin1String("block") && root.memberPanel()) {
        root.memberPanel()->askBlock();
        root.memberPanel()->confirmBlock();
    } else if (command == QLatin1String("psay") && root.conversation()) {
        root.conversation()->setInputText(rest);
        root.conversation()->sendTypedLine();
    } else if (command == QLatin1String("pfriend") && root.conversation()) {
        root.conversation()->toggleMenu(true);
        if (PartnerMenu *menu = root.app()->partnerMenu())
            menu->addFriend();
    } else if (command == QLatin1String("pblock") && root.conversation()) {
        root.conversation()->toggleMenu(true);
        if (PartnerMenu *menu = root.app()->partnerMenu()) {
            menu->askBlock();
            menu->confirmBlock();
        }
    } else if (command == QLatin1String("type") && view) {
        view->inputBar()->setText(rest);
    } else if (command == QLatin1String("tabrooms")) {
        if (TabBar *bar = root.app()->tabBar())
            tap(viewItem(bar, QStringLiteral("roomsTab")));
    } else if (command == QLatin1String("vcancel")) {
        if (VersionCheckScreen *versions = root.app()->versionCheckScreen())
            versions->cancel();
    } else if (command == QLatin1String("pchat") && view) {
        view->chooseConversation(indexOfName(PersonLists::conversations(), rest));
    } else if (command == QLatin1String("parrow") && root.conversation()) {
        tap(viewItem(root.conversation(), QStringLiteral("menuArrow")));
    } else if (command == QLatin1String("pbutton")) {
        tap(viewItem(root.app()->madeScreen(AppRoot::LaterScreen::PartnerMenu), rest));
    } else if (command == QLatin1String("pleave") && root.conversation()) {
        root.conversation()->leave();
    } else if (command == QLatin1String("tab")) {
        if (rest == QLatin1String("conversations"))
            root.app()->showPage(Page::Conversations, QString());
        else if (rest == QLatin1String("friends"))
            root.app()->showPage(Page::Friends, QString());
        else if (PersonListScreen *lists = root.app()->personListScreen())
            lists->tapTab(PersonListScreen::Invitations);
    } else if (command == QLatin1String("open")) {
        if (PersonListScreen *lists = root.app()->personListScreen()) {
            UserList *shown = lists->tab() == PersonListScreen::Friends ? PersonLists::friends()
                              : lists->tab() == PersonListScreen::Invitations ? PersonLists::invitations()
                                                                              : PersonLists::conversations();
            lists->tapRow(indexOfName(shown, rest));
        }
    } else if (command == QLatin1String("menu")) {
        root.app()->showPage(Page::MemberMenu, QString());
        if (MemberMenuScreen *menu = root.app()->memberMenuScreen()) {
            const QList<MenuEntry *> shown = menu->shownEntries();
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i)->eventName == rest)
                    menu->select(i);
        }
    } else if (command == QLatin1String("unblock")) {
        if (BlockListScreen *blocked = root.app()->blockListScreen())
            blocked->tapRow(indexOfName(PersonLists::blockList(), rest));
    } else if (command == QLatin1String("unblockok")) {
        if (UnblockPanel *panel = root.app()->unblockPanel()) {
            panel->askUnblock();
            panel->confirmUnblock();
        }
    } else if (command == QLatin1String("state")) {
        printState(root, out);
    } else {
        runAccount(root, command, rest);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zavri-e2e"));
    g_nextHandler = qInstallMessageHandler(watchPages);
    QLoggingCategory::setFilterRules(QStringLiteral("zavri.shell.debug=true"));

    // A store of its own: no remembered login from elsewhere. ZAVRI_E2E_STORE
    // names a folder kept between two starts of the same user's client;
    // without it nothing is left behind.
    QTemporaryDir temporary;
    const QString storeDir = qEnvironmentVariableIsSet("ZAVRI_E2E_STORE") ? qEnvironmentVariable("ZAVRI_E2E_STORE")
                                                                           : temporary.path();
    Settings::setCurrent(Settings::load());
    test::startLocalApp(storeDir, Settings::current());
    const QSizeF phone(360, 640); // the app's layout size

    int code = 0;
    {
        QQmlEngine engine;
        test::addAppQmlImportPath(engine);
        QQuickWindow window;
        window.resize(phone.toSize());
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nAppRootView {}\n", QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        auto *appRoot = qobject_cast<AppRoot *>(item.get());
        if (!appRoot) {
            QTextStream(stderr) << component.errorString() << Qt::endl;
            code = 1;
        } else {
            item->setParentItem(window.contentItem());
            item->setSize(phone);
            window.show();
            // The focus window: typed keys reach the focused input.
            window.requestActivate();
            appRoot->init();
            RoadRoot root(appRoot);
            PictureCounter pictures;
            g_pictures = &pictures;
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
            g_pictures = nullptr;
        }
        item.reset();
    }
    AppState::destroy();
    qInstallMessageHandler(g_nextHandler);
    return code;
}
