#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace zavri::transcript {

// Time and deferred work of a transcript, injectable so tests can run the
// clock by hand. after(0, ...) stands for "on the next frame".
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual qint64 nowMs() const = 0;
    // Runs fn once after ms milliseconds unless context is gone by then.
    virtual void after(int ms, QObject *context, std::function<void()> fn) = 0;

    // The application's scheduler: the wall clock and QTimer.
    static Scheduler *system();
};

} // namespace zavri::transcript
