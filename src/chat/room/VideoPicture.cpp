#include "VideoPicture.h"

#include <QPainter>
#include <QVideoFrame>

namespace zavri {

VideoPicture::VideoPicture(QQuickItem *parent) : QQuickPaintedItem(parent), m_sink(new QVideoSink(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoPicture::onFrame);
}

void VideoPicture::onFrame(const QVideoFrame &frame)
{
    m_image = frame.isValid() ? frame.toImage() : QImage();
    update();
}

void VideoPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // The middle of the frame with the item's shape, scaled to the item.
    const QSizeF item(width(), height());
    QSizeF part = item.scaled(m_image.size(), Qt::KeepAspectRatio);
    const QRectF source(QPointF((m_image.width() - part.width()) / 2, (m_image.height() - part.height()) / 2), part);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(0, 0), item), m_image, source);
}

} // namespace zavri
