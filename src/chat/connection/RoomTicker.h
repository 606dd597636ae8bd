#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace zavri {

// A repeating tick source. The room connection makes its re-check and attempt
// timers through a factory, so tests can replace them with ticks they fire
// themselves instead of waiting for wall-clock seconds.
class RoomTicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RoomTicker() override = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

signals:
    void tick();
};

// Makes a ticker with the given period, owned by parent.
using RoomTickerFactory = std::function<RoomTicker *(int intervalMs, QObject *parent)>;

// The ordinary ticker, on a QTimer.
class QtRoomTicker : public RoomTicker {
    Q_OBJECT
public:
    QtRoomTicker(int intervalMs, QObject *parent);
    void start() override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

private:
    QTimer *m_timer;
};

} // namespace zavri
