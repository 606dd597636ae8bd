import QtQuick
import QtQuick.Window
import Zavri.Comps
import Zavri.Shell

Window {
    id: window
    width: 360
    height: 640
    visible: true
    title: "ZAVRI"
    color: AppStyle.backgroundColor

    AppRootView {
        anchors.fill: parent
    }
    SplashScreenView {
        anchors.fill: parent
        z: 1000
        resolution: Math.max(window.width, window.height) * window.screen.devicePixelRatio
    }
}
