import QtQuick

// One button of a button bar (the sex choice of the registration and
// profile forms). The selected button shows white text on #00AEDC whether it
// is up, hovered, pressed or disabled; the others #8F8F8F text on #F0F0F0.
// The label is 17 pixels, the size of the rows that hold the bars; the icon
// artwork it is given is drawn in the colour of the label.
Rectangle {
    id: button
    property string label
    property url icon
    property bool selected
    signal chosen()

    color: selected ? "#00AEDC" : "#F0F0F0"
    border.color: "#BBBBBB"
    border.width: 1

    Row {
        anchors.centerIn: parent
        spacing: 4
        Image {
            objectName: "buttonIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize: Qt.size(16, 16)
            source: button.icon
        }
        Text {
            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: 17
            color: button.selected ? "#FFFFFF" : "#8F8F8F"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.chosen()
    }
}
