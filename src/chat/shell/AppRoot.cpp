#include "AppRoot.h"

#include "chat/connection/PrivateConnection.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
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
    case Page::Telephone:
        // The mobile number's verification is the same screen.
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

// The screen type of each later screen, in LaterScreen order.
const ConnectScreen kLaterScreens[AppRoot::laterScreenCount] = {
    &connectScreen<PersonListScreen>, &connectScreen<BlockListScreen>,  &connectScreen<UnblockPanel>,
    &connectScreen<PersonPanel>,      &connectScreen<ConversationPage>, &connectScreen<PartnerMenu>,
    &connectScreen<RoomPage>,         &connectScreen<RoomMemberPanel>,  &connectScreen<VersionCheckScreen>,
    &connectScreen<LoginScreen>,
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
    // The person lists keep their order from the start, also in the views
    // shown before the person-list screen is first made (the room's
    // conversation tab).
    PersonLists::sortPersonLists();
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
    m_roomDirectory = findScreen<zavri::RoomDirectoryScreen>(children);
    // The network notice reaches nothing of the root view.
    m_networkNotice = childOfType<zavri::NetworkLostNotice>(children);

    // The later screens' first visibility and depth, kept until they are made.
    const auto keep = [this](LaterScreen which, bool visible, qreal depth) {
        m_laterVisible[int(which)] = visible;
        m_laterDepth[int(which)] = depth;
    };
    keep(LaterScreen::PersonList, true, 50);
    keep(LaterScreen::BlockList, false, 50);
    keep(LaterScreen::UnblockPanel, false, 100);
    keep(LaterScreen::PersonPanel, false, 100);
    place(m_roomDirectory, true, 50);
    keep(LaterScreen::Conversation, true, 50);
    keep(LaterScreen::PartnerMenu, false, 100);
    keep(LaterScreen::RoomPage, false, 50);
    keep(LaterScreen::RoomMemberPanel, false, 50);
    keep(LaterScreen::VersionCheck, false, 150);
    keep(LaterScreen::Login, false, 50);
    place(m_networkNotice, false, 100);
}

QQuickItem *AppRoot::laterScreen(LaterScreen which) const
{
    if (m_laterItems[int(which)])
        return m_laterItems[int(which)];
    QQmlComponent *component = m_laterComponents[int(which)];
    if (!component) {
        qCWarning(lcShell) << "no component for screen" << int(which);
        return nullptr;
    }
    // Made on first need, from a const port too: the screen is the root
    // view's child like the ones its file declares.
    auto *self = const_cast<AppRoot *>(this);
    QObject *object = component->beginCreate(component->creationContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcShell) << "screen" << int(which) << "failed:" << component->errors();
        delete object;
        return nullptr;
    }
    item->setParent(self);
    item->setParentItem(self);
    // Its place in the child order: before the first child that follows it
    // and is there already (the network notice always is).
    const auto made = [this](LaterScreen screen) -> const QQuickItem * { return m_laterItems[int(screen)]; };
    const QQuickItem *order[] = {
        made(LaterScreen::PersonList),   made(LaterScreen::BlockList),       made(LaterScreen::UnblockPanel),
        made(LaterScreen::PersonPanel),  m_roomDirectory,                    made(LaterScreen::Conversation),
        made(LaterScreen::PartnerMenu),  made(LaterScreen::RoomPage),        made(LaterScreen::RoomMemberPanel),
        made(LaterScreen::VersionCheck), made(LaterScreen::Login),           m_networkNotice,
    };
    const int position = which < LaterScreen::Conversation ? int(which) : int(which) + 1;
    for (int i = position + 1; i < int(std::size(order)); ++i) {
        if (order[i]) {
            item->stackBefore(order[i]);
            break;
        }
    }
    item->setVisible(m_laterVisible[int(which)]);
    item->setZ(m_laterDepth[int(which)]);
    m_laterItems[int(which)] = item;
    component->completeCreate();
    // Handed the root view once complete, as the declared children are.
    if (!kLaterScreens[int(which)](self, item))
        qCWarning(lcShell) << "screen" << int(which) << "is not of its type";
    return item;
}

