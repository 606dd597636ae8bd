/*
 * Turns a person's relation number into a status text and button looks, and carries out the
 * panel's buttons. The marks it sends, 1 for a friend and -9 for a block, are the same numbers
 * setPerson reads from relation. Befriending, blocking and opening a conversation do nothing until
 * the panel is filled.
 */
#include "PersonPanel.h"

#include "PersonListScreen.h"
#include "model/UserModel.h"

namespace zavri {

void PersonPanel::setPerson(UserModel *person)
{
    // A null person becomes -99, which matches no case, so the status stays empty and both buttons
    // keep "default".
    const int good = person ? person->relation : -99;
    m_unread = person ? QString::number(person->unreadCount) : QString();
    m_friendState = QStringLiteral("default");
    m_blockState = QStringLiteral("default");
    switch (good) {
    case 9:
        m_status = QStringLiteral("邀請中等待你同意");
        break;
    case 1:
        m_status = QStringLiteral("好友");
        m_friendState = QStringLiteral("disabled");
        break;
    case -9:
        m_status = QStringLiteral("黑名單");
        m_blockState = QStringLiteral("disabled");
        break;
    default:
        m_status = QString();
        break;
    }
    fill(person);
}

void PersonPanel::befriend()
{
    if (!filled())
        return;
    // Read before close(), so the mark does not depend on what the panel still holds afterwards.
    const QString id = filledMemberId();
    close();
    sendMark(id, 1);
}

void PersonPanel::askBlock()
{
    openConfirmation();
}

void PersonPanel::confirmBlock()
{
    if (!filled())
        return;
    const QString id = filledMemberId();
    close();
    sendMark(id, -9);
}

void PersonPanel::openConversation()
{
    if (!filled())
        return;
    // The person goes to the conversation before the panel hides.
    if (rootView() && person()) {
        if (PersonListScreen *lists = rootView()->personListScreen())
            lists->openConversation(person(), Page::PersonLists, QVariant());
    }
    close();
}

void PersonPanel::notReached(const QString &text, const QVariant &)
{
    if (rootView()) {
        if (PersonListScreen *lists = rootView()->personListScreen())
            lists->showNotice(text);
    }
}

} // namespace zavri
