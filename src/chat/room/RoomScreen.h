#pragma once

#include "RoomInputBar.h"
#include "RoomMemberLists.h"
#include "RoomSizes.h"
#include "RoomTabs.h"
#include "RoomVideoArea.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/transcript/RoomTranscript.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class RoomSession;

class RoomConnection;
class RoomRootPort;
class RoomPage;
class RoomWebApi;

// The room view: one room's screen with its tab bar (public chat, the
// member's conversations, the room's member lists), the transcript, the
// addressee bar, the input bar and the emoticon picker. It logs in to a room
// through its web client and room connection (made once and kept for every
// later room) and is driven by them through RoomScreenPort.
//
// The screen keeps the room, its state (loading, or on the chat page) and
// the operations; what the parts show lives in five
// objects it owns: the input bar, the tabs and panes, the member lists, the
// sizes and the video area. RoomScreenView.qml lays them out and forwards
// taps. The video subscriptions of its panels reach the video area through
// VideoAreaPort.
//
// Its owner is the room page; the root view is reached through the page.
// Every action that needs a member passes the login gate requireMember().
class RoomScreen : public QQuickItem, public RoomScreenPort, public VideoAreaPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(zavri::RoomModel *room READ room NOTIFY roomChanged)
    Q_PROPERTY(zavri::transcript::RoomTranscript *transcript READ transcript CONSTANT)
    Q_PROPERTY(zavri::RoomInputBar *inputBar READ inputBar CONSTANT)
    Q_PROPERTY(zavri::RoomTabs *tabs READ tabs CONSTANT)
    Q_PROPERTY(zavri::RoomMemberLists *memberLists READ memberLists CONSTANT)
    Q_PROPERTY(zavri::RoomSizes *sizes READ sizes CONSTANT)
    Q_PROPERTY(zavri::RoomVideoArea *videoArea READ videoArea CONSTANT)
    Q_PROPERTY(int appWidth READ appWidth NOTIFY appWidthChanged)

