import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Lists

// The person lists: the title bar with the list's length, the strip of the
// three tabs, and the shown list with its empty-list text above it.
PersonListScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }
    Item {
        objectName: "TOP_MENU"
        width: root.width
        height: 45
        Rectangle {
            anchors.fill: parent
            color: "#333333"
        }
        Row {
            x: 50
            width: root.width - 100
            height: 45
            Item {
                width: (parent.width - titleRow.width) / 2
                height: 45
            }
            Row {
                id: titleRow
                height: 45
                Text {
                    objectName: "TITLE"
                    height: 45
                    width: Math.min(implicitWidth, root.width - 100 - count.implicitWidth)
                    text: root.titleText
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.bold: true
                    font.pixelSize: 17
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                Text {
                    id: count
                    objectName: "NU"
                    height: 45
                    text: root.countText
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.bold: true
                    font.pixelSize: 17
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
    Row {
        objectName: "SORT_MENU"
        y: 45
        width: root.width
        height: 40
        spacing: 1
        Repeater {
            model: [
                { tab: PersonListScreen.Conversations, name: "BTN_U3_LIST" },
                { tab: PersonListScreen.Friends, name: "BTN_U4_LIST" },
                { tab: PersonListScreen.Invitations, name: "BTN_U5_LIST" }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.name
                width: Math.floor(root.width * 0.33)
                height: 40
                color: modelData.tab === PersonListScreen.Conversations ? root.conversationsTabColor
                     : modelData.tab === PersonListScreen.Friends ? root.friendsTabColor
                     : root.invitationsTabColor
                Text {
                    anchors.fill: parent
                    text: modelData.tab === PersonListScreen.Conversations ? root.conversationsTabText
                        : modelData.tab === PersonListScreen.Friends ? root.friendsTabText
                        : root.invitationsTabText
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.tapTab(modelData.tab)
                }
            }
        }
    }
    Item {
        objectName: "listArea"
        y: 85
        width: root.width
        height: root.height - 85
        ListView {
            id: list
            objectName: "personList"
            anchors.fill: parent
            anchors.bottomMargin: 1
            clip: true
            spacing: 1
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            model: root.currentList
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
            delegate: Loader {
                required property var modelData
                required property int index
                width: list.width
                height: 40
                sourceComponent: root.tab === PersonListScreen.Conversations ? conversationRow : personRow
                Component {
                    id: conversationRow
                    ConversationRowView {
                        record: modelData
                        onTapped: root.tapRow(index)
                    }
                }
                Component {
                    id: personRow
                    PersonRowView {
                        record: modelData
                        onTapped: root.tapRow(index)
                    }
                }
            }
        }
        Text {
            objectName: "NODATA"
            height: 45
            z: 2
            text: root.emptyText
            visible: root.emptyNoticeVisible
            textFormat: Text.PlainText
            color: "#CC6600"
            font.bold: true
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 4
            rightPadding: 4
        }
    }
}
