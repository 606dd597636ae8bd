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
                objectName: "statusTitle"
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
                objectName: "versionTitle"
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
                objectName: "checkingPanel"
                visible: root.viewState === VersionCheckScreen.ViewState.Checking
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
                objectName: "updatePanel"
                visible: root.viewState === VersionCheckScreen.ViewState.UpdateOffered || root.viewState === VersionCheckScreen.ViewState.UpdateRequired
                width: parent.width
                height: root.height - 45
                spacing: 1

                VersionList {
                    objectName: "updateVersionList"
                    width: parent.width
                    height: parent.height - 90 - parent.spacing
                }
                Rectangle {
                    visible: root.viewState === VersionCheckScreen.ViewState.UpdateOffered
                    width: parent.width
                    height: 90
                    color: "#EBEBEB"
                    Column {
                        objectName: "updateButtons"
                        width: parent.width
                        TextButton {
                            objectName: "laterButton"
                            text: "稍後提醒"
                            color: AppStyle.buttonColor
                            onTapped: root.cancel()
                        }
                        TextButton {
                            objectName: "updateButton"
                            text: "立即升級"
                            color: AppStyle.activeButtonColor
                            onTapped: root.downloadNewest()
                        }
                    }
                }
                Column {
                    objectName: "mustUpdatePanel"
                    visible: root.viewState === VersionCheckScreen.ViewState.UpdateRequired
                    width: parent.width
                    height: 90
                    Item {
                        objectName: "mustUpdateTitleBox"
                        width: parent.width
                        height: 45
                        Text {
                            objectName: "mustUpdateTitle"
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
                        objectName: "mustUpdateButtons"
                        width: parent.width
                        height: 45
                        TextButton {
                            objectName: "mustUpdateButton"
                            text: "立即升級"
                            color: AppStyle.activeButtonColor
                            onTapped: root.downloadNewest()
                        }
                    }
                }
            }

            Column {
                objectName: "versionPanel"
                visible: root.viewState === VersionCheckScreen.ViewState.UpToDate || root.viewState === VersionCheckScreen.ViewState.CheckFailed
                width: parent.width
                height: root.height - 45

                VersionList {
                    objectName: "versionList"
                    width: parent.width
                    height: root.height - 93
                }
                Rectangle {
                    width: parent.width
                    height: 45
                    color: "#EBEBEB"
                    Row {
                        objectName: "backButtons"
                        width: parent.width
                        height: 45
                        TextButton {
                            objectName: "backButton"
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
