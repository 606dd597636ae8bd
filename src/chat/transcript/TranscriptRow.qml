import QtQuick
import Zavri.Transcript

// What every look of a transcript row has as a delegate of the transcript's
// list: the row it draws, the transcript it reports taps to and the width it
// lays out for. The list hands a delegate it no longer shows on to a later
// row of the same look.
Item {
    width: ListView.view ? ListView.view.width - 3 - (transcript && transcript.filled ? 12 : 3) : 0
    x: 3
    // The row's place and model object, from the list.
    required property int index
    required property var model
    // The row; the empty one while the look is taken down.
    readonly property var row: model ? model : EmptyRow.row
    property TranscriptBase transcript: null
    property real transcriptWidth: 0
    // The width the row's text is laid out for: the transcript's width when
    // the row was made. A transcript grown wider since leaves it; one grown
    // narrower narrows it, so that the row stays inside its edges.
    readonly property real layoutWidth: row.madeWidth > 0 ? Math.min(row.madeWidth, Math.floor(transcriptWidth))
                                                          : Math.floor(transcriptWidth)
    // Set while the list keeps the delegate for a later row: its animations
    // stop, and start again from their first frame when it shows a row again.
    property bool pooled: false
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
}
