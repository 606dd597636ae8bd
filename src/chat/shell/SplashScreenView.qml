import QtQuick
import Zavri.Shell

SplashScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }
    // "zoom": scaled uniformly to cover the window, centred, overflow cut.
    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        clip: true
        source: root.imageSource
        sourceSize: root.imageSize
    }
    MouseArea {
        anchors.fill: parent
    }
}
