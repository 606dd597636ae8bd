/*
 * Ties one panel's name, look, picture and stream together as the panel is shown, stopped and
 * reused. The look must be built before a picture can be made, because the picture sits in the
 * look's slot. showPicture makes the picture and puts off the stream connection, attachStream
 * feeds the picture from the stream set at that time, and stopPicture cancels both a pending and a
 * live connection.
 */
#include "VideoPanel.h"

#include "PanelPicture.h"
#include "RoomSizes.h"
#include "chat/connection/VideoSubscription.h"
#include "platform/core/Logging.h"
#include "platform/rtmp/NetStream.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

namespace zavri {

VideoPanel::VideoPanel(QQuickItem *parent) : QQuickItem(parent)
{
    // A panel starts hidden and shows only when the video area places it.
    setVisible(false);
    setSize(QSizeF(m_w, m_h));
}

VideoPanel::~VideoPanel()
{
    // The subscription goes while the panel it reports to is whole.
    roomScreen = nullptr;
    delete subscription;
    subscription = nullptr;
    // The feed holds a plain pointer to the picture, so it is cut before the picture is destroyed.
    QObject::disconnect(m_feed);
    // The picture stops and its item goes while the look holding it is
    // whole.
    m_picture.reset();
}

void VideoPanel::prepare(int n)
{
    // The old subscription's stream must not reach the new room.
    if (VideoSubscription *old = subscription) {
        // The member is cleared before the stop, so a playStream or stopStream call made during it
        // finds no subscription and does nothing.
        subscription = nullptr;
        old->stop();
        old->deleteLater();
    }
    if (n != m_n) {
        m_n = n;
        emit panelNumberChanged();
    }
    subscription = new VideoSubscription(this, n, this);
    streamName = QStringLiteral("");
    shownMember = QStringLiteral("");
    streamState = QStringLiteral("0");
    sendsVideo = QStringLiteral("0");
    sendsSound = QStringLiteral("0");
    streamMx = 0;
    mediaServer = QStringLiteral("");
    // This is RoomVideoArea::NotShown, which the area's searches for large videos and thumbnails
    // pass over.
    displayMode = 4;
    videoWanted = true;
    soundWanted = true;
    receiving = -1;
}

void VideoPanel::buildLook(QQmlEngine *engine)
{
    if (m_look || !engine)
        return;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Room/VideoPanelView.qml")));
    // The panel is passed as an initial property so that the look's bindings have it from their
    // first evaluation.
    QObject *made = component.createWithInitialProperties({{QStringLiteral("panel"), QVariant::fromValue(this)}});
    auto *look = qobject_cast<QQuickItem *>(made);
    if (!look) {
        qCWarning(lcRoom) << "video panel look could not be made:" << component.errorString();
        delete made;
        return;
    }
    // The first call hands over ownership, the second places the look in the scene.
    look->setParent(this);
    look->setParentItem(this);
    m_look = look;
}

void VideoPanel::makePicture()
{
    // Without a look or a slot no picture is made, and the next showPicture tries again.
    if (m_picture || !m_look)
        return;
    auto *slot = m_look->property("pictureSlot").value<QQuickItem *>();
    if (!slot)
        return;
    m_picture.reset(PanelPicture::make(qmlEngine(m_look)));
    if (m_picture && m_picture->item())
        m_picture->item()->setParentItem(slot);
}

QVideoSink *VideoPanel::videoSink() const
{
    return m_picture ? m_picture->videoSink() : nullptr;
}

void VideoPanel::setPanelSize(double w, double h)
{
    const int wi = RoomSizes::toInt(w);
    const int hi = RoomSizes::toInt(h);
    // Sizes are compared after the cut to whole units, so a change in the fraction alone emits
    // nothing.
    if (wi == m_w && hi == m_h)
        return;
    m_w = wi;
    m_h = hi;
    setSize(QSizeF(m_w, m_h));
    emit sizeChanged();
}

void VideoPanel::showPicture()
{
    if (m_nameText != shownMember) {
        m_nameText = shownMember;
        emit nameTextChanged();
    }
    makePicture();
    // The area moves and sizes the panel in the same call; the stream joins
    // the picture once that is done.
    const quint64 turn = ++m_pictureTurn;
    // If showPicture takes turn 1 and stopPicture raises the counter to 2 before the timer fires,
    // 1 no longer matches and nothing is attached.
    QTimer::singleShot(0, this, [this, turn] {
        if (turn == m_pictureTurn)
            attachStream();
    });
}

void VideoPanel::attachStream()
{
    auto *from = qobject_cast<rtmp::NetStream *>(stream.data());
    // Played again on the stream it already shows: the picture goes on.
    if (from && from == m_fedFrom && m_feed && m_picture && m_picture->isPlaying())
        return;
    // The old feed is cut before the picture stops, so no tag of the previous stream gets into the
    // new playback. A missing stream, or one that is not a NetStream, leaves the picture stopped.
    QObject::disconnect(m_feed);
    m_feed = {};
    m_fedFrom = nullptr;
    if (!m_picture)
        return;
    m_picture->stop();
    if (!from)
        return;
    m_fedFrom = from;
    // The plain pointer holds for as long as the feed does: the picture is made once and goes only
    // in the destructor, after the feed is cut.
    PanelPicture *picture = m_picture.get();
    m_feed = connect(from, &rtmp::NetStream::tagReceived, this, [picture](const rtmp::FlvTag &tag) {
        picture->feed(tag);
    });
    picture->start();
}

void VideoPanel::stopPicture()
{
    // Raising the counter cancels an attach still waiting from showPicture, which would otherwise
    // restart the picture just after this stop.
    ++m_pictureTurn;
    QObject::disconnect(m_feed);
    m_feed = {};
    m_fedFrom = nullptr;
    if (m_picture)
        m_picture->stop();
}

void VideoPanel::playStream(const QString &roomId, const QString &member, const QString &name, const QString &host)
{
    // Without a subscription the request is dropped, not kept for later.
    if (subscription)
        subscription->play(roomId, member, name, host);
}

void VideoPanel::stopStream()
{
    if (subscription)
        subscription->stop();
}

} // namespace zavri
