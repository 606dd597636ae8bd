import QtQuick
import Zavri.Transcript

// The partner's message in a private conversation: photo, name, bubble and
// time. Taps start nothing here.
TranscriptRow {
    id: rowItem
    // The bubble's text is plain text (else rich text) in every row this look draws.
    property bool plain: false

    height: Math.max(45, rtGroup.y + rtGroup.height)

    SenderPhoto { row: rowItem.row; pooled: rowItem.pooled }

    Text {
        objectName: "nameLabel"
        x: 35
        visible: rowItem.row.name !== ""
        text: rowItem.row.name
        textFormat: Text.PlainText
        font.family: "Roboto"
        font.pixelSize: 12
        color: rowItem.row.nameColor
    }

    Row {
        id: rtGroup
        x: 35
        y: 15
        spacing: 6
        MessageBubble {
            id: bubble
            row: rowItem.row
            pooled: rowItem.pooled
            plain: rowItem.plain
            minWidth: 60
            minHeight: 30
            rightPadding: 3
            panelLeft: 0
            maxTextWidth: rowItem.layoutWidth - 100
        }
        // The time, standing on the bubble's lower edge.
        Text {
            width: 50
            height: bubble.height
            verticalAlignment: Text.AlignBottom
            text: rowItem.row.time
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: 9
            color: "#666666"
        }
    }
}
