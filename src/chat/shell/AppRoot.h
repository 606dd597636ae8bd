#pragma once

#include "chat/account/AccountRootPort.h"
#include "chat/account/LoginRootPort.h"
#include "chat/comps/Navigator.h"
#include "chat/connection/ports/RootViewPort.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/lists/ListsRootPort.h"
#include "chat/private/ConversationRootPort.h"
#include "chat/profile/ProfileRootPort.h"
#include "chat/room/RoomRootPort.h"
#include "chat/shell/ShellRootPort.h"
#include "model/AppState.h"

#include <QPointer>
#include <optional>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

namespace zavri {

class AppState;
class ReachabilityMonitor;
class ShellConnections;
class NetworkLostNotice;
class TabBar;
class VersionCheckScreen;
class PersonListScreen;
class BlockListScreen;
class UnblockPanel;
class PersonPanel;
class RoomDirectoryScreen;
class ConversationPage;
class ConversationScreen;
class PartnerMenu;
class RoomPage;
class RoomScreen;
class RoomMemberPanel;
class LoginScreen;
class MemberMenuScreen;
class PrivateConnection;

// The root view: hosts every screen, keeps the view state and routes page
// requests (showPage), and runs the start-up sequence (init).
//
// AppRootView.qml declares the permanent children the first page shows (the
// room directory and the network notice), hands over one Component per
// permanent screen made later (the first time it is shown or reached
// through a port; start-up does not wait for them) and one Component per
// state child (the tab bar and the account and profile screens), and lays
// them all out. This class finds the declared children when the view is
// complete, by type, makes the later ones when first needed and puts them at
// their place in the child order, owns their visibility and depth (z) (kept
// for a screen not made yet and given to it when it is made), creates a state
// child the first time a view state needs it and attaches and detaches it
// (setting its parent item) as the state changes.
//
// Every screen meets the root view the same way: the root view finds or
// creates it by its type and hands itself over through the screen's
// setRootView(), typed with the port the screen's folder declares
// (ShellRootPort, AccountRootPort, LoginRootPort, ListsRootPort,
// DirectoryRootPort, ProfileRootPort, ConversationRootPort, RoomRootPort).
// This class implements every port; each has the router as a virtual base,
// so there is one router. The network notice reaches nothing and gets no port.
class AppRoot : public QQuickItem,
                         public virtual Navigator,
                         public RootViewPort,
                         public ShellRootPort,
                         public AccountRootPort,
                         public LoginRootPort,
                         public ProfileRootPort,
                         public ListsRootPort,
                         public DirectoryRootPort,
                         public ConversationRootPort,
                         public RoomRootPort {
    Q_OBJECT
    QML_ELEMENT
    // The application registry, for sizes bound to its appWidth and appHeight.
    Q_PROPERTY(zavri::AppState *model READ model CONSTANT)
    Q_PROPERTY(QQmlComponent *tabBarComponent MEMBER m_tabBarComponent)
    Q_PROPERTY(QQmlComponent *memberMenuComponent MEMBER m_memberMenuComponent)
    Q_PROPERTY(QQmlComponent *registrationComponent MEMBER m_registrationComponent)
    Q_PROPERTY(QQmlComponent *passwordResetComponent MEMBER m_passwordResetComponent)
    Q_PROPERTY(QQmlComponent *secondPasswordComponent MEMBER m_secondPasswordComponent)
    Q_PROPERTY(QQmlComponent *profileComponent MEMBER m_profileComponent)
    Q_PROPERTY(QQmlComponent *passwordChangeComponent MEMBER m_passwordChangeComponent)
    Q_PROPERTY(QQmlComponent *verificationComponent MEMBER m_verificationComponent)
    // The permanent screens made when first needed.
    Q_PROPERTY(QQmlComponent *personListComponent READ personListComponent WRITE setPersonListComponent)
    Q_PROPERTY(QQmlComponent *blockListComponent READ blockListComponent WRITE setBlockListComponent)
    Q_PROPERTY(QQmlComponent *unblockPanelComponent READ unblockPanelComponent WRITE setUnblockPanelComponent)
    Q_PROPERTY(QQmlComponent *personPanelComponent READ personPanelComponent WRITE setPersonPanelComponent)
    Q_PROPERTY(QQmlComponent *conversationComponent READ conversationComponent WRITE setConversationComponent)
    Q_PROPERTY(QQmlComponent *partnerMenuComponent READ partnerMenuComponent WRITE setPartnerMenuComponent)
    Q_PROPERTY(QQmlComponent *roomPageComponent READ roomPageComponent WRITE setRoomPageComponent)
    Q_PROPERTY(QQmlComponent *roomMemberPanelComponent READ roomMemberPanelComponent WRITE
                   setRoomMemberPanelComponent)
    Q_PROPERTY(QQmlComponent *versionCheckComponent READ versionCheckComponent WRITE setVersionCheckComponent)
    Q_PROPERTY(QQmlComponent *loginComponent READ loginComponent WRITE setLoginComponent)

public:
    // The children attached by view states.
    enum StateChild { TabBarChild, MemberMenuChild, RegistrationChild, PasswordResetChild, SecondPasswordChild, ProfileChild, PasswordChangeChild, VerificationChild, StateChildCount };

    // The permanent screens made when first needed, in child order.
    enum class LaterScreen { PersonList, BlockList, UnblockPanel, PersonPanel, Conversation, PartnerMenu, RoomPage,
                             RoomMemberPanel, VersionCheck, Login };
    static constexpr int laterScreenCount = int(LaterScreen::Login) + 1;

    explicit AppRoot(QQuickItem *parent = nullptr);
    ~AppRoot() override;

    // Dependencies of init(), set before it runs (tests hand in fakes).
    void setConnections(ShellConnections *connections) { m_connections = connections; }
    // Interval of the reachability probe.
    void setMonitorInterval(int ms) { m_monitorInterval = ms; }

    // Start-up: emoticons, remembered login, silent version check, the two
    // connections and the reachability monitor. Runs once.
    Q_INVOKABLE void init();

    // Navigator: shows the page; the page last asked for (Page::VersionCheck
    // until the first).
    void showPage(Page page, const QString &title) override;
    std::optional<Page> frontPage() const override { return m_front; }
    // The reachability monitor reported: show or hide the network notice.
    void updateNetworkNotice();
    Q_INVOKABLE void showConnecting();
    Q_INVOKABLE void quit() { closeConnections(); }
    Q_INVOKABLE void closeConnections() {}
    void trace(const QString &text);

    // The view state: the last page shown that is one (Page::VersionCheck
    // until then).
    Page currentState() const { return m_state; }
    AppState *model() const;

    // RootViewPort; contactList() serves LoginRootPort as well.
    ConversationHostPort *privateHost() const override;
    ContactListPort *contactList() const override;

    // LoginRootPort: where a member login goes on. openConversation serves
    // RoomRootPort as well.
    void openConversation(UserModel *person, Page backPage, const QVariant &backPageData) override;
    void enterRoom(RoomModel *room) override;
    void roomInFrontTakesAccount() override;
    bool roomOpen() const override;
    // ShellRootPort
    void leaveRooms() override;
    void reportInFront(const QString &text) override;
    void connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                const QString &mid) override;

