import QtQuick
import Zavri.Transcript

// A group of entry and exit notices: name tags flowing left to right in a
// grey rounded block, in lines of 23. The transcript lays the tags out; a
// tag shows once a layout has placed it, with the corners that stand in the
// block's rounded outer corners rounded too.
TranscriptRow {
    id: rowItem

    height: rowItem.row.blockHeight

    Item {
        id: block
        x: rowItem.row.blockLeft
        width: rowItem.row.blockWidth
        height: rowItem.row.blockHeight

        Rectangle {
            anchors.fill: parent
            radius: 7
            color: "#888888"
        }

        Repeater {
            model: rowItem.row.notices
            delegate: Item {
                id: tag
                required property var modelData
                // The corners this tag keeps square although the tag is
                // rounded elsewhere: 1 top left, 2 top right, 3 bottom left,
                // 4 bottom right.
                readonly property bool rounded: modelData.corners !== "0"
                readonly property var squareCorners: rounded ? [1, 2, 3, 4].filter(c => modelData.corners.indexOf(String(c)) < 0)
                                                             : []
                objectName: "noticeTag"
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: 23
                visible: modelData.shown

                Rectangle {
                    anchors.fill: parent
                    radius: tag.rounded ? 7 : 0
                    color: tag.modelData.color
                }
                Repeater {
                    model: tag.squareCorners
                    delegate: Rectangle {
                        required property int modelData
                        x: modelData === 2 || modelData === 4 ? tag.width - 7 : 0
                        y: modelData >= 3 ? tag.height - 7 : 0
                        width: 7
                        height: 7
                        color: tag.modelData.color
                    }
                }
                Text {
                    objectName: "noticeLabel"
                    anchors.centerIn: parent
                    text: tag.modelData.name
                    textFormat: Text.PlainText
                    font.family: "Roboto"
                    font.pixelSize: 9
                    color: "#FFFFFF"
                }
                TapHandler {
                    onTapped: if (rowItem.transcript)
                        rowItem.transcript.nameClicked(tag.modelData.uid, tag.modelData.name, tag.modelData.sex)
                }
            }
        }
    }
}
