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
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString closeMark READ closeMark CONSTANT)

public:
    explicit NetworkLostNotice(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QString message() const { return QStringLiteral("未連接至網路"); }
    QString closeMark() const { return QStringLiteral("X"); }

    // The close mark: hides the strip and nothing else.
    Q_INVOKABLE void close() { setVisible(false); }
};

} // namespace zavri
