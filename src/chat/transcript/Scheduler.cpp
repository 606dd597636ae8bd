#include "Scheduler.h"

#include <QDateTime>
#include <QTimer>

namespace zavri::transcript {

namespace {
class SystemScheduler final : public Scheduler {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    void after(int ms, QObject *context, std::function<void()> fn) override
    {
        QTimer::singleShot(ms, context, std::move(fn));
    }
};
} // namespace

Scheduler *Scheduler::system()
{
    static SystemScheduler scheduler;
    return &scheduler;
}

} // namespace zavri::transcript
