#include "FramePacer.h"

#include <QQuickWindow>
#include <QScreen>

#include <thread>

namespace zavri {

std::chrono::nanoseconds FramePacing::periodOf(double refreshRate)
{
    const double hz = refreshRate >= 1 && refreshRate <= 1000 ? refreshRate : 60.0;
    return std::chrono::nanoseconds(qint64(1e9 / hz));
}

std::chrono::nanoseconds FramePacing::swapped(Clock::time_point now)
{
    if (!m_seen) {
        m_seen = true;
        m_last = now;
        return {};
    }
    const auto since = now - m_last;
    if (!m_pacing) {
        m_quick = since < m_period * 3 / 4 ? m_quick + 1 : 0;
        m_pacing = m_quick >= kQuickFramesWithoutSync;
    }
    std::chrono::nanoseconds hold{};
    if (m_pacing && since < m_period)
        hold = std::chrono::duration_cast<std::chrono::nanoseconds>(m_period - since);
    m_last = now + hold;
    return hold;
}

FramePacer *FramePacer::attach(QQuickWindow *window)
{
    return new FramePacer(window);
}

FramePacer::FramePacer(QQuickWindow *window)
    : QObject(window), m_decisions(FramePacing::periodOf(0)), m_periodNs(m_decisions.period().count())
{
    followScreen(window->screen());
    connect(window, &QWindow::screenChanged, this, &FramePacer::followScreen);
    // Direct: the slot runs on the thread that swapped, right after the
    // swap, where a display's wait would have held that thread.
    connect(window, &QQuickWindow::frameSwapped, this, &FramePacer::onFrameSwapped, Qt::DirectConnection);
}

void FramePacer::followScreen(QScreen *screen)
{
    m_periodNs.store(FramePacing::periodOf(screen ? screen->refreshRate() : 0).count(), std::memory_order_relaxed);
}

void FramePacer::onFrameSwapped()
{
    m_decisions.setPeriod(std::chrono::nanoseconds(m_periodNs.load(std::memory_order_relaxed)));
    const std::chrono::nanoseconds hold = m_decisions.swapped(FramePacing::Clock::now());
    m_pacing.store(m_decisions.pacing(), std::memory_order_relaxed);
    if (hold.count() > 0)
        std::this_thread::sleep_for(hold);
}

} // namespace zavri
