#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVideoSink>

namespace zavri {

// A video picture drawn by painting: shows the newest frame of its own video
// sink, scaled to fill the item and cut at the edges that do not fit. For
// scenes drawn without a graphics interface (the software renderer), where a
// VideoOutput shows nothing. Part of the room media module (PictureHolder).
class VideoPicture : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
public:
    explicit VideoPicture(QQuickItem *parent = nullptr);

    QVideoSink *videoSink() const { return m_sink; }
    void paint(QPainter *painter) override;

private:
    void onFrame(const QVideoFrame &frame);

    QVideoSink *m_sink;
    QImage m_image;
};

} // namespace zavri
