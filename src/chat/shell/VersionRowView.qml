import QtQuick
import Zavri.Comps
import Zavri.Shell

VersionRow {
    id: root
    height: 60

    Rectangle {
        objectName: "background"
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
            objectName: "texts"
            x: 40
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                objectName: "title"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                textFormat: Text.PlainText
                color: "#000000"
                font.pixelSize: 18
            }
            Text {
                objectName: "notes"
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
