import QtQuick
import Zavri.Anim

// A row's picture: the shared picture of its key, or the fallback picture
// when the row has no picture address. A picture still loading, or one that
// could not be loaded, leaves the box empty.
Item {
    id: pic
    property var photo: null
    Image {
        anchors.fill: parent
        visible: pic.photo !== null && pic.photo.showFallback
        source: pic.photo ? pic.photo.fallback : ""
        sourceSize: Qt.size(96, 96)
        asynchronous: true
        smooth: false
    }
    AnimImage {
        anchors.fill: parent
        key: pic.photo ? pic.photo.key : ""
        active: pic.photo !== null && pic.photo.ready
    }
}
