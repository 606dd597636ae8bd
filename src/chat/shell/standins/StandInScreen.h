#pragma once

#include "chat/comps/Navigator.h"

#include <QQuickItem>
#include <QStringList>

namespace zavri {

// Base of the screens whose real implementation comes later. A stand-in has
// the screen's class name, a title to show, the `_root` link every screen
// gets from the root view, and the operations the root view calls, each of
// which only records the call ("SHOW U3_LIST", "ENTER", ...) so tests can see
// it. A real screen replaces its stand-in by providing the same class name,
// the same operations and a set_root() that accepts the root view.
class StandInScreen : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit StandInScreen(const QString &title, QQuickItem *parent = nullptr)
        : QQuickItem(parent), m_title(title)
    {
    }

    QString title() const { return m_title; }
    QStringList calls() const { return m_calls; }
    void clearCalls()
    {
        m_calls.clear();
        emit callsChanged();
    }

    Navigator *_root = nullptr;
    void set_root(Navigator *root) { _root = root; }

signals:
    void callsChanged();

protected:
    void record(const QString &call)
    {
        m_calls.append(call);
        emit callsChanged();
    }

private:
    QString m_title;
    QStringList m_calls;
};

} // namespace zavri
