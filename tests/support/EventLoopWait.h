#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace zavri::test {

// Turns the event loop until done() answers true or ms have passed; answers
// whether done() did. For the tools that drive screens without QTest.
inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Turns the event loop for ms: timers fire, pictures load, frames are drawn.
inline void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace zavri::test
