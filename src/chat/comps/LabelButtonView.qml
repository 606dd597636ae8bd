import QtQuick
import Zavri.Comps

LabelButton {
    id: root

    Rectangle {
        anchors.fill: parent
        color: root.borderColor
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        color: root.chromeColor
        Text {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.color
            font.pixelSize: root.fontSize
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