    // RoomRootPort: the login's return page, the room's person panel and the
    // conversation's partner menu.
    void setLogonBackPage(Page page, const QVariant &data) override;
    void setRoomMemberPanelVisible(bool visible) override;
    void roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData) override;
    void setPartnerMenuVisible(bool visible) override;

    // ConversationRootPort: the partner menu of the conversations
    // (setPartnerMenuVisible serves RoomRootPort as well).
    bool partnerMenuVisible() const override;
    void fillPartnerMenu(ConversationScreen *screen) override;
    void closeConversationMenus() override;

    // DirectoryRootPort
    RoomHostPort *roomHost() const override;

    // ListsRootPort (with setLogonBackPage, setRoomMemberPanelVisible and
    // the screen accessors below)
    void openConversationView(UserModel *person, Page backPage, const QVariant &backPageData) override;
    void openTabBarPage(Page page) override;
    void addressInRoom(const QVariant &roomOfView, UserModel *person) override;
    void showRoomMessage(const QVariant &roomOfView, const QString &text) override;
    void setUnblockPanelVisible(bool visible) override;
    void setPersonPanelVisible(bool visible) override;

    // AccountRootPort and ProfileRootPort
    void logOutMember() override;
    void checkVersion() override;

    // The children, by their field names. A screen made when first needed
    // is made by its accessor.
    PersonListScreen *personListScreen() const override;
    BlockListScreen *blockListScreen() const override;
    UnblockPanel *unblockPanel() const override;
    PersonPanel *personPanel() const override;
    zavri::RoomDirectoryScreen *roomDirectoryScreen() const { return m_roomDirectory; }
    zavri::ConversationPage *conversationPage() const;
    PartnerMenu *partnerMenu() const;
    RoomPage *roomPage() const;
    RoomMemberPanel *roomMemberPanel() const;
    VersionCheckScreen *versionCheckScreen() const;
    LoginScreen *loginScreen() const;
    NetworkLostNotice *networkLostNotice() const { return m_networkNotice; }
    // A screen made when first needed, null until then (nothing is made).
    QQuickItem *madeScreen(LaterScreen which) const { return m_laterItems[int(which)]; }
    // The tab bar and the member menu once a state has created them.
    zavri::TabBar *tabBar() const;
    zavri::MemberMenuScreen *memberMenuScreen() const;
    // Any state child, null until first attached.
    QQuickItem *stateChild(StateChild which) const { return m_stateItems[which]; }

    QObject *directoryConnectionObject() const { return m_directoryConnection; }
    QObject *privateConnectionObject() const { return m_privateConnection; }
    // The private-message connection as the login needs it.
    PrivateConnection *privateConnection() const;
    ReachabilityMonitor *reachabilityMonitor() const { return m_monitor; }

    QQmlComponent *personListComponent() const { return m_laterComponents[int(LaterScreen::PersonList)]; }
    void setPersonListComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::PersonList)] = c; }
    QQmlComponent *blockListComponent() const { return m_laterComponents[int(LaterScreen::BlockList)]; }
    void setBlockListComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::BlockList)] = c; }
    QQmlComponent *unblockPanelComponent() const { return m_laterComponents[int(LaterScreen::UnblockPanel)]; }
    void setUnblockPanelComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::UnblockPanel)] = c; }
    QQmlComponent *personPanelComponent() const { return m_laterComponents[int(LaterScreen::PersonPanel)]; }
    void setPersonPanelComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::PersonPanel)] = c; }
    QQmlComponent *conversationComponent() const { return m_laterComponents[int(LaterScreen::Conversation)]; }
    void setConversationComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::Conversation)] = c; }
    QQmlComponent *partnerMenuComponent() const { return m_laterComponents[int(LaterScreen::PartnerMenu)]; }
    void setPartnerMenuComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::PartnerMenu)] = c; }
    QQmlComponent *roomPageComponent() const { return m_laterComponents[int(LaterScreen::RoomPage)]; }
    void setRoomPageComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::RoomPage)] = c; }
    QQmlComponent *roomMemberPanelComponent() const { return m_laterComponents[int(LaterScreen::RoomMemberPanel)]; }
    void setRoomMemberPanelComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::RoomMemberPanel)] = c; }
    QQmlComponent *versionCheckComponent() const { return m_laterComponents[int(LaterScreen::VersionCheck)]; }
    void setVersionCheckComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::VersionCheck)] = c; }
    QQmlComponent *loginComponent() const { return m_laterComponents[int(LaterScreen::Login)]; }
    void setLoginComponent(QQmlComponent *c) { m_laterComponents[int(LaterScreen::Login)] = c; }

