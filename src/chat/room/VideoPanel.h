#pragma once

#include "chat/connection/ports/VideoPanelPort.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// One of the room view's five video panels, kept in the panel registry
// (VideoPanels) for the whole run and bound to the room view at every
// room entry. Showing video is not built yet: the subscription calls are
// accepted and change nothing, and the panel stays out of the layout.
class VideoPanel : public QQuickItem, public RoomVideoPanelPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int panelNumber READ panelNumber NOTIFY panelNumberChanged)
public:
    explicit VideoPanel(QQuickItem *parent = nullptr);

    // Prepares the panel as number n for a new room.
    void prepare(int n);
    int panelNumber() const { return m_n; }

    void playStream(const QString &, const QString &, const QString &, const QString &) override {}
    void stopStream() override {}

signals:
    void panelNumberChanged();

private:
    int m_n = -1;
};

} // namespace zavri
