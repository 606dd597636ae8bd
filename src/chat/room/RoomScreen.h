#pragma once

#include "chat/connection/ports/RoomScreenPort.h"
#include "chat/transcript/RoomTranscript.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <limits>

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
// later room) and is driven by them through RoomScreenPort. The view owns
// every text, colour, visibility and height its operations change;
// RoomScreenView.qml lays them out and forwards taps.
//
// Its owner is the room page host; the root view is reached through the
// host. Every action that needs a member passes the login gate CHECK_LEVEL.
class RoomScreen : public QQuickItem, public RoomScreenPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(zavri::RoomModel *ROOM READ ROOM NOTIFY ROOMChanged)
    Q_PROPERTY(zavri::transcript::RoomTranscript *transcript READ transcript CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U_LIST_DATA READ U_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U1_LIST_DATA READ U1_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U3_LIST_DATA READ U3_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *FACE_DATA READ FACE_DATA CONSTANT)
    Q_PROPERTY(int appW READ appW NOTIFY appWChanged)
    // heights
    Q_PROPERTY(int TOP_H READ TOP_H NOTIFY sizesChanged)
    Q_PROPERTY(int MAIN_H READ MAIN_H NOTIFY sizesChanged)
    Q_PROPERTY(int U3_LIST_H READ U3_LIST_H NOTIFY sizesChanged)
    Q_PROPERTY(int LIST_H READ LIST_H NOTIFY sizesChanged)
    Q_PROPERTY(int LAST_H READ LAST_H NOTIFY sizesChanged)
    Q_PROPERTY(double DEFAULT_W READ DEFAULT_W NOTIFY sizesChanged)
    Q_PROPERTY(double DEFAULT_H READ DEFAULT_H NOTIFY sizesChanged)
    Q_PROPERTY(double CHAT_VIDEO_H READ CHAT_VIDEO_H NOTIFY sizesChanged)
    Q_PROPERTY(int ZAVRI_MAIN2_CHAT_FACE_H READ ZAVRI_MAIN2_CHAT_FACE_H CONSTANT)
    // panes and tabs
    Q_PROPERTY(bool TOP_INIT_visible MEMBER m_topInit NOTIFY panesChanged)
    Q_PROPERTY(bool CHAT_MAIN_LIST_visible MEMBER m_mainList NOTIFY panesChanged)
    Q_PROPERTY(bool CHAT_MAIN_visible MEMBER m_main NOTIFY panesChanged)
    Q_PROPERTY(bool ZAVRI_MAIN1_CHAT_S_visible MEMBER m_transcriptShown NOTIFY panesChanged)
    Q_PROPERTY(bool CHAT_U3_LIST_visible MEMBER m_u3Pane NOTIFY panesChanged)
    Q_PROPERTY(bool LAST_visible MEMBER m_last NOTIFY panesChanged)
    Q_PROPERTY(bool U_LIST_visible MEMBER m_uList NOTIFY panesChanged)
    Q_PROPERTY(bool U1_LIST_visible MEMBER m_u1List NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_CHAT1_color MEMBER m_chat1Color NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_CHAT2_color MEMBER m_chat2Color NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_U_LIST_color MEMBER m_uListColor NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_MENU_U_LIST_color MEMBER m_menuUColor NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_MENU_U1_LIST_color MEMBER m_menuU1Color NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_CHAT2_text MEMBER m_chat2Text NOTIFY panesChanged)
    Q_PROPERTY(QString BTN_U_LIST_text MEMBER m_uListText NOTIFY panesChanged)
    // addressee bar, input bar, picker
    Q_PROPERTY(bool LAST_MENU_visible MEMBER m_lastMenu NOTIFY inputChanged)
    Q_PROPERTY(int LAST_MENU_height MEMBER m_lastMenuH NOTIFY inputChanged)
    Q_PROPERTY(QString TO_NAME_text MEMBER m_toName NOTIFY inputChanged)
    Q_PROPERTY(QUrl BTN_FACE_source MEMBER m_faceIcon NOTIFY inputChanged)
    Q_PROPERTY(bool FACE_STAT MEMBER FACE_STAT NOTIFY inputChanged)
    Q_PROPERTY(bool FACE_visible MEMBER m_faceShown NOTIFY inputChanged)
    Q_PROPERTY(int FACE_height MEMBER m_faceH NOTIFY inputChanged)
    Q_PROPERTY(QString SAY_text READ SAY_text WRITE setSAY_text NOTIFY SAY_textChanged)
    // list selections, cleared by the view a moment after a choice
    Q_PROPERTY(int U_LIST_selected MEMBER m_uSel NOTIFY selectionChanged)
    Q_PROPERTY(int U1_LIST_selected MEMBER m_u1Sel NOTIFY selectionChanged)
    Q_PROPERTY(int U3_LIST_selected MEMBER m_u3Sel NOTIFY selectionChanged)
    Q_PROPERTY(int FACE_selected MEMBER m_faceSel NOTIFY selectionChanged)

