import QtQuick
import Zavri.Lists

// The person panel: the person's name, unread count and friend status over
// a row of four buttons; the confirmation of a block covers the panel.
PersonPanel {
    id: root
    implicitHeight: content.height

    Rectangle {
        objectName: "panelBackground"
        x: -1
        y: -1
        width: root.width + 2
        height: root.height + 4
        color: "#999999"
        border.color: "#666666"
        border.width: 1
    }
    // Taps between the buttons stay in the panel.
    MouseArea { anchors.fill: parent }
    Column {
        id: content
        objectName: "panelContent"
        width: root.width
        PersonInfo {
            width: root.width
            nameText: root.nameText
            statusText: root.statusText
            unreadText: root.unreadText
        }
        Row {
            objectName: "buttonRow"
            width: root.width
            height: 45
            topPadding: 1
            PanelButton {
                objectName: "friendButton"
                width: root.quarterWidth
                height: 44
                text: "加入好友"
                textColor: root.friendButtonState === "disabled" ? "#888888" : "#FFFFFF"
                onTapped: root.befriend()
            }
            PanelButton {
                objectName: "blockButton"
                width: root.quarterWidth
                height: 44
                text: "封鎖此人"
                textColor: root.blockButtonState === "disabled" ? "#888888" : "#FFFFFF"
                onTapped: root.askBlock()
            }
            PanelButton {
                objectName: "privateChatButton"
                width: root.quarterWidth
                height: 44
                text: "私下聊天"
                onTapped: root.openConversation()
            }
            PanelButton {
                objectName: "closeButton"
                width: root.quarterWidth
                height: 44
                text: "關閉"
                onTapped: root.close()
            }
        }
    }
    Item {
        objectName: "confirmPanel"
        width: root.width
        height: Math.max(root.height, 96)
        visible: root.alertVisible
        // The panel's grey between the box's parts, over the buttons.
        Rectangle {
            anchors.fill: parent
            color: "#999999"
        }
        MouseArea { anchors.fill: parent }
        Text {
            x: 1
            y: 1
            width: root.width - 2
            height: 50
            text: "確定封閉此人~"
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
            anchors.bottom: parent.bottom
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
