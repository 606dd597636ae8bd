#include "AppRoot.h"

#include "chat/connection/PrivateConnection.h"
#include "chat/shell/ShellConnections.h"
#include "chat/shell/ShellScreens.h"
#include "model/AppState.h"
#include "model/EmoticonCatalogue.h"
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
        return {kTabBar, {C::MemberMenuChild, Slot::First}};
    case Page::Registration:
        return {kTabBar, {C::RegistrationChild, Slot::First}};
    case Page::PasswordReset:
        return {{C::PasswordResetChild, Slot::AfterRoomDirectory}};
    case Page::SecondPassword:
        return {{C::SecondPasswordChild, Slot::AfterRoomDirectory}};
    case Page::Profile:
        return {{C::ProfileChild, Slot::AfterRoomDirectory}};
    case Page::PasswordChange:
        return {{C::PasswordChangeChild, Slot::AfterRoomDirectory}};
    case Page::Verification:
        return {{C::VerificationChild, Slot::First}};
    default:
        return {};
    }
}

// Depth of the pages in front and behind.
constexpr qreal kFront = 100;
constexpr qreal kBehind = 0;

// The screen type of each state child, in StateChild order: the item a
// state child's component makes is handed the root view as this type.
using ConnectScreen = bool (*)(AppRoot *root, QQuickItem *item);
template <typename Screen>
bool connectScreen(AppRoot *root, QQuickItem *item)
{
    auto *screen = qobject_cast<Screen *>(item);
    if (screen)
        screen->setRootView(root);
    return screen != nullptr;
}
const ConnectScreen kStateScreens[AppRoot::StateChildCount] = {
    &connectScreen<TabBar>,          &connectScreen<MemberMenuScreen>,   &connectScreen<RegistrationScreen>,
    &connectScreen<PasswordResetScreen>, &connectScreen<SecondPasswordForm>, &connectScreen<ProfileScreen>,
    &connectScreen<PasswordChangeScreen>, &connectScreen<VerificationScreen>,
};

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

template <typename Screen>
Screen *AppRoot::findScreen(const QList<QQuickItem *> &children)
{
    Screen *screen = childOfType<Screen>(children);
    if (screen)
        screen->setRootView(this);
    return screen;
}

void AppRoot::findChildren()
{
    const QList<QQuickItem *> children = childItems();
    m_personListScreen = findScreen<zavri::PersonListScreen>(children);
    m_blockListScreen = findScreen<zavri::BlockListScreen>(children);
    m_unblockPanel = findScreen<zavri::UnblockPanel>(children);
    m_personPanel = findScreen<zavri::PersonPanel>(children);
    m_roomDirectory = findScreen<zavri::RoomDirectoryScreen>(children);
    m_conversationPage = findScreen<zavri::ConversationPage>(children);
    m_partnerMenu = findScreen<zavri::PartnerMenu>(children);
    m_roomPage = findScreen<zavri::RoomPage>(children);
    m_roomMemberPanel = findScreen<zavri::RoomMemberPanel>(children);
    m_versionCheck = findScreen<zavri::VersionCheckScreen>(children);
    m_loginScreen = findScreen<zavri::LoginScreen>(children);
    // The network notice reaches nothing of the root view.
    m_networkNotice = childOfType<zavri::NetworkLostNotice>(children);

    place(m_personListScreen, true, 50);
    place(m_blockListScreen, false, 50);
    place(m_unblockPanel, false, 100);
    place(m_personPanel, false, 100);
    place(m_roomDirectory, true, 50);
    place(m_conversationPage, true, 50);
    place(m_partnerMenu, false, 100);
    place(m_roomPage, false, 50);
    place(m_roomMemberPanel, false, 50);
    place(m_versionCheck, false, 150);
    place(m_loginScreen, false, 50);
    place(m_networkNotice, false, 100);
}

zavri::TabBar *AppRoot::tabBar() const
{
    return qobject_cast<zavri::TabBar *>(m_stateItems[TabBarChild].data());
}

zavri::MemberMenuScreen *AppRoot::memberMenuScreen() const
{
    return qobject_cast<zavri::MemberMenuScreen *>(m_stateItems[MemberMenuChild].data());
}

PrivateConnection *AppRoot::privateConnection() const
{
    return qobject_cast<PrivateConnection *>(m_privateConnection);
}

ConversationHostPort *AppRoot::privateHost() const
{
    return m_conversationPage;
}

ContactListPort *AppRoot::contactList() const
{
    return m_personListScreen;
}

void AppRoot::openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (m_personListScreen)
        m_personListScreen->openConversation(person, backPage, backPageData);
}

void AppRoot::enterRoom(RoomModel *room)
{
    if (m_roomPage)
        m_roomPage->switchToRoom(room);
}

void AppRoot::setLogonBackPage(Page page, const QVariant &data)
{
    if (!m_loginScreen)
        return;
    m_loginScreen->backPage = page;
    m_loginScreen->backPageData = data;
}

void AppRoot::setRoomMemberPanelVisible(bool visible)
{
    if (m_roomMemberPanel)
        m_roomMemberPanel->setVisible(visible);
}

void AppRoot::roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData)
{
    if (m_roomMemberPanel)
        m_roomMemberPanel->setPerson(person, backPage, backData);
}

void AppRoot::setPartnerMenuVisible(bool visible)
{
    if (m_partnerMenu)
        m_partnerMenu->setVisible(visible);
}

