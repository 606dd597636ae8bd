/*
 * Holds the room list in one lazily built file-level state and turns timestamps into age texts.
 * putRoom() looks a room up by its id and then replaces or appends, which keeps ids unique as long
 * as rooms enter through it. The list belongs to the signalling instance and goes away with it.
 * ageOf() needs no state of its own beyond serverTimeOffset, which create() sets back to 0.
 */
#include "model/DirectoryRooms.h"

#include "model/SecondsClock.h"
#include "model/RoomModel.h"

#include <memory>

namespace zavri {

namespace {

struct DirectoryRoomsState
{
    DirectoryRooms *instance = nullptr;
    RoomList *rooms = nullptr;
    QHash<QString, QVariant> values;
};

std::unique_ptr<DirectoryRoomsState> s_state;

DirectoryRoomsState &state()
{
    if (!s_state)
        DirectoryRooms::create();
    return *s_state;
}

constexpr qint64 kDay = 86400;
constexpr qint64 kWeek = 604800;

} // namespace

DirectoryRooms::DirectoryRooms(QObject *parent)
    : QObject(parent)
{
}

void DirectoryRooms::create()
{
    destroy();
    s_state = std::make_unique<DirectoryRoomsState>();
    s_state->instance = new DirectoryRooms();
    // Parented to the instance, so destroy() deletes only the instance and pointers from rooms()
    // end there too.
    s_state->rooms = new RoomList(s_state->instance);
    serverTimeOffset = 0;
}

void DirectoryRooms::destroy()
{
    std::unique_ptr<DirectoryRoomsState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

DirectoryRooms *DirectoryRooms::getModel() { return state().instance; }

void DirectoryRooms::setValue(const QString &key, const QVariant &value)
{
    DirectoryRoomsState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant DirectoryRooms::getValue(const QString &key) { return state().values.value(key); }

RoomList *DirectoryRooms::rooms() { return state().rooms; }

int DirectoryRooms::indexOfRoom(const QString &mid)
{
    RoomList *list = rooms();
    // A linear search that dereferences each entry, so the list must hold no null; putRoom()
    // refuses null for that reason.
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->roomId == mid)
            return i;
    }
    return -1;
}

void DirectoryRooms::putRoom(RoomModel *room)
{
    if (!room)
        return;
    const int i = indexOfRoom(room->roomId);
    if (i >= 0)
        rooms()->setItemAt(room, i);
    else
        rooms()->addItem(room);
}

void DirectoryRooms::removeEntryAt(int index)
{
    rooms()->removeItemAt(index);
}

DirectoryRooms::DateDef DirectoryRooms::ageOf(quint32 time)
{
    // Both times are widened to 64 bits before subtracting, so a future time gives a negative
    // number instead of wrapping, and age is then clamped to 0.
    const qint64 now = qint32(SecondsClock::now().toMSecsSinceEpoch() / 1000);
    const qint64 elapsed = now - qint64(time); // without the offset, for the day rows
    const qint64 age = std::max<qint64>(0, elapsed - serverTimeOffset);

    DateDef r;
    // Upper bounds are exclusive: an age of 179 seconds is class 1, 180 is class 2.
    if (age < 180)
        r.ageClass = 1;
    else if (age < 600)
        r.ageClass = 2;
    else if (age < 1800)
        r.ageClass = 3;
    else if (age < 3600)
        r.ageClass = 4;
    else if (age < 7200)
        r.ageClass = 5;
    else if (age < 14400)
        r.ageClass = 6;
    else
        r.ageClass = 10;

    // Seconds, minutes and hours round down, so 119 seconds reads as 1 minute. The order of the
    // branches matters, since each relies on the earlier ones having failed.
    if (age < 60) {
        r.text = QString::number(age) + QStringLiteral(" 秒前");
    } else if (age < 3600) {
        r.text = QString::number(age / 60) + QStringLiteral(" 分前");
    } else if (age < kDay) {
        r.text = QString::number(age / 3600) + QStringLiteral(" 小時前");
    } else if (elapsed >= kDay && elapsed <= 2 * kDay) {
        r.text = QStringLiteral("昨天");
    } else if (elapsed > 2 * kDay && elapsed <= 3 * kDay) {
        r.text = QStringLiteral("前天");
    } else if (elapsed > 3 * kDay && elapsed <= 14 * kDay) {
        // Subtracting 1 puts an exact multiple in the lower step: 259201 seconds gives 3 days, and
        // exactly 14 days (1209600) gives 13.
        const qint64 k = (elapsed - 1) / kDay; // kD < elapsed <= (k+1)D
        r.text = QString::number(k) + QStringLiteral(" 天前");
    } else if (elapsed > 2 * kWeek && elapsed <= 11 * kWeek) {
        const qint64 k = (elapsed - 1) / kWeek;
        r.text = QString::number(k) + QStringLiteral(" 週前");
    } else if (age <= 31535999) {
        // Months count as 30 days and years as 365, so the last second before a year reads as 12
        // months.
        r.text = QString::number(age / 2592000) + QStringLiteral(" 月前");
    } else {
        r.text = QString::number(age / 31536000) + QStringLiteral(" 年前");
    }
    return r;
}

} // namespace zavri
