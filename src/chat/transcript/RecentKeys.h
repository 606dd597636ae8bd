#pragma once

#include <QQueue>
#include <QSet>
#include <QString>

namespace zavri::transcript {

// The keys of the most recent lines, for telling a replayed line from a new
// one. Bounded: past the limit the oldest key is forgotten, so a
// conversation that runs for days keeps its memory flat.
class RecentKeys {
public:
    explicit RecentKeys(int limit) : m_limit(limit) {}

    // False when key is already among the recent ones; otherwise remembers it.
    bool insert(const QString &key)
    {
        if (m_keys.contains(key))
            return false;
        m_keys.insert(key);
        m_order.enqueue(key);
        while (m_order.size() > m_limit)
            m_keys.remove(m_order.dequeue());
        return true;
    }
    int size() const { return int(m_keys.size()); }
    void clear()
    {
        m_keys.clear();
        m_order.clear();
    }

private:
    int m_limit;
    QSet<QString> m_keys;
    QQueue<QString> m_order; // oldest first
};

} // namespace zavri::transcript
