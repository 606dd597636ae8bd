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
        objectName: "tabRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 45
        spacing: 2

        TabButton {
            objectName: "friendsTab"
            text: root.friendsTabText
            color: root.friendsTabColor
            onTapped: root.showFriends()
        }
        TabButton {
            objectName: "conversationsTab"
            text: root.conversationsTabText
            color: root.conversationsTabColor
            onTapped: root.showConversations()
        }
        TabButton {
            objectName: "roomsTab"
            text: root.roomsTabText
            color: root.roomsTabColor
            onTapped: root.showRoomDirectory()
        }
        TabButton {
            objectName: "memberTab"
            text: root.memberTabText
            color: root.memberTabColor
            onTapped: root.showMemberMenu()
        }
    }
}
