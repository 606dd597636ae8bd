import QtQuick
import QtQuick.Shapes
import Zavri.Transcript

// A group of entry and exit notices: name tags flowing left to right in a
// grey rounded block centred in the row, wrapping into lines of 23.
TranscriptRow {
    id: rowItem

    readonly property real handedWidth: Math.floor(transcriptWidth - 8)
    readonly property real tagsWidth: {
        var sum = 0
        for (var i = 0; i < tags.count; ++i) {
            var t = tags.itemAt(i)
            if (t !== null)
                sum += t.width
        }
        return sum
    }
    readonly property real blockWidth: Math.min(tagsWidth, Math.max(0, handedWidth - 10))
    height: block.height

    Rectangle {
        id: block
        width: rowItem.blockWidth
        height: Math.max(23, flow.implicitHeight)
        x: Math.floor((rowItem.width - width) * 0.5)
        radius: 7
        color: "#888888"
        clip: true

        Flow {
            id: flow
            width: parent.width
            Repeater {
                id: tags
                model: rowItem.row.notices
                delegate: Rectangle {
                    required property var modelData
                    visible: modelData.name !== ""
                    width: visible ? label.implicitWidth : 0
                    height: 23
                    color: modelData.color
                    Text {
                        id: label
                        anchors.centerIn: parent
                        leftPadding: 3
                        rightPadding: 3
                        text: modelData.name
                        textFormat: Text.PlainText
                        font.family: "Roboto"
                        font.pixelSize: 9
                        color: "#FFFFFF"
                    }
                    TapHandler {
                        onTapped: if (rowItem.transcript)
                            rowItem.transcript.nameClicked(modelData.uid, modelData.name, modelData.sex)
                    }
                }
            }
        }

        // The block's outer corners are rounded over the tags as well: each
        // corner is covered by the transcript's background outside a
        // quarter circle of radius 7.
        Repeater {
            model: 4
            delegate: Shape {
                required property int index
                width: 7
                height: 7
                x: index === 1 || index === 3 ? block.width - 7 : 0
                y: index >= 2 ? block.height - 7 : 0
                rotation: [0, 90, 270, 180][index]
                ShapePath {
                    fillColor: "#EEEEEE"
                    strokeWidth: -1
                    startX: 0; startY: 0
                    PathLine { x: 7; y: 0 }
                    PathArc { x: 0; y: 7; radiusX: 7; radiusY: 7; direction: PathArc.Counterclockwise }
                    PathLine { x: 0; y: 0 }
                }
            }
        }
    }
}