void AppRoot::placeLater(LaterScreen which, bool visible, std::optional<qreal> depth)
{
    m_laterVisible[int(which)] = visible;
    if (depth)
        m_laterDepth[int(which)] = *depth;
    QQuickItem *item = visible ? laterScreen(which) : m_laterItems[int(which)].data();
    if (!item)
        return;
    item->setVisible(visible);
    if (depth)
        item->setZ(*depth);
}

PersonListScreen *AppRoot::personListScreen() const
{
    return laterScreenAs<PersonListScreen>(LaterScreen::PersonList);
}

BlockListScreen *AppRoot::blockListScreen() const
{
    return laterScreenAs<BlockListScreen>(LaterScreen::BlockList);
}

UnblockPanel *AppRoot::unblockPanel() const
{
    return laterScreenAs<UnblockPanel>(LaterScreen::UnblockPanel);
}

PersonPanel *AppRoot::personPanel() const
{
    return laterScreenAs<PersonPanel>(LaterScreen::PersonPanel);
}

zavri::ConversationPage *AppRoot::conversationPage() const
{
    return laterScreenAs<zavri::ConversationPage>(LaterScreen::Conversation);
}

PartnerMenu *AppRoot::partnerMenu() const
{
    return laterScreenAs<PartnerMenu>(LaterScreen::PartnerMenu);
}

RoomPage *AppRoot::roomPage() const
{
    return laterScreenAs<RoomPage>(LaterScreen::RoomPage);
}

RoomMemberPanel *AppRoot::roomMemberPanel() const
{
    return laterScreenAs<RoomMemberPanel>(LaterScreen::RoomMemberPanel);
}

VersionCheckScreen *AppRoot::versionCheckScreen() const
{
    return laterScreenAs<VersionCheckScreen>(LaterScreen::VersionCheck);
}

LoginScreen *AppRoot::loginScreen() const
{
    return laterScreenAs<LoginScreen>(LaterScreen::Login);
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
    return conversationPage();
}

ContactListPort *AppRoot::contactList() const
{
    return personListScreen();
}

void AppRoot::openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (PersonListScreen *lists = personListScreen())
        lists->openConversation(person, backPage, backPageData);
}

void AppRoot::openConversationView(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (ConversationPage *host = conversationPage())
        host->openConversation(person, backPage, backPageData);
}

void AppRoot::openTabBarPage(Page page)
{
    TabBar *bar = tabBar();
    if (!bar)
        return;
    switch (page) {
    case Page::Conversations:
        bar->showConversations();
        break;
    case Page::Friends:
        bar->showFriends();
        break;
    case Page::MemberMenu:
        bar->showMemberMenu();
        break;
    default:
        break;
    }
}

RoomScreen *AppRoot::roomViewShowing(const QVariant &roomOfView) const
{
    const QObject *room = roomOfView.value<QObject *>();
    const auto *host = qobject_cast<RoomPage *>(m_laterItems[int(LaterScreen::RoomPage)].data());
    if (!room || !host)
        return nullptr;
    for (const QPointer<RoomScreen> &view : host->roomScreens()) {
        if (view && view->room() == room)
            return view;
    }
    return nullptr;
}

void AppRoot::addressInRoom(const QVariant &roomOfView, UserModel *person)
{
    if (RoomScreen *view = roomViewShowing(roomOfView)) {
        view->addressTo(person);
        view->showChatPage();
    }
}

void AppRoot::showRoomMessage(const QVariant &roomOfView, const QString &text)
{
    if (RoomScreen *view = roomViewShowing(roomOfView))
        view->showSystemMessage(QString(), QString(), QString(), text);
}

void AppRoot::setUnblockPanelVisible(bool visible)
{
    placeLater(LaterScreen::UnblockPanel, visible);
}

void AppRoot::setPersonPanelVisible(bool visible)
{
    placeLater(LaterScreen::PersonPanel, visible);
}

