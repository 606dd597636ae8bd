import QtQuick
import Zavri.Transcript

// A system message: a centred bubble as wide as the transcript less its
// scroll margin, with a rim and outline in the border colour.
TranscriptRow {
    id: rowItem

    readonly property color borderColor: row.border
    readonly property real bubbleWidth: Math.max(0, Math.floor(transcriptWidth - 12))
    height: rt.implicitHeight

    Item {
        id: bubble
        width: Math.min(rowItem.bubbleWidth, rowItem.width)
        height: rt.implicitHeight
        x: Math.floor((rowItem.width - width) * 0.5)

        Rectangle {
            width: bubble.width
            height: bubble.height
            radius: 7
            color: rowItem.row.border
            opacity: 0.5
        }
        Rectangle {
            x: 1
            y: 1
            width: bubble.width - 2
            height: bubble.height - 2
            radius: 7
            color: rowItem.row.fill
        }
        Rectangle {
            width: bubble.width
            height: bubble.height
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(rowItem.borderColor.r, rowItem.borderColor.g, rowItem.borderColor.b, 0.8)
        }
        Text {
            id: rt
            objectName: "rowText"
            width: parent.width
            textFormat: Text.RichText
            text: rowItem.row.html
            wrapMode: Text.Wrap
            font.family: "Roboto"
            // The paragraph's lines are at least 25 high (in the markup).
            topPadding: 5
            bottomPadding: 2
            leftPadding: 10
            rightPadding: 10
        }
    }
}
