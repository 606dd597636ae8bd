import QtQuick
import Zavri.Private

// The partner menu: a dimmed page with the panel at the top (the partner's
// name, status and unread count over three buttons) and the block
// confirmation over the panel while it is asked for.
PartnerMenu {
    id: root

    component MenuButton: Rectangle {
        id: button
        property alias text: label.text
        signal tapped()
        height: parent.height
        color: "#000000"
        Text {
            id: label
            anchors.fill: parent
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            color: "#FFFFFF"
        }
        MouseArea { anchors.fill: parent; onClicked: button.tapped() }
    }
    component InfoLabel: Text {
        height: 18
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        topPadding: 3
        font.pixelSize: 12
        color: "#666666"
    }

    // The dimmed page; a tap outside the panel closes the menu.
    Rectangle {
        x: -1
        width: parent.width + 2
        height: parent.height
        color: "#999999"
        border.color: "#666666"
        border.width: 1
        opacity: 0.5
    }
    Item {
        objectName: "tapCatcher"
        anchors.fill: parent
        MouseArea { anchors.fill: parent; onClicked: root.close() }
    }
    Rectangle {
        x: -1
        y: -1
        width: parent.width + 2
        height: 90
        color: "#999999"
        border.color: "#666666"
        border.width: 1
        // Taps on the panel stay on the panel.
        MouseArea { anchors.fill: parent }
    }

    Column {
        objectName: "panelContent"
        width: parent.width
        height: 90
        spacing: 0

        Item {
            width: parent.width
            height: 45
            Rectangle {
                objectName: "nameArea"
                anchors.fill: parent
                anchors.topMargin: -1
                anchors.bottomMargin: -1
                color: "#CCCCCC"
            }
            Column {
                x: 1
                y: 1
                width: parent.width - 2
                spacing: 5
                Row {
                    width: parent.width
                    spacing: 5
                    InfoLabel { objectName: "memberId"; width: parent.width * 0.3; text: "" }
                    InfoLabel { objectName: "nameLabel"; width: parent.width * 0.7 - 5; text: root.partnerName }
                }
                Row {
                    width: parent.width
                    spacing: 5
                    InfoLabel { objectName: "status"; width: 90; text: root.statusText }
                    InfoLabel { objectName: "unreadCount"; width: 90; text: root.unreadText }
                    InfoLabel { objectName: "lastTime"; width: 90; text: "" }
                }
            }
        }
        Item {
            objectName: "buttonRow"
            width: parent.width
            height: 45
            Row {
                anchors.centerIn: parent
                height: 44
                spacing: 2
                MenuButton {
                    objectName: "friendButton"
                    width: Math.floor(root.appWidth / 3)
                    text: "加入好友"
                    color: root.friendButtonColor
                    onTapped: root.addFriend()
                }
                MenuButton {
                    objectName: "blockButton"
                    width: Math.floor(root.appWidth / 3)
                    text: "封鎖此人"
                    color: root.blockButtonColor
                    onTapped: root.askBlock()
                }
                MenuButton {
                    objectName: "closeButton"
                    width: Math.floor(root.appWidth / 3)
                    text: "關閉"
                    onTapped: root.close()
                }
            }
        }
    }

    Column {
        objectName: "confirmPanel"
        visible: root.confirmVisible
        x: 1
        y: 1
        width: parent.width - 2
        height: 90
        spacing: 0
        Rectangle {
            width: parent.width
            height: 50
            color: "#CC3300"
            Text {
                anchors.fill: parent
                text: "確定封鎖此人~"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
                color: "#FFFFFF"
            }
        }
        Row {
            width: parent.width
            height: 45
            spacing: 2
            MenuButton {
                objectName: "confirmButton"
                width: Math.floor(root.appWidth * 0.5) - 2
                text: "確定封鎖此人"
                onTapped: root.confirmBlock()
            }
            MenuButton {
                objectName: "cancelButton"
                width: Math.floor(root.appWidth * 0.5) - 2
                text: "取消"
                onTapped: root.cancelBlock()
            }
        }
    }
}