void AppRoot::logOutMember()
{
    // A departed member's messages must stop arriving and must not be shown
    // to whoever signs in next.
    if (PrivateConnection *link = privateConnection())
        link->signOut();
    if (auto *host = qobject_cast<ConversationPage *>(madeScreen(LaterScreen::Conversation)))
        host->dropConversations();
    // Nor may an open room keep the departed member present: the rooms are
    // left as by the back arrow, and chosen again they are entered under
    // whoever is signed in then.
    if (auto *rooms = qobject_cast<RoomPage *>(madeScreen(LaterScreen::RoomPage)))
        rooms->leaveRooms();
    // The login page forgets where it was to go back to and the login it
    // would send by itself. Its form keeps the account name but not the
    // password: one tap must not sign the departed member back in.
    auto *login = qobject_cast<LoginScreen *>(madeScreen(LaterScreen::Login));
    if (login) {
        login->backPage = Page::RoomDirectory;
        login->backPageData = QVariant();
        login->setPassword(QString(QLatin1String("")));
    }
    if (LoginStore *store = AppState::loginStore())
        store->reset();
    UserModel *user = AppState::user();
    user->memberId = QString(QLatin1String(""));
    user->setNickname(QString(QLatin1String("")));
    user->credential = QString(QLatin1String(""));
    user->setName(QString(QLatin1String("")));
    user->photo = QString(QLatin1String(""));
    user->memberLevel = 0;
    user->setSex(QString(QLatin1String("")));
    user->setPhone(QString(QLatin1String("")));
    user->setEmail(QString(QLatin1String("")));
    user->accountBalance = 0;
    user->accountBalanceR = 0;
    PersonLists::clearPersonLists();
    if (login) {
        login->storedAccount = QString(QLatin1String(""));
        login->storedPassword = QString(QLatin1String(""));
    }
    // Badges and lists count again from the empty lists.
    AppState::setValue(AppState::ConversationsChanged, QVariant());
    showPage(Page::RoomDirectory, QStringLiteral("閒聊清單"));
}

void AppRoot::checkVersion()
{
    if (VersionCheckScreen *versionCheck = versionCheckScreen())
        versionCheck->checkVersion(true);
}

void AppRoot::enterRoom(RoomModel *room)
{
    if (RoomPage *rooms = roomPage())
        rooms->switchToRoom(room);
}

void AppRoot::leaveRooms()
{
    if (auto *rooms = qobject_cast<RoomPage *>(madeScreen(LaterScreen::RoomPage)))
        rooms->leaveRooms();
}

bool AppRoot::roomOpen() const
{
    const auto *rooms = qobject_cast<RoomPage *>(madeScreen(LaterScreen::RoomPage));
    return rooms && rooms->roomOpen();
}

void AppRoot::roomInFrontTakesAccount()
{
    auto *rooms = qobject_cast<RoomPage *>(madeScreen(LaterScreen::RoomPage));
    if (rooms && m_front == Page::Room)
        rooms->takeSignedInAccount();
}

void AppRoot::reportInFront(const QString &text)
{
    const auto *rooms = qobject_cast<RoomPage *>(madeScreen(LaterScreen::RoomPage));
    if (!rooms || m_front != Page::Room || rooms->roomScreens().isEmpty())
        return;
    if (RoomScreen *view = rooms->roomScreens().last())
        view->showSystemMessage(QString(), QString(), QString(), text);
}

void AppRoot::setLogonBackPage(Page page, const QVariant &data)
{
    LoginScreen *login = loginScreen();
    if (!login)
        return;
    login->backPage = page;
    login->backPageData = data;
}

void AppRoot::setRoomMemberPanelVisible(bool visible)
{
    placeLater(LaterScreen::RoomMemberPanel, visible);
}

void AppRoot::roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData)
{
    if (RoomMemberPanel *panel = roomMemberPanel())
        panel->setPerson(person, backPage, backData);
}

void AppRoot::setPartnerMenuVisible(bool visible)
{
    placeLater(LaterScreen::PartnerMenu, visible);
}

bool AppRoot::partnerMenuVisible() const
{
    const QQuickItem *menu = madeScreen(LaterScreen::PartnerMenu);
    return menu ? menu->isVisible() : m_laterVisible[int(LaterScreen::PartnerMenu)];
}

