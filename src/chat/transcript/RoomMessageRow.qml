import QtQuick
import Zavri.Transcript

// Another member's line in the room: photo, name (and addressee), bubble and time.
Item {
    id: rowItem
    property var row
    property TranscriptBase transcript
    property real transcriptWidth: 0
    // The delegate waits for reuse (see TranscriptView).
    property bool pooled: false

    height: Math.max(45, rtGroup.y + rtGroup.height)

    function tapSender() { if (transcript) transcript.nameClicked(row.uid, row.name, row.sex) }
    function tapAddressee() { if (transcript) transcript.nameClicked(row.toUid, row.toName, row.toSex) }

    SenderPhoto {
        row: rowItem.row
        pooled: rowItem.pooled
        TapHandler { onTapped: rowItem.tapSender() }
    }

    Row {
        x: 35
        spacing: 6
        Text {
            objectName: "nameLabel"
            visible: rowItem.row.name !== ""
            text: rowItem.row.name
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 13
            color: rowItem.row.nameColor
            TapHandler { onTapped: rowItem.tapSender() }
        }
        // The addressee, made only for a line that names one.
        Loader {
            active: rowItem.row.toName !== ""
            visible: active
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
                    TapHandler { onTapped: rowItem.tapAddressee() }
                }
            }
        }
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
            minWidth: 60
            minHeight: 30
            rightPadding: 3
            maxTextWidth: rowItem.transcriptWidth - 100
        }
        Item {
            width: 50
            height: bubble.height
            Text {
                anchors.bottom: parent.bottom
                width: parent.width
                text: rowItem.row.time
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Roboto"
                font.pixelSize: 9
                color: "#333333"
            }
        }
        TapHandler { onTapped: rowItem.tapSender() }
    }
}
