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
        visible: root.show(root.topEdge)
        x: 0; y: 0; width: root.width; height: root.border
        color: root.edgeColor(root.topEdge)
    }
    Rectangle {
        visible: root.show(root.leftEdge)
        x: 0; y: 0; width: root.border; height: root.height
        color: root.edgeColor(root.leftEdge)
    }
    Rectangle {
        visible: root.show(root.rightEdge)
        x: root.width - root.border; y: 0; width: root.border; height: root.height
        color: root.edgeColor(root.rightEdge)
    }
    Rectangle {
        visible: root.show(root.bottomEdge)
        x: 0; y: root.height - root.border; width: root.width; height: root.border
        color: root.edgeColor(root.bottomEdge)
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: root.buttonMode ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
