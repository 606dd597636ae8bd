/*
 * Fills the shared partner menu from one conversation view and carries out its buttons. The texts
 * and colors are a snapshot taken by setConversation, while befriending and blocking look the
 * partner up anew through a guarded pointer, so they do nothing once that view is gone. Closing
 * goes through the root view when there is one; otherwise the menu hides itself.
 */
#include "PartnerMenu.h"

#include "ConversationScreen.h"
#include "chat/connection/PrivateWebApi.h"
#include "model/AppState.h"
#include "model/UserModel.h"

namespace zavri {

PartnerMenu::PartnerMenu(QQuickItem *parent) : QQuickItem(parent)
{
    connect(AppState::getModel(), &AppState::appWidthChanged, this, &PartnerMenu::appWidthChanged);
}

int PartnerMenu::appWidth() const
{
    return AppState::appWidth();
}

ConversationScreen *PartnerMenu::conversation() const
{
    return m_screen.data();
}

UserModel *PartnerMenu::partner() const
{
    return m_screen ? m_screen->partner() : nullptr;
}

void PartnerMenu::setConversation(ConversationScreen *screen)
{
    m_screen = screen;
    setConfirmVisible(false);
    const UserModel *p = partner();
    m_partnerName = p ? p->name() : QString();
    m_unreadText = p ? QString::number(p->unreadCount) : QString();
    m_friendButtonColor = kPlainColor;
    m_blockButtonColor = kPlainColor;
    m_statusText.clear();
    // Without a partner -99 is used, which matches no case: the status stays empty and both
    // buttons plain, as for any relation other than 9, 1 and -9.
    switch (p ? p->relation : -99) {
    case 9:
        m_statusText = QStringLiteral("邀請中等待你同意");
        break;
    case 1:
        m_statusText = QStringLiteral("好友");
        m_friendButtonColor = kCurrentColor;
        break;
    case -9:
        m_statusText = QStringLiteral("黑名單");
        m_blockButtonColor = kCurrentColor;
        break;
    default:
        break;
    }
    emit filled();
}

void PartnerMenu::setConfirmVisible(bool visible)
{
    if (visible == m_confirmVisible)
        return;
    m_confirmVisible = visible;
    emit confirmVisibleChanged();
}

void PartnerMenu::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // However the menu is hidden, it opens again without the confirmation.
    if (change == ItemVisibleHasChanged && !value.boolValue)
        setConfirmVisible(false);
}

bool PartnerMenu::sendMark(int mark)
{
    const UserModel *p = partner();
    PrivateWebApi *http = m_screen ? m_screen->httpClient() : nullptr;
    // The client is tested apart from the partner, since a view has none until it is initialized
    // or entered.
    if (!p || p->memberId.isEmpty() || !http)
        return false;
    http->setFriendMark(p->memberId, mark);
    return true;
}

void PartnerMenu::addFriend()
{
    if (!partner())
        return;
    close();
    // Marks use the same values as relation in setConversation: 1 for a friend, -9 for a blocked
    // partner.
    sendMark(1);
}

void PartnerMenu::askBlock()
{
    if (!partner())
        return;
    setConfirmVisible(true);
}

void PartnerMenu::confirmBlock()
{
    if (!partner())
        return;
    close();
    setConfirmVisible(false);
    sendMark(-9);
    // The lists come up at once, without waiting for the answer to the mark.
    if (m_rootView)
        m_rootView->showPage(Page::PersonLists, QStringLiteral("返回列表"));
}

void PartnerMenu::cancelBlock()
{
    setConfirmVisible(false);
}

void PartnerMenu::close()
{
    setConfirmVisible(false);
    if (m_rootView)
        m_rootView->closeConversationMenus();
    else
        setVisible(false);
}

} // namespace zavri
