import QtQuick
import Zavri.Transcript

// The member's own message in a private conversation: time and pale yellow
// bubble anchored 5 from the right edge, at the top of a row as wide as the
// transcript (as the room's own line).
TranscriptRow {
    id: rowItem
    width: transcriptWidth
    // The bubble's text is plain text (else rich text) in every row this look draws.
    property bool plain: false

    height: rtGroup.height

    Row {
        id: rtGroup
        x: rowItem.width - width - 5
        spacing: 6
        // The time, standing on the bubble's lower edge.
        Text {
            width: 70
            height: bubble.height
            verticalAlignment: Text.AlignBottom
            horizontalAlignment: Text.AlignRight
            text: rowItem.row.time
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: 9
            color: "#333333"
        }
        MessageBubble {
            id: bubble
            row: rowItem.row
            pooled: rowItem.pooled
            plain: rowItem.plain
            rightPadding: 5
            panelLeft: 0
            maxTextWidth: rowItem.layoutWidth - 100
        }
    }
}
