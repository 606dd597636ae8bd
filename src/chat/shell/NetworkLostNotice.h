#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The "no network" strip. The root view shows and hides it as the
// reachability monitor reports; the user can close it with its close mark.
class NetworkLostNotice : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString MESSAGE READ MESSAGE CONSTANT)
    Q_PROPERTY(QString CLOSE_MARK READ CLOSE_MARK CONSTANT)

public:
    explicit NetworkLostNotice(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QString MESSAGE() const { return QStringLiteral("未連接至網路"); }
    QString CLOSE_MARK() const { return QStringLiteral("X"); }

    // The close mark: hides the strip and nothing else.
    Q_INVOKABLE void CLOSE() { setVisible(false); }
};

} // namespace zavri
