import QtQuick
import Zavri.Comps
import Zavri.Shell

VersionRow {
    id: root
    height: 60

    Rectangle {
        objectName: "FILTER_COLOR"
        anchors.fill: parent
        color: "#FFFFFF"
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppStyle.rowSeparatorColor
    }
    Item {
        x: 1
        width: parent.width - 2
        height: 60
        Column {
            objectName: "EXLIST_TOP"
            x: 40
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                objectName: "TITLE"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                textFormat: Text.PlainText
                color: "#000000"
                font.pixelSize: 18
            }
            Text {
                objectName: "MEMO"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.notes
                textFormat: Text.PlainText
                color: "#666666"
                font.pixelSize: 13
            }
        }
    }
}
