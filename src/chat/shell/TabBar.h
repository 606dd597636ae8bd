#pragma once

// How a screen is built (every screen follows this):
//
//  * A C++ class derived from QQuickItem, registered with QML_ELEMENT and
//    named as the screen is named in the system (here TabBar).
//    It owns everything its operations change: the view state, each text,
//    visibility, colour and height, exposed as Q_PROPERTY ... NOTIFY whose
//    setter compares and emits only on a change. Its operations are public
//    (Q_INVOKABLE where QML calls them, e.g. for a tap).
//  * A file <Name>View.qml whose root object is that type. It only lays out
//    the children, binds their texts, colours and sizes to the root's
//    properties (always qualified: `root.conversationsTabText`, so a reader
//    sees where each comes from) and forwards taps to the operations.
//    Properties QML assigns have setters; the others are
//    read only from QML.
//  * Links to other screens are typed C++ pointers or small ports. The root
//    view is reached through the port the screen's folder declares (here
//    ShellRootPort), set by the root view through setRootView().
//  * Tests drive the C++ class directly; QML tests load the View and check
//    that what is drawn follows the properties.

#include "chat/comps/AppStyle.h"
#include "chat/comps/Page.h"

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ShellRootPort;

// The bottom tab bar: friends, conversations, rooms and the member menu. The
// first two carry the unread totals of their lists. Pages other than the room
// directory need a signed-in member; visitors are sent to the login page with
// the wanted page remembered for after the login.
class TabBar : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString friendsTabText READ friendsTabText NOTIFY friendsTabTextChanged)
    Q_PROPERTY(QString conversationsTabText READ conversationsTabText NOTIFY conversationsTabTextChanged)
    Q_PROPERTY(QString roomsTabText READ roomsTabText CONSTANT)
    Q_PROPERTY(QString memberTabText READ memberTabText CONSTANT)
    // Button backgrounds: the only record of the selection.
    Q_PROPERTY(QColor friendsTabColor READ friendsTabColor NOTIFY selectionChanged)
    Q_PROPERTY(QColor conversationsTabColor READ conversationsTabColor NOTIFY selectionChanged)
    Q_PROPERTY(QColor roomsTabColor READ roomsTabColor NOTIFY selectionChanged)
    Q_PROPERTY(QColor memberTabColor READ memberTabColor NOTIFY selectionChanged)

public:
    enum Button { Friends, Conversations, Rooms, MemberMenu, ButtonCount };

    static inline const QColor kUnselected{0x00, 0x00, 0x00};
    static inline const QColor kSelected = AppStyle::activeButtonColor();
    static inline const QColor kOther = AppStyle::buttonColor();

    explicit TabBar(QQuickItem *parent = nullptr);

    // What the bar reaches through the root view (the router); set by the
    // root view.
    ShellRootPort *rootView() const { return m_rootView; }
    void setRootView(ShellRootPort *rootView) { m_rootView = rootView; }

    QString friendsTabText() const { return m_friendsText; }
    QString conversationsTabText() const { return m_conversationsText; }
    QString roomsTabText() const { return QStringLiteral("生活圈"); }
    QString memberTabText() const { return QStringLiteral("其他"); }
    QColor friendsTabColor() const { return m_colors[Friends]; }
    QColor conversationsTabColor() const { return m_colors[Conversations]; }
    QColor roomsTabColor() const { return m_colors[Rooms]; }
    QColor memberTabColor() const { return m_colors[MemberMenu]; }

    // "好友", "好友(1)" ... "好友(99)", "好友(99+)" for a label and a total.
    static QString badgeText(const QString &label, int total);

    // Starts listening for the lists' change announcements.
    void startListening();
    void onAnnouncement(const QString &type);
    void updateConversationsBadge();
    void updateFriendsBadge();
    // The taps.
    Q_INVOKABLE void showFriends();
    Q_INVOKABLE void showConversations();
    Q_INVOKABLE void showRoomDirectory();
    Q_INVOKABLE void showMemberMenu();
    // Marks the rooms button; the router calls it when it shows the rooms.
    void markRoomDirectory();
    void trace(const QString &text);

signals:
    void friendsTabTextChanged();
    void conversationsTabTextChanged();
    void selectionChanged();

protected:
    void componentComplete() override;

private:
    static bool isMember();
    void select(Button button);
    // Opens the page for a member, else the login page with the page kept.
    void memberPage(Button button, Page page, const QString &title, const QString &action);

    ShellRootPort *m_rootView = nullptr;
    QString m_friendsText = QStringLiteral("好友");
    QString m_conversationsText = QStringLiteral("閒聊");
    QColor m_colors[ButtonCount] = {kUnselected, kUnselected, kUnselected, kUnselected};
};

} // namespace zavri
