import QtQuick
import Zavri.Comps
import Zavri.Shell

TabBar {
    id: root

    component TabButton: Rectangle {
        id: button
        property alias text: label.text
        signal tapped()
        width: (row.width - 3 * row.spacing) / 4
        height: row.height
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#FFFFFF"
            font.pixelSize: 16
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.tapped()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }
    Row {
        id: row
        objectName: "CHAT_ROOM_ALERT_SUBMIT"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 45
        spacing: 2

        TabButton {
            objectName: "BTN_U4_LIST"
            text: root.BTN_U4_LIST
            color: root.BTN_U4_LIST_COLOR
            onTapped: root.U4_LIST()
        }
        TabButton {
            objectName: "BTN_U3_LIST"
            text: root.BTN_U3_LIST
            color: root.BTN_U3_LIST_COLOR
            onTapped: root.U3_LIST()
        }
        TabButton {
            objectName: "BTN_A_LIST"
            text: root.BTN_A_LIST
            color: root.BTN_A_LIST_COLOR
            onTapped: root.A_LIST()
        }
        TabButton {
            objectName: "BTN_SETUP"
            text: root.BTN_SETUP
            color: root.BTN_SETUP_COLOR
            onTapped: root.SETUP()
        }
    }
}
