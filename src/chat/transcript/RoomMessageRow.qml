import QtQuick
import Zavri.Transcript

// Another member's line in the room: photo, name (and addressee), bubble and time.
TranscriptRow {
    id: rowItem
    // The bubble's text is plain text (else rich text) in every row this look draws.
    property bool plain: false

    height: Math.max(45, rtGroup.y + rtGroup.height)

    function tapSender() { if (transcript) transcript.nameClicked(row.uid, row.name, row.sex) }
    function tapAddressee() { if (transcript) transcript.nameClicked(row.toUid, row.toName, row.toSex) }
    function hits(item, point) { return item !== null && item.visible && item.contains(rowItem.mapToItem(item, point)) }

    // One handler for the row's taps: the photo, the name and the bubble
    // line name the sender; the addressee label names the addressee where
    // the bubble line (drawn over the lower edge of the name line) is not.
    TapHandler {
        onTapped: (eventPoint) => {
            const p = eventPoint.position
            if (rowItem.hits(photo, p) || rowItem.hits(nameText, p) || rowItem.hits(rtGroup, p))
                rowItem.tapSender()
            else if (addressee.item !== null && rowItem.hits(addressee.item.label, p))
                rowItem.tapAddressee()
        }
    }

    SenderPhoto {
        id: photo
        row: rowItem.row
        pooled: rowItem.pooled
    }

    Row {
        x: 35
        spacing: 6
        Text {
            id: nameText
            objectName: "nameLabel"
            visible: rowItem.row.name !== ""
            text: rowItem.row.name
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 13
            color: rowItem.row.nameColor
        }
        // The addressee, made only for a line that names one.
        Loader {
            id: addressee
            active: rowItem.row.toName !== ""
            visible: active
            sourceComponent: Row {
                property Item label: toNameText
                spacing: 6
                Text {
                    text: " > "
                    textFormat: Text.PlainText
                    font.family: "Roboto"
                    font.pixelSize: 13
                    color: "#333333"
                }
                Text {
                    id: toNameText
                    objectName: "toNameLabel"
                    text: rowItem.row.toName
                    textFormat: Text.PlainText
                    font.family: "Roboto"
                    font.pixelSize: 13
                    color: rowItem.row.toNameColor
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
            plain: rowItem.plain
            minWidth: 60
            minHeight: 30
            rightPadding: 3
            maxTextWidth: rowItem.layoutWidth - 100
        }
        // The time, standing on the bubble's lower edge.
        Text {
            objectName: "timeLabel"
            width: 50
            height: bubble.height
            verticalAlignment: Text.AlignBottom
            text: rowItem.row.time
            textFormat: Text.PlainText
            // A longer time text stays on its one line, cut short.
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Roboto"
            font.pixelSize: 9
            color: "#333333"
        }
    }
}
