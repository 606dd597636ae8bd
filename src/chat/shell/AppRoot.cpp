#include "AppRoot.h"

#include "chat/connection/PrivateConnection.h"
#include "chat/shell/ShellConnections.h"
#include "chat/shell/ShellScreens.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "model/LoginStore.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/reach/ReachabilityMonitor.h"

#include <QQmlComponent>
#include <QQmlContext>

namespace zavri {

namespace {

// Where a state child goes when its state attaches it.
enum class Slot { AfterRoomDirectory, First };
struct Attachment {
    AppRoot::StateChild child;
    Slot slot;
};

using C = AppRoot;
const Attachment kTabBar{C::TabBarChild, Slot::AfterRoomDirectory};

// What each view state attaches, in order. States not listed attach nothing.
QList<Attachment> stateAttachments(Page state)
{
    switch (state) {
    case Page::VersionCheck:
    case Page::Login:
    case Page::Conversation:
    case Page::RoomDirectory:
    case Page::PersonLists:
    case Page::PersonListsU1:
    case Page::PersonListsU2:
    case Page::Conversations:
        return {kTabBar};
    case Page::MemberMenu:
        return {kTabBar, {C::UpMenu, Slot::First}};
    case Page::Registration:
        return {kTabBar, {C::UpReg, Slot::First}};
    case Page::PasswordReset:
        return {{C::UpPassword, Slot::AfterRoomDirectory}};
    case Page::SecondPassword:
        return {{C::UpPhoto, Slot::AfterRoomDirectory}};
    case Page::Profile:
        return {{C::UpUpdate, Slot::AfterRoomDirectory}};
    case Page::PasswordChange:
        return {{C::UpMpassword, Slot::AfterRoomDirectory}};
    case Page::Verification:
        return {{C::UpEmail, Slot::First}};
    default:
        return {};
    }
}

// Emoticon titles, entry 1 to 32.
const char *const kEmoticonTitles[32] = {
    "微笑", "癟嘴", "喜愛", "呆愣", "得意", "大哭", "害羞", "閉嘴", "睡覺", "感動", "尷尬",
    "憤怒", "調皮", "開心", "驚訝", "難過", "親嘴", "白眼", "傲慢", "想睡", "陰險", "憨笑",
    "大罵", "疑問", "噓",   "暈",   "衰",   "驚恐", "想哭", "抓狂", "揮手", "偷笑",
};

// Depth of the pages in front and behind.
constexpr qreal kFront = 100;
constexpr qreal kBehind = 0;

// The first child of type T; each screen type is there once.
template <typename T>
T *childOfType(const QList<QQuickItem *> &children)
{
    for (QQuickItem *child : children) {
        if (auto *typed = qobject_cast<T *>(child))
            return typed;
    }
    qCWarning(lcShell) << "root view child" << T::staticMetaObject.className() << "is missing";
    return nullptr;
}

// Initial visibility and depth of a permanent child.
void place(QQuickItem *child, bool visible, qreal depth)
{
    if (!child)
        return;
    child->setVisible(visible);
    child->setZ(depth);
}

} // namespace

AppRoot::AppRoot(QQuickItem *parent)
    : QQuickItem(parent), m_connections(ShellConnections::real())
{
}

AppRoot::~AppRoot()
{
    // Detached state children are not in the item tree; delete them with us.
    for (auto &item : m_stateItems)
        delete item.data();
}

AppState *AppRoot::model() const
{
    return AppState::getModel();
}

void AppRoot::componentComplete()
{
    QQuickItem::componentComplete();
    findChildren();
    setViewState(Page::VersionCheck);
}

void AppRoot::findChildren()
{
    const QList<QQuickItem *> children = childItems();
    m_uList = childOfType<zavri::PersonListScreen>(children);
    m_u6List = childOfType<zavri::BlockListScreen>(children);
    m_u6ListMenu = childOfType<zavri::UnblockPanel>(children);
    m_uListMenu = childOfType<zavri::PersonPanel>(children);
    m_aList = childOfType<zavri::RoomDirectoryScreen>(children);
    m_main2 = childOfType<zavri::ConversationPage>(children);
    m_main2Menu = childOfType<zavri::PartnerMenu>(children);
    m_main1 = childOfType<zavri::RoomPage>(children);
    m_u1ListMenu = childOfType<zavri::RoomMemberPanel>(children);
    m_ver = childOfType<zavri::VersionCheckScreen>(children);
    m_logon = childOfType<zavri::LoginScreen>(children);
    m_disconnect = childOfType<zavri::NetworkLostNotice>(children);

    place(m_uList, true, 50);
    place(m_u6List, false, 50);
    place(m_u6ListMenu, false, 100);
    place(m_uListMenu, false, 100);
    place(m_aList, true, 50);
    place(m_main2, true, 50);
    place(m_main2Menu, false, 100);
    place(m_main1, false, 50);
    place(m_u1ListMenu, false, 50);
    place(m_ver, false, 150);
    place(m_logon, false, 50);
    place(m_disconnect, false, 100);

    // Every child but the network notice reaches the root view.
    if (m_uList) m_uList->set_root(this);
    if (m_u6List) m_u6List->set_root(this);
    if (m_u6ListMenu) m_u6ListMenu->set_root(this);
    if (m_uListMenu) m_uListMenu->set_root(this);
    if (m_aList) m_aList->set_root(this);
    if (m_main2) m_main2->set_root(this);
    if (m_main2Menu) m_main2Menu->set_root(this);
    if (m_main1) m_main1->set_root(this);
    if (m_u1ListMenu) m_u1ListMenu->set_root(this);
    if (m_ver) m_ver->set_root(this);
    if (m_logon) m_logon->set_root(this);
}

zavri::TabBar *AppRoot::tabBar() const
{
    return qobject_cast<zavri::TabBar *>(m_stateItems[TabBarChild].data());
}

zavri::MemberMenuScreen *AppRoot::memberMenuScreen() const
{
    return qobject_cast<zavri::MemberMenuScreen *>(m_stateItems[UpMenu].data());
}

PrivateConnection *AppRoot::privateConnection() const
{
    return qobject_cast<PrivateConnection *>(m_fmsS);
}

ConversationHostPort *AppRoot::privateHost() const
{
    return m_main2;
}

ContactListPort *AppRoot::contactList() const
{
    return m_uList;
}

void AppRoot::openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (m_uList)
        m_uList->CHAT_GO(person, backPage, backPageData);
}

