import QtQuick
import QtQuick.Controls.Basic
import Zavri.Comps
import Zavri.Shell

VersionCheckScreen {
    id: root

    component TextButton: Rectangle {
        id: button
        property alias text: label.text
        signal tapped()
        width: parent ? parent.width : 0
        height: 45
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#FFFFFF"
            font.pixelSize: 15
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.tapped()
        }
    }

    component VersionList: ListView {
        clip: true
        spacing: 1
        model: root.versions
        currentIndex: root.selectedIndex
        boundsBehavior: Flickable.StopAtBounds
        delegate: VersionRowView {
            required property var modelData
            required property int index
            width: ListView.view ? ListView.view.width : 0
            record: modelData
            MouseArea {
                anchors.fill: parent
                onClicked: root.openVersion(index)
            }
        }
    }

    // Takes every touch while shown.
    MouseArea {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        color: "#999999"
    }
    Column {
        x: 1
        y: 1
        width: parent.width - 2
        height: root.height - 2
        spacing: 1

        Item {
            width: parent.width
            height: 45
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0xFE / 255, 0x6C / 255, 0, 0.7) }
                    GradientStop { position: 1; color: Qt.rgba(0xFE / 255, 0x6C / 255, 0, 0.9) }
                }
            }
            Text {
                objectName: "TITLE1"
                x: 10
                topPadding: 7
                leftPadding: 8
                text: root.statusTitle
                textFormat: Text.PlainText
                color: "#EEEECC"
                font.pixelSize: 13
                font.bold: true
            }
            Text {
                objectName: "TITLE2"
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 20
                topPadding: 7
                leftPadding: 8
                text: root.versionTitle
                textFormat: Text.PlainText
                color: "#EEEECC"
                font.pixelSize: 13
                font.bold: true
            }
        }

        Item {
            id: content
            width: parent.width
            height: root.height - 45
            Rectangle {
                width: parent.width
                height: 1
                color: "#B8B8B8"
            }

            Item {
                objectName: "CHECK"
                visible: root.viewState === "CHECK"
                width: parent.width
                height: 100
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 50
                    height: 50
                    running: parent.visible
                    palette.dark: "#FFFFFF"
                }
            }

            Column {
                objectName: "DOWNLOAD"
                visible: root.viewState === "DOWNLOAD" || root.viewState === "ERROR"
                width: parent.width
                height: root.height - 45
                spacing: 1

                VersionList {
                    objectName: "CHAT_ROOM_U5_LIST"
                    width: parent.width
                    height: parent.height - 90 - parent.spacing
                }
                Rectangle {
                    visible: root.viewState === "DOWNLOAD"
                    width: parent.width
                    height: 90
                    color: "#EBEBEB"
                    Column {
                        objectName: "CHAT_ROOM_ALERT_SUBMIT"
                        width: parent.width
                        TextButton {
                            objectName: "BTN_LATER"
                            text: "稍後提醒"
                            color: AppStyle.buttonColor
                            onTapped: root.cancel()
                        }
                        TextButton {
                            objectName: "BTN_UPDATE"
                            text: "立即升級"
                            color: AppStyle.activeButtonColor
                            onTapped: root.downloadNewest()
                        }
                    }
                }
                Column {
                    objectName: "ERROR"
                    visible: root.viewState === "ERROR"
                    width: parent.width
                    height: 90
                    Item {
                        objectName: "ERROR1"
                        width: parent.width
                        height: 45
                        Text {
                            objectName: "ERROR_TITLE"
                            anchors.centerIn: parent
                            topPadding: 7
                            leftPadding: 8
                            text: root.errorText
                            textFormat: Text.PlainText
                            color: "#EEEECC"
                            font.pixelSize: 16
                            font.bold: true
                        }
                    }
                    Row {
                        objectName: "ERROR_SUBMIT"
                        width: parent.width
                        height: 45
                        TextButton {
                            objectName: "BTN_ERROR_UPDATE"
                            text: "立即升級"
                            color: AppStyle.activeButtonColor
                            onTapped: root.downloadNewest()
                        }
                    }
                }
            }

            Column {
                objectName: "OK"
                visible: root.viewState === "OK" || root.viewState === "FAIL"
                width: parent.width
                height: root.height - 45

                VersionList {
                    objectName: "CHAT_ROOM_VER_LIST"
                    width: parent.width
                    height: root.height - 93
                }
                Rectangle {
                    width: parent.width
                    height: 45
                    color: "#EBEBEB"
                    Row {
                        objectName: "CHAT_ROOM_ALERT_OK"
                        width: parent.width
                        height: 45
                        TextButton {
                            objectName: "BTN_BACK"
                            text: "返回"
                            color: AppStyle.buttonColor
                            onTapped: root.cancel()
                        }
                    }
                }
            }
        }
    }
}
