import QtQuick
import Zavri.Lists

// The unblock panel at the bottom of the window: the person's name and
// unread count over "解除封鎖" and "關閉"; the confirmation covers the panel.
UnblockPanel {
    id: root

    Rectangle {
        objectName: "panelBackground"
        x: -1
        width: root.width + 2
        height: root.height
        color: "#999999"
        border.color: "#666666"
        border.width: 1
    }
    // Taps on the panel never reach the screens below it.
    MouseArea { anchors.fill: parent }
    Column {
        objectName: "panelContent"
        width: root.width
        PersonInfo {
            width: root.width
            nameText: root.nameText
            unreadText: root.unreadText
        }
        Row {
            objectName: "buttonRow"
            width: root.width
            height: 45
            topPadding: 1
            PanelButton {
                objectName: "unblockButton"
                width: root.halfWidth
                height: 44
                text: "解除封鎖"
                onTapped: root.askUnblock()
            }
            PanelButton {
                objectName: "closeButton"
                width: root.halfWidth
                height: 44
                text: "關閉"
                onTapped: root.close()
            }
        }
    }
    Item {
        objectName: "confirmPanel"
        width: root.width
        height: root.height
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
            height: root.height - 46
            text: "確定解除封鎖此人~"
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
                text: "確定解除封鎖"
                onTapped: root.confirmUnblock()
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
