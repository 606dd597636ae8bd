import QtQuick
import Zavri.Comps
import Zavri.Shell

NetworkLostNotice {
    id: root

    Rectangle {
        anchors.fill: parent
        color: AppStyle.backgroundColor
        opacity: 0.8
    }
    Text {
        objectName: "message"
        x: 0
        width: parent.width
        height: 30
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: root.message
        textFormat: Text.PlainText
        color: "#FFFFFF"
        font.pixelSize: 15
    }
    Item {
        objectName: "closeButton"
        anchors.right: parent.right
        width: 30
        height: 30
        Text {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.closeMark
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 15
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
        }
    }
}
