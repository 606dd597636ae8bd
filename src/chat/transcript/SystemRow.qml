import QtQuick
import Zavri.Transcript

// A system message: a bubble as wide as the transcript less its scroll
// margin, centred in a row as wide as the list inside its padding, with a rim
// and outline in the border colour. The bubble keeps the width it was made
// with when the transcript grows wider, and narrows with it.
TranscriptRow {
    id: rowItem

    readonly property color borderColor: row.border
    width: Math.max(0, transcriptWidth - 6)
    height: rt.implicitHeight

    Item {
        id: bubble
        width: Math.max(0, rowItem.layoutWidth - 12)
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
