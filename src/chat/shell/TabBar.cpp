#include "TabBar.h"

#include "chat/shell/ShellRootPort.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

namespace zavri {

TabBar::TabBar(QQuickItem *parent) : QQuickItem(parent) {}

void TabBar::componentComplete()
{
    QQuickItem::componentComplete();
    startListening();
}

void TabBar::startListening()
{
    trace(QStringLiteral("listening"));
    connect(AppState::getModel(), &AppState::announced, this,
            [this](const QString &key, const QVariant &) { onAnnouncement(key); });
}

void TabBar::onAnnouncement(const QString &type)
{
    if (type != AppState::ConversationsChanged)
        return;
    updateConversationsBadge();
    updateFriendsBadge();
}

QString TabBar::badgeText(const QString &label, int total)
{
    if (total >= 100)
        return label + QStringLiteral("(99+)");
    if (total >= 1)
        return label + QStringLiteral("(%1)").arg(total);
    return label;
}

void TabBar::updateConversationsBadge()
{
    const QString text = badgeText(QStringLiteral("閒聊"), PersonLists::totalUnreadCount(PersonLists::conversations()));
    if (text == m_conversationsText)
        return;
    m_conversationsText = text;
    emit conversationsTabTextChanged();
}

void TabBar::updateFriendsBadge()
{
    const QString text = badgeText(QStringLiteral("好友"), PersonLists::totalUnreadCount(PersonLists::friends()));
    if (text == m_friendsText)
        return;
    m_friendsText = text;
    emit friendsTabTextChanged();
}

bool TabBar::isMember()
{
    const UserModel *user = AppState::user();
    return user && !user->memberId.isEmpty() && user->memberLevel >= 0;
}

void TabBar::select(Button button)
{
    bool changed = false;
    for (int i = 0; i < ButtonCount; ++i) {
        const QColor colour = i == button ? kSelected : kOther;
        if (m_colors[i] != colour) {
            m_colors[i] = colour;
            changed = true;
        }
    }
    if (changed)
        emit selectionChanged();
}

void TabBar::memberPage(Button button, Page page, const QString &title, const QString &action)
{
    trace(action);
    select(button);
    if (isMember()) {
        if (m_rootView)
            m_rootView->showPage(page, title);
        return;
    }
    PersonLists::setAfterLoginPage(action);
    PersonLists::setAfterLoginData(QVariant());
    if (m_rootView)
        m_rootView->showPage(Page::Login, QStringLiteral("會員登入"));
}

void TabBar::showConversations()
{
    memberPage(Conversations, Page::Conversations, QStringLiteral("閒聊列表"), pageName(Page::Conversations));
}

void TabBar::showFriends()
{
    memberPage(Friends, Page::Friends, QStringLiteral("好友列表"), pageName(Page::Friends));
}

void TabBar::showMemberMenu()
{
    // The login goes on to the member menu for any action that names no page.
    memberPage(MemberMenu, Page::MemberMenu, QStringLiteral("會員功能選單"), QStringLiteral("SETUP"));
}

void TabBar::showRoomDirectory()
{
    trace(QStringLiteral("rooms"));
    if (m_rootView)
        m_rootView->showPage(Page::RoomDirectory, QStringLiteral("生活圈列表"));
    select(Rooms);
}

void TabBar::markRoomDirectory()
{
    trace(QStringLiteral("rooms marked"));
    select(Rooms);
}

void TabBar::trace(const QString &text)
{
    qCDebug(lcShell) << "tab bar:" << text;
}

} // namespace zavri
