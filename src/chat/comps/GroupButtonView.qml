import QtQuick
import Zavri.Comps

GroupButton {
    id: root

    Rectangle {
        anchors.fill: parent
        color: root.background
    }
    Column {
        width: parent.width
        topPadding: 3
        spacing: 2
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.labelColor
            font.pixelSize: root.fontSize
        }
    }
    Rectangle {
        visible: root.show(root.border_top)
        x: 0; y: 0; width: root.width; height: root.border
        color: root.edgeColor(root.border_top)
    }
    Rectangle {
        visible: root.show(root.border_left)
        x: 0; y: 0; width: root.border; height: root.height
        color: root.edgeColor(root.border_left)
    }
    Rectangle {
        visible: root.show(root.border_right)
        x: root.width - root.border; y: 0; width: root.border; height: root.height
        color: root.edgeColor(root.border_right)
    }
    Rectangle {
        visible: root.show(root.border_bottom)
        x: 0; y: root.height - root.border; width: root.width; height: root.border
        color: root.edgeColor(root.border_bottom)
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: root.buttonMode ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
