import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Lists

// The block list: the title bar with its close mark over the list of
// blocked persons, with the empty-list text above it.
BlockListScreen {
    id: root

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
        Text {
            objectName: "title"
            x: 50
            width: root.width - 100
            height: 45
            text: root.titleText
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.bold: true
            font.pixelSize: 17
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Item {
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 45
            height: 45
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 5
                y: 10
                width: 22
                height: 22
                sourceSize: Qt.size(22, 22)
                source: "qrc:/zavri/icons/close-32.svg"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.exitScreen()
            }
        }
    }
    Item {
        objectName: "listArea"
        y: 45
        width: root.width
        height: root.height - 45
        ListView {
            id: list
            objectName: "blockList"
            anchors.fill: parent
            anchors.bottomMargin: 1
            clip: true
            spacing: 1
            boundsBehavior: Flickable.StopAtBounds
            model: root.blockList
            currentIndex: root.selectedIndex
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
            delegate: PersonRowView {
                required property var modelData
                required property int index
                width: list.width
                record: modelData
                selected: index === root.selectedIndex
                onTapped: root.tapRow(index)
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
