/*
 * Carries out the actions on a member met in a room, while remembering the page and data to return
 * to. That data also accompanies the friend and block marks, and names the room when the member is
 * addressed in its chat. The actions that leave the panel close it before they act.
 */
#include "RoomMemberPanel.h"

#include "PersonListScreen.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"

namespace zavri {

void RoomMemberPanel::setPerson(UserModel *person, Page backPage, const QVariant &backData)
{
    m_backPage = backPage;
    m_backData.set(backData);
    fill(person);
}

void RoomMemberPanel::befriend()
{
    if (!filled())
        return;
    const QString id = filledMemberId();
    close();
    sendMark(id, 1, m_backData.get());
}

void RoomMemberPanel::askBlock()
{
    openConfirmation();
}

void RoomMemberPanel::confirmBlock()
{
    if (!filled())
        return;
    const QString id = filledMemberId();
    close();
    sendMark(id, -9, m_backData.get());
}

void RoomMemberPanel::openConversation()
{
    if (!filled())
        return;
    // The person and the way back are read before close(), so the steps below do not depend on the
    // panel's state after closing.
    UserModel *who = person();
    const Page backPage = m_backPage;
    const QVariant backData = m_backData.get();
    close();
    ListsRootPort *root = rootView();
    if (!root || !who)
        return;
    const UserModel *me = AppState::user();
    // A signed-in member needs both a non-empty id and a level of 0 or more; an id with level -1
    // still goes to the login page.
    if (me && !me->memberId.isEmpty() && me->memberLevel >= 0) {
        if (PersonListScreen *lists = root->personListScreen())
            lists->openConversation(who, backPage, backData);
        return;
    }
    // A visitor logs in first; the login then opens this conversation.
    root->setLogonBackPage(backPage, backData);
    // Stored before showPage, so the destination is already in place when the login page appears.
    PersonLists::setAfterLoginPage(pageName(Page::Conversation));
    PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(who));
    root->showPage(Page::Login, QStringLiteral("會員登入"));
}

void RoomMemberPanel::addressInRoom()
{
    if (!filled())
        return;
    UserModel *who = person();
    const QVariant room = m_backData.get();
    close();
    if (rootView() && who)
        rootView()->addressInRoom(room, who);
}

void RoomMemberPanel::notReached(const QString &text, const QVariant &roomOfView)
{
    if (rootView())
        rootView()->showRoomMessage(roomOfView, text);
}

} // namespace zavri
