/*
 * Moves the video panels between a large holder and a thumbnail row, and fades the controls drawn
 * over them. Each panel's displayMode records its role; showPanel, stopPanel and enlargePanel
 * search the panels by it and then set it, so it has to agree with the holder the panel sits in.
 * Property setters emit changed only for a new value, which keeps the regular tick from waking
 * bindings for nothing. The idle counter links tick and the taps: tick counts it down, and a tap
 * reads it to choose between hiding and restoring the controls.
 */
#include "RoomVideoArea.h"

#include "RoomSizes.h"
#include "VideoPanel.h"
#include "chat/connection/VideoSubscription.h"
#include "model/AppState.h"
#include "model/VideoPanels.h"

namespace zavri {

// The sizes object is kept as a plain pointer and used without a null check, so it must be given
// and must outlive the area.
RoomVideoArea::RoomVideoArea(RoomSizes *sizes, QObject *parent) : QObject(parent), m_sizes(sizes) {}

void RoomVideoArea::setLargeHolder(QQuickItem *item)
{
    // Only later moves use a new holder; panels already shown stay in the item they were put in.
    if (m_largeHolder == item)
        return;
    m_largeHolder = item;
    emit holdersChanged();
}

void RoomVideoArea::setThumbnailRow(QQuickItem *item)
{
    if (m_thumbnailRow == item)
        return;
    m_thumbnailRow = item;
    emit holdersChanged();
}

void RoomVideoArea::setIdleCount(int count)
{
    if (m_idle == count)
        return;
    m_idle = count;
    emit changed();
}

double RoomVideoArea::areaHeight() const
{
    return m_sizes->videoHeight();
}

int RoomVideoArea::largeVideoHeight()
{
    // A width of 360 gives 360 * 3 * 0.25 = 270.
    return RoomSizes::toInt(AppState::appWidth() * 3 * 0.25);
}

VideoPanel *RoomVideoArea::panel(int n)
{
    // The result is null for a panel of another kind, so callers check it before use.
    return dynamic_cast<VideoPanel *>(VideoPanels::panel(n));
}

bool RoomVideoArea::anyInRole(int role) const
{
    for (int i = 0; i < VideoPanels::panelCount; ++i)
        if (VideoPanel *p = panel(i); p && p->displayMode == role)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// What the layout binds to

void RoomVideoArea::setTopBar(bool visible, double opacity)
{
    if (m_topBarVisible == visible && m_topBarOpacity == opacity)
        return;
    m_topBarVisible = visible;
    m_topBarOpacity = opacity;
    emit changed();
}

void RoomVideoArea::setRow(bool visible, double opacity)
{
    if (m_rowVisible == visible && m_rowOpacity == opacity)
        return;
    m_rowVisible = visible;
    m_rowOpacity = opacity;
    emit changed();
}

void RoomVideoArea::setRowTop(int top)
{
    if (m_rowTop == top)
        return;
    m_rowTop = top;
    emit changed();
}

void RoomVideoArea::setVideoHolder(bool visible, int height)
{
    if (m_videoVisible == visible && m_videoHolderHeight == height)
        return;
    m_videoVisible = visible;
    m_videoHolderHeight = height;
    emit changed();
}

void RoomVideoArea::setAreaHeight(double height)
{
    // The height lives in the sizes object and no signal is emitted here; callers that change the
    // layout emit relayoutWanted themselves.
    m_sizes->setVideoHeight(height);
}

// ---------------------------------------------------------------------------
// Moving panels between the holders

void RoomVideoArea::moveToLarge(VideoPanel *p)
{
    // Without a holder the panel keeps its parent item, yet the caller still gives it the large
    // role.
    if (m_largeHolder)
        p->setParentItem(m_largeHolder);
    p->setPosition(QPointF(0, 0));
}

void RoomVideoArea::moveToRow(VideoPanel *p)
{
    // The caller must set the thumbnail size first, because the bottom alignment below uses the
    // panel's current height.
    if (!m_thumbnailRow)
        return;
    // The row's last panel lies at its right edge; a panel added again goes
    // to the end.
    if (p->parentItem() != m_thumbnailRow) {
        p->setParentItem(m_thumbnailRow);
    } else {
        const auto children = m_thumbnailRow->childItems();
        if (!children.isEmpty() && children.last() != p)
            p->stackAfter(children.last());
    }
    // Thumbnails sit on the row's bottom edge.
    p->setY(m_thumbnailRow->height() - p->height());
}

void RoomVideoArea::detach(VideoPanel *p)
{
    // Out of either holder, back with the screen that owns it.
    auto *owner = qobject_cast<QQuickItem *>(p->parent());
    // A panel in neither holder is left where it is.
    if (p->parentItem() == m_largeHolder || p->parentItem() == m_thumbnailRow)
        p->setParentItem(owner);
}

// ---------------------------------------------------------------------------
// Showing, stopping and swapping

void RoomVideoArea::showPanel(int n)
{
    VideoPanel *p = panel(n);
    if (!p)
        return;
    // Panel n is left out of the search for a large video, so showing the large panel again keeps
    // it large instead of turning it into a thumbnail.
    const int hv = largeVideoHeight();
    bool largeElsewhere = false;
    for (int i = 0; i < VideoPanels::panelCount; ++i)
        if (VideoPanel *other = panel(i); other && i != n && other->displayMode == Large)
            largeElsewhere = true;
    // The picture joins its stream only on a later turn of the event loop, after the sizing and
    // moving below are done.
    p->showPicture();
    if (largeElsewhere) {
        if (p->subscription)
            p->subscription->setFrameRate(ThumbnailFrameRate);
        p->setPanelSize(ThumbnailWidth, ThumbnailHeight);
        moveToRow(p);
        p->setVisible(true);
        p->displayMode = Thumbnail;
        // The row keeps its visibility: while the controls are hidden the
        // next tick fades it out again.
        setRow(m_rowVisible, 1.0);
        setAreaHeight(hv);
        // For a large video 270 high the row's top is at 180.
        setRowTop(hv - 90);
    } else {
        if (p->subscription)
            p->subscription->setFrameRate(LargeFrameRate);
        moveToLarge(p);
        p->setPanelSize(AppState::appWidth(), hv);
        p->setVisible(true);
        p->displayMode = Large;
        setAreaHeight(hv);
    }
    setVideoHolder(true, hv);
    emit relayoutWanted();
}

void RoomVideoArea::stopPanel(int n)
{
    VideoPanel *p = panel(n);
    if (!p)
        return;
    p->stopPicture();
    detach(p);
    p->setVisible(false);
    // The role changes before the search below, so the stopped panel counts neither as the large
    // video nor as its own replacement.
    p->displayMode = Stopped;
    if (!anyInRole(Large)) {
        int next = -1;
        // The replacement is the lowest panel number, not the leftmost thumbnail: with panel 3 and
        // then panel 1 in the row, panel 1 becomes large.
        for (int i = 0; i < VideoPanels::panelCount && next < 0; ++i)
            if (VideoPanel *other = panel(i); other && other->displayMode == Thumbnail)
                next = i;
        if (next >= 0) {
            // This emits no relayoutWanted of its own; the emit at the end covers both outcomes.
            enlargePanel(next);
        } else {
            setAreaHeight(CollapsedHeight);
            setVideoHolder(false, 0);
        }
    }
    emit relayoutWanted();
}

void RoomVideoArea::enlargePanel(int n)
{
    VideoPanel *p = panel(n);
    if (!p)
        return;
    const int hv = largeVideoHeight();
    // The old large video leaves its holder before panel n enters it, so one panel at a time has
    // the large role. Panel n itself is skipped, which lets an already large panel pass through
    // and just have its size and rate set again.
    for (int i = 0; i < VideoPanels::panelCount; ++i) {
        VideoPanel *other = panel(i);
        if (!other || i == n || other->displayMode != Large)
            continue;
        if (other->subscription)
            other->subscription->setFrameRate(ThumbnailFrameRate);
        other->setPanelSize(ThumbnailWidth, ThumbnailHeight);
        moveToRow(other);
        other->setVisible(true);
        other->displayMode = Thumbnail;
        setRow(m_rowVisible, 1.0);
    }
    if (p->subscription)
        p->subscription->setFrameRate(LargeFrameRate);
    moveToLarge(p);
    p->setPanelSize(AppState::appWidth(), hv);
    p->setVisible(true);
    p->displayMode = Large;
    setAreaHeight(hv);
    setVideoHolder(true, hv);
    // Thumbnails keep the row's top; a first thumbnail made here gets it too.
    setRowTop(hv - 90);
}

void RoomVideoArea::stopAll()
{
    // All panels lose their roles before any subscription stops. Calling stopPanel for each in
    // turn would make a remaining thumbnail large for a moment.
    for (int i = 0; i < VideoPanels::panelCount; ++i) {
        VideoPanel *p = panel(i);
        if (!p)
            continue;
        p->stopPicture();
        detach(p);
        p->setVisible(false);
        p->displayMode = Stopped;
    }
    setAreaHeight(CollapsedHeight);
    setVideoHolder(false, 0);
    // A subscription that stops asks for its panel to stop again, which
    // finds the area already collapsed.
    for (int i = 0; i < VideoPanels::panelCount; ++i)
        if (VideoPanel *p = panel(i); p && p->subscription)
            p->subscription->stop();
    emit relayoutWanted();
}

void RoomVideoArea::pauseThumbnails()
{
    // The flag is set even when there is no thumbnail to pause. The large video is left out and
    // goes on streaming.
    m_paused = true;
    for (int i = 0; i < VideoPanels::panelCount; ++i)
        if (VideoPanel *p = panel(i); p && p->displayMode == Thumbnail && p->subscription)
            p->subscription->pause();
}

void RoomVideoArea::resumeThumbnails()
{
    m_paused = false;
    for (int i = 0; i < VideoPanels::panelCount; ++i)
        if (VideoPanel *p = panel(i); p && p->displayMode == Thumbnail && p->subscription)
            p->subscription->resume();
}

// ---------------------------------------------------------------------------
// Taps and the idle counter

void RoomVideoArea::tap(QPointF scenePos)
{
    // The row lies over the large video: its panels are hit first.
    VideoPanel *hit = nullptr;
    for (QQuickItem *holder : {m_thumbnailRow.data(), m_largeHolder.data()}) {
        if (!holder || hit)
            continue;
        // Later children are drawn over earlier ones of the same z, so searching from the back
        // finds the topmost panel under the point.
        const auto children = holder->childItems();
        for (auto it = children.crbegin(); it != children.crend() && !hit; ++it) {
            auto *p = qobject_cast<VideoPanel *>(*it);
            if (p && p->isVisible() && p->contains(p->mapFromScene(scenePos)))
                hit = p;
        }
    }
    // The counter is tested before tapArea, which sets it to 0 or 20. At 6 a tap on a thumbnail
    // swaps the videos; at 5 it only brings the controls back.
    if (hit && m_idle >= TapSwapFloor)
        enlargePanel(hit->panelNumber());
    tapArea();
}

void RoomVideoArea::tapArea()
{
    if (collapsed())
        return;
    if (m_idle > 10) {
        // The counter must drop along with the controls: were it left above 10, the next tick
        // would show them again.
        setIdleCount(0);
        hideControls();
    } else {
        showControls();
    }
}

void RoomVideoArea::showControls()
{
    setIdleCount(IdleReset);
    setTopBar(true, 1.0);
    // The row comes back, and the thumbnails resume, at the next tick.
    emit controlsRestored();
}

void RoomVideoArea::hideControls()
{
    setTopBar(false, 0.0);
    setRow(false, 0.0);
    pauseThumbnails();
}

void RoomVideoArea::tick()
{
    // With no video the top bar has to stay, so a counter that had run down goes back to 20 and
    // the bar to full opacity.
    if (collapsed()) {
        if (m_idle < IdleReset) {
            setIdleCount(IdleReset);
            setTopBar(true, 1.0);
        }
        return;
    }
    if (m_idle > 10) {
        // The row's opacity also marks whether it was hidden, so the thumbnails are not resumed
        // again at each tick.
        if (m_rowOpacity != 1.0)
            resumeThumbnails();
        setTopBar(true, 1.0);
        setRow(true, 1.0);
        setIdleCount(m_idle - 1);
    } else if (m_idle >= 1) {
        // The bar fades in tenths: counter 10 gives 1.0, 7 gives 0.7 and 1 gives 0.1. The row
        // stays as it is until the counter reaches 0.
        setTopBar(true, m_idle / 10.0);
        setIdleCount(m_idle - 1);
    } else {
        // An opacity above 0 means the row is not hidden yet, or that showPanel or enlargePanel
        // raised it since; pausing then also reaches a newly added thumbnail. Later ticks find 0
        // and leave the streams alone.
        if (m_rowOpacity > 0)
            pauseThumbnails();
        setTopBar(false, 0.0);
        setRow(false, 0.0);
        setIdleCount(-1);
    }
}

} // namespace zavri
