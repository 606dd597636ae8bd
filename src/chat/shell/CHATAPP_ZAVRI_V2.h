#pragma once

#include "chat/account/LoginRootPort.h"
#include "chat/comps/Navigator.h"
#include "chat/connection/ports/RootViewPort.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/room/RoomRootPort.h"
#include "model/Model.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

namespace zavri {

class Model;
class ReachabilityMonitor;
class ShellConnections;
class APP_DISCONNECT;
class CHATAPP_ZAVRI_MENU;
class CHAT_ROOM_VER;
class CHAT_ROOM_U_LIST;
class CHAT_ROOM_U6_LIST;
class CHAT_ROOM_U6_LIST_MENU;
class CHAT_ROOM_U_LIST_MENU;
class CHAT_ROOM_A_LIST;
class ZAVRI_MAIN2;
class ZAVRI_MAIN2_CHAT_U_MENU;
class ZAVRI_MAIN1;
class CHAT_ROOM_U1_LIST_MENU;
class CHAT_ROOM_UP_LOGON;
class CHAT_ROOM_UP_MENU;
class FMS_S;

// The root view: hosts every screen, keeps the view state and routes page
// requests (SET_CURRENTSTATE), and runs the start-up sequence (init).
//
// CHATAPP_ZAVRI_V2View.qml declares the twelve permanent children in their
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
class CHATAPP_ZAVRI_V2 : public QQuickItem,
                         public virtual Navigator,
                         public RootViewPort,
                         public LoginRootPort,
                         public RoomRootPort,
                         public DirectoryRootPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    // The application registry, for sizes bound to its W and H.
    Q_PROPERTY(zavri::Model *model READ model CONSTANT)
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
    enum StateChild { TabBar, UpMenu, UpReg, UpPassword, UpPhoto, UpUpdate, UpMpassword, UpEmail, StateChildCount };

    explicit CHATAPP_ZAVRI_V2(QQuickItem *parent = nullptr);
    ~CHATAPP_ZAVRI_V2() override;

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
    Model *model() const;

    // RootViewPort; contactList() serves LoginRootPort as well.
    ConversationHostPort *privateHost() const override;
    ContactListPort *contactList() const override;

    // LoginRootPort: where a member login goes on. U_LIST_CHAT_GO serves
    // RoomRootPort as well.
    void U_LIST_CHAT_GO(UserModel *person, const QString &backPage, const QVariant &backPageData) override;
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
    CHAT_ROOM_U_LIST *_CHAT_ROOM_U_LIST() const { return m_uList; }
    CHAT_ROOM_U6_LIST *_CHAT_ROOM_U6_LIST() const { return m_u6List; }
    CHAT_ROOM_U6_LIST_MENU *_CHAT_ROOM_U6_LIST_MENU() const { return m_u6ListMenu; }
    CHAT_ROOM_U_LIST_MENU *_CHAT_ROOM_U_LIST_MENU() const { return m_uListMenu; }
    zavri::CHAT_ROOM_A_LIST *CHAT_ROOM_A_LIST() const { return m_aList; }
    zavri::ZAVRI_MAIN2 *ZAVRI_MAIN2() const { return m_main2; }
    ZAVRI_MAIN2_CHAT_U_MENU *_ZAVRI_MAIN2_CHAT_U_MENU() const { return m_main2Menu; }
    ZAVRI_MAIN1 *_ZAVRI_MAIN1() const { return m_main1; }
    CHAT_ROOM_U1_LIST_MENU *_CHAT_ROOM_U1_LIST_MENU() const { return m_u1ListMenu; }
    CHAT_ROOM_VER *_CHAT_ROOM_VER() const { return m_ver; }
    CHAT_ROOM_UP_LOGON *_CHAT_ROOM_UP_LOGON() const { return m_logon; }
    APP_DISCONNECT *_APP_DISCONNECT() const { return m_disconnect; }
    // The tab bar and the member menu once a state has created them.
    zavri::CHATAPP_ZAVRI_MENU *CHATAPP_ZAVRI_MENU() const;
    zavri::CHAT_ROOM_UP_MENU *CHAT_ROOM_UP_MENU() const;
    // Any state child, null until first attached.
    QQuickItem *stateChild(StateChild which) const { return m_stateItems[which]; }

    QObject *_FMS_A() const { return m_fmsA; }
    QObject *_FMS_S() const { return m_fmsS; }
    // The private-message connection as the login needs it.
    FMS_S *privateConnection() const;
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

    CHAT_ROOM_U_LIST *m_uList = nullptr;
    CHAT_ROOM_U6_LIST *m_u6List = nullptr;
    CHAT_ROOM_U6_LIST_MENU *m_u6ListMenu = nullptr;
    CHAT_ROOM_U_LIST_MENU *m_uListMenu = nullptr;
    zavri::CHAT_ROOM_A_LIST *m_aList = nullptr;
    zavri::ZAVRI_MAIN2 *m_main2 = nullptr;
    ZAVRI_MAIN2_CHAT_U_MENU *m_main2Menu = nullptr;
    ZAVRI_MAIN1 *m_main1 = nullptr;
    CHAT_ROOM_U1_LIST_MENU *m_u1ListMenu = nullptr;
    CHAT_ROOM_VER *m_ver = nullptr;
    CHAT_ROOM_UP_LOGON *m_logon = nullptr;
    APP_DISCONNECT *m_disconnect = nullptr;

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