void AppRoot::enterRoom(RoomModel *room)
{
    if (m_main1)
        m_main1->CHAT_GO(room);
}

void AppRoot::setLogonBackPage(Page page, const QVariant &data)
{
    if (!m_logon)
        return;
    m_logon->backPage = page;
    m_logon->backPageData = data;
}

void AppRoot::setRoomMemberPanelVisible(bool visible)
{
    if (m_u1ListMenu)
        m_u1ListMenu->setVisible(visible);
}

void AppRoot::roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData)
{
    if (m_u1ListMenu)
        m_u1ListMenu->SET_DATA(person, backPage, backData);
}

void AppRoot::setPartnerMenuVisible(bool visible)
{
    if (m_main2Menu)
        m_main2Menu->setVisible(visible);
}

RoomHostPort *AppRoot::roomHost() const
{
    return m_main1;
}

void AppRoot::connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                     const QString &mid)
{
    if (m_fmsS)
        m_connections->connectPrivate(m_fmsS, uid, uidType, password, mid);
}

QQuickItem *AppRoot::ensureStateChild(StateChild which)
{
    if (m_stateItems[which])
        return m_stateItems[which];
    QQmlComponent *components[StateChildCount] = {
        m_tabBarComponent,  m_upMenuComponent, m_upRegComponent,       m_upPasswordComponent,
        m_upPhotoComponent, m_upUpdateComponent, m_upMpasswordComponent, m_upEmailComponent,
    };
    QQmlComponent *component = components[which];
    if (!component) {
        qCWarning(lcShell) << "no component for state child" << which;
        return nullptr;
    }
    QObject *object = component->beginCreate(component->creationContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcShell) << "state child" << which << "failed:" << component->errors();
        delete object;
        return nullptr;
    }
    item->setParent(this);
    item->setParentItem(this);
    item->setZ(50);
    if (auto *tabBar = qobject_cast<zavri::TabBar *>(item))
        tabBar->set_root(this);
    else if (auto *screen = qobject_cast<StandInScreen *>(item))
        screen->set_root(this);
    component->completeCreate();
    m_stateItems[which] = item;
    return item;
}

void AppRoot::setViewState(Page state)
{
    if (m_stateApplied && state == m_state)
        return;

    // Leaving a state detaches its children; none is destroyed.
    for (auto &item : m_stateItems) {
        if (item && item->parentItem())
            item->setParentItem(nullptr);
    }
    const QList<Attachment> attachments = stateAttachments(state);
    for (const Attachment &attachment : attachments) {
        QQuickItem *item = ensureStateChild(attachment.child);
        if (!item)
            continue;
        item->setParentItem(this);
        if (attachment.slot == Slot::AfterRoomDirectory && m_aList) {
            item->stackAfter(m_aList);
        } else if (attachment.slot == Slot::First) {
            const QList<QQuickItem *> children = childItems();
            if (!children.isEmpty() && children.first() != item)
                item->stackBefore(children.first());
        }
    }
    m_state = state;
    m_stateApplied = true;
    emit currentStateChanged();
}

void AppRoot::placePage(QQuickItem *screen, bool inFront, bool raise)
{
    if (!screen)
        return;
    if (raise)
        screen->setZ(inFront ? kFront : kBehind);
    screen->setVisible(inFront);
}

