#pragma once

#include "RoomRootPort.h"
#include "chat/comps/RoomHostPort.h"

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
// the whole run. RoomPageView.qml holds the container (objectName "screenContainer")
// that the views are added to; views are made from
// RoomScreenView.qml when the host lives in a QML engine, else in C++.
class RoomPage : public QQuickItem, public RoomHostPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int roomViewCount READ roomViewCount NOTIFY roomViewsChanged)
public:
    explicit RoomPage(QQuickItem *parent = nullptr);

    // The root view; set by it right after creation.
    RoomRootPort *rootView() const { return m_rootView; }
    void setRootView(RoomRootPort *rootView) { m_rootView = rootView; }

    // The room views, in order of creation; never removed.
    const QList<QPointer<RoomScreen>> &roomScreens() const { return m_screens; }
    // The container the views are added to (the host itself until the
    // layout names one).
    QQuickItem *container() const;

    // RoomHostPort
    int roomViewCount() const override { return int(m_screens.size()); }
    void openRoomInNewScreen(RoomModel *room) override;
    void openRoomInLastScreen(RoomModel *room) override;

    // True while the last view is in a room: entered, and not left since.
    bool roomOpen() const;

    // After a sign-in: the room the last view is in is entered again when
    // it knows the user under another account (as choosing it again does);
    // a view not in a room is left alone.
    void takeSignedInAccount();

    // Every view leaves its room, the newest first (the member goes back
    // to the directory, or logs out); the page shown does not change.
    void leaveRooms();

    // Enters room in the last room view after leaving the one it shows;
    // without a view, switches to the room page and makes one a moment later.
    void switchToRoom(RoomModel *room);

    // Makes room views (tests); an empty function restores the ordinary way.
    void setScreenFactory(std::function<RoomScreen *()> factory) { m_factory = std::move(factory); }

signals:
    void roomViewsChanged();

private:
    // Adds the view to the container as its topmost element.
    void bringToFront(RoomScreen *screen);

    RoomRootPort *m_rootView = nullptr;
    QList<QPointer<RoomScreen>> m_screens;
    std::function<RoomScreen *()> m_factory;
};

} // namespace zavri
