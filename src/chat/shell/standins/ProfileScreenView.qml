import QtQuick
import Zavri.Shell

ProfileScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: "#F0F0F0"
    }
    Text {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        color: "#999999"
        font.pixelSize: 18
    }
}
