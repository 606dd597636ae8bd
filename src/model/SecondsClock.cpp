#include "model/SecondsClock.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"

namespace zavri {

namespace {

SecondsClock::Clock &clockFn()
{
    static SecondsClock::Clock fn;
    return fn;
}

// Puts a fresh slot record at index i of list, growing the list as needed.
PublishSlot &slotAt(QList<PublishSlot> &list, qsizetype i)
{
    if (list.size() <= i)
        list.resize(i + 1);
    list[i] = PublishSlot();
    PublishSlot &slot = list[i];
    slot.name = QStringLiteral("");
    slot.connectionId = QStringLiteral("");
    slot.status = QStringLiteral("-9");
    slot.viewMode = QStringLiteral("1");
    return slot;
}

} // namespace

SecondsClock::SecondsClock(UserModel *owner, RoomModel *room, QObject *root)
    : owner(root)
    , ownerUser(owner)
    , room(room)
{
    UserModel *user = AppState::user();
    AppConfig *app = AppState::config();
    // Each limit is read afresh at every step, and is inclusive.
    for (quint32 i = 0; i <= app->cameraSlotMax; ++i)
        slotAt(user->cameraSlots, i);
    for (quint32 i = 0; i <= app->microphoneSlotMax; ++i)
        slotAt(user->microphoneSlots, i);
    for (quint32 i = 0; i <= app->videoSlotMax; ++i)
        slotAt(user->videoSlots, i).payType = QStringLiteral("");
    for (quint32 i = 0; i <= app->audioSlotMax; ++i)
        slotAt(user->audioSlots, i);
    for (quint32 i = 0; i <= app->paySlotMax; ++i) {
        PublishSlot &slot = slotAt(user->paySlots, i);
        slot.payType = QStringLiteral("1");
        slot.count = 0;
        slot.clientState = 0;
    }
    for (quint32 i = 0; i <= app->pay3SlotMax; ++i) {
        PublishSlot &slot = slotAt(user->pay3Slots, i);
        slot.payType = QStringLiteral("1");
        slot.clientState = 0;
    }
}

void SecondsClock::setClock(Clock clock)
{
    clockFn() = std::move(clock);
}

QDateTime SecondsClock::now()
{
    const Clock &fn = clockFn();
    return fn ? fn() : QDateTime::currentDateTime();
}

double SecondsClock::calendarSeconds()
{
    const QDateTime t = now().toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    // Month counted from 0, day of the month from 1.
    return double(d.year() - 2006) * 365 * 86400 + double(d.month() - 1) * 31 * 86400 + double(d.day()) * 86400
        + double(tm.hour()) * 3600 + double(tm.minute()) * 60 + double(tm.second()) + double(tm.msec()) / 1000.0;
}

} // namespace zavri
