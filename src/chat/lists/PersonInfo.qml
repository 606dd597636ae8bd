import QtQuick

// The person area of the person panel and the unblock panel: member id and
// name on the first line, friend status, unread count and time on the
// second, on the light grey band.
Rectangle {
    id: info
    property string memberIdText: ""
    property string nameText: ""
    property string statusText: ""
    property string unreadText: ""
    property string timeText: ""
    color: "#CCCCCC"
    height: 47

    component InfoText: Text {
        width: 90
        height: 18
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "#666666"
        topPadding: 3
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Column {
        x: 1
        y: 1
        width: info.width - 2
        spacing: 5
        Row {
            width: parent.width
            height: 18
            spacing: 5
            Text {
                objectName: "memberId"
                width: Math.floor((parent.width - 5) * 0.3)
                height: 18
                text: info.memberIdText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#666666"
                topPadding: 3
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "nameLabel"
                width: Math.floor((parent.width - 5) * 0.7)
                height: 18
                text: info.nameText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#666666"
                topPadding: 3
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            width: parent.width
            height: 18
            spacing: 5
            InfoText {
                objectName: "status"
                text: info.statusText
            }
            InfoText {
                objectName: "unreadCount"
                text: info.unreadText
            }
            InfoText {
                objectName: "lastTime"
                text: info.timeText
            }
        }
    }
}
