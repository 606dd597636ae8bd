#pragma once

// The drawn look of a button-bar button (BarButton.qml): the selected one
// white text and mark on #00AEDC, the others #8F8F8F text and mark on
// #F0F0F0. Header-only.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>

namespace zavri::test {

inline bool nearColor(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of item's place in image has the colour ink (drawn
// smoothed: the middle of a stroke has the full colour).
inline bool drawsIn(const QImage &image, QQuickItem *item, const QColor &ink)
{
    const QRect area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColor(image.pixelColor(x, y), ink, 16))
                return true;
    return false;
}

// What is wrong with the button's look in image, or "" when it is right.
inline QString barButtonLookFault(const QImage &image, QQuickItem *button, bool selected)
{
    if (!button)
        return QStringLiteral("no button");
    const QColor face(selected ? "#00AEDC" : "#F0F0F0");
    const QColor ink(selected ? "#FFFFFF" : "#8F8F8F");
    // The face just inside the border.
    const QPoint inside = button->mapToScene(QPointF(3, 3)).toPoint();
    if (!nearColor(image.pixelColor(inside), face, 6))
        return QStringLiteral("face %1, expected %2").arg(image.pixelColor(inside).name(), face.name());
    auto *label = button->findChild<QQuickItem *>(QStringLiteral("buttonLabel"));
    if (!label)
        return QStringLiteral("no label");
    if (!drawsIn(image, label, ink))
        return QStringLiteral("no text in %1").arg(ink.name());
    // The sex mark beside it in the same colour, so it stands out on the face.
    auto *icon = button->findChild<QQuickItem *>(QStringLiteral("buttonIcon"));
    if (!icon)
        return QStringLiteral("no icon");
    if (!drawsIn(image, icon, ink))
        return QStringLiteral("no mark in %1").arg(ink.name());
    return QString();
}

} // namespace zavri::test
