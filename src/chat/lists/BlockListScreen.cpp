#include "BlockListScreen.h"

#include "UnblockPanel.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"

#include <QPointer>
#include <QTimer>

namespace zavri {

BlockListScreen::BlockListScreen(QQuickItem *parent) : QQuickItem(parent)
{
    m_later = [this](int ms, std::function<void()> work) { QTimer::singleShot(ms, this, std::move(work)); };
    // The empty-list text follows the list while the screen is shown.
    connect(PersonLists::blockList(), &ObjectListModel::lengthChanged, this, [this] {
        if (isVisible())
            updateEmptyNotice();
    });
}

ObjectListModel *BlockListScreen::blockList() const
{
    return PersonLists::blockList();
}

void BlockListScreen::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void BlockListScreen::componentComplete()
{
    QQuickItem::componentComplete();
    initialize();
}

void BlockListScreen::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    using C = SortField::Compare;
    UserList *list = PersonLists::blockList();
    list->setSort({{QStringLiteral("lastMessageTime"), true, C::Number},
                   {QStringLiteral("unreadCount"), true, C::Number},
                   {QStringLiteral("name"), true, C::Text}});
    list->refresh();
}

void BlockListScreen::enter()
{
    if (!m_notice.isEmpty()) {
        m_notice.clear();
        emit titleTextChanged();
    }
    updateEmptyNotice();
}

void BlockListScreen::updateEmptyNotice()
{
    const bool empty = PersonLists::blockList()->length() == 0;
    if (empty == m_empty)
        return;
    m_empty = empty;
    emit emptyNoticeVisibleChanged();
}

void BlockListScreen::exitScreen()
{
    if (!m_rootView)
        return;
    m_rootView->openTabBarPage(Page::MemberMenu);
    m_rootView->setUnblockPanelVisible(false);
}

void BlockListScreen::tapRow(int index)
{
    UserList *list = PersonLists::blockList();
    if (index < 0 || index >= list->length() || !m_rootView)
        return;
    // The person standing at the row now, whatever the list does meanwhile.
    QPointer<UserModel> person = list->at(index);
    setSelectedIndex(index);
    m_rootView->setUnblockPanelVisible(true);
    m_later(AppState::deferralInterval(), [this, person] {
        setSelectedIndex(-1);
        UnblockPanel *panel = m_rootView ? m_rootView->unblockPanel() : nullptr;
        if (panel && person)
            panel->setPerson(person);
    });
}

void BlockListScreen::showNotice(const QString &text)
{
    m_notice = text;
    emit titleTextChanged();
}

} // namespace zavri