public:
    // What the screen shows: the loading notice while a room is entered or
    // after its connection was lost, then the chat page.
    enum class State {
        Loading,
        Chat,
    };
    Q_ENUM(State)

    explicit RoomScreen(QQuickItem *parent = nullptr);
    ~RoomScreen() override;

    // The owner (the room page); set right after creation.
    RoomPage *page() const { return m_page; }
    void setPage(RoomPage *page) { m_page = page; }
    // The root view, through the page; null when there is none.
    RoomRootPort *rootView() const;

    RoomInputBar *inputBar() const { return m_inputBar; }
    RoomTabs *tabs() const { return m_tabs; }
    RoomMemberLists *memberLists() const { return m_memberLists; }
    RoomSizes *sizes() const { return m_sizes; }
    RoomVideoArea *videoArea() const { return m_videoArea; }
    // The screen timer: runs while a room is entered; its ticks run the
    // video area's idle counter.
    QTimer *screenTimer() const { return m_screenTimer; }
    // True while the soft keyboard is up for the input field.
    bool keyboardOpen() const { return m_keyboardOpen; }

    // --- RoomScreenPort ---
    RoomModel *room() override { return m_room; }
    // The room session (made by initialize or the first room entry).
    RoomSession *session() const { return m_session; }
    UserList *memberList() override { return m_memberLists->memberList(); }
    UserList *cameraMemberList() override { return m_memberLists->cameraMemberList(); }
    void setOnlineTabLabel(const QString &text) override;
    Q_INVOKABLE void showSystemMessage(const QString &a, const QString &b, const QString &c, const QString &text) override;
    Q_INVOKABLE void showChatPage() override;
    Q_INVOKABLE void showInitialPage() override;
    QString cameraLive() const override { return m_cam; }
    void setCameraLive(const QString &value) override { m_cam = value; }
    QString microphoneLive() const override { return m_mic; }
    void setMicrophoneLive(const QString &value) override { m_mic = value; }
    QString cameraOn() const override { return m_camStat; }
    QString microphoneOn() const override { return m_micStat; }
    void setCameraOn(const QString &value) { m_camStat = value; }

    // --- VideoAreaPort ---
    void showVideoPanel(int n) override;
    void stopVideoPanel(int n) override;
    QString ownRoomName() const override;
    void askPanelPublisher(int n) override;

    // --- state, entry and exit ---
    // Runs once, when the view's creation completes.
    Q_INVOKABLE void initialize();
    // Enters room (a copy of it becomes room()): loading state, room login.
    void enterRoom(RoomModel *room);
    // The account name the room was last entered under (empty for a
    // visitor): its room login went out under it.
    QString enteredAs() const { return m_enteredAs; }
    // Leaves the room (every view of the page leaves its own) for the room
    // directory.
    Q_INVOKABLE void leaveRoom();
    // Leaves the room and stays on the page shown: the screen's timer stops,
    // the transcript scrolls back to its top and resetRoom() follows.
    void leave();
    // What leaving does to this view, without the page change: resets the
    // connection, empties the member lists, the addressee and the transcript.
    void resetRoom();
    // The login gate: true for a member; for anyone else false, after
    // sending them to the login page with this room as the page to come
    // back to.
    bool requireMember();

    // --- input bar ---
    // The input field was pressed: the login gate.
    Q_INVOKABLE void inputPressed();
    // Sends the typed line to the addressee (or everyone).
    Q_INVOKABLE void sendTypedLine();
    // The login gate, then whether the typed line may be sent.
    bool canSendTypedLine();
    // True while the room's media-server link is up and logged on.
    bool roomLinkUp() const;
    // Opens the emoticon picker, or closes it and gives the input field
    // the focus.
    Q_INVOKABLE void toggleEmoticonPicker();
    // Sends the emoticon at index of the picker as a chat line.
    Q_INVOKABLE void chooseEmoticon(int index);
    // Addresses the next lines to person.
    Q_INVOKABLE void addressTo(zavri::UserModel *person);
    // Addresses the next lines to everyone.
    Q_INVOKABLE void clearAddressee();

    // --- tabs, member lists and person menu ---
    Q_INVOKABLE void showConversationsTab();
    Q_INVOKABLE void showMembersTab();
    Q_INVOKABLE void showMemberList(zavri::RoomMemberLists::List list);
    // The conversations tab's badge from the unread counts.
    void updateConversationsBadge();
    // A member chosen in one of the member lists: the person panel.
    Q_INVOKABLE void chooseMember(zavri::RoomMemberLists::List list, int index);
    // A conversation chosen: opens it.
    Q_INVOKABLE void chooseConversation(int index);
    // Opens the person panel for person (never for oneself), who stays the
    // panel's person whatever becomes of the record.
    void openMemberPanel(const UserModel *person);
    void closePartnerMenu();
    // A name tapped in the transcript: the person menu for that member.
    void memberTapped(const QString &uid, const QString &name, const QString &sex);

    // --- video area ---
    // A tap on the video area at scenePos (scene coordinates): on a panel it
    // asks for that panel as the large video, then the area's own tap.
    Q_INVOKABLE void tapVideoArea(QPointF scenePos);

    // --- sizing and soft keyboard ---
    void setScreenSize(int width, int height);
    Q_INVOKABLE void relayout();
    // A tap on the chat area: closes the keyboard or the picker.
    Q_INVOKABLE void tapChatArea();
    Q_INVOKABLE void keyboardOpened();
    Q_INVOKABLE void keyboardClosed();

    // --- property reads ---
    State currentState() const { return m_state; }
    RoomModel *room() const { return m_room; }
    transcript::RoomTranscript *transcript() const { return m_transcript; }
    int appWidth() const;
    bool initDone() const { return m_initDone; }
    // Number of times the view asked to take the keyboard focus away.
    int focusClears() const { return m_focusClears; }

    // Creation complete without QML (views made in C++).
    void creationComplete();

signals:
    void currentStateChanged();
    void roomChanged();
    void appWidthChanged();
    // The view asks its layout to take the keyboard focus away (closing the
    // soft keyboard), to give it to the input field, or to scroll the tab
    // column back to its top.
    void focusClearRequested();
    void inputFocusRequested();
    void scrollTopRequested();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setState(State state);
    void clearFocus();
    void bindPanels();
    void closePicker();
    void restoreAfterVideoTap();
    void later(int ms, std::function<void()> work);
    void onAnnounced(const QString &key, const QVariant &value);

    RoomPage *m_page = nullptr;
    State m_state = State::Loading;
    bool m_initDone = false;
    bool m_keyboardOpen = false;
    QTimer *m_screenTimer;
    RoomModel *m_room;
    RoomSession *m_session = nullptr;
    transcript::RoomTranscript *m_transcript;
    RoomInputBar *m_inputBar;
    RoomTabs *m_tabs;
    RoomMemberLists *m_memberLists;
    RoomSizes *m_sizes;
    RoomVideoArea *m_videoArea;
    QString m_cam = QStringLiteral("");
    QString m_mic = QStringLiteral("");
    QString m_camStat = QStringLiteral("0");
    QString m_micStat = QStringLiteral("0");
    // Grows each time the view goes back to its loading page (a connection
    // lost, refused or closed); a delayed chat-page step of an earlier
    // connection does not undo that.
    quint64 m_disconnects = 0;
    QString m_enteredAs;
    int m_focusClears = 0;
};

} // namespace zavri
