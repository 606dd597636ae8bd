#include "PersonListScreen.h"

#include "model/AppState.h"
#include "model/Bindable.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"

#include <QPointer>
#include <QTimer>

namespace zavri {

namespace {

struct TabText {
    QString title;
    QString empty;
};

TabText tabText(PersonListScreen::Tab tab)
{
    switch (tab) {
    case PersonListScreen::Friends:
        return {QStringLiteral("好友名單"), QStringLiteral("沒有好友資料")};
    case PersonListScreen::Invitations:
        return {QStringLiteral("邀請名單"), QStringLiteral("沒有邀請中資料")};
    case PersonListScreen::Conversations:
        break;
    }
    return {QStringLiteral("閒聊名單"), QStringLiteral("沒有閒聊資料")};
}

} // namespace

PersonListScreen::PersonListScreen(QQuickItem *parent) : QQuickItem(parent)
{
    m_later = [this](int ms, std::function<void()> work) { QTimer::singleShot(ms, this, std::move(work)); };
    // The count beside the title and the empty-list text follow the shown
    // list while the screen is open.
    for (Tab t : {Conversations, Friends, Invitations})
        connect(listOf(t), &ObjectListModel::lengthChanged, this, [this, t] {
            if (t == m_tab)
                emit shown();
        });
    setTab(Conversations);
}

UserList *PersonListScreen::listOf(Tab tab)
{
    switch (tab) {
    case Friends:
        return PersonLists::friends();
    case Invitations:
        return PersonLists::invitations();
    case Conversations:
        break;
    }
    return PersonLists::conversations();
}

void PersonListScreen::componentComplete()
{
    QQuickItem::componentComplete();
    initialize();
}

void PersonListScreen::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    // The root view installs the lists' order at start; the screen makes
    // sure of it for its own lists (installing it again changes nothing).
    PersonLists::sortPersonLists();
    connect(AppState::getModel(), &AppState::announced, this, [this](const QString &key, const QVariant &) {
        if (key != AppState::ConversationsChanged)
            return;
        refreshConversationsTab();
        refreshFriendsTab();
    });
}

void PersonListScreen::setTab(Tab tab)
{
    m_tab = tab;
    m_title = tabText(tab).title;
    m_notice.clear();
    for (Tab t : {Conversations, Friends, Invitations})
        m_colors[t] = t == tab ? kTabSelected : kTabOther;
    emit shown();
}

void PersonListScreen::showTab(Page page)
{
    if (page == Page::Conversations)
        show(Conversations);
    else if (page == Page::Friends)
        show(Friends);
    else if (m_rootView)
        m_rootView->setPersonPanelVisible(false);
}

void PersonListScreen::show(Tab tab)
{
    if (m_rootView)
        m_rootView->setPersonPanelVisible(false);
    setTab(tab);
}

void PersonListScreen::tapTab(Tab tab)
{
    if (m_rootView && tab != Invitations)
        m_rootView->openTabBarPage(tab == Conversations ? Page::Conversations : Page::Friends);
    show(tab);
}

void PersonListScreen::tapRow(int index)
{
    UserList *list = listOf(m_tab);
    if (index < 0 || index >= list->length())
        return;
    UserModel *person = list->at(index);
    if (!person || !m_rootView)
        return;
    m_rootView->showPage(Page::Conversation, person->memberId);
    m_rootView->openConversationView(person, Page::PersonLists, QVariant());
    m_rootView->setPersonPanelVisible(false);
}

void PersonListScreen::openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (!person || !m_rootView)
        return;
    m_rootView->showPage(Page::Conversation, person->memberId);
    QPointer<UserModel> who(person);
    const HeldValue data(backPageData);
    m_later(AppState::deferralInterval(), [this, who, backPage, data] {
        if (who && m_rootView)
            m_rootView->openConversationView(who, backPage, data.get());
    });
}

void PersonListScreen::showNotice(const QString &text)
{
    m_notice = text;
    emit shown();
}

QString PersonListScreen::unreadTabText(const QString &label, int total)
{
    if (total >= 100)
        return label + QStringLiteral("(99+)");
    if (total >= 1)
        return label + QLatin1Char('(') + QString::number(total) + QLatin1Char(')');
    return label;
}

void PersonListScreen::refreshConversationsTab()
{
    m_tabTexts[Conversations] =
        unreadTabText(QStringLiteral("閒聊"), PersonLists::totalUnreadCount(PersonLists::conversations()));
    emit tabTextsChanged();
}

void PersonListScreen::refreshFriendsTab()
{
    m_tabTexts[Friends] = unreadTabText(QStringLiteral("好友"), PersonLists::totalUnreadCount(PersonLists::friends()));
    emit tabTextsChanged();
}

void PersonListScreen::refreshInvitationsTab()
{
    m_tabTexts[Invitations] =
        QStringLiteral("邀請(") + QString::number(PersonLists::invitations()->length()) + QLatin1Char(')');
    emit tabTextsChanged();
}

QString PersonListScreen::countText() const
{
    return QLatin1Char('(') + QString::number(currentList()->length()) + QLatin1Char(')');
}

QString PersonListScreen::emptyText() const
{
    return tabText(m_tab).empty;
}

} // namespace zavri
