#pragma once

#include "ListsRootPort.h"
#include "chat/connection/ports/ContactListPort.h"
#include "model/ObjectListModel.h"

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class UserModel;

// The signed-in member's people on three tabs: conversations ("閒聊"),
// friends ("好友") and invitations ("邀請"), one list at a time under a
// title with the list's length. The conversation and friend tabs carry the
// unread totals of their lists, the invitation tab the number of
// invitations. A tap on any row opens the conversation with that person.
//
// The screen installs the one order the three shared person lists keep for
// the whole run (latest message, then unread count, then name, all
// descending), and offers openConversation, through which every other
// screen opens a private conversation. It never changes the lists' entries.
// PersonListScreenView.qml lays it out and forwards the taps.
class PersonListScreen : public QQuickItem, public ContactListPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Tab tab READ tab NOTIFY shown)
    Q_PROPERTY(zavri::ObjectListModel *currentList READ currentList NOTIFY shown)
    Q_PROPERTY(QString titleText READ titleText NOTIFY shown)
    Q_PROPERTY(QString countText READ countText NOTIFY shown)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY shown)
    Q_PROPERTY(bool emptyNoticeVisible READ emptyNoticeVisible NOTIFY shown)
    Q_PROPERTY(QColor conversationsTabColor READ conversationsTabColor NOTIFY shown)
    Q_PROPERTY(QColor friendsTabColor READ friendsTabColor NOTIFY shown)
    Q_PROPERTY(QColor invitationsTabColor READ invitationsTabColor NOTIFY shown)
    Q_PROPERTY(QString conversationsTabText READ conversationsTabText NOTIFY tabTextsChanged)
    Q_PROPERTY(QString friendsTabText READ friendsTabText NOTIFY tabTextsChanged)
    Q_PROPERTY(QString invitationsTabText READ invitationsTabText NOTIFY tabTextsChanged)

public:
    enum Tab { Conversations, Friends, Invitations };
    Q_ENUM(Tab)

    static inline const QColor kTabSelected{0x70, 0x7C, 0x8D};
    static inline const QColor kTabOther{0x39, 0x43, 0x53};

    explicit PersonListScreen(QQuickItem *parent = nullptr);

    // What the screen reaches through the root view; set by the root view.
    ListsRootPort *rootView() const { return m_rootView; }
    void setRootView(ListsRootPort *rootView) { m_rootView = rootView; }

    // Runs the deferred work of openConversation; tests hand in their own.
    using Later = std::function<void(int ms, std::function<void()> work)>;
    void setLater(Later later) { m_later = std::move(later); }

    // Once, when the screen is complete: the lists' order and the listener
    // of the lists' change announcement.
    Q_INVOKABLE void initialize();

    // The router's entry for the page: the conversation or friend tab; any
    // other page only hides the person panel.
    void showTab(Page page);
    // Hides the person panel and shows the tab's list, title, count and
    // empty-list text.
    Q_INVOKABLE void show(zavri::PersonListScreen::Tab tab);
    // A tap on a tab: the conversation and friend tabs go through the tab
    // bar (which sends a visitor to the login page) and then show; the
    // invitation tab only shows.
    Q_INVOKABLE void tapTab(zavri::PersonListScreen::Tab tab);
    // A tap on the row at index of the shown list: opens that conversation
    // at once, with no page to go back to but this screen.
    Q_INVOKABLE void tapRow(int index);
    // Opens the conversation with person for another screen: the
    // conversation page now, the conversation one deferral interval later,
    // remembering backPage and its data for the conversation's way back.
    void openConversation(UserModel *person, Page backPage, const QVariant &backPageData);
    // Shows text in place of the title until the next tab is shown.
    void showNotice(const QString &text);

    // ContactListPort: the tab labels.
    void refreshConversationsTab() override;
    void refreshFriendsTab() override;
    void refreshInvitationsTab() override;

    // "閒聊", "閒聊(1)" .. "閒聊(99)", "閒聊(99+)" for a label and an unread total.
    static QString unreadTabText(const QString &label, int total);
    static UserList *listOf(Tab tab);

    Tab tab() const { return m_tab; }
    ObjectListModel *currentList() const { return listOf(m_tab); }
    QString titleText() const { return m_notice.isEmpty() ? m_title : m_notice; }
    QString countText() const;
    QString emptyText() const;
    bool emptyNoticeVisible() const { return currentList()->length() == 0; }
    QColor conversationsTabColor() const { return m_colors[Conversations]; }
    QColor friendsTabColor() const { return m_colors[Friends]; }
    QColor invitationsTabColor() const { return m_colors[Invitations]; }
    QString conversationsTabText() const { return m_tabTexts[Conversations]; }
    QString friendsTabText() const { return m_tabTexts[Friends]; }
    QString invitationsTabText() const { return m_tabTexts[Invitations]; }

signals:
    void shown();
    void tabTextsChanged();

protected:
    void componentComplete() override;

private:
    void setTab(Tab tab);

    ListsRootPort *m_rootView = nullptr;
    Later m_later;
    bool m_initialized = false;
    Tab m_tab = Conversations;
    QString m_title;
    QString m_notice;
    QColor m_colors[3] = {QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)};
    QString m_tabTexts[3] = {QStringLiteral("閒聊"), QStringLiteral("好友"), QStringLiteral("邀請")};
};

} // namespace zavri
