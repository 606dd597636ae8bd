/*
 * Fills the visitor and member menus held in AppState, shows one of them sorted, and carries out
 * the tapped entry's event. On entering, both menus are filled, the user's member id decides which
 * one is shown, and the sorted entries are remembered as guarded pointers. A tap's index is looked
 * up among those still alive, and the entry's event name leads to a call on the root view or to
 * the web address opener. Selection is a brief highlight that timers take back to -1.
 */
#include "chat/account/MemberMenuScreen.h"

#include "chat/account/AccountRootPort.h"
#include "chat/comps/WebAddressOpener.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"

#include <QTimer>

#include <algorithm>

namespace zavri {

namespace {

// Milliseconds until the selection is cleared, after entering and after a tap.
constexpr int kEnterDeselectMs = 500;
constexpr int kTapDeselectMs = 1500;

MenuEntry *menuEntry(const char *id, const char *type, const char *sortOrder, const QString &title,
                     const QString &icon, const QString &description, const char *eventName)
{
    auto *entry = new MenuEntry;
    entry->id = QLatin1String(id);
    entry->type = QLatin1String(type);
    entry->sortOrder = QLatin1String(sortOrder);
    entry->title = title;
    entry->icon = icon;
    entry->description = description;
    entry->eventName = QLatin1String(eventName);
    return entry;
}

QString visitorName()
{
    const QString name = AppState::user()->name();
    return name.isEmpty() ? QStringLiteral("訪客") : name;
}

// The members' entries sharing a sort key come in this fixed order, the one
// members have always seen.
int memberRank(const QString &id)
{
    // The rank matters where sort keys are equal: the three entries at "202" come as UP_PHOTO,
    // ACCOUNT, UP_MPASSWORD, and the two at "513" as UP_LOGOUT, U6_LIST, whatever order they were
    // put in.
    static const QStringList order{QStringLiteral("USER"),         QStringLiteral("MEMBER"),
                                   QStringLiteral("UP_PHOTO"),     QStringLiteral("ACCOUNT"),
                                   QStringLiteral("UP_MPASSWORD"), QStringLiteral("UP_LOGOUT"),
                                   QStringLiteral("U6_LIST"),      QStringLiteral("TOOL"),
                                   QStringLiteral("VER")};
    const qsizetype i = order.indexOf(id);
    // An id that is not listed ranks 9, behind the nine known ones, so a new entry goes last among
    // those with its key.
    return i < 0 ? int(order.size()) : int(i);
}

// The list's entries ascending by their sort key, compared as text; ties by
// rank, then in list order.
QList<MenuEntry *> sortedEntries(MenuList *list, bool byRank)
{
    QList<MenuEntry *> out;
    for (int i = 0; i < list->length(); ++i)
        out << list->at(i);
    // Keys are text, so they need the same number of digits: "1000" would sort before "200". The
    // sort has to be stable, because entries that compare equal must keep their list order.
    std::stable_sort(out.begin(), out.end(), [byRank](const MenuEntry *a, const MenuEntry *b) {
        if (a->sortOrder != b->sortOrder)
            return a->sortOrder < b->sortOrder;
        // Without ranks a tie is false both ways, which leaves visitor entries with the same key
        // in list order.
        return byRank && memberRank(a->id) < memberRank(b->id);
    });
    return out;
}

} // namespace

MemberMenuScreen::MemberMenuScreen(QQuickItem *parent) : QQuickItem(parent), m_opener(WebAddressOpener::system()) {}

MemberMenuScreen::~MemberMenuScreen() = default;

QList<QObject *> MemberMenuScreen::entries() const
{
    QList<QObject *> out;
    for (MenuEntry *entry : shownEntries())
        out << entry;
    return out;
}

// Entries destroyed since showList are skipped. Both entries() and select() read the menu through
// here, so an index counts live entries only.
QList<MenuEntry *> MemberMenuScreen::shownEntries() const
{
    QList<MenuEntry *> out;
    for (const QPointer<MenuEntry> &entry : m_shown)
        if (entry)
            out << entry.data();
    return out;
}

void MemberMenuScreen::componentComplete()
{
    QQuickItem::componentComplete();
    enter();
}

void MemberMenuScreen::setCurrentIndex(int index)
{
    // Clearing a selection that is already -1 emits nothing, so late timers do not disturb the
    // view.
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

QString MemberMenuScreen::balanceText(double balance)
{
    return amf::numberToText(balance);
}

QString MemberMenuScreen::memberPicture()
{
    const UserModel *user = AppState::user();
    if (!user->photo.isEmpty())
        return user->photo;
    // Any sex other than "0", an empty one included, gets the viewerM picture. These are
    // application paths, which MemberMenuRow::pictureFor maps to the artwork in the resources.
    return user->sex() == QLatin1String("0") ? QStringLiteral("assets/ZAVRI/viewerF_135.gif")
                                             : QStringLiteral("assets/ZAVRI/viewerM_135.gif");
}

void MemberMenuScreen::fillVisitorList()
{
    MenuList *list = AppState::visitorMenu();
    // The full set is written only into an empty list; on later calls the header alone is written
    // again, with the user's present name and photo.
    if (list->length() == 0) {
        AppState::putVisitorMenuEntry(menuEntry("USER", "1", "100", visitorName(),
                                                QStringLiteral("assets/menu/ICON_MAN.png"),
                                                QStringLiteral("點數:0點"), ""));
        AppState::putVisitorMenuEntry(menuEntry("OTHER", "2", "500", QStringLiteral("其他"), {}, {}, ""));
        AppState::putVisitorMenuEntry(menuEntry("REG", "3", "501", QStringLiteral("註冊帳號"),
                                                QStringLiteral("assets/menu/icon_reg.png"), {}, "UP_REG"));
        AppState::putVisitorMenuEntry(menuEntry("LOGIN", "3", "502", QStringLiteral("登入帳號"),
                                                QStringLiteral("assets/menu/icon_login.png"), {}, "UP_LOGON"));
        // On "ios" the menu has no entry for leaving the application.
        if (AppState::config()->platform != QLatin1String("ios"))
            AppState::putVisitorMenuEntry(menuEntry("EXIT", "3", "504", QStringLiteral("離開"),
                                                    QStringLiteral("assets/menu/icon_exit.png"), {}, "CON_102"));
        AppState::putVisitorMenuEntry(menuEntry("INFO", "3", "505", QStringLiteral("使用說明"),
                                                QStringLiteral("assets/menu/icon_info.png"), {}, "CON_258"));
        return;
    }
    // Later entries rewrite the header only.
    AppState::putVisitorMenuEntry(
        menuEntry("USER", "1", "100", visitorName(), AppState::user()->photo, {}, "UP_PAY"));
}

void MemberMenuScreen::fillMemberList()
{
    // The fixed entries are written once, for visitors too. The header put here has no title or
    // description yet; writeMemberEntries supplies them when a member is signed in.
    if (AppState::memberMenu()->length() != 0)
        return;
    AppState::putMemberMenuEntry(menuEntry("USER", "1", "100", {}, memberPicture(), {}, "CON_230"));
    AppState::putMemberMenuEntry(menuEntry("MEMBER", "2", "200", QStringLiteral("會員"), {}, {}, "UP"));
    AppState::putMemberMenuEntry(menuEntry("UP_PHOTO", "4", "202", QStringLiteral("修改照片"),
                                           QStringLiteral("assets/menu/edit_photo.png"), {}, "UP_PHOTO"));
    AppState::putMemberMenuEntry(menuEntry("UP_MPASSWORD", "4", "202", QStringLiteral("修改密碼"),
                                           QStringLiteral("assets/menu/password.png"), {}, "UP_MPASSWORD"));
    AppState::putMemberMenuEntry(menuEntry("U6_LIST", "3", "513", QStringLiteral("黑名單"),
                                           QStringLiteral("assets/menu/block.png"), {}, "U6_LIST"));
    AppState::putMemberMenuEntry(menuEntry("UP_LOGOUT", "3", "513", QStringLiteral("登出帳號"),
                                           QStringLiteral("assets/menu/logout.png"), {}, "UP_LOGOUT"));
    AppState::putMemberMenuEntry(menuEntry("TOOL", "2", "600", QStringLiteral("其他"), {}, {}, ""));
    AppState::putMemberMenuEntry(menuEntry("VER", "3", "601", QStringLiteral("確認新版本"),
                                           QStringLiteral("assets/menu/info.png"), {}, "VER"));
}

// Writes the two entries that depend on the account. It runs each time a member enters the menu,
// so name, picture and balance follow the current user record. A member id of "57" makes the
// account line read "編號 LV57".
void MemberMenuScreen::writeMemberEntries()
{
    const UserModel *user = AppState::user();
    AppState::putMemberMenuEntry(menuEntry("USER", "1", "100", user->name(), memberPicture(),
                                           QStringLiteral("剩餘點數:") + balanceText(user->accountBalance)
                                               + QStringLiteral("點"),
                                           "UP_UPDATE"));
    AppState::putMemberMenuEntry(menuEntry("ACCOUNT", "4", "202", QStringLiteral("帳號資料"),
                                           QStringLiteral("assets/menu/edit.png"),
                                           QStringLiteral("編號 LV") + user->memberId, "UP_UPDATE"));
}

void MemberMenuScreen::showList(bool members)
{
    m_showsMembers = members;
    // The pointers are taken at this moment, so an entry put into the menu later appears only
    // after another showList.
    m_shown.clear();
    for (MenuEntry *entry :
         members ? sortedEntries(AppState::memberMenu(), true) : sortedEntries(AppState::visitorMenu(), false))
        m_shown << entry;
    // Emitted after the list is complete, because a listener may read entries() straight from the
    // signal.
    emit entriesChanged();
}

void MemberMenuScreen::enter()
{
    qCDebug(lcAccount) << "member menu enter";
    setCurrentIndex(-1);
    fillVisitorList();
    fillMemberList();
    // An empty member id means nobody is signed in. For a member, the account entries must be
    // written before showList, which sorts and remembers what the menu holds by then.
    if (AppState::user()->memberId.isEmpty()) {
        showList(false);
    } else {
        writeMemberEntries();
        showList(true);
    }
    deselectLater(kEnterDeselectMs);
}

void MemberMenuScreen::deselectLater(int ms)
{
    // With the screen as the timer's context, a pending call is dropped when the screen is
    // destroyed.
    QTimer::singleShot(ms, this, [this] { setCurrentIndex(-1); });
}

void MemberMenuScreen::select(int index)
{
    const QList<MenuEntry *> shown = shownEntries();
    // The view's index may be -1 or lie past the end once entries have gone; such a tap changes
    // nothing.
    if (index < 0 || index >= shown.size())
        return;
    setCurrentIndex(index);
    // Held as a copy, so the comparisons below do not depend on the entry staying alive while an
    // action runs.
    const QString event = shown.at(index)->eventName;
    if (event.isEmpty())
        return;

    // Both the member's header and the ACCOUNT entry carry this event, so either one opens the
    // profile page.
    if (event == QLatin1String("UP_UPDATE")) {
        if (m_rootView)
            m_rootView->showPage(Page::Profile, QStringLiteral("會員帳號"));
    } else if (event == QLatin1String("UP_MPASSWORD")) {
        if (m_rootView)
            m_rootView->showPage(Page::PasswordChange, QStringLiteral("會員帳號"));
    } else if (event == QLatin1String("UP_PHOTO")) {
        // The site's address is configuration; only a web address is opened.
        if (m_opener)
            m_opener->open(AppState::config()->webUrl);
    } else if (event == QLatin1String("UP_LOGOUT")) {
        // Without a root view the tap only highlights the row; the same holds for the other
        // actions that go through it.
        if (m_rootView)
            m_rootView->logOutMember();
    } else if (event == QLatin1String("U6_LIST")) {
        if (m_rootView)
            m_rootView->showPage(Page::BlockList, QStringLiteral("閒聊清單"));
    } else if (event == QLatin1String("VER")) {
        if (m_rootView)
            m_rootView->checkVersion();
    }
    // Also reached by an event that has no branch above, such as the "UP" of the MEMBER title: the
    // row is highlighted for 1500 ms and nothing else happens.
    deselectLater(kTapDeselectMs);
}

} // namespace zavri
