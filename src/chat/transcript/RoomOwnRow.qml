import QtQuick
import Zavri.Transcript

// The user's own line in the room: addressee at the top right, then the
// time and the pale yellow bubble anchored 5 from the right edge of a row as
// wide as the transcript (it starts inside the list's padding, so the bubble
// ends 2 from the transcript's edge, under the scroll bar when one shows).
TranscriptRow {
    id: rowItem
    width: transcriptWidth
    // The bubble's text is plain text (else rich text) in every row this look draws.
    property bool plain: false

    height: rtGroup.y + rtGroup.height

    // The addressee, made only for a line that names one.
    Loader {
        x: rowItem.width - width - 5
        active: rowItem.row.toName !== ""
        sourceComponent: Row {
            spacing: 6
            Text {
                text: " > "
                textFormat: Text.PlainText
                font.family: "Roboto"
                font.pixelSize: 13
                color: "#333333"
            }
            Text {
                objectName: "toNameLabel"
                text: rowItem.row.toName
                textFormat: Text.PlainText
                font.family: "Roboto"
                font.pixelSize: 13
                color: rowItem.row.toNameColor
                TapHandler {
                    onTapped: if (rowItem.transcript)
                        rowItem.transcript.nameClicked(rowItem.row.toUid, rowItem.row.toName, rowItem.row.toSex)
                }
            }
        }
    }

    Row {
        id: rtGroup
        x: rowItem.width - width - 5
        y: 15
        spacing: 6
        // The time, standing on the bubble's lower edge.
        Text {
            objectName: "timeLabel"
            width: 70
            height: bubble.height
            verticalAlignment: Text.AlignBottom
            horizontalAlignment: Text.AlignRight
            text: rowItem.row.time
            textFormat: Text.PlainText
            // A longer time text stays on its one line, cut short.
            elide: Text.ElideRight
            maximumLineCount: 1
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
            maxTextWidth: rowItem.layoutWidth - 100
        }
    }
}
