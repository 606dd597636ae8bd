import QtQuick
import QtMultimedia
import Zavri.Room

// What a video panel shows: a grey frame with a dark edge, the picture inside
// it, and a dark bar with the member's name along the bottom edge. The panel
// makes this look and feeds the picture's video sink.
Item {
    id: look
    required property VideoPanel panel
    // True where the window's scene is drawn by the software renderer.
    readonly property bool paintedPicture: GraphicsInfo.api === GraphicsInfo.Software
    readonly property QtObject videoSink: picture.item ? picture.item.videoSink : null

    width: panel.panelWidth
    height: panel.panelHeight

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        color: "#777777"
        border.color: "#333333"
        border.width: 1
    }

    // The picture inside the frame. A scene drawn by the software renderer
    // cannot show a VideoOutput; there the picture is painted.
    Loader {
        id: picture
        objectName: "VIDEO1"
        x: 1
        y: 1
        width: look.panel.panelWidth - 2
        height: look.panel.panelHeight - 2
        sourceComponent: look.paintedPicture ? paintedComponent : outputComponent
    }
    Component {
        id: outputComponent
        VideoOutput {
            // Cameras send 4:3, the panel's own shape; another shape fills
            // the panel and loses its edges rather than being stretched.
            fillMode: VideoOutput.PreserveAspectCrop
        }
    }
    Component {
        id: paintedComponent
        VideoPicture {}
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
            objectName: "NAME"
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