signals:
    void currentStateChanged();

protected:
    void componentComplete() override;

private:
    // The room view whose room record is roomOfView, or null.
    RoomScreen *roomViewShowing(const QVariant &roomOfView) const;
    // The permanent child of type Screen, handed the root view.
    template <typename Screen>
    Screen *findScreen(const QList<QQuickItem *> &children);
    void findChildren();
    // The later screen, made (placed in the child order, handed the root
    // view, given its kept visibility and depth) if it is not yet.
    QQuickItem *laterScreen(LaterScreen which) const;
    template <typename Screen>
    Screen *laterScreenAs(LaterScreen which) const
    {
        return qobject_cast<Screen *>(laterScreen(which));
    }
    // Visibility and depth of a later screen: set on it once made, kept
    // until then. Showing it makes it.
    void placeLater(LaterScreen which, bool visible, std::optional<qreal> depth = std::nullopt);
    // Applies a view state: detaches the state children of the old state,
    // attaches (creating on first use) those of the new one.
    void setViewState(Page state);
    QQuickItem *ensureStateChild(StateChild which);
    void placePage(QQuickItem *screen, bool inFront, bool raise);
    void placePage(LaterScreen screen, bool inFront, bool raise);

    Page m_state = Page::VersionCheck;
    Page m_front = Page::VersionCheck;
    bool m_stateApplied = false;
    bool m_initDone = false;
    ShellConnections *m_connections;
    int m_monitorInterval = 10000;

    zavri::RoomDirectoryScreen *m_roomDirectory = nullptr;
    NetworkLostNotice *m_networkNotice = nullptr;

    QQmlComponent *m_laterComponents[laterScreenCount] = {};
    // Made on first need, also from the const ports: lazily made state.
    mutable QPointer<QQuickItem> m_laterItems[laterScreenCount];
    bool m_laterVisible[laterScreenCount] = {};
    qreal m_laterDepth[laterScreenCount] = {};

    QQmlComponent *m_tabBarComponent = nullptr;
    QQmlComponent *m_memberMenuComponent = nullptr;
    QQmlComponent *m_registrationComponent = nullptr;
    QQmlComponent *m_passwordResetComponent = nullptr;
    QQmlComponent *m_secondPasswordComponent = nullptr;
    QQmlComponent *m_profileComponent = nullptr;
    QQmlComponent *m_passwordChangeComponent = nullptr;
    QQmlComponent *m_verificationComponent = nullptr;
    QPointer<QQuickItem> m_stateItems[StateChildCount];

    QObject *m_directoryConnection = nullptr;
    QObject *m_privateConnection = nullptr;
    ReachabilityMonitor *m_monitor = nullptr;
};

} // namespace zavri
