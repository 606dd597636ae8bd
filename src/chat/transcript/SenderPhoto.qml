import QtQuick
import Zavri.Transcript
import Zavri.Anim

// The sender's photo, 32 x 32. The box stays empty while the photo loads
// and when it cannot be loaded.
Item {
    id: photo
    property var row
    // The row's delegate waits for reuse: an animated photo stops.
    property bool pooled: false
    width: 32
    height: 32
    AnimImage {
        id: pic
        objectName: "photo"
        width: 32
        height: 32
        // A delegate can be bound before its row's values are there.
        key: photo.row && photo.row.photoKey ? photo.row.photoKey : ""
        active: !!(photo.row && photo.row.photoReady) && !photo.pooled
    }
}
