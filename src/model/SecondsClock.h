#pragma once

// The seconds clock and the filling of the signed-in user's publishing slot
// lists. calendarSeconds is a local-time calendar reading in seconds (every year
// 365 days, every month 31), not a count of elapsed seconds. The clock it
// reads can be replaced (tests fix it); AppState::create() puts back the device
// clock.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

namespace zavri {

class UserModel;
class RoomModel;

class SecondsClock
{
public:
    using Clock = std::function<QDateTime()>;

    // Stores the arguments, then fills the slot lists of AppState::user() from
    // the limits in AppState::config().
    explicit SecondsClock(UserModel *ownerUser = nullptr, RoomModel *room = nullptr, QObject *root = nullptr);

    static double calendarSeconds();

    // The clock every time reading of this folder uses (calendarSeconds, the age
    // texts of the room directory). nullptr puts back the device clock.
    static void setClock(Clock clock);
    static QDateTime now();

    QPointer<QObject> owner; // the object this clock works for
    QPointer<UserModel> ownerUser;
    QPointer<RoomModel> room;
};

} // namespace zavri
