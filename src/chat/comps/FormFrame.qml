import QtQuick
import QtQuick.Controls.Basic

// The frame every account and profile form screen draws: background, title
// and message line with a close mark, and the busy mask. `screen` is the
// screen's C++ item (a FormScreen); the children given to the frame are the
// screen's form, laid out below the title bar.
Item {
    id: frame

    required property Item screen
    property color barColor: "#333333"
    // The title line's band inside the 45-high bar: by default the whole bar;
    // the profile screens use a 30-high band with 5 of padding (titleBand
    // 30, titlePadding 5) and a larger text.
    property real titleBand: 45
    property real titlePadding: 0
    property int titleFontSize: 15
    // The close mark's button: 45 x 45 at the bar's top right by default; a
    // screen may place it elsewhere or size it by its icon.
    property real closeTop: 0
    property real closeRight: 0
    property real closeWidth: 45
    property real closeHeight: 45
    default property alias content: form.data
    // Controls a screen lays over its title band (below the close mark).
    property alias barContent: barExtras.data

    anchors.fill: parent

    // 1: background
    Rectangle {
        anchors.fill: parent
        border.color: "#333333"
        border.width: 1
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#DEE2E9" }
            GradientStop { position: 1.0; color: "#C4CBD6" }
        }
    }

    // 3: the title bar
    Item {
        id: topBar
        objectName: "topBar"
        width: parent.width
        height: 45

        Rectangle {
            anchors.fill: parent
            color: frame.barColor
        }
        Text {
            objectName: "message"
            x: frame.titlePadding
            y: frame.titlePadding
            width: parent.width - 2 * frame.titlePadding
            height: frame.titleBand - 2 * frame.titlePadding
            text: frame.screen.message
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: frame.titleFontSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Item {
            id: barExtras
            anchors.fill: parent
        }
        Item {
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.topMargin: frame.closeTop
            anchors.right: parent.right
            anchors.rightMargin: frame.closeRight
            width: frame.closeWidth
            height: frame.closeHeight

            // icon_close_32, right 5, top 10, 22 x 22
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 5
                y: 10
                width: 22
                height: 22
                sourceSize: Qt.size(22, 22)
                source: "qrc:/zavri/icons/close-32.svg"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: frame.screen.close()
            }
        }
    }

    // The screen's own form, added after the title bar.
    Item {
        id: form
        anchors.fill: parent
    }

    // 2: the busy mask, above everything while a request runs
    Item {
        objectName: "loadingMask"
        anchors.fill: parent
        z: 5
        opacity: 0.5
        visible: frame.screen.busy

        Rectangle {
            anchors.fill: parent
            color: "#646466"
        }
        // The mask takes every tap meant for the form and the title bar.
        MouseArea {
            anchors.fill: parent
        }
        Item {
            width: 120
            height: 120
            anchors.centerIn: parent

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "#333333"
                border.color: "#333333"
                border.width: 1
            }
            Column {
                anchors.centerIn: parent
                spacing: 6
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    running: frame.screen.busy
                    palette.dark: "#FFFFFF"
                }
                Text {
                    objectName: "loadingText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: frame.screen.busyText
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 13
                    MouseArea {
                        anchors.fill: parent
                        onClicked: frame.screen.showBusyMask(false)
                    }
                }
            }
        }
    }
}
