import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Lists

// The room directory: a header with the title over the list of rooms.
RoomDirectoryScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }
    Item {
        id: topBar
        objectName: "topBar"
        anchors.top: parent.top
        width: root.width
        height: 45
        Rectangle {
            anchors.fill: parent
            color: "#333333"
        }
        Item {
            x: 50
            width: root.width - 100
            height: 45
            Text {
                objectName: "title"
                anchors.fill: parent
                text: root.title
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.bold: true
                font.pixelSize: 17
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }
    ListView {
        id: list
        objectName: "roomList"
        y: 46
        width: root.width
        height: root.height - 46
        clip: true
        spacing: 1
        boundsBehavior: Flickable.StopAtBounds
        model: root.rooms
        currentIndex: root.selectedIndex
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
        delegate: RoomDirectoryRowView {
            required property var modelData
            required property int index
            width: list.width
            record: modelData
            selected: index === root.selectedIndex
            onTapped: {
                root.selectedIndex = index
                root.tapRoom(index)
            }
        }
    }
}
