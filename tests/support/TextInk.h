#pragma once

// Where texts draw in a window: the picture with the texts against the same
// picture with them hidden; the pixels that differ are their ink. Works for
// any colours, also for a text drawn smoothed over a painted face. Header-only.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>

namespace zavri::test {

inline QList<QPoint> textInk(QQuickWindow &window, const QList<QQuickItem *> &texts)
{
    const QImage with = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QList<qreal> opacities;
    for (QQuickItem *text : texts) {
        opacities << text->opacity();
        text->setOpacity(0);
    }
    const QImage without = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < texts.size(); ++i)
        texts.at(i)->setOpacity(opacities.at(i));
    QList<QPoint> ink;
    for (int y = 0; y < with.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x)
            if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF))
                ink << QPoint(x, y);
    }
    return ink;
}

// The smallest rectangle holding every ink pixel (null when there is none).
inline QRect inkBounds(const QList<QPoint> &ink)
{
    QRect bounds;
    for (const QPoint &p : ink)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// The item's place in the window, in whole pixels.
inline QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

} // namespace zavri::test
