import QtQuick
import Zavri.Lists

// The room member panel: a dimmed area over the room (a tap there closes
// the panel) and, at the bottom, the member's name over the buttons; the
// confirmation of a block covers the buttons.
RoomMemberPanel {
    id: root

    // The dim overlay and the outside area, down to 100 above the bottom.
    Rectangle {
        objectName: "dimOverlay"
        x: -1
        width: root.width + 2
        height: root.height - 100
        color: "#999999"
        border.color: "#666666"
        border.width: 1
        opacity: 0.5
    }
    MouseArea {
        objectName: "outsideArea"
        x: -1
        width: root.width + 2
        height: root.height - 100
        onClicked: root.close()
    }
    Rectangle {
        objectName: "panelBackground"
        x: -1
        y: root.height - 97
        width: root.width + 2
        height: 100
        color: "#999999"
        border.color: "#666666"
        border.width: 1
    }
    // Taps between the buttons stay in the panel.
    MouseArea {
        y: root.height - 141
        width: root.width
        height: 141
    }
    Column {
        objectName: "panelContent"
        y: root.height - 141
        width: root.width
        spacing: 0
        Rectangle {
            objectName: "nameArea"
            width: root.width
            height: 51
            color: "#CCCCCC"
            // Taps here belong to nobody, not to the room below.
            MouseArea { anchors.fill: parent }
            Row {
                x: 1
                y: 1
                width: root.width - 2
                height: 45
                spacing: 5
                Text {
                    objectName: "memberId"
                    width: Math.floor((parent.width - 5) * 0.3)
                    height: 45
                    text: ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: "#666666"
                    topPadding: 3
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    objectName: "nameLabel"
                    width: Math.floor((parent.width - 5) * 0.7)
                    height: 45
                    text: root.nameText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: "#333333"
                    topPadding: 3
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        Item {
            objectName: "buttonRow"
            width: root.width
            height: 90
            Row {
                x: 1
                y: 1
                height: 45
                spacing: 2
                PanelButton {
                    objectName: "friendButton"
                    width: root.quarterWidth
                    height: 45
                    text: "加入好友"
                    onTapped: root.befriend()
                }
                PanelButton {
                    objectName: "blockButton"
                    width: root.quarterWidth
                    height: 45
                    text: "封鎖此人"
                    onTapped: root.askBlock()
                }
                PanelButton {
                    objectName: "privateChatButton"
                    width: root.quarterWidth
                    height: 45
                    text: "私下聊天"
                    onTapped: root.openConversation()
                }
                PanelButton {
                    objectName: "closeButton"
                    width: root.quarterWidth
                    height: 45
                    text: "關閉"
                    onTapped: root.close()
                }
            }
            PanelButton {
                objectName: "addresseeButton"
                x: 1
                y: 48
                width: root.appWidth
                height: 45
                color: "#000033"
                text: "對談"
                onTapped: root.addressInRoom()
            }
        }
    }
    Rectangle {
        objectName: "confirmPanel"
        y: root.height - 100
        width: root.width
        height: 100
        visible: root.alertVisible
        // The panel's grey between the box's parts, over the buttons.
        color: "#999999"
        MouseArea { anchors.fill: parent }
        Text {
            x: 1
            y: 1
            width: root.width - 2
            height: 50
            text: "確定封鎖此人~"
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Rectangle {
                anchors.fill: parent
                z: -1
                color: "#CC3300"
            }
        }
        Row {
            x: 1
            y: 51
            height: 45
            spacing: 2
            PanelButton {
                objectName: "confirmButton"
                width: root.halfWidth
                height: 45
                text: "確定封鎖此人"
                onTapped: root.confirmBlock()
            }
            PanelButton {
                objectName: "cancelButton"
                width: root.halfWidth
                height: 45
                text: "取消"
                onTapped: root.cancelConfirmation()
            }
        }
    }
}
