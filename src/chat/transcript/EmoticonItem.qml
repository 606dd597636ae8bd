import QtQuick
import Zavri.Transcript

// One cell of the emoticon picker: the emoticon's picture from the set of
// the screen's density class, with its title beneath. The picker gives it
// the entry's number and title and handles the taps itself.
Item {
    id: item
    property int faceId: 0
    property string title: ""
    property int dpiClass: Emoticons.dpiClass

    width: 40
    height: 60

    Rectangle {
        anchors.fill: parent
        color: "#F0F0F0"
    }
    Column {
        width: parent.width
        spacing: 3
        Image {
            objectName: "facePicture"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 35
            height: 35
            smooth: true
            fillMode: Image.Stretch
            source: item.faceId === 0 && item.title === "" ? "" : Emoticons.faceSource(item.faceId, item.dpiClass)
        }
        Text {
            objectName: "faceTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 35
            height: 13
            text: item.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            font.pixelSize: 12
            color: "#455A8F"
        }
    }
}
