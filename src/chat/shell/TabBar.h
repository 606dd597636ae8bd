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
//    properties (always qualified: `root.BTN_U3_LIST`, since upper-case names
//    cannot stand alone in QML) and forwards taps to the operations.
//    Properties QML assigns are lower-case; the system's upper-case names are
//    read only from QML.
//  * Links to other screens are typed C++ pointers or small ports (the
//    Navigator this bar calls), set by the owner through setNavigator().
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

class Navigator;

// The bottom tab bar: friends, conversations, rooms and the member menu. The
// first two carry the unread totals of their lists. Pages other than the room
// directory need a signed-in member; visitors are sent to the login page with
// the wanted page remembered for after the login.
class TabBar : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString BTN_U4_LIST READ BTN_U4_LIST NOTIFY BTN_U4_LISTChanged)
    Q_PROPERTY(QString BTN_U3_LIST READ BTN_U3_LIST NOTIFY BTN_U3_LISTChanged)
    Q_PROPERTY(QString BTN_A_LIST READ BTN_A_LIST CONSTANT)
    Q_PROPERTY(QString BTN_SETUP READ BTN_SETUP CONSTANT)
    // Button backgrounds: the only record of the selection.
    Q_PROPERTY(QColor BTN_U4_LIST_COLOR READ BTN_U4_LIST_COLOR NOTIFY selectionChanged)
    Q_PROPERTY(QColor BTN_U3_LIST_COLOR READ BTN_U3_LIST_COLOR NOTIFY selectionChanged)
    Q_PROPERTY(QColor BTN_A_LIST_COLOR READ BTN_A_LIST_COLOR NOTIFY selectionChanged)
    Q_PROPERTY(QColor BTN_SETUP_COLOR READ BTN_SETUP_COLOR NOTIFY selectionChanged)

public:
    enum Button { U4, U3, Rooms, Setup, ButtonCount };

    static inline const QColor kUnselected{0x00, 0x00, 0x00};
    static inline const QColor kSelected = AppStyle::activeButtonColor();
    static inline const QColor kOther = AppStyle::buttonColor();

    explicit TabBar(QQuickItem *parent = nullptr);

    // The router this screen asks for pages; set by the root view.
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

    QString BTN_U4_LIST() const { return m_u4Text; }
    QString BTN_U3_LIST() const { return m_u3Text; }
    QString BTN_A_LIST() const { return QStringLiteral("生活圈"); }
    QString BTN_SETUP() const { return QStringLiteral("其他"); }
    QColor BTN_U4_LIST_COLOR() const { return m_colors[U4]; }
    QColor BTN_U3_LIST_COLOR() const { return m_colors[U3]; }
    QColor BTN_A_LIST_COLOR() const { return m_colors[Rooms]; }
    QColor BTN_SETUP_COLOR() const { return m_colors[Setup]; }

    // "好友", "好友(1)" ... "好友(99)", "好友(99+)" for a label and a total.
    static QString badgeText(const QString &label, int total);

    // Starts listening for the lists' change announcements.
    void INIT();
    void _EVENT_U3_LIST_DATA(const QString &type);
    void SET_BTN_U3_LIST();
    void SET_BTN_U4_LIST();
    // The taps.
    Q_INVOKABLE void U4_LIST();
    Q_INVOKABLE void U3_LIST();
    Q_INVOKABLE void A_LIST();
    Q_INVOKABLE void SETUP();
    // Marks the rooms button; the router calls it when it shows the rooms.
    void SET_A_LIST();
    void trace(const QString &text);

signals:
    void BTN_U4_LISTChanged();
    void BTN_U3_LISTChanged();
    void selectionChanged();

protected:
    void componentComplete() override;

private:
    static bool isMember();
    void select(Button button);
    // Opens the page for a member, else the login page with the page kept.
    void memberPage(Button button, Page page, const QString &title, const QString &action);

    Navigator *m_navigator = nullptr;
    QString m_u4Text = QStringLiteral("好友");
    QString m_u3Text = QStringLiteral("閒聊");
    QColor m_colors[ButtonCount] = {kUnselected, kUnselected, kUnselected, kUnselected};
};

} // namespace zavri
