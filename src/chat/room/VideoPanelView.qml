import QtQuick
import Zavri.Room

// What a video panel shows: a grey frame with a dark edge, the picture inside
// it, and a dark bar with the member's name along the bottom edge. The panel
// makes this look and puts its picture (made by the room media module, with
// the video libraries) in the picture slot once it first shows.
Item {
    id: look
    required property VideoPanel panel
    readonly property Item pictureSlot: picture

    width: panel.panelWidth
    height: panel.panelHeight

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        color: "#777777"
        border.color: "#333333"
        border.width: 1
    }

    // The picture inside the frame; the picture fills it.
    Item {
        id: picture
        objectName: "videoPicture"
        x: 1
        y: 1
        width: look.panel.panelWidth - 2
        height: look.panel.panelHeight - 2
    }

    Item {
        objectName: "nameBar"
        x: 1
        y: look.panel.panelHeight - 1 - height
        width: look.panel.panelWidth - 2
        height: 12
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.6
        }
        Rectangle {
            width: parent.width
            height: 1
            color: "#313233"
            opacity: 0.5
        }
        Text {
            objectName: "nameLabel"
            x: 3
            width: parent.width - 6
            anchors.verticalCenter: parent.verticalCenter
            text: look.panel.nameText
            textFormat: Text.PlainText
            font.pixelSize: 8
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
