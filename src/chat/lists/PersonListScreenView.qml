import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Lists

// The person lists: the title bar with the list's length, the strip of the
// three tabs, and the shown list with its empty-list text above it.
PersonListScreen {
    id: root

    // One tab of the strip: a third of the width, its label centred.
    component TabCell: Rectangle {
        id: cell
        property alias text: label.text
        signal tapped()
        width: Math.floor(root.width * 0.33)
        height: 40
        Text {
            id: label
            anchors.fill: parent
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        MouseArea {
            anchors.fill: parent
            onClicked: cell.tapped()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }
    Item {
        objectName: "topBar"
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
                    objectName: "title"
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
                    objectName: "count"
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
        objectName: "sortTabs"
        y: 45
        width: root.width
        height: 40
        spacing: 1
        TabCell {
            objectName: "conversationListTab"
            color: root.conversationsTabColor
            text: root.conversationsTabText
            onTapped: root.tapTab(PersonListScreen.Conversations)
        }
        TabCell {
            objectName: "friendListTab"
            color: root.friendsTabColor
            text: root.friendsTabText
            onTapped: root.tapTab(PersonListScreen.Friends)
        }
        TabCell {
            objectName: "invitationListTab"
            color: root.invitationsTabColor
            text: root.invitationsTabText
            onTapped: root.tapTab(PersonListScreen.Invitations)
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
            objectName: "emptyNotice"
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
