#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class RoomSizes;
class VideoPanel;

// The room screen's video area: arranges the five video panels over the top
// of the screen. The first panel that plays is the large video (the screen's
// width, three quarters of it high); every further one is an 80 x 60
// thumbnail in a row over the large video's lower right corner. A tap on a
// thumbnail makes it the large video; when the large video stops, the first
// thumbnail takes its place; with no video left the area collapses to the
// top bar's strip.
//
// An idle counter, run by the screen timer (300 ms), hides the controls: for
// ten ticks after a tap the top bar and the thumbnail row stay shown, over
// the next ten the top bar fades out, then the top bar and the row hide and
// the thumbnails' streams pause. A tap on the area brings them back.
//
// The area's height goes to the screen's sizes (RoomSizes::setVideoHeight);
// the layout binds the top bar, the video holder and the thumbnail row to
// the properties here and hands over the two holders the panels move
// between.
class RoomVideoArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room screen")
    Q_PROPERTY(QQuickItem *largeHolder READ largeHolder WRITE setLargeHolder NOTIFY holdersChanged)
    Q_PROPERTY(QQuickItem *thumbnailRow READ thumbnailRow WRITE setThumbnailRow NOTIFY holdersChanged)
    Q_PROPERTY(bool topBarVisible READ topBarVisible NOTIFY changed)
    Q_PROPERTY(double topBarOpacity READ topBarOpacity NOTIFY changed)
    Q_PROPERTY(bool thumbnailRowVisible READ thumbnailRowVisible NOTIFY changed)
    Q_PROPERTY(double thumbnailRowOpacity READ thumbnailRowOpacity NOTIFY changed)
    Q_PROPERTY(int thumbnailRowTop READ thumbnailRowTop NOTIFY changed)
    Q_PROPERTY(bool videoVisible READ videoVisible NOTIFY changed)
    Q_PROPERTY(int videoHeight READ videoHeight NOTIFY changed)
    Q_PROPERTY(int idleCount READ idleCount NOTIFY changed)
public:
    // A panel's place in the area (VideoPanelPort::displayMode).
    enum Role { Large = 1, Thumbnail = 2, Stopped = -1, NotShown = 4 };

    static constexpr int CollapsedHeight = 45;
    // An area this high or lower counts as collapsed: no idle count, no taps.
    static constexpr int CollapsedLimit = 90;
    static constexpr int ThumbnailWidth = 80;
    static constexpr int ThumbnailHeight = 60;
    static constexpr int IdleReset = 20;
    // Panel taps swap videos only while the counter is at least this.
    static constexpr int TapSwapFloor = 6;
    static constexpr int LargeFrameRate = 10;
    static constexpr int ThumbnailFrameRate = 1;

    RoomVideoArea(RoomSizes *sizes, QObject *parent = nullptr);

    QQuickItem *largeHolder() const { return m_largeHolder; }
    void setLargeHolder(QQuickItem *item);
    QQuickItem *thumbnailRow() const { return m_thumbnailRow; }
    void setThumbnailRow(QQuickItem *item);

    bool topBarVisible() const { return m_topBarVisible; }
    double topBarOpacity() const { return m_topBarOpacity; }
    bool thumbnailRowVisible() const { return m_rowVisible; }
    double thumbnailRowOpacity() const { return m_rowOpacity; }
    int thumbnailRowTop() const { return m_rowTop; }
    bool videoVisible() const { return m_videoVisible; }
    // Height of the video holder (0 while collapsed).
    int videoHeight() const { return m_videoHolderHeight; }
    int idleCount() const { return m_idle; }
    void setIdleCount(int count);
    // The area's height: CollapsedHeight, or the video height while a video
    // is shown.
    double areaHeight() const;
    bool collapsed() const { return areaHeight() <= CollapsedLimit; }

    // The large video's height for the application's width: three quarters
    // of it, whole units.
    static int largeVideoHeight();

    // Shows panel n: the large video if there is none, else a thumbnail at
    // the row's right end.
    void showPanel(int n);
    // Stops and hides panel n; the first thumbnail takes the place of a
    // large video that stopped; with nothing left the area collapses.
    void stopPanel(int n);
    // Makes panel n the large video; a large one moves to the row.
    void enlargePanel(int n);
    // A tap at scenePos on the area: a tap on a shown panel makes it the
    // large video (while the counter is at least TapSwapFloor), then the
    // area's own tap follows.
    void tap(QPointF scenePos);
    // The area's own tap: with the controls fully shown it hides them and
    // pauses the thumbnails, otherwise it shows them again.
    void tapArea();
    // One tick of the screen timer.
    void tick();
    // Leaving a room: every panel's subscription stops, every panel hides
    // and the area collapses.
    void stopAll();

    void pauseThumbnails();
    void resumeThumbnails();
    // True from a pause of the thumbnails to their next resume.
    bool thumbnailsPaused() const { return m_paused; }

    // Panel n when it is one of the room screen's panels, else null.
    static VideoPanel *panel(int n);

signals:
    void changed();
    void holdersChanged();
    // The controls came back after a tap: the screen closes the emoticon
    // picker and the soft keyboard and lays itself out again.
    void controlsRestored();
    // The video area's height changed: the screen lays itself out again.
    void relayoutWanted();

private:
    void showControls();
    void hideControls();
    void setTopBar(bool visible, double opacity);
    void setRow(bool visible, double opacity);
    void setRowTop(int top);
    void setVideoHolder(bool visible, int height);
    void setAreaHeight(double height);
    void moveToLarge(VideoPanel *p);
    void moveToRow(VideoPanel *p);
    void detach(VideoPanel *p);
    bool anyInRole(int role) const;

    RoomSizes *m_sizes;
    QPointer<QQuickItem> m_largeHolder;
    QPointer<QQuickItem> m_thumbnailRow;
    int m_idle = IdleReset;
    bool m_topBarVisible = true;
    double m_topBarOpacity = 1.0;
    bool m_rowVisible = true;
    double m_rowOpacity = 1.0;
    int m_rowTop = 0;
    bool m_videoVisible = true;
    int m_videoHolderHeight = CollapsedHeight;
    bool m_paused = false;
};

} // namespace zavri
