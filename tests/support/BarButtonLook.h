#pragma once

// The drawn look of a button-bar button (BarButton.qml): the selected one
// white text on #00AEDC, the others #8F8F8F text on #F0F0F0. Header-only.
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
    // The text is drawn smoothed; the middle of its strokes has the full colour.
    auto *label = button->findChild<QQuickItem *>(QStringLiteral("buttonLabel"));
    if (!label)
        return QStringLiteral("no label");
    const QRect area =
        label->mapRectToScene(QRectF(0, 0, label->width(), label->height())).toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColor(image.pixelColor(x, y), ink, 16))
                return QString();
    return QStringLiteral("no text in %1").arg(ink.name());
}

} // namespace zavri::test
