import QtQuick
import Zavri.Transcript

// The user's own line in the room: addressee at the top right, then the
// time and the pale yellow bubble anchored to the right edge.
Item {
    id: rowItem
    property var row
    property TranscriptBase transcript
    property real transcriptWidth: 0

    height: rtGroup.y + rtGroup.height

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 5
        spacing: 6
        Text {
            visible: rowItem.row.toName !== ""
            text: " > "
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 13
            color: "#333333"
        }
        Text {
            objectName: "toNameLabel"
            visible: rowItem.row.toName !== ""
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

    Row {
        id: rtGroup
        anchors.right: parent.right
        anchors.rightMargin: 5
        y: 15
        spacing: 6
        Item {
            width: 70
            height: bubble.height
            Text {
                anchors.bottom: parent.bottom
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: rowItem.row.time
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: "Roboto"
                font.pixelSize: 9
                color: "#333333"
            }
        }
        MessageBubble {
            id: bubble
            row: rowItem.row
            rightPadding: 5
            maxTextWidth: rowItem.transcriptWidth - 100
        }
    }
}
