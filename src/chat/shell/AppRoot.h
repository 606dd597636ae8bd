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
class PartnerMenu;
class RoomPage;
class RoomMemberPanel;
class LoginScreen;
class MemberMenuScreen;
class PrivateConnection;

// The root view: hosts every screen, keeps the view state and routes page
// requests (showPage), and runs the start-up sequence (init).
//
// AppRootView.qml declares the twelve permanent children in their
// child order and lays them out; it
// also hands over one Component per state child (the tab bar and the account
// and profile screens). This class finds the children when the view is
// complete, by type, owns their visibility and depth (z), creates a state child the
// first time a view state needs it and attaches and detaches it (setting its
// parent item) as the state changes.
//
// Every screen, real or stand-in, meets the root view the same way: the root
// view finds or creates it by its type and hands itself over through the
// screen's setRootView(), typed with the port the screen's folder declares
// (ShellRootPort, AccountRootPort, LoginRootPort, ListsRootPort,
// DirectoryRootPort, ProfileRootPort, ConversationRootPort, RoomRootPort).
// This class implements every port; each has the router as a virtual base,
// so there is one router. A real screen replaces its stand-in by keeping
// the class name and the port: only its include line in ShellScreens.h
// changes. The network notice reaches nothing and gets no port.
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
    // The application registry, for sizes bound to its W and H.
    Q_PROPERTY(zavri::AppState *model READ model CONSTANT)
    Q_PROPERTY(QQmlComponent *tabBarComponent MEMBER m_tabBarComponent)
    Q_PROPERTY(QQmlComponent *memberMenuComponent MEMBER m_memberMenuComponent)
    Q_PROPERTY(QQmlComponent *registrationComponent MEMBER m_registrationComponent)
    Q_PROPERTY(QQmlComponent *passwordResetComponent MEMBER m_passwordResetComponent)
    Q_PROPERTY(QQmlComponent *secondPasswordComponent MEMBER m_secondPasswordComponent)
    Q_PROPERTY(QQmlComponent *profileComponent MEMBER m_profileComponent)
    Q_PROPERTY(QQmlComponent *passwordChangeComponent MEMBER m_passwordChangeComponent)
    Q_PROPERTY(QQmlComponent *verificationComponent MEMBER m_verificationComponent)

public:
    // The children attached by view states.
    enum StateChild { TabBarChild, MemberMenuChild, RegistrationChild, PasswordResetChild, SecondPasswordChild, ProfileChild, PasswordChangeChild, VerificationChild, StateChildCount };

    explicit AppRoot(QQuickItem *parent = nullptr);
    ~AppRoot() override;

    // Dependencies of init(), set before it runs (tests hand in fakes).
    void setConnections(ShellConnections *connections) { m_connections = connections; }
    // Interval of the reachability probe.
    void setMonitorInterval(int ms) { m_monitorInterval = ms; }

    // Start-up: emoticons, remembered login, silent version check, the two
    // connections and the reachability monitor. Runs once.
    Q_INVOKABLE void init();

    // Navigator: shows the page.
    void showPage(Page page, const QString &title) override;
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
    void connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                const QString &mid) override;

    // RoomRootPort: the login's return page, the room's person panel and the
    // conversation's partner menu.
    void setLogonBackPage(Page page, const QVariant &data) override;
    void setRoomMemberPanelVisible(bool visible) override;
    void roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData) override;
    void setPartnerMenuVisible(bool visible) override;

    // DirectoryRootPort
    RoomHostPort *roomHost() const override;

    // The children, by their field names.
    PersonListScreen *personListScreen() const { return m_personListScreen; }
    BlockListScreen *blockListScreen() const { return m_blockListScreen; }
    UnblockPanel *unblockPanel() const { return m_unblockPanel; }
    PersonPanel *personPanel() const { return m_personPanel; }
    zavri::RoomDirectoryScreen *roomDirectoryScreen() const { return m_roomDirectory; }
    zavri::ConversationPage *conversationPage() const { return m_conversationPage; }
    PartnerMenu *partnerMenu() const { return m_partnerMenu; }
    RoomPage *roomPage() const { return m_roomPage; }
    RoomMemberPanel *roomMemberPanel() const { return m_roomMemberPanel; }
    VersionCheckScreen *versionCheckScreen() const { return m_versionCheck; }
    LoginScreen *loginScreen() const { return m_loginScreen; }
    NetworkLostNotice *networkLostNotice() const { return m_networkNotice; }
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

signals:
    void currentStateChanged();

protected:
    void componentComplete() override;

private:
    // The permanent child of type Screen, handed the root view.
    template <typename Screen>
    Screen *findScreen(const QList<QQuickItem *> &children);
    void findChildren();
    // Applies a view state: detaches the state children of the old state,
    // attaches (creating on first use) those of the new one.
    void setViewState(Page state);
    QQuickItem *ensureStateChild(StateChild which);
    void placePage(QQuickItem *screen, bool inFront, bool raise);

    Page m_state = Page::VersionCheck;
    bool m_stateApplied = false;
    bool m_initDone = false;
    ShellConnections *m_connections;
    int m_monitorInterval = 10000;

    PersonListScreen *m_personListScreen = nullptr;
    BlockListScreen *m_blockListScreen = nullptr;
    UnblockPanel *m_unblockPanel = nullptr;
    PersonPanel *m_personPanel = nullptr;
    zavri::RoomDirectoryScreen *m_roomDirectory = nullptr;
    zavri::ConversationPage *m_conversationPage = nullptr;
    PartnerMenu *m_partnerMenu = nullptr;
    RoomPage *m_roomPage = nullptr;
    RoomMemberPanel *m_roomMemberPanel = nullptr;
    VersionCheckScreen *m_versionCheck = nullptr;
    LoginScreen *m_loginScreen = nullptr;
    NetworkLostNotice *m_networkNotice = nullptr;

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
