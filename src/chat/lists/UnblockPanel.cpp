/*
 * Fills the block list's action panel and lifts a block by sending mark 1 once the panel is
 * closed. Failure texts go to the block list screen, if the root view has one.
 */
#include "UnblockPanel.h"

#include "BlockListScreen.h"
#include "model/UserModel.h"

namespace zavri {

void UnblockPanel::setPerson(UserModel *person)
{
    m_unread = person ? QString::number(person->unreadCount) : QString();
    fill(person);
}

void UnblockPanel::askUnblock()
{
    openConfirmation();
}

void UnblockPanel::confirmUnblock()
{
    if (!filled())
        return;
    const QString id = filledMemberId();
    close();
    sendMark(id, 1);
}

void UnblockPanel::notReached(const QString &text, const QVariant &)
{
    if (rootView()) {
        if (BlockListScreen *blocked = rootView()->blockListScreen())
            blocked->showNotice(text);
    }
}

// The mark is ignored because this panel sends only one kind.
QString UnblockPanel::notReachedMessage(int) const
{
    return QStringLiteral("解除封鎖未送出~請檢查網路連線");
}

} // namespace zavri
