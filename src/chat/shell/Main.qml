import QtQuick
import QtQuick.Window

Window {
    id: window
    width: 360
    height: 640
    visible: true
    title: "ZAVRI"
    color: "#ffffff"

    Text {
        anchors.centerIn: parent
        text: "生活圈"
        font.pixelSize: 20
        color: "#333333"
    }
}
