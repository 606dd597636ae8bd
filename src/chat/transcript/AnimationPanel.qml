import QtQuick
import Zavri.Transcript
import Zavri.Anim

// One gift or emoticon animation of a line, stretched to 50 x 50 at the
// panel's top left. Until the file is there (or when it cannot be shown) the
// panel shows the emoticon's still or our gift picture.
Item {
    id: panel
    property string key
    property bool ready: false
    property url fallback
    // The row's delegate waits for reuse: the animation stops.
    property bool pooled: false

    Image {
        width: 50
        height: 50
        visible: !anim.showing && panel.fallback != ""
        source: panel.fallback
        sourceSize: Qt.size(100, 100)
        fillMode: Image.Stretch
        smooth: true
    }
    AnimImage {
        id: anim
        objectName: "animation"
        width: 50
        height: 50
        key: panel.key
        active: panel.ready && !panel.pooled
    }
}
