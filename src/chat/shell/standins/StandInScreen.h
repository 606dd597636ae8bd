#pragma once

#include "chat/comps/Navigator.h"

#include <QQuickItem>
#include <QStringList>

namespace zavri {

// Base of the screens whose real implementation comes later. A stand-in has
// the screen's class name, a title to show, the router every screen
// gets from the root view, and the operations the root view calls, each of
// which only records the call ("showTab U3_LIST", "enter", ...) so tests can see
// it. A real screen replaces its stand-in by providing the same class name,
// the same operations and a way to reach the root view.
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

    // The router this screen asks for pages; set by the root view.
    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator) { m_navigator = navigator; }

signals:
    void callsChanged();

protected:
    void record(const QString &call)
    {
        m_calls.append(call);
        emit callsChanged();
    }

private:
    Navigator *m_navigator = nullptr;
    QString m_title;
    QStringList m_calls;
};

} // namespace zavri
