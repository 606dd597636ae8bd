import QtQuick
import QtQuick.Layouts
import Zavri.Account

MemberMenuRow {
    id: row

    // Painted by the list: every row and the selected one #313949, a row
    // held down #1F242E.
    property bool selected: false
    property bool pressed: false

    implicitHeight: rowHeight
    height: rowHeight

    Rectangle {
        anchors.fill: parent
        color: row.pressed ? "#1F242E" : "#313949"
    }
    // The section title's own background.
    Rectangle {
        objectName: "background"
        anchors.fill: parent
        visible: row.rowState === "TITLE"
        color: "#3C4455"
    }

    Column {
        width: parent.width
        spacing: 0

        RowLayout {
            objectName: "content"
            width: parent.width
            height: row.paddingTop + (row.showsTitle ? row.titleHeight : 0) + row.paddingBottom
            spacing: 0

            Item { Layout.preferredWidth: 5 }
            Item {
                objectName: "picture"
                visible: row.showsPicture
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Layout.topMargin: row.paddingTop - row.paddingBottom
                Image {
                    anchors.fill: parent
                    smooth: true
                    fillMode: Image.PreserveAspectFit
                    sourceSize: Qt.size(64, 64)
                    source: row.pictureSource
                    asynchronous: true
                }
            }
            Text {
                objectName: "title"
                visible: row.showsTitle
                Layout.fillWidth: true
                Layout.preferredHeight: row.titleHeight
                Layout.topMargin: row.paddingTop - row.paddingBottom
                leftPadding: 5
                topPadding: 1
                text: row.titleText
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.bold: true
                font.pixelSize: row.titleFontSize
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "description"
                visible: row.showsDescription
                Layout.preferredHeight: 32
                Layout.topMargin: row.paddingTop - row.paddingBottom
                rightPadding: 5
                topPadding: 1
                text: row.descriptionText
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.bold: true
                font.pixelSize: 14
                verticalAlignment: Text.AlignVCenter
            }
            Item { Layout.fillWidth: !row.showsTitle }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: "#232A36"
        }
        Rectangle {
            width: parent.width
            height: 1
            color: "#414957"
        }
    }
}
