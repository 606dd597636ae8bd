import QtQuick
import Zavri.Comps
import Zavri.Room

// The room page: a grey background under the container of the room views.
RoomPage {
    id: root
    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }
    Item {
        objectName: "screenContainer"
        anchors.fill: parent
    }
}
