#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The application's own style rules, for every screen that draws the
// standard controls: the action bar's chrome, the selected button of any
// button bar (white on #00AEDC whether up, hovered, pressed or disabled), and
// the two callout button styles. QML reads them as AppStyle.<name>.
class AppStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor actionBarChromeColor READ actionBarChromeColor CONSTANT)
    Q_PROPERTY(QColor selectedButtonColor READ selectedButtonColor CONSTANT)
    Q_PROPERTY(QColor selectedButtonChromeColor READ selectedButtonChromeColor CONSTANT)
    Q_PROPERTY(QColor calloutSexColor READ calloutSexColor CONSTANT)
    Q_PROPERTY(QColor calloutSexChromeColor READ calloutSexChromeColor CONSTANT)
    Q_PROPERTY(QColor calloutListColor READ calloutListColor CONSTANT)
    Q_PROPERTY(QColor calloutListChromeColor READ calloutListChromeColor CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)

public:
    explicit AppStyle(QObject *parent = nullptr) : QObject(parent) {}

    static QColor actionBarChromeColor() { return QColor(0x29, 0x30, 0x3E); }
    static QColor selectedButtonColor() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor selectedButtonChromeColor() { return QColor(0x00, 0xAE, 0xDC); }
    // Style "CALLOUT_BTN_SEX": the sex choice of the registration and profile forms.
    static QColor calloutSexColor() { return QColor(0x8F, 0x8F, 0x8F); }
    static QColor calloutSexChromeColor() { return QColor(0xF0, 0xF0, 0xF0); }
    // Style "CALLOUT_BTN_LIST" (declared; no screen uses it).
    static QColor calloutListColor() { return QColor(0xFF, 0x8F, 0x8F); }
    static QColor calloutListChromeColor() { return QColor(0x29, 0x30, 0x3E); }
    // The application's background.
    static QColor backgroundColor() { return QColor(0x00, 0x00, 0x00); }
};

} // namespace zavri
