#include "RoomTicker.h"

#include <QTimer>

namespace zavri {

QtRoomTicker::QtRoomTicker(int intervalMs, QObject *parent) : RoomTicker(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, &RoomTicker::tick);
}

void QtRoomTicker::start()
{
    m_timer->start();
}

void QtRoomTicker::stop()
{
    m_timer->stop();
}

bool QtRoomTicker::isActive() const
{
    return m_timer->isActive();
}

int QtRoomTicker::interval() const
{
    return m_timer->interval();
}

} // namespace zavri
