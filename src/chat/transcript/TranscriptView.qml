import QtQuick
import QtQuick.Controls
import Zavri.Transcript

// A transcript's area: rows stacked on the bottom edge, growing upward until
// they fill the area, then scrolling. The transcript object decides when the
// newest row is brought into view; this file lays out and forwards touches.
Item {
    id: root
    property TranscriptBase transcript: null
    // Using the singleton registers the emoticon pictures with the engine.
    readonly property int dpiClass: Emoticons.dpiClass
    // What a row shows while its delegate is being taken down after a trim.
    readonly property var emptyRow: ({
        kind: TranscriptRows.RoomOther, rowType: "", time: "", html: "", fill: "#FEFEFE", border: "#000000", fontSize: 14,
        uid: "", name: "", nameColor: "#CC0099", sex: "0", toUid: "", toName: "", toNameColor: "#CC0099",
        toSex: "", photoKey: "", photoReady: false, defaultPhoto: "", giftKey: "", giftReady: false,
        giftFallback: "", moodKey: "", moodReady: false, moodFallback: "", moodHeight: 50, notices: [], serial: 0,
        plainText: "", textColor: "#000000", plainTop: 0, plainBottom: 0
    })

    Binding {
        when: root.transcript !== null
        target: root.transcript
        property: "viewWidth"
        value: root.width
    }
    Binding {
        when: root.transcript !== null
        target: root.transcript
        property: "viewHeight"
        value: root.height
    }

    Rectangle {
        anchors.fill: parent
        color: "#EEEEEE"
        border.color: "#CCCCCC"
        border.width: 1
    }

    ListView {
        id: list
        objectName: "transcriptList"
        readonly property real fullHeight: contentHeight + topMargin + bottomMargin
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        height: root.transcript && root.transcript.filled ? Math.max(0, root.height - 2)
                                                             : Math.min(fullHeight, Math.max(0, root.height - 2))
        clip: true
        topMargin: 3
        bottomMargin: 3
        spacing: root.transcript ? root.transcript.rowGap : 10
        boundsBehavior: Flickable.StopAtBounds
        interactive: root.transcript !== null && root.transcript.filled
        model: root.transcript ? root.transcript.rows : null
        // Delegates of rows that leave (trimmed or scrolled away) serve new
        // rows; rows are built a little ahead of the view only.
        reuseItems: true
        cacheBuffer: 400

        ScrollBar.vertical: ScrollBar {
            policy: root.transcript && root.transcript.filled ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            width: 8
        }

        onFullHeightChanged: if (root.transcript) root.transcript.contentHeight = fullHeight
        onMovementStarted: if (root.transcript) root.transcript.touchScrollStarted()
        onMovementEnded: if (root.transcript)
            root.transcript.touchScrollEnded(contentY - originY + topMargin, height, fullHeight)

        TapHandler {
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: {
                if (!root.transcript)
                    return
                if (pressed)
                    root.transcript.touchPressed()
                else
                    root.transcript.touchReleased()
            }
        }

        Connections {
            target: root.transcript
            function onScrollToEnd() { list.positionViewAtEnd() }
        }

        delegate: Loader {
            id: rowLoader
            required property int index
            required property var model
            // The row's kind, as a value: it outlives the model object,
            // which goes before the delegate when a row is removed.
            required property int kind
            width: ListView.view ? ListView.view.width - 3 - (root.transcript && root.transcript.filled ? 12 : 3) : 0
            x: 3
            // Set while the list keeps the delegate for a later row: its
            // animations stop, and start again from their first frame when
            // the delegate shows a row again.
            property bool pooled: false
            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            sourceComponent: {
                switch (rowLoader.kind) {
                case TranscriptRows.RoomOther: return roomOther
                case TranscriptRows.RoomOwn: return roomOwn
                case TranscriptRows.PrivateOther: return privateOther
                case TranscriptRows.PrivateOwn: return privateOwn
                case TranscriptRows.System: return systemRow
                default: return noticeGroup
                }
            }
            property var row: model ? model : root.emptyRow
        }
    }

    // The looks of the rows, one per kind, shared by all delegates; a look
    // reads its row from the delegate that loads it (its parent).
    Component {
        id: roomOther
        RoomMessageRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            pooled: parent ? parent.pooled : false
            transcript: root.transcript
            transcriptWidth: root.width
        }
    }
    Component {
        id: roomOwn
        RoomOwnRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            pooled: parent ? parent.pooled : false
            transcript: root.transcript
            transcriptWidth: root.width
        }
    }
    Component {
        id: privateOther
        PrivateMessageRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            pooled: parent ? parent.pooled : false
            transcript: root.transcript
            transcriptWidth: root.width
        }
    }
    Component {
        id: privateOwn
        PrivateOwnRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            pooled: parent ? parent.pooled : false
            transcript: root.transcript
            transcriptWidth: root.width
        }
    }
    Component {
        id: systemRow
        SystemRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            transcriptWidth: root.width
        }
    }
    Component {
        id: noticeGroup
        NoticeGroupRow {
            row: parent && parent.row ? parent.row : root.emptyRow
            transcript: root.transcript
            transcriptWidth: root.width
        }
    }
}
