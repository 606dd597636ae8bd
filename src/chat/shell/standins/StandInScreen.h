#pragma once

#include <QQuickItem>
#include <QStringList>

namespace zavri {

// Base of the screens whose real implementation comes later. A stand-in has
// the screen's class name, a title to show, the link to the root view through
// the port of its real screen's folder (RootViewLink: setRootView()), and the
// operations the root view calls, each of which only records the call
// ("showTab U3_LIST", "enter", ...) so tests can see it. A real screen
// replaces its stand-in by providing the same class name, the same
// operations and setRootView() taking the same port.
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