public:
    // Which member list a choice came from.
    enum MemberList { U_LIST, U1_LIST };
    Q_ENUM(MemberList)

    static constexpr int SAY_MAX_CHARS = 200; // what the input field accepts
    static constexpr int SEND_LIMIT = 512;    // a line must be shorter

    explicit RoomScreen(QQuickItem *parent = nullptr);
    ~RoomScreen() override;

    // The owner (the room page host); set right after creation.
    RoomPage *_root = nullptr;
    // The root view, through the host; null when there is none.
    RoomRootPort *rootView() const;

    // --- fields other code reads ---
    bool VIEW_STAT = true;
    bool APPEND_STAT = false;
    int SORT = 0;
    QString SAY_MSG = QStringLiteral("");
    bool FACE_STAT = false;
    bool KEYBOARD_ACTIVATE_B = false;
    int KEYBOARD_ACTIVATE_H = 0;
    int KEYBOARD_ACTIVATE_W = 0;
    int CHAT_VIDEO_STAT = 20;
    QPointer<UserModel> TO_USER;
    // The screen timer: runs while a room is entered.
    QTimer *CID_RECONNECT;

    // --- RoomScreenPort ---
    RoomModel *ROOM() override { return m_room; }
    RoomModel *ROOM() const { return m_room; }
    // The room session (made by INIT or the first room entry).
    RoomSession *session() const { return m_session; }
    UserList *U_LIST_DATA() override { return m_uListData; }
    UserList *U1_LIST_DATA() override { return m_u1ListData; }
    void setBTN_U_LIST_text(const QString &text) override;
    Q_INVOKABLE void ALERT_R1(const QString &a, const QString &b, const QString &c, const QString &text) override;
    Q_INVOKABLE void BTN_CHAT1_CLICK() override;
    Q_INVOKABLE void DISCONNECT() override;
    QString CAM() const override { return m_cam; }
    void setCAM(const QString &value) override { m_cam = value; }
    QString MIC() const override { return m_mic; }
    void setMIC(const QString &value) override { m_mic = value; }
    QString CAM_STAT() const override { return m_camStat; }
    QString MIC_STAT() const override { return m_micStat; }
    void setCAM_STAT(const QString &value) { m_camStat = value; }

    // --- state, entry and exit ---
    // Runs once, when the view's creation completes.
    Q_INVOKABLE void INIT();
    // Enters room (a copy of it becomes ROOM): loading state, room login.
    void ENTER(RoomModel *room);
    // Leaves the room for the room directory.
    Q_INVOKABLE void EXIT();
    // What leaving does to this view, without the page change: resets the
    // connection, empties the member lists, the addressee and the transcript.
    void RESET_ROOM();
    // The login gate: 1 for a member; for anyone else 0, after sending them
    // to the login page with this room as the page to come back to.
    quint32 CHECK_LEVEL();

    // --- input bar ---
    Q_INVOKABLE void SAY_CLICK();
    Q_INVOKABLE void _SAY();
    quint32 CHECK_SEND();
    // True while the room's media-server link is up and logged on.
    bool roomLinkUp() const;
    Q_INVOKABLE void FACE_CLICK(bool unused = true);
    Q_INVOKABLE void FACE_CHANGING(int newIndex);
    Q_INVOKABLE void _TO_NAME(UserModel *person);
    Q_INVOKABLE void _TO_CLEAN();

    // --- tabs, member lists and person menu ---
    Q_INVOKABLE void BTN_CHAT2_CLICK();
    Q_INVOKABLE void BTN_U_LIST_CLICK();
    Q_INVOKABLE void SHOW(const QString &list = QString());
    void SET_BTN_CHAT2();
    Q_INVOKABLE void U_LIST_CHANGING(zavri::RoomScreen::MemberList list, int newIndex);
    Q_INVOKABLE void U3_LIST_CHANGING(int newIndex);
    void U_MENU_SHOW(bool show, UserModel *person);
    void U_MENU(bool show);
    // A name tapped in the transcript: the person menu for that member.
    void memberTapped(const QString &uid, const QString &name, const QString &sex);

    // --- sizing and soft keyboard ---
    void SET_SIZE(int W, int H);
    Q_INVOKABLE void RESIZE();
    Q_INVOKABLE void CHAT_MAIN_CLICK();
    Q_INVOKABLE void KEYBOARD_ACTIVATE();
    Q_INVOKABLE void KEYBOARD_DEACTIVATE();
    // Truncates toward zero; not a number (or out of range) gives 0.
    static int toInt(double x);

    // --- property reads ---
    QString currentState() const { return m_state; }
    transcript::RoomTranscript *transcript() const { return m_transcript; }
    ObjectListModel *U3_LIST_DATA() const;
    ObjectListModel *FACE_DATA() const;
    int appW() const;
    int TOP_H() const { return m_topH; }
    int MAIN_H() const { return m_mainH; }
    int U3_LIST_H() const { return m_u3ListH; }
    int LIST_H() const { return m_listH; }
    int LAST_H() const { return m_lastH; }
    double DEFAULT_W() const { return m_defaultW; }
    double DEFAULT_H() const { return m_defaultH; }
    double CHAT_VIDEO_H() const { return m_chatVideoH; }
    int ZAVRI_MAIN2_CHAT_FACE_H() const { return 180; }
    QString SAY_text() const { return m_say; }
    // The input field stops typing at SAY_MAX_CHARS; text set here is taken whole.
    void setSAY_text(const QString &text);
    // The video area's height (the video operations change it).
    void setCHAT_VIDEO_H(double h);
    QString BTN_CHAT2_text() const { return m_chat2Text; }
    QString BTN_U_LIST_text() const { return m_uListText; }
    QString TO_NAME_text() const { return m_toName; }
    bool TOP_INIT_visible() const { return m_topInit; }
    bool LAST_MENU_visible() const { return m_lastMenu; }
    int LAST_MENU_height() const { return m_lastMenuH; }
    QUrl BTN_FACE_source() const { return m_faceIcon; }
    bool FACE_visible() const { return m_faceShown; }
    int FACE_height() const { return m_faceH; }
    int selected(MemberList list) const { return list == U_LIST ? m_uSel : m_u1Sel; }
    int U3_LIST_selected() const { return m_u3Sel; }
    int FACE_selected() const { return m_faceSel; }
    // Pane and tab state as one text, for tests and traces:
    // "<chat1>/<chat2>/<ulist> panes:<list><main><transcript><u3><last>".
    QString paneSummary() const;
    bool initDone() const { return m_initDone; }
    // Number of times the view asked to take the keyboard focus away.
    int focusClears() const { return m_focusClears; }

    // Creation complete without QML (views made in C++).
    void creationComplete();