RoomHostPort *AppRoot::roomHost() const
{
    return m_roomPage;
}

void AppRoot::connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                     const QString &mid)
{
    if (m_privateConnection)
        m_connections->connectPrivate(m_privateConnection, uid, uidType, password, mid);
}

QQuickItem *AppRoot::ensureStateChild(StateChild which)
{
    if (m_stateItems[which])
        return m_stateItems[which];
    QQmlComponent *components[StateChildCount] = {
        m_tabBarComponent,  m_memberMenuComponent, m_registrationComponent,       m_passwordResetComponent,
        m_secondPasswordComponent, m_profileComponent, m_passwordChangeComponent, m_verificationComponent,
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
    if (!kStateScreens[which](this, item))
        qCWarning(lcShell) << "state child" << which << "is not of its screen type";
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
        if (attachment.slot == Slot::AfterRoomDirectory && m_roomDirectory) {
            item->stackAfter(m_roomDirectory);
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
    trace(QStringLiteral("showPage ") + pageName(page));

    // Step 1: the view state and the entry calls made before the switch.
    Page front = page;
    switch (page) {
    case Page::Conversations:
    case Page::Friends:
        // Tabs of the contact lists.
        setViewState(Page::PersonLists);
        front = Page::PersonLists;
        if (m_personListScreen)
            m_personListScreen->showTab(page);
        break;
    case Page::BlockList:
        // The block list is a plain child; the view state stays.
        break;
    case Page::Conversation:
        if (m_conversationPage)
            m_conversationPage->setVisible(true);
        break;
    case Page::Room:
        if (m_roomPage)
            m_roomPage->setVisible(true);
        break;
    case Page::RoomDirectory:
        setViewState(page);
        if (auto *bar = tabBar())
            bar->markRoomDirectory();
        break;
    case Page::MemberMenu:
        setViewState(page);
        if (auto *menu = memberMenuScreen())
            menu->enter();
        break;
    default:
        setViewState(page);
        break;
    }

    // Step 2: one page screen in front, the others behind and hidden. The
    // contact lists' registry keeps the page in front by its system name.
    const bool lists = front == Page::PersonLists;
    const bool rooms = front == Page::RoomDirectory;
    placePage(m_loginScreen, front == Page::Login, true);
    placePage(m_personListScreen, lists, true);
    if (lists) {
        PersonLists::setCurrentPage(pageName(Page::PersonLists));
        PersonLists::setCurrentPageData(QStringLiteral(""));
    }
    placePage(m_blockListScreen, front == Page::BlockList, true);
    if (front == Page::BlockList && m_blockListScreen)
        m_blockListScreen->enter();
    placePage(m_roomDirectory, rooms, true);
    if (rooms) {
        PersonLists::setCurrentPage(pageName(Page::RoomDirectory));
        PersonLists::setCurrentPageData(QStringLiteral(""));
    }
    // A client that must be updated keeps the version screen in front.
    const bool mustUpdate = m_versionCheck && m_versionCheck->mustUpdate();
    placePage(m_versionCheck, front == Page::VersionCheck || mustUpdate, false);
    placePage(m_conversationPage, front == Page::Conversation, false);
    placePage(m_roomPage, front == Page::Room, false);
}

void AppRoot::init()
{
    if (m_initDone)
        return;
    m_initDone = true;
    trace(QStringLiteral("init"));

    fillEmoticonList();

    // The remembered login logs in by itself; its reply picks the page.
    const std::optional<LoginStore::Row> stored = AppState::loginStore()->getItem();
    if (stored && m_loginScreen) {
        m_loginScreen->storedAccount = stored->nickname;
        m_loginScreen->storedPassword = stored->credential;
        PersonLists::setAfterLoginPage(pageName(Page::RoomDirectory));
        m_loginScreen->backPage = Page::RoomDirectory;
        m_loginScreen->backPageData = QVariant();
        m_loginScreen->submit();
    } else {
        showPage(Page::RoomDirectory, QStringLiteral("版本確認"));
    }

    if (m_versionCheck)
        m_versionCheck->checkVersion(false);

    if (!m_directoryConnection)
        m_directoryConnection = m_connections->createDirectory(this);
    if (m_directoryConnection)
        m_connections->openDirectory(m_directoryConnection);
    if (!m_privateConnection)
        m_privateConnection = m_connections->createPrivate(this);

    m_monitor = new ReachabilityMonitor(Settings::current().reachProbe, this);
    m_monitor->setInterval(m_monitorInterval);
    connect(m_monitor, &ReachabilityMonitor::status, this, &AppRoot::updateNetworkNotice);
    m_monitor->start();
}

void AppRoot::updateNetworkNotice()
{
    if (!m_monitor)
        return;
    const bool available = m_monitor->available();
    AppState::monitorNetwork = available;
    if (m_networkNotice)
        m_networkNotice->setVisible(!available);
}

void AppRoot::showConnecting()
{
    AppState::autoPay = QStringLiteral("0");
    AppState::pendingPut = QStringLiteral("CHAT_ROOM_FRAM");
    showPage(Page::Starting, QStringLiteral("取得包廂資訊請稍後.."));
}

void AppRoot::trace(const QString &text)
{
    qCDebug(lcShell) << "root view:" << text;
}

} // namespace zavri