void AppRoot::showPage(Page page, const QString &title)
{
    Q_UNUSED(title);
    DEV(QStringLiteral("showPage ") + pageName(page));

    // Step 1: the view state and the entry calls made before the switch.
    Page front = page;
    switch (page) {
    case Page::Conversations:
    case Page::Friends:
        // Tabs of the contact lists.
        setViewState(Page::PersonLists);
        front = Page::PersonLists;
        if (m_uList)
            m_uList->SHOW(page);
        break;
    case Page::BlockList:
        // The block list is a plain child; the view state stays.
        break;
    case Page::Conversation:
        if (m_main2)
            m_main2->setVisible(true);
        break;
    case Page::Room:
        if (m_main1)
            m_main1->setVisible(true);
        break;
    case Page::RoomDirectory:
        setViewState(page);
        if (auto *bar = tabBar())
            bar->SET_A_LIST();
        break;
    case Page::MemberMenu:
        setViewState(page);
        if (auto *menu = memberMenuScreen())
            menu->ENTER();
        break;
    default:
        setViewState(page);
        break;
    }

    // Step 2: one page screen in front, the others behind and hidden. The
    // contact lists' registry keeps the page in front by its system name.
    const bool lists = front == Page::PersonLists;
    const bool rooms = front == Page::RoomDirectory;
    placePage(m_logon, front == Page::Login, true);
    placePage(m_uList, lists, true);
    if (lists) {
        PersonLists::setVIEW_PAGE(pageName(Page::PersonLists));
        PersonLists::setVIEW_PAGE_DATA(QStringLiteral(""));
    }
    placePage(m_u6List, front == Page::BlockList, true);
    if (front == Page::BlockList && m_u6List)
        m_u6List->ENTER();
    placePage(m_aList, rooms, true);
    if (rooms) {
        PersonLists::setVIEW_PAGE(pageName(Page::RoomDirectory));
        PersonLists::setVIEW_PAGE_DATA(QStringLiteral(""));
    }
    // A client that must be updated keeps the version screen in front.
    const bool mustUpdate = m_ver && m_ver->mustUpdate();
    placePage(m_ver, front == Page::VersionCheck || mustUpdate, false);
    placePage(m_main2, front == Page::Conversation, false);
    placePage(m_main1, front == Page::Room, false);
}

void AppRoot::fillEmoticons()
{
    for (quint32 n = 1; n <= 32; ++n) {
        auto *entry = new Emoticon;
        entry->ID = n;
        entry->SORT = n - 1;
        entry->GID = QStringLiteral("1");
        entry->PAGE = 1;
        entry->CODE = QStringLiteral("PHOTO_%1").arg(n);
        entry->TITLE = QString::fromUtf8(kEmoticonTitles[n - 1]);
        PersonLists::SET_FACE_DATA(PersonLists::FACE_DATA(), entry);
    }
}

void AppRoot::init()
{
    if (m_initDone)
        return;
    m_initDone = true;
    DEV(QStringLiteral("init"));

    fillEmoticons();

    // The remembered login logs in by itself; its reply picks the page.
    const std::optional<LoginStore::Row> stored = AppState::USER_DAO()->getItem();
    if (stored && m_logon) {
        m_logon->NICKNAME_DATA = stored->NICKNAME;
        m_logon->PASSWORD_DATA = stored->PASSWORD;
        PersonLists::setLOGON_ACTION(pageName(Page::RoomDirectory));
        m_logon->backPage = Page::RoomDirectory;
        m_logon->backPageData = QVariant();
        m_logon->UP_LOGON_SUBMIT();
    } else {
        showPage(Page::RoomDirectory, QStringLiteral("版本確認"));
    }

    if (m_ver)
        m_ver->VER_CHECK(false);

    if (!m_fmsA)
        m_fmsA = m_connections->createDirectory(this);
    if (m_fmsA)
        m_connections->openDirectory(m_fmsA);
    if (!m_fmsS)
        m_fmsS = m_connections->createPrivate(this);

    m_monitor = new ReachabilityMonitor(Settings::current().reachProbe, this);
    m_monitor->setInterval(m_monitorInterval);
    connect(m_monitor, &ReachabilityMonitor::status, this, &AppRoot::NET_STATUS);
    m_monitor->start();
}

void AppRoot::NET_STATUS()
{
    if (!m_monitor)
        return;
    const bool available = m_monitor->available();
    AppState::MONITOR_NET = available;
    if (m_disconnect)
        m_disconnect->setVisible(!available);
}

void AppRoot::CONNECT()
{
    AppState::PAY_AUTO = QStringLiteral("0");
    AppState::PUT = QStringLiteral("CHAT_ROOM_FRAM");
    showPage(Page::Starting, QStringLiteral("取得包廂資訊請稍後.."));
}

void AppRoot::DEV(const QString &text)
{
    qCDebug(lcShell) << "root view:" << text;
}

} // namespace zavri
