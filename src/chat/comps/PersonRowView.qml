import QtQuick
import Zavri.Comps

// A person of the friend, invitation, block and room member lists, 40 high.
PersonRow {
    id: row
    property bool selected: false
    signal tapped()
    height: 40
    PersonRowBody {
        anchors.fill: parent
        row: row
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
