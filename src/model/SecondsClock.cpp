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
PUBLISH_MODEL &slotAt(QList<PUBLISH_MODEL> &list, qsizetype i)
{
    if (list.size() <= i)
        list.resize(i + 1);
    list[i] = PUBLISH_MODEL();
    PUBLISH_MODEL &slot = list[i];
    slot.NAME = QStringLiteral("");
    slot.CONNECT_ID = QStringLiteral("");
    slot.STAT = QStringLiteral("-9");
    slot.VIEW = QStringLiteral("1");
    return slot;
}

} // namespace

SecondsClock::SecondsClock(UserModel *owner, RoomModel *room, QObject *root)
    : _root(root)
    , ownerUser(owner)
    , Room(room)
{
    UserModel *user = AppState::USER();
    AppConfig *app = AppState::APP();
    // Each limit is read afresh at every step, and is inclusive.
    for (quint32 i = 0; i <= app->CAM_SHOW_MAX; ++i)
        slotAt(user->CAM_SHOW, i);
    for (quint32 i = 0; i <= app->MIC_SHOW_MAX; ++i)
        slotAt(user->MIC_SHOW, i);
    for (quint32 i = 0; i <= app->VIDEO_SHOW_MAX; ++i)
        slotAt(user->VIDEO_SHOW, i).TYPE_PAY = QStringLiteral("");
    for (quint32 i = 0; i <= app->AUDIO_SHOW_MAX; ++i)
        slotAt(user->AUDIO_SHOW, i);
    for (quint32 i = 0; i <= app->PAY_SHOW_MAX; ++i) {
        PUBLISH_MODEL &slot = slotAt(user->PAY_SHOW, i);
        slot.TYPE_PAY = QStringLiteral("1");
        slot.NU = 0;
        slot.CLIENT_STAT = 0;
    }
    for (quint32 i = 0; i <= app->PAY_SHOW3_MAX; ++i) {
        PUBLISH_MODEL &slot = slotAt(user->PAY_SHOW3, i);
        slot.TYPE_PAY = QStringLiteral("1");
        slot.CLIENT_STAT = 0;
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

double SecondsClock::RETURN_SEC()
{
    const QDateTime t = now().toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    // Month counted from 0, day of the month from 1.
    return double(d.year() - 2006) * 365 * 86400 + double(d.month() - 1) * 31 * 86400 + double(d.day()) * 86400
        + double(tm.hour()) * 3600 + double(tm.minute()) * 60 + double(tm.second()) + double(tm.msec()) / 1000.0;
}

} // namespace zavri
