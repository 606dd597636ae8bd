/*
 * Plays fed stream tags into a picture whose kind depends on how its window renders. The holder
 * can choose that picture only once it is in a window with an initialized scene, so the sink
 * arrives later than the player and may change with the window. Each change travels through
 * videoSinkChanged to the player, while start, stop and feed go straight to it.
 */
#include "StreamPicture.h"

#include "VideoPicture.h"
#include "platform/core/Logging.h"
#include "platform/media/StreamPlayer.h"
#include "platform/rtmp/FlvTag.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVideoSink>

namespace zavri {

PictureHolder::PictureHolder(QQmlEngine *engine) : m_engine(engine)
{
    // The holder has no QObject parent, and this keeps the QML engine from collecting it;
    // StreamPicture deletes it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

void PictureHolder::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged) {
        followParent();
    } else if (change == ItemSceneChange) {
        // The link to the previous window goes first, so that a window the item has left can't
        // trigger a choice.
        QObject::disconnect(m_sceneUp);
        m_sceneUp = {};
        if (value.window) {
            // The scene may come up on the render thread.
            m_sceneUp = connect(value.window, &QQuickWindow::sceneGraphInitialized, this,
                                &PictureHolder::choosePicture, Qt::QueuedConnection);
            // A window whose scene is already up won't signal again, so the choice is tried at
            // once; otherwise it returns early and the signal brings it back.
            choosePicture();
        }
    }
}

void PictureHolder::followParent()
{
    // The old parent's size must stop driving the holder before a new parent is followed. With no
    // parent the last size stays.
    QObject::disconnect(m_parentWidth);
    QObject::disconnect(m_parentHeight);
    QQuickItem *parent = parentItem();
    if (!parent)
        return;
    setPosition(QPointF(0, 0));
    setSize(parent->size());
    m_parentWidth = connect(parent, &QQuickItem::widthChanged, this, [this, parent] { setWidth(parent->width()); });
    m_parentHeight = connect(parent, &QQuickItem::heightChanged, this, [this, parent] { setHeight(parent->height()); });
}

void PictureHolder::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_picture)
        m_picture->setSize(newGeometry.size());
}

void PictureHolder::choosePicture()
{
    QQuickWindow *w = window();
    if (!w || !w->isSceneGraphInitialized())
        return;
    const QSGRendererInterface *renderer = w->rendererInterface();
    const bool painted = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    // The picture is kept across windows that draw the same way. After a failed attempt there is
    // none, so the next call tries again.
    if (m_picture && painted == m_painted)
        return;
    delete m_picture.data();
    QQuickItem *picture = nullptr;
    QVideoSink *sink = nullptr;
    if (painted) {
        auto *made = new VideoPicture(this);
        picture = made;
        sink = made->videoSink();
    } else if (m_engine) {
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/zavri/roommedia/PanelVideoOutput.qml")));
        QObject *made = component.create();
        picture = qobject_cast<QQuickItem *>(made);
        if (picture) {
            // The QObject parent owns the created item; the parent item set below only makes it
            // part of the scene.
            picture->setParent(this);
            sink = qobject_cast<QVideoSink *>(picture->property("videoSink").value<QObject *>());
        } else {
            qCWarning(lcRoom) << "video output could not be made:" << component.errorString();
            delete made;
        }
    }
    if (picture) {
        picture->setParentItem(this);
        picture->setSize(size());
    }
    m_picture = picture;
    m_painted = painted;
    if (m_sink != sink) {
        m_sink = sink;
        emit videoSinkChanged();
    }
}

StreamPicture::StreamPicture(QQmlEngine *engine)
    : m_player(std::make_unique<media::StreamPlayer>()), m_holder(new PictureHolder(engine))
{
    // The player is the connection's context, so the connection ends with it.
    QObject::connect(m_holder, &PictureHolder::videoSinkChanged, m_player.get(),
                     [this] { m_player->setVideoSink(m_holder ? m_holder->videoSink() : nullptr); });
}

StreamPicture::~StreamPicture()
{
    // The player stops while the sink it draws into still exists, since deleting the holder takes
    // the picture and its sink along.
    m_player->stop();
    delete m_holder.data();
}

QQuickItem *StreamPicture::item() const
{
    return m_holder;
}

QVideoSink *StreamPicture::videoSink() const
{
    return m_holder ? m_holder->videoSink() : nullptr;
}

void StreamPicture::start()
{
    m_player->start();
}

void StreamPicture::stop()
{
    m_player->stop();
}

bool StreamPicture::isPlaying() const
{
    return m_player->isPlaying();
}

void StreamPicture::feed(const rtmp::FlvTag &tag)
{
    // Tags are passed on as they come, with no check here for a sink or a started player.
    m_player->feed(tag);
}

} // namespace zavri
