/*
 * Sorts the shared room list once and leads the user from a tapped row into a room. A tap passes
 * through tapRoom to chooseRoom, which checks the entry and hands the room to the root view's room
 * host. Whether that host already has a room view decides if the page or the room comes first.
 * Without a root view or host, only the highlight is cleared.
 */
#include "RoomDirectoryScreen.h"

#include "chat/comps/RoomHostPort.h"
#include "model/ClickSound.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"

#include <QTimer>

namespace zavri {

RoomDirectoryScreen::RoomDirectoryScreen(QQuickItem *parent) : QQuickItem(parent) {}

ObjectListModel *RoomDirectoryScreen::rooms() const
{
    return DirectoryRooms::rooms();
}

void RoomDirectoryScreen::setSelectedIndex(int index)
{
    // An unchanged index emits nothing, so the second clearing during a first room entry goes
    // unnoticed.
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void RoomDirectoryScreen::componentComplete()
{
    QQuickItem::componentComplete();
    sortDirectory();
}

void RoomDirectoryScreen::sortDirectory()
{
    if (m_sorted)
        return;
    m_sorted = true;
    using C = SortField::Compare;
    RoomList *rooms = DirectoryRooms::rooms();
    // Earlier keys decide first: among rooms of equal status, online 1 comes before online 0 even
    // with fewer members.
    rooms->setSort({{QStringLiteral("status"), true, C::Number},
                    {QStringLiteral("online"), true, C::Number},
                    {QStringLiteral("memberCount"), true, C::Number},
                    {QStringLiteral("title"), true, C::Text}});
    rooms->refresh();
}

void RoomDirectoryScreen::tapRoom(int newIndex)
{
    ClickSound::playClick();
    chooseRoom(newIndex);
}

void RoomDirectoryScreen::chooseRoom(int newIndex)
{
    RoomList *rooms = DirectoryRooms::rooms();
    if (newIndex < 0 || newIndex >= rooms->length())
        return;
    // Guarded, because the room may be deleted before the deferred opening below runs.
    QPointer<RoomModel> room = rooms->at(newIndex);
    if (!room)
        return;
    const int delay = AppState::deferralInterval();
    // No row stays highlighted, so any room, the same one too, can be chosen again.
    QTimer::singleShot(delay, this, [this] { setSelectedIndex(-1); });

    RoomHostPort *host = m_rootView ? m_rootView->roomHost() : nullptr;
    if (!host)
        return;
    if (host->roomViewCount() == 0) {
        // First entry of the run: the page switches now, the view comes a
        // moment later.
        m_rootView->showPage(Page::Room, QString());
        QTimer::singleShot(delay, this, [this, room] {
            setSelectedIndex(-1);
            // The host is looked up again, since the root view's state may have changed during the
            // delay.
            RoomHostPort *h = m_rootView ? m_rootView->roomHost() : nullptr;
            if (h && room)
                h->openRoomInNewScreen(room);
        });
        return;
    }
    host->openRoomInLastScreen(room);
    m_rootView->showPage(Page::Room, QString());
}

} // namespace zavri
