import QtQuick
import Zavri.Account

MemberMenuScreen {
    id: root

    Rectangle {
        anchors.fill: parent
        color: "#313949"
    }

    ListView {
        id: list
        objectName: "menuList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.entries
        currentIndex: root.currentIndex

        delegate: MemberMenuRowView {
            required property var modelData
            required property int index
            width: ListView.view.width
            entry: modelData
            selected: root.currentIndex === index
            pressed: tap.pressed

            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: root.select(index)
            }
        }
    }
}
