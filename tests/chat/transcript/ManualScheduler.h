#pragma once

#include "chat/transcript/Scheduler.h"

#include <QList>
#include <QPointer>

#include <algorithm>

// A clock that moves only when the test says so; deferred work runs in
// order of its due time (and of scheduling for equal times).
class ManualScheduler : public zavri::transcript::Scheduler {
public:
    qint64 nowMs() const override { return m_now; }
    void after(int ms, QObject *context, std::function<void()> fn) override
    {
        m_jobs.append({m_now + qMax(0, ms), m_seq++, context, std::move(fn)});
    }

    // Runs everything due within ms from now, moving the clock as it goes.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        for (;;) {
            auto it = std::min_element(m_jobs.begin(), m_jobs.end(), [](const Job &a, const Job &b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (it == m_jobs.end() || it->due > end)
                break;
            Job job = std::move(*it);
            m_jobs.erase(it);
            m_now = job.due;
            if (job.context)
                job.fn();
        }
        m_now = end;
    }
    // The next frame: work deferred by 0 ms (and what that defers by 0 ms).
    void frame() { advance(0); }
    int pending() const { return int(m_jobs.size()); }
    void setNow(qint64 ms) { m_now = ms; }

private:
    struct Job {
        qint64 due;
        quint64 seq;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QList<Job> m_jobs;
    qint64 m_now = 1'700'000'000'000;
    quint64 m_seq = 0;
};
