import QtQuick

// A label used as a button in the action panels: white centred text on a
// dark background; the whole label is the tap area.
Rectangle {
    id: button
    property alias text: label.text
    property color textColor: "#FFFFFF"
    signal tapped()
    color: "#000000"

    Text {
        id: label
        anchors.fill: parent
        textFormat: Text.PlainText
        color: button.textColor
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
