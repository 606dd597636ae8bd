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
const QHash<QString, QList<Attachment>> &stateAttachments()
{
    static const QHash<QString, QList<Attachment>> table = {
        {QStringLiteral("VER"), {kTabBar}},
        {QStringLiteral("UP_LOGON"), {kTabBar}},
        {QStringLiteral("UP_MENU"), {kTabBar, {C::UpMenu, Slot::First}}},
        {QStringLiteral("UP_REG"), {kTabBar, {C::UpReg, Slot::First}}},
        {QStringLiteral("UP_PASSWORD"), {{C::UpPassword, Slot::AfterRoomDirectory}}},
        {QStringLiteral("UP_PHOTO"), {{C::UpPhoto, Slot::AfterRoomDirectory}}},
        {QStringLiteral("UP_UPDATE"), {{C::UpUpdate, Slot::AfterRoomDirectory}}},
        {QStringLiteral("UP_MPASSWORD"), {{C::UpMpassword, Slot::AfterRoomDirectory}}},
        {QStringLiteral("UP_EMAIL"), {{C::UpEmail, Slot::First}}},
        {QStringLiteral("UP_CHAT"), {kTabBar}},
        {QStringLiteral("A_LIST"), {kTabBar}},
        {QStringLiteral("U_LIST"), {kTabBar}},
        {QStringLiteral("U1_LIST"), {kTabBar}},
        {QStringLiteral("U2_LIST"), {kTabBar}},
        {QStringLiteral("U3_LIST"), {kTabBar}},
    };
    return table;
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

template <typename T>
T *childNamed(const QList<QQuickItem *> &children, const char *name)
{
    for (QQuickItem *child : children) {
        if (child->objectName() == QLatin1String(name)) {
            if (auto *typed = qobject_cast<T *>(child))
                return typed;
            qCWarning(lcShell) << "root view child" << name << "has the wrong type";
            return nullptr;
        }
    }
    qCWarning(lcShell) << "root view child" << name << "is missing";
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

const QStringList &AppRoot::viewStates()
{
    static const QStringList states = {
        QStringLiteral("VER"),         QStringLiteral("UP_LOGON"),       QStringLiteral("UP_MENU"),
        QStringLiteral("UP_REG"),      QStringLiteral("UP_PASSWORD"),    QStringLiteral("UP_PHOTO"),
        QStringLiteral("UP_UPDATE"),   QStringLiteral("UP_MPASSWORD"),   QStringLiteral("UP_EMAIL"),
        QStringLiteral("UP_TEL"),      QStringLiteral("UP_CHAT"),        QStringLiteral("A_CHAT"),
        QStringLiteral("A_LIST"),      QStringLiteral("U_LIST"),         QStringLiteral("U1_LIST"),
        QStringLiteral("U2_LIST"),     QStringLiteral("U3_LIST"),        QStringLiteral("CHAT_ROOM_LIST"),
        QStringLiteral("INIT"),        QStringLiteral("DEFAULT"),        QStringLiteral("EXIT"),
        QStringLiteral("CLOSE"),
    };
    return states;
}

AppState *AppRoot::model() const
{
    return AppState::getModel();
}

void AppRoot::componentComplete()
{
    QQuickItem::componentComplete();
    findChildren();
    setViewState(QStringLiteral("VER"));
}

void AppRoot::findChildren()
{
    const QList<QQuickItem *> children = childItems();
    m_uList = childNamed<zavri::PersonListScreen>(children, "PersonListScreen");
    m_u6List = childNamed<zavri::BlockListScreen>(children, "BlockListScreen");
    m_u6ListMenu = childNamed<zavri::UnblockPanel>(children, "UnblockPanel");
    m_uListMenu = childNamed<zavri::PersonPanel>(children, "PersonPanel");
    m_aList = childNamed<zavri::RoomDirectoryScreen>(children, "RoomDirectoryScreen");
    m_main2 = childNamed<zavri::ConversationPage>(children, "ConversationPage");
    m_main2Menu = childNamed<zavri::PartnerMenu>(children, "PartnerMenu");
    m_main1 = childNamed<zavri::RoomPage>(children, "RoomPage");
    m_u1ListMenu = childNamed<zavri::RoomMemberPanel>(children, "RoomMemberPanel");
    m_ver = childNamed<zavri::VersionCheckScreen>(children, "VersionCheckScreen");
    m_logon = childNamed<zavri::LoginScreen>(children, "LoginScreen");
    m_disconnect = childNamed<zavri::NetworkLostNotice>(children, "NetworkLostNotice");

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
    if (m_main1) m_main1->setRootView(this);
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

void AppRoot::U_LIST_CHAT_GO(UserModel *person, const QString &backPage, const QVariant &backPageData)
{
    if (m_uList)
        m_uList->CHAT_GO(person, backPage, backPageData);
}

void AppRoot::MAIN1_CHAT_GO(RoomModel *room)
{
    if (m_main1)
        m_main1->switchToRoom(room);
}

void AppRoot::setLogonBackPage(const QString &page, const QVariant &data)
{
    if (!m_logon)
        return;
    m_logon->BACK_PAGE = page;
    m_logon->BACK_PAGE_DATA = data;
}

void AppRoot::setRoomMemberPanelVisible(bool visible)
{
    if (m_u1ListMenu)
        m_u1ListMenu->setVisible(visible);
}

void AppRoot::roomMemberPanelSetData(UserModel *person, const QString &backPage, const QVariant &backData)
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

void AppRoot::FMS_S_CONNECT(const QString &uid, const QString &uidType, const QString &password,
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

bool AppRoot::setViewState(const QString &state)
{
    if (!viewStates().contains(state))
        return false;
    if (state == m_state)
        return true;

    // Leaving a state detaches its children; none is destroyed.
    for (auto &item : m_stateItems) {
        if (item && item->parentItem())
            item->setParentItem(nullptr);
    }
    const QList<Attachment> attachments = stateAttachments().value(state);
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
    emit currentStateChanged();
    return true;
}

void AppRoot::showPage(QQuickItem *screen, bool inFront, bool raise)
{
    if (!screen)
        return;
    if (raise)
        screen->setZ(inFront ? kFront : kBehind);
    screen->setVisible(inFront);
}

void AppRoot::SET_CURRENTSTATE(const QString &page, const QString &title)
{
    Q_UNUSED(title);
    DEV(QStringLiteral("SET_CURRENTSTATE ") + page);

    // Step 1: the view state and the entry calls made before the switch.
    QString effective = page;
    if (page == QLatin1String("U3_LIST") || page == QLatin1String("U4_LIST")) {
        setViewState(QStringLiteral("U_LIST"));
        effective = QStringLiteral("U_LIST");
        if (m_uList)
            m_uList->SHOW(page);
    } else if (page == QLatin1String("U6_LIST")) {
        // The block list is a plain child; the view state stays.
    } else if (page == QLatin1String("UP_CHAT")) {
        if (m_main2)
            m_main2->setVisible(true);
    } else if (page == QLatin1String("A_CHAT")) {
        if (m_main1)
            m_main1->setVisible(true);
    } else if (page == QLatin1String("A_LIST")) {
        setViewState(page);
        if (auto *bar = tabBar())
            bar->SET_A_LIST();
    } else if (page == QLatin1String("UP_MENU")) {
        setViewState(page);
        if (auto *menu = memberMenuScreen())
            menu->ENTER();
    } else if (!setViewState(page)) {
        // Not a page: nothing changes.
        qCDebug(lcShell) << "unknown page" << page << "ignored";
        return;
    }

    // Step 2: one page screen in front, the others behind and hidden.
    const bool list = effective == QLatin1String("U_LIST");
    const bool rooms = effective == QLatin1String("A_LIST");
    showPage(m_logon, effective == QLatin1String("UP_LOGON"), true);
    showPage(m_uList, list, true);
    if (list) {
        PersonLists::setVIEW_PAGE(QStringLiteral("U_LIST"));
        PersonLists::setVIEW_PAGE_DATA(QStringLiteral(""));
    }
    showPage(m_u6List, effective == QLatin1String("U6_LIST"), true);
    if (effective == QLatin1String("U6_LIST") && m_u6List)
        m_u6List->ENTER();
    showPage(m_aList, rooms, true);
    if (rooms) {
        PersonLists::setVIEW_PAGE(QStringLiteral("A_LIST"));
        PersonLists::setVIEW_PAGE_DATA(QStringLiteral(""));
    }
    // A client that must be updated keeps the version screen in front.
    const bool mustUpdate = m_ver && m_ver->mustUpdate();
    showPage(m_ver, effective == QLatin1String("VER") || mustUpdate, false);
    showPage(m_main2, effective == QLatin1String("UP_CHAT"), false);
    showPage(m_main1, effective == QLatin1String("A_CHAT"), false);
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
        PersonLists::setLOGON_ACTION(QStringLiteral("A_LIST"));
        m_logon->BACK_PAGE = QStringLiteral("A_LIST");
        m_logon->BACK_PAGE_DATA = QVariant();
        m_logon->UP_LOGON_SUBMIT();
    } else {
        SET_CURRENTSTATE(QStringLiteral("A_LIST"), QStringLiteral("版本確認"));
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
    SET_CURRENTSTATE(QStringLiteral("INIT"), QStringLiteral("取得包廂資訊請稍後.."));
}

void AppRoot::DEV(const QString &text)
{
    qCDebug(lcShell) << "root view:" << text;
}

} // namespace zavri
