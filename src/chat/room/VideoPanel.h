#pragma once

#include "chat/connection/ports/VideoPanelPort.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QVideoSink;

namespace zavri {

class PanelPicture;

// One of the room view's five video panels, kept in the panel registry
// (VideoPanels) for the whole run and bound to the room view at every room
// entry: a framed picture of one member's live camera with the member's name
// in a dark bar along its bottom edge.
//
// The panel's video subscription fills its stream fields (VideoPanelPort)
// and asks the room view's video area to show or stop it; the area places
// and sizes the panel and starts or stops its picture. The picture is a
// PanelPicture, made at the panel's first showPicture (which loads the room
// media module) and placed in the picture slot of the panel's look
// (VideoPanelView.qml, made in the room screen's QML engine); it is fed with
// the tags of the panel's current stream. Without the module the panel shows
// its frame and name bar and no picture.
class VideoPanel : public QQuickItem, public RoomVideoPanelPort {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the room screen")
    Q_PROPERTY(int panelNumber READ panelNumber NOTIFY panelNumberChanged)
    Q_PROPERTY(int panelWidth READ panelWidth NOTIFY sizeChanged)
    Q_PROPERTY(int panelHeight READ panelHeight NOTIFY sizeChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY nameTextChanged)
public:
    static constexpr int DefaultWidth = 160;
    static constexpr int DefaultHeight = 120;

    explicit VideoPanel(QQuickItem *parent = nullptr);
    ~VideoPanel() override;

    // Prepares the panel as number n for a new room: the old subscription
    // stops and goes, a new one takes its place, and the stream fields start
    // over. The stream and the picture stay until the next showPicture or
    // stopPicture.
    void prepare(int n);
    int panelNumber() const { return m_n; }

    // Gives the panel its frame, picture and name bar from the look made in
    // engine (once; later calls do nothing).
    void buildLook(QQmlEngine *engine);
    QQuickItem *look() const { return m_look; }

    int panelWidth() const { return m_w; }
    int panelHeight() const { return m_h; }
    // Sets the panel's size, cut to whole units; the picture fills it but
    // for a one-unit frame.
    void setPanelSize(double w, double h);

    // The name shown in the bar: the member's, from the last showPicture.
    QString nameText() const { return m_nameText; }

    // Shows the member's name and, on the next frame, the panel's stream at
    // that moment (nothing when there is none).
    void showPicture();
    // Clears the picture and leaves the stream.
    void stopPicture();
    // True while the picture is fed from a stream.
    bool pictureAttached() const { return bool(m_feed); }

    // The picture (null before the first showPicture, or where none can be
    // made) and the sink it draws from.
    PanelPicture *picture() const { return m_picture.get(); }
    QVideoSink *videoSink() const;

    // --- RoomVideoPanelPort ---
    void playStream(const QString &roomId, const QString &member, const QString &streamName,
                    const QString &host) override;
    void stopStream() override;

signals:
    void panelNumberChanged();
    void sizeChanged();
    void nameTextChanged();

private:
    void makePicture();
    void attachStream();

    int m_n = -1;
    int m_w = DefaultWidth;
    int m_h = DefaultHeight;
    QString m_nameText;
    std::unique_ptr<PanelPicture> m_picture;
    QPointer<QQuickItem> m_look;
    QPointer<QObject> m_fedFrom;
    QMetaObject::Connection m_feed;
    // Grows at every showPicture and stopPicture: a pending attach of an
    // earlier showPicture does nothing.
    quint64 m_pictureTurn = 0;
};

} // namespace zavri
