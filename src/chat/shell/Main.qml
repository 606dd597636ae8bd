import QtQuick
import Zavri.Comps
import Zavri.Shell

Window {
    id: window
    width: 360
    height: 640
    visible: true
    title: "ZAVRI"
    color: AppStyle.backgroundColor

    // The root view with every screen. Start-up makes it once the first
    // frame is out (the splash covers the window until the application is
    // ready), so that frame waits for nothing the splash does not need. It
    // is named by address, not by type, so that loading this file does not
    // load the screens' files too.
    Loader {
        objectName: "rootView"
        anchors.fill: parent
        active: false
        source: "AppRootView.qml"
    }
    SplashScreenView {
        anchors.fill: parent
        z: 1000
        resolution: Math.max(window.width, window.height) * window.screen.devicePixelRatio
    }
}
