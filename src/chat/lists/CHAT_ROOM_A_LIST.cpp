#include "CHAT_ROOM_A_LIST.h"

#include "RoomHostPort.h"
#include "model/FMS_SOUND.h"
#include "model/Model.h"
#include "model/Model_FMS_A.h"
#include "model/RoomModel.h"

#include <QTimer>

namespace zavri {

CHAT_ROOM_A_LIST::CHAT_ROOM_A_LIST(QQuickItem *parent) : QQuickItem(parent) {}

ObjectListModel *CHAT_ROOM_A_LIST::CHAT_ROOM_LIST_DATA() const
{
    return Model_FMS_A::A_LIST_DATA();
}

void CHAT_ROOM_A_LIST::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void CHAT_ROOM_A_LIST::componentComplete()
{
    QQuickItem::componentComplete();
    INIT();
}

void CHAT_ROOM_A_LIST::INIT()
{
    if (m_initDone)
        return;
    m_initDone = true;
    using C = SortField::Compare;
    RoomList *rooms = Model_FMS_A::A_LIST_DATA();
    rooms->setSort({{QStringLiteral("STAT"), true, C::Number},
                    {QStringLiteral("ONLINE"), true, C::Number},
                    {QStringLiteral("NU"), true, C::Number},
                    {QStringLiteral("TITLE"), true, C::Text}});
    rooms->refresh();
}

void CHAT_ROOM_A_LIST::CHAT_ROOM_LIST_CHANGING(int newIndex)
{
    FMS_SOUND::CLICK_START();
    A_CHANGING(newIndex);
}

void CHAT_ROOM_A_LIST::A_CHANGING(int newIndex)
{
    RoomList *rooms = Model_FMS_A::A_LIST_DATA();
    if (newIndex < 0 || newIndex >= rooms->length())
        return;
    QPointer<RoomModel> room = rooms->at(newIndex);
    if (!room)
        return;
    const int delay = Model::DELAY_TIME();
    // No row stays highlighted, so any room, the same one too, can be chosen again.
    QTimer::singleShot(delay, this, [this] { setSelectedIndex(-1); });

    RoomHostPort *host = _root ? _root->roomHost() : nullptr;
    if (!host)
        return;
    if (host->roomViewCount() == 0) {
        // First entry of the run: the page switches now, the view comes a
        // moment later.
        _root->SET_CURRENTSTATE(QStringLiteral("A_CHAT"), QString());
        QTimer::singleShot(delay, this, [this, room] {
            setSelectedIndex(-1);
            RoomHostPort *h = _root ? _root->roomHost() : nullptr;
            if (h && room)
                h->SET_CHAT(room, 0);
        });
        return;
    }
    host->ENTER_LAST(room);
    _root->SET_CURRENTSTATE(QStringLiteral("A_CHAT"), QString());
}

} // namespace zavri
