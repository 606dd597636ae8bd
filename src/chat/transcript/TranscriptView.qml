import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Zavri.Transcript

// A transcript's area: rows stacked on the bottom edge, growing upward until
// they fill the area, then scrolling. The transcript object decides when the
// newest row is brought into view; this file lays out and forwards touches.
Item {
    id: root
    property TranscriptBase transcript: null
    // Using the singleton registers the emoticon pictures with the engine.
    readonly property int dpiClass: Emoticons.dpiClass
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
        // The bottom padding is a footer, not a margin: brought to its end,
        // the list shows its footer under the newest row, but no margin.
        footer: Item { width: 1; height: 3 }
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
            // Positioning lays out rows whose size changed since the last
            // layout, which can move the newest row after it was placed; it
            // is placed once more when the list has settled, so that it ends
            // on the lower edge.
            function onScrollToEnd() {
                list.positionViewAtEnd()
                Qt.callLater(list.positionViewAtEnd)
            }
        }

        // A delegate of each look: one that the list hands on to a later
        // row draws a row of the same look, and keeps all its items.
        delegate: DelegateChooser {
            role: "look"
            DelegateChoice {
                roleValue: TranscriptRows.RoomOtherPlain
                RoomMessageRow { plain: true; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.RoomOtherRich
                RoomMessageRow { plain: false; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.RoomOwnPlain
                RoomOwnRow { plain: true; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.RoomOwnRich
                RoomOwnRow { plain: false; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.PrivateOtherPlain
                PrivateMessageRow { plain: true; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.PrivateOtherRich
                PrivateMessageRow { plain: false; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.PrivateOwnPlain
                PrivateOwnRow { plain: true; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.PrivateOwnRich
                PrivateOwnRow { plain: false; transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.SystemLook
                SystemRow { transcript: root.transcript; transcriptWidth: root.width }
            }
            DelegateChoice {
                roleValue: TranscriptRows.NoticeGroupLook
                NoticeGroupRow { transcript: root.transcript; transcriptWidth: root.width }
            }
        }
    }
}
