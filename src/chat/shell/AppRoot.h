#pragma once

#include "chat/account/LoginRootPort.h"
#include "chat/comps/Navigator.h"
#include "chat/connection/ports/RootViewPort.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/room/RoomRootPort.h"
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
// requests (SET_CURRENTSTATE), and runs the start-up sequence (init).
//
// AppRootView.qml declares the twelve permanent children in their
// child order, each with objectName = its field name, and lays them out; it
// also hands over one Component per state child (the tab bar and the account
// and profile screens). This class finds the children when the view is
// complete, owns their visibility and depth (z), creates a state child the
// first time a view state needs it and attaches and detaches it (setting its
// parent item) as the state changes.
//
// Every child gets the root view through its set_root(); a screen declares
// set_root with the port it needs (Navigator or a port of its own that this
// class implements).
class AppRoot : public QQuickItem,
                         public virtual Navigator,
                         public RootViewPort,
                         public LoginRootPort,
                         public RoomRootPort,
                         public DirectoryRootPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    // The application registry, for sizes bound to its W and H.
    Q_PROPERTY(zavri::AppState *model READ model CONSTANT)
    Q_PROPERTY(QQmlComponent *tabBarComponent MEMBER m_tabBarComponent)
    Q_PROPERTY(QQmlComponent *upMenuComponent MEMBER m_upMenuComponent)
    Q_PROPERTY(QQmlComponent *upRegComponent MEMBER m_upRegComponent)
    Q_PROPERTY(QQmlComponent *upPasswordComponent MEMBER m_upPasswordComponent)
    Q_PROPERTY(QQmlComponent *upPhotoComponent MEMBER m_upPhotoComponent)
    Q_PROPERTY(QQmlComponent *upUpdateComponent MEMBER m_upUpdateComponent)
    Q_PROPERTY(QQmlComponent *upMpasswordComponent MEMBER m_upMpasswordComponent)
    Q_PROPERTY(QQmlComponent *upEmailComponent MEMBER m_upEmailComponent)

