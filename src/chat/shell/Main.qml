import QtQuick
import QtQuick.Window
import Zavri.Shell

Window {
    id: window
    width: 360
    height: 640
    visible: true
    title: "ZAVRI"
    color: "#000000"

    CHATAPP_ZAVRI_V2View {
        objectName: "rootView"
        anchors.fill: parent
    }
    SPLASH_SCREEN_IMG_ZAVRIView {
        objectName: "splash"
        anchors.fill: parent
        z: 1000
        resolution: Math.max(window.width, window.height) * window.screen.devicePixelRatio
    }
}