signals:
    void currentStateChanged();
    void ROOMChanged();
    void appWChanged();
    void sizesChanged();
    void panesChanged();
    void inputChanged();
    void SAY_textChanged();
    void selectionChanged();
    // The view asks its layout to take the keyboard focus away (closing the
    // soft keyboard), to give it to the input field, or to scroll the tab
    // column back to its top.
    void focusClearRequested();
    void sayFocusRequested();
    void scrollTopRequested();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setState(const QString &state);
    void clearFocus();
    void bindPanels();
    void closePicker();
    void later(int ms, std::function<void()> work);
    void tabs(const char *chat1, const char *chat2, const char *uList);
    void panes(bool list, bool main, bool transcript, bool u3, bool last);
    void onAnnounced(const QString &key, const QVariant &value);

    QString m_state = QStringLiteral("INIT");
    bool m_initDone = false;
    RoomModel *m_room;
    RoomSession *m_session = nullptr;
    UserModel *m_tappedMember = nullptr;
    transcript::RoomTranscript *m_transcript;
    UserList *m_uListData;
    UserList *m_u1ListData;
    QString m_cam = QStringLiteral("");
    QString m_mic = QStringLiteral("");
    QString m_camStat = QStringLiteral("0");
    QString m_micStat = QStringLiteral("0");
    // Grows at every DISCONNECT; a delayed chat-page step of an earlier
    // connection does not undo a later loss of connection.
    quint64 m_disconnects = 0;

    int m_topH = 45;
    int m_mainH = 45;
    int m_u3ListH = 45;
    int m_listH = 45;
    int m_lastH = 85;
    double m_defaultW = std::numeric_limits<double>::quiet_NaN();
    double m_defaultH = std::numeric_limits<double>::quiet_NaN();
    double m_chatVideoH = 45;

    bool m_topInit = false;
    bool m_mainList = true;
    bool m_main = true;
    bool m_transcriptShown = true;
    bool m_u3Pane = true;
    bool m_last = true;
    bool m_uList = true;
    bool m_u1List = true;
    QString m_chat1Color = QStringLiteral("#000000");
    QString m_chat2Color = QStringLiteral("#000000");
    QString m_uListColor = QStringLiteral("#000000");
    QString m_menuUColor = QStringLiteral("#000000");
    QString m_menuU1Color = QStringLiteral("#000000");
    QString m_chat2Text = QStringLiteral("閒聊");
    QString m_uListText = QStringLiteral("在線名單(0)");

    bool m_lastMenu = true;
    int m_lastMenuH = 40;
    QString m_toName = QStringLiteral("對所有人發言");
    QUrl m_faceIcon;
    bool m_faceShown = false;
    int m_faceH = 0;
    QString m_say;

    int m_uSel = -1;
    int m_u1Sel = -1;
    int m_u3Sel = -1;
    int m_faceSel = -1;
    int m_focusClears = 0;
};

} // namespace zavri
