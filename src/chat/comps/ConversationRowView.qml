import QtQuick
import Zavri.Comps

// A conversation, 40 high: the person row with the last line below.
ConversationRow {
    id: row
    property bool selected: false
    signal tapped()
    height: 40
    PersonRowBody {
        anchors.fill: parent
        row: row
        memoWidthLess: 45
        memoSize: 12
        memoBold: false
        memoColor: "#333333"
    }
    Rectangle {
        anchors.fill: parent
        color: "#3399FF"
        opacity: 0.25
        visible: row.selected
    }
    TapHandler {
        onTapped: row.tapped()
    }
}
