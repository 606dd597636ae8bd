import QtQuick
import Zavri.Transcript
import Zavri.Anim

// One gift or emoticon animation of a line, stretched to 50 x 50 at the
// panel's top left. The panel shows nothing until the file is there.
Item {
    id: panel
    property string key
    property bool ready: false
    // The row's delegate waits for reuse: the animation stops.
    property bool pooled: false

    AnimImage {
        id: anim
        objectName: "animation"
        width: 50
        height: 50
        key: panel.key
        active: panel.ready && !panel.pooled
    }
}
