#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The colours several screens share, so that they stay alike: QML reads them
// as AppStyle.<name> (import Zavri.Comps), C++ as AppStyle::<name>().
class AppStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor pageColor READ pageColor CONSTANT)
    Q_PROPERTY(QColor rowSeparatorColor READ rowSeparatorColor CONSTANT)
    Q_PROPERTY(QColor buttonColor READ buttonColor CONSTANT)
    Q_PROPERTY(QColor activeButtonColor READ activeButtonColor CONSTANT)

public:
    explicit AppStyle(QObject *parent = nullptr) : QObject(parent) {}

    // Behind everything: the window, the splash screen, the network notice.
    static QColor backgroundColor() { return QColor(0x00, 0x00, 0x00); }
    // Behind the room directory, the room and the tab bar's buttons.
    static QColor pageColor() { return QColor(0x66, 0x66, 0x66); }
    // The line under each row of the room, person and version lists.
    static QColor rowSeparatorColor() { return QColor(0xAD, 0x82, 0x9E); }
    // A button of a bar (the tab bar's other tabs, "later" and "back" of the
    // version screen) and the one that stands out (the selected tab, "update").
    static QColor buttonColor() { return QColor(0x39, 0x43, 0x53); }
    static QColor activeButtonColor() { return QColor(0x70, 0x7C, 0x8D); }
};

} // namespace zavri
