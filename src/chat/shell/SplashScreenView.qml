import QtQuick
import Zavri.Comps
import Zavri.Shell

SplashScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: AppStyle.backgroundColor
    }
    // "zoom": scaled uniformly to cover the window, centred, overflow cut.
    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        clip: true
        source: root.imageSource
        sourceSize: root.imageSize
        asynchronous: true
    }
    MouseArea {
        anchors.fill: parent
    }
}