public:
    // The children attached by view states.
    enum StateChild { TabBarChild, UpMenu, UpReg, UpPassword, UpPhoto, UpUpdate, UpMpassword, UpEmail, StateChildCount };

    explicit AppRoot(QQuickItem *parent = nullptr);
    ~AppRoot() override;

    // The 22 view states, in declaration order; "VER" is the initial one.
    static const QStringList &viewStates();

    // Dependencies of init(), set before it runs (tests hand in fakes).
    void setConnections(ShellConnections *connections) { m_connections = connections; }
    // Interval of the reachability probe.
    void setMonitorInterval(int ms) { m_monitorInterval = ms; }

    // Start-up: emoticons, remembered login, silent version check, the two
    // connections and the reachability monitor. Runs once.
    Q_INVOKABLE void init();
    // Puts the 32 emoticons into the emoticon list (same ID replaces).
    static void fillEmoticons();

    // Navigator: shows the page. An unknown page changes nothing.
    Q_INVOKABLE void SET_CURRENTSTATE(const QString &page, const QString &title) override;
    // The reachability monitor reported: show or hide the network notice.
    void NET_STATUS();
    Q_INVOKABLE void CONNECT();
    Q_INVOKABLE void EXIT() { DISCONNECT(); }
    Q_INVOKABLE void DISCONNECT() {}
    void DEV(const QString &text);

    QString currentState() const { return m_state; }
    AppState *model() const;

    // RootViewPort; contactList() serves LoginRootPort as well.
    ConversationHostPort *privateHost() const override;
    ContactListPort *contactList() const override;

    // LoginRootPort: where a member login goes on.
    void U_LIST_CHAT_GO(UserModel *person, const QString &backPage, const QVariant &backPageData) override;
    // RoomRootPort: the same conversation opening for the room view.
    void openConversation(UserModel *person, const QString &backPage, const QVariant &backPageData) override
    {
        U_LIST_CHAT_GO(person, backPage, backPageData);
    }
    void MAIN1_CHAT_GO(RoomModel *room) override;
    void FMS_S_CONNECT(const QString &uid, const QString &uidType, const QString &password,
                       const QString &mid) override;

    // RoomRootPort: the login's return page, the room's person panel and the
    // conversation's partner menu.
    void setLogonBackPage(const QString &page, const QVariant &data) override;
    void setRoomMemberPanelVisible(bool visible) override;
    void roomMemberPanelSetData(UserModel *person, const QString &backPage, const QVariant &backData) override;
    void setPartnerMenuVisible(bool visible) override;

    // DirectoryRootPort
    RoomHostPort *roomHost() const override;

    // The children, by their field names.
    PersonListScreen *personListScreen() const { return m_uList; }
    BlockListScreen *blockListScreen() const { return m_u6List; }
    UnblockPanel *unblockPanel() const { return m_u6ListMenu; }
    PersonPanel *personPanel() const { return m_uListMenu; }
    zavri::RoomDirectoryScreen *roomDirectoryScreen() const { return m_aList; }
    zavri::ConversationPage *conversationPage() const { return m_main2; }
    PartnerMenu *partnerMenu() const { return m_main2Menu; }
    RoomPage *roomPage() const { return m_main1; }
    RoomMemberPanel *roomMemberPanel() const { return m_u1ListMenu; }
    VersionCheckScreen *versionCheckScreen() const { return m_ver; }
    LoginScreen *loginScreen() const { return m_logon; }
    NetworkLostNotice *networkLostNotice() const { return m_disconnect; }
    // The tab bar and the member menu once a state has created them.
    zavri::TabBar *tabBar() const;
    zavri::MemberMenuScreen *memberMenuScreen() const;
    // Any state child, null until first attached.
    QQuickItem *stateChild(StateChild which) const { return m_stateItems[which]; }

    QObject *directoryConnectionObject() const { return m_fmsA; }
    QObject *privateConnectionObject() const { return m_fmsS; }
    // The private-message connection as the login needs it.
    PrivateConnection *privateConnection() const;
    ReachabilityMonitor *MONITOR() const { return m_monitor; }

signals:
    void currentStateChanged();

protected:
    void componentComplete() override;

private:
    void findChildren();
    // Applies a view state: detaches the state children of the old state,
    // attaches (creating on first use) those of the new one. False for a name
    // that is no view state.
    bool setViewState(const QString &state);
    QQuickItem *ensureStateChild(StateChild which);
    void showPage(QQuickItem *screen, bool inFront, bool raise);

    QString m_state;
    bool m_initDone = false;
    ShellConnections *m_connections;
    int m_monitorInterval = 10000;

    PersonListScreen *m_uList = nullptr;
    BlockListScreen *m_u6List = nullptr;
    UnblockPanel *m_u6ListMenu = nullptr;
    PersonPanel *m_uListMenu = nullptr;
    zavri::RoomDirectoryScreen *m_aList = nullptr;
    zavri::ConversationPage *m_main2 = nullptr;
    PartnerMenu *m_main2Menu = nullptr;
    RoomPage *m_main1 = nullptr;
    RoomMemberPanel *m_u1ListMenu = nullptr;
    VersionCheckScreen *m_ver = nullptr;
    LoginScreen *m_logon = nullptr;
    NetworkLostNotice *m_disconnect = nullptr;

    QQmlComponent *m_tabBarComponent = nullptr;
    QQmlComponent *m_upMenuComponent = nullptr;
    QQmlComponent *m_upRegComponent = nullptr;
    QQmlComponent *m_upPasswordComponent = nullptr;
    QQmlComponent *m_upPhotoComponent = nullptr;
    QQmlComponent *m_upUpdateComponent = nullptr;
    QQmlComponent *m_upMpasswordComponent = nullptr;
    QQmlComponent *m_upEmailComponent = nullptr;
    QPointer<QQuickItem> m_stateItems[StateChildCount];

    QObject *m_fmsA = nullptr;
    QObject *m_fmsS = nullptr;
    ReachabilityMonitor *m_monitor = nullptr;
};

} // namespace zavri
