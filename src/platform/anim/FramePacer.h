#pragma once

#include <QObject>

#include <atomic>
#include <chrono>

class QQuickWindow;
class QScreen;

namespace zavri {

// When a window's frames may follow each other: at most one a display
// refresh period apart, where the screen does not see to that itself.
//
// A display with vertical sync makes the swap of a finished frame wait for
// its next refresh. That paces everything that asks for a new frame after
// each frame (a busy indicator does, and so does an animation on the render
// thread): on a phone, to the display's 60 Hz. A screen without it (the
// headless screen's X server with OpenGL in software, the offscreen platform
// of --screenshot) lets the swap return at once, and Qt Quick then draws as
// fast as it can, hundreds of frames a second for a turning spinner.
//
// Once several frames in a row have each come less than three quarters of
// a period after the one before, the swap does not wait for the display:
// where it does, frames are a period apart, give or take the time a thread
// takes to wake, and only the first few after a pause (while the display's
// queue of buffers fills) come sooner. From then on each frame is held,
// after its swap, until a period has passed since the previous one, as the
// display's wait would have held it.
// A frame that comes later than that is not held at all, so where the swap
// waits already (or frames come seldom, as a room's video does) nothing
// changes. One thread calls swapped(): the one that swaps.
class FramePacing {
public:
    using Clock = std::chrono::steady_clock;

    // Frames in a row, each within three quarters of a period of the one
    // before, that show the swap waits for no display.
    static constexpr int kQuickFramesWithoutSync = 8;

    explicit FramePacing(std::chrono::nanoseconds period) : m_period(period) {}

    // The period of the screen's refresh rate (Hz); 60 Hz when the rate is
    // none a display has (some platforms report 0).
    static std::chrono::nanoseconds periodOf(double refreshRate);

    void setPeriod(std::chrono::nanoseconds period) { m_period = period; }
    std::chrono::nanoseconds period() const { return m_period; }

    // A frame was swapped at now: how long to hold it before the next may
    // start (zero: not at all).
    std::chrono::nanoseconds swapped(Clock::time_point now);

    // Whether frames are held: the swap was seen not to wait.
    bool pacing() const { return m_pacing; }

private:
    std::chrono::nanoseconds m_period;
    Clock::time_point m_last;
    bool m_seen = false;
    bool m_pacing = false;
    int m_quick = 0;
};

// Paces a Qt Quick window's frames as FramePacing says: after each swap, on
// the thread that swapped (the render thread, or the GUI thread where that
// one draws), it waits out the hold. The period follows the window's screen.
class FramePacer : public QObject {
    Q_OBJECT
public:
    // Paces window; the pacer is the window's child.
    static FramePacer *attach(QQuickWindow *window);

    // Whether this window's frames are held (read on any thread).
    bool pacing() const { return m_pacing.load(std::memory_order_relaxed); }

private:
    explicit FramePacer(QQuickWindow *window);
    void followScreen(QScreen *screen);
    void onFrameSwapped();

    FramePacing m_decisions;
    std::atomic<qint64> m_periodNs;
    std::atomic_bool m_pacing = false;
};

} // namespace zavri
