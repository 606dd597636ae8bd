import QtQuick
import Zavri.Comps

// The layout the two person rows share: picture, member id, name and badge
// on the top line, the second line below. Widths follow the application
// width.
Item {
    id: body
    property var row
    property int memoWidthLess: 50
    property int memoSize: 14
    property bool memoBold: true
    property string memoColor: "#666666"
    height: 40

    Rectangle {
        objectName: "rowTint"
        anchors.fill: parent
        color: body.row.backgroundColor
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
        width: body.row.appWidth
        height: 40
        RowPicture {
            objectName: "picture"
            x: 0
            y: 40 - 2 - 38
            width: 38
            height: 38
            photo: body.row.photo
        }
        Column {
            x: 40
            width: body.row.appWidth - 40
            spacing: 1
            Row {
                objectName: "topLine"
                width: body.row.appWidth - 40
                height: 20
                spacing: 6
                Text {
                    objectName: "memberId"
                    width: 40
                    height: 20
                    text: body.row.memberIdText
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    color: "#455A8F"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "nameLabel"
                    width: body.row.appWidth - 150
                    height: 20
                    text: body.row.nameText
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: body.row.nameTextColor
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "unreadCount"
                    width: 40
                    height: 20
                    text: body.row.badgeText
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    font.bold: true
                    color: "#770077"
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignBottom
                    bottomPadding: 1
                }
            }
            Text {
                objectName: "memo"
                width: body.row.appWidth - body.memoWidthLess
                text: body.row.memoText
                textFormat: Text.PlainText
                font.pixelSize: body.memoSize
                font.bold: body.memoBold
                color: body.memoColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
