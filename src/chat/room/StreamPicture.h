#pragma once

#include "PanelPicture.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVideoSink>

#include <memory>

namespace zavri {

namespace media {
class StreamPlayer;
}

// The item that draws a panel's picture: it fills its parent item and, once
// its window's scene is up, holds the picture that suits how the window
// draws: a VideoOutput (made in the panel's QML engine) where the scene has a
// graphics interface, a painted VideoPicture under the software renderer,
// where a VideoOutput shows nothing.
class PictureHolder : public QQuickItem {
    Q_OBJECT
public:
    explicit PictureHolder(QQmlEngine *engine);

    // The sink of the picture held; null before the window's scene is up.
    QVideoSink *videoSink() const { return m_sink; }

signals:
    void videoSinkChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void followParent();
    void choosePicture();

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickItem> m_picture;
    QPointer<QVideoSink> m_sink;
    bool m_painted = false;
    QMetaObject::Connection m_parentWidth;
    QMetaObject::Connection m_parentHeight;
    QMetaObject::Connection m_sceneUp;
};

// A panel's picture over a StreamPlayer: the tags fed are decoded and played
// into the holder's picture and the default sound output.
class StreamPicture : public PanelPicture {
public:
    explicit StreamPicture(QQmlEngine *engine);
    ~StreamPicture() override;

    QQuickItem *item() const override;
    QVideoSink *videoSink() const override;
    void start() override;
    void stop() override;
    bool isPlaying() const override;
    void feed(const rtmp::FlvTag &tag) override;

    // The player (tests set its decoding and clock, and count its pictures).
    media::StreamPlayer *player() const { return m_player.get(); }

private:
    std::unique_ptr<media::StreamPlayer> m_player;
    QPointer<PictureHolder> m_holder;
};

} // namespace zavri
