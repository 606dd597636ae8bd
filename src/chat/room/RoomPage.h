#pragma once

#include "RoomRootPort.h"
#include "chat/lists/RoomHostPort.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class RoomModel;
class RoomScreen;

// The room page: keeps the room views. The first room entry makes a view;
// every later entry re-uses the last one, so in normal use one view serves
// the whole run. RoomPageView.qml holds the container OBJ (objectName
// "OBJ") that the views are added to; views are made from
// RoomScreenView.qml when the host lives in a QML engine, else in C++.
class RoomPage : public QQuickItem, public RoomHostPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int roomViewCount READ roomViewCount NOTIFY roomViewsChanged)
public:
    explicit RoomPage(QQuickItem *parent = nullptr);

    RoomRootPort *_root = nullptr;
    void set_root(RoomRootPort *root) { _root = root; }

    // The room views, in order of creation; never removed.
    const QList<QPointer<RoomScreen>> &roomScreens() const { return m_views; }
    // The container the views are added to (the host itself until the
    // layout names one).
    QQuickItem *OBJ() const;

    // RoomHostPort
    int roomViewCount() const override { return int(m_views.size()); }
    void SET_CHAT(RoomModel *room, int n = 0) override;
    void ENTER_LAST(RoomModel *room) override;

    // Enters room in the last room view after leaving the one it shows;
    // without a view, switches to the room page and makes one a moment later.
    void CHAT_GO(RoomModel *room);

    // Makes room views (tests); an empty function restores the ordinary way.
    void setViewFactory(std::function<RoomScreen *()> factory) { m_factory = std::move(factory); }

signals:
    void roomViewsChanged();

private:
    // Adds the view to OBJ as its topmost element.
    void addElement(RoomScreen *view);

    QList<QPointer<RoomScreen>> m_views;
    std::function<RoomScreen *()> m_factory;
};

} // namespace zavri
