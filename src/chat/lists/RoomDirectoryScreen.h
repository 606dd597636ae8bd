#pragma once

#include "DirectoryRootPort.h"
#include "model/ObjectListModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class RoomModel;

// The room directory: lists the rooms of the directory registry
// (DirectoryRooms.rooms), ordered by STAT, ONLINE, NU and TITLE, all
// descending, and enters the room the user taps. RoomDirectoryScreenView.qml
// lays it out and reports the taps to tapRoom.
class RoomDirectoryScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zavri::ObjectListModel *rooms READ rooms CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    explicit RoomDirectoryScreen(QQuickItem *parent = nullptr);

    // What the directory reaches through the root view; set by the root view.
    DirectoryRootPort *rootView() const { return m_rootView; }
    void setRootView(DirectoryRootPort *rootView) { m_rootView = rootView; }

    ObjectListModel *rooms() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    QString title() const { return QStringLiteral("聊天列表"); }

    // Orders the directory registry; every later addition or replacement
    // then takes its sorted place. Runs once, when the screen is complete.
    Q_INVOKABLE void sortDirectory();
    // A tap on the row at newIndex: click sound, then chooseRoom.
    Q_INVOKABLE void tapRoom(int newIndex);
    // Enters the room at newIndex of the list. An index outside the list
    // or an empty entry changes nothing.
    void chooseRoom(int newIndex);

signals:
    void selectedIndexChanged();

protected:
    void componentComplete() override;

private:
    DirectoryRootPort *m_rootView = nullptr;
    int m_selected = -1;
    bool m_sorted = false;
};

} // namespace zavri
