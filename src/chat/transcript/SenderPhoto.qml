import QtQuick
import Zavri.Transcript
import Zavri.Anim

// The sender's photo, 32 x 32; the default picture for the sender's sex
// while the photo is loading or when it cannot be loaded.
Item {
    id: photo
    property var row
    // The row's delegate waits for reuse: an animated photo stops.
    property bool pooled: false
    width: 32
    height: 32
    Image {
        width: 32
        height: 32
        visible: !pic.showing && photo.row.defaultPhoto !== ""
        source: photo.row.defaultPhoto
        sourceSize: Qt.size(64, 64)
        smooth: true
    }
    AnimImage {
        id: pic
        objectName: "photo"
        width: 32
        height: 32
        key: photo.row.photoKey
        active: photo.row.photoReady && !photo.pooled
    }
}
