import QtQuick
import Zavri.Comps
import Zavri.Lists

// One room of the directory, 52 high.
RoomDirectoryRow {
    id: row
    property bool selected: false
    signal tapped()
    height: 52
    Component.onCompleted: row.takeWidth()

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: row.backgroundColor
    }
    Rectangle {
        anchors.fill: parent
        color: "#3399FF"
        opacity: 0.25
        visible: row.selected
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppStyle.rowSeparatorColor
    }
    Row {
        objectName: "content"
        x: 1
        y: 1
        width: row.baseWidth
        height: 50
        spacing: 1
        RowPicture {
            objectName: "picture"
            width: 48
            height: 48
            photo: row.photo
        }
        Column {
            width: parent.width - 49
            spacing: 3
            Row {
                objectName: "topLine"
                height: 23
                spacing: 1
                Text {
                    objectName: "roomNumber"
                    width: 40
                    height: 23
                    text: row.roomNumberText
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    font.bold: true
                    color: "#007777"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    bottomPadding: 1
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "title"
                    width: row.baseWidth - 140
                    height: 23
                    text: row.titleText
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: "#455A8F"
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                Item {
                    width: 50
                    height: 23
                    Text {
                        objectName: "count"
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: 23
                        text: row.countText
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        font.bold: true
                        color: row.countColor
                        verticalAlignment: Text.AlignVCenter
                        bottomPadding: 1
                    }
                }
            }
            Text {
                objectName: "hostName"
                width: row.baseWidth - 90
                height: 23
                text: row.hostNameText
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.bold: true
                color: row.hostNameColor
                bottomPadding: 1
                elide: Text.ElideRight
            }
        }
    }
    TapHandler {
        onTapped: row.tapped()
    }
}
