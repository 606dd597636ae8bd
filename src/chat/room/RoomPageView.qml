import QtQuick
import Zavri.Room

// The room page: a grey background under the container of the room views.
RoomPage {
    id: root
    Rectangle {
        anchors.fill: parent
        color: "#666666"
    }
    Item {
        objectName: "OBJ"
        anchors.fill: parent
    }
}