void AppRoot::fillPartnerMenu(ConversationScreen *screen)
{
    if (PartnerMenu *menu = partnerMenu())
        menu->setConversation(screen);
}

void AppRoot::closeConversationMenus()
{
    if (ConversationPage *host = conversationPage())
        host->closeMenus();
    else
        setPartnerMenuVisible(false);
}

RoomHostPort *AppRoot::roomHost() const
{
    return roomPage();
}

void AppRoot::connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                     const QString &mid)
{
    // Another member's conversations are never shown to the one signing in.
    if (auto *host = qobject_cast<ConversationPage *>(madeScreen(LaterScreen::Conversation)))
        host->keepFor(uid);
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

void AppRoot::placePage(LaterScreen screen, bool inFront, bool raise)
{
    placeLater(screen, inFront, raise ? std::optional<qreal>(inFront ? kFront : kBehind) : std::nullopt);
}

void AppRoot::showPage(Page page, const QString &title)
{
    Q_UNUSED(title);
    trace(QStringLiteral("showPage ") + pageName(page));
    m_front = page;

    // Step 1: the view state and the entry calls made before the switch.
    Page front = page;
    switch (page) {
    case Page::Conversations:
    case Page::Friends:
        // Tabs of the contact lists.
        setViewState(Page::PersonLists);
        front = Page::PersonLists;
        if (PersonListScreen *lists = personListScreen())
            lists->showTab(page);
        break;
    case Page::BlockList:
        // The block list is a plain child; the view state stays.
        break;
    case Page::Conversation:
        placeLater(LaterScreen::Conversation, true);
        break;
    case Page::Room:
        placeLater(LaterScreen::RoomPage, true);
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
    case Page::Telephone:
        // The verification screen, opened on the mobile number.
        setViewState(page);
        if (auto *verification = qobject_cast<VerificationScreen *>(m_stateItems[VerificationChild].data()))
            verification->enter(QStringLiteral("TEL"));
        break;
    default:
        setViewState(page);
        break;
    }

    // Step 2: one page screen in front, the others behind and hidden. The
    // contact lists' registry keeps the page in front by its system name.
    const bool lists = front == Page::PersonLists;
    const bool rooms = front == Page::RoomDirectory;
    placePage(LaterScreen::Login, front == Page::Login, true);
    placePage(LaterScreen::PersonList, lists, true);
    if (lists) {
        PersonLists::setCurrentPage(pageName(Page::PersonLists));
        PersonLists::setCurrentPageData(QStringLiteral(""));
    }
    placePage(LaterScreen::BlockList, front == Page::BlockList, true);
    if (front == Page::BlockList) {
        if (BlockListScreen *blocked = blockListScreen())
            blocked->enter();
    }
    placePage(m_roomDirectory, rooms, true);
    if (rooms) {
        PersonLists::setCurrentPage(pageName(Page::RoomDirectory));
        PersonLists::setCurrentPageData(QStringLiteral(""));
    }
    // A client that must be updated keeps the version screen in front.
    const auto *versionCheck = qobject_cast<VersionCheckScreen *>(m_laterItems[int(LaterScreen::VersionCheck)].data());
    const bool mustUpdate = versionCheck && versionCheck->mustUpdate();
    placePage(LaterScreen::VersionCheck, front == Page::VersionCheck || mustUpdate, false);
    placePage(LaterScreen::Conversation, front == Page::Conversation, false);
    placePage(LaterScreen::RoomPage, front == Page::Room, false);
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
    LoginScreen *login = stored ? loginScreen() : nullptr;
    if (login) {
        login->storedAccount = stored->nickname;
        login->storedPassword = stored->credential;
        PersonLists::setAfterLoginPage(pageName(Page::RoomDirectory));
        login->backPage = Page::RoomDirectory;
        login->backPageData = QVariant();
        login->submit();
    } else {
        showPage(Page::RoomDirectory, QStringLiteral("版本確認"));
    }

    if (VersionCheckScreen *versionCheck = versionCheckScreen())
        versionCheck->checkVersion(false);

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
