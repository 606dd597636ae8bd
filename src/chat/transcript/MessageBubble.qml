import QtQuick
import Zavri.Transcript

// The rounded bubble of a message row: the text paragraph and, under it, the
// gift and emoticon panels of the line.
Item {
    id: bubble
    property var row
    property real maxTextWidth: 200
    property real minWidth: 0
    property real minHeight: 0
    property int rightPadding: 3
    property int panelLeft: 5
    // The row's delegate waits for reuse: the panels' animations stop.
    property bool pooled: false

    // The text is drawn as plain text; a row's look sets it for all its rows.
    property bool plain: row.plainText !== ""
    readonly property bool hasPanels: row.giftKey !== "" || row.moodKey !== ""
    readonly property real panelHeight: row.giftKey !== "" ? Math.max(55, row.moodKey !== "" ? row.moodHeight : 0)
                                                           : (row.moodKey !== "" ? row.moodHeight : 0)

    // The text's part (a plain text stands 6 px in and keeps the right
    // padding clear), or the panels' where they are wider.
    implicitWidth: Math.max(minWidth, body.item ? body.x + body.item.width + (plain ? rightPadding : 0) : 0,
                            hasPanels ? panelLeft + 50 : 0)
    implicitHeight: Math.max(minHeight, column.implicitHeight)
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        x: 1
        y: 1
        width: bubble.width - 2
        height: bubble.height - 2
        radius: 7
        color: bubble.row.fill
    }
    Rectangle {
        width: bubble.width
        height: bubble.height
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0x88 / 255, 0x88 / 255, 0x88 / 255, 0.8)
    }

    Column {
        id: column
        spacing: 6
        // A plain line is laid out as plain text (no markup to parse, no
        // document), in lines as high as its rich text's and padded so that
        // it stands exactly where its rich text would; a line with emoticons
        // or uncommon characters is rich text.
        // Each form is a text of its own; the look of a row keeps its form
        // for every row it draws, so the text is laid out once when the
        // text changes, never in a passing form or padding.
        Loader {
            id: body
            // Placed rather than padded: a plain text with side padding is
            // laid out twice whenever its text changes.
            x: bubble.plain ? 6 : 0
            sourceComponent: bubble.plain ? plainText : richText
        }
        // The panels are made only for a line that has a gift or an emoticon.
        Loader {
            active: bubble.hasPanels
            visible: active
            width: bubble.panelLeft + 50
            height: bubble.panelHeight
            sourceComponent: Item {
                Loader {
                    x: bubble.panelLeft
                    width: 50
                    height: 55
                    active: bubble.row.giftKey !== ""
                    sourceComponent: AnimationPanel {
                        key: bubble.row.giftKey
                        ready: bubble.row.giftReady
                        pooled: bubble.pooled
                    }
                }
                Loader {
                    x: bubble.panelLeft
                    width: 50
                    height: bubble.row.moodHeight
                    active: bubble.row.moodKey !== ""
                    sourceComponent: AnimationPanel {
                        key: bubble.row.moodKey
                        ready: bubble.row.moodReady
                        pooled: bubble.pooled
                    }
                }
            }
        }
    }

    Component {
        id: plainText
        Text {
            objectName: "rowText"
            textFormat: Text.PlainText
            text: bubble.row.plainText
            color: bubble.row.textColor
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: bubble.row.fontSize
            lineHeightMode: Text.FixedHeight
            lineHeight: bubble.row.plainLineHeight
            topPadding: 3 + bubble.row.plainTop
            bottomPadding: 2 - bubble.row.plainTop
            width: Math.min(implicitWidth, Math.max(20, bubble.maxTextWidth) - 6 - bubble.rightPadding)
        }
    }
    Component {
        id: richText
        Text {
            objectName: "rowText"
            textFormat: Text.RichText
            text: bubble.row.html
            color: "#000000"
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: bubble.row.fontSize
            // The paragraph's lines are at least 25 high (in the markup).
            topPadding: 3
            bottomPadding: 2
            leftPadding: 6
            rightPadding: bubble.rightPadding
            width: Math.min(implicitWidth, Math.max(20, bubble.maxTextWidth))
        }
    }
}
