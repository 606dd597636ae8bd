import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Room
import Zavri.Lists
import Zavri.Transcript

// The room view: the video area with the top bar over it, the tab bar, and
// below it one of three panes: the conversation list, the member lists or
// the chat column (transcript, addressee bar, input bar, emoticon picker).
RoomScreen {
    id: root

    component TabLabel: Rectangle {
        id: tab
        property alias text: label.text
        signal tapped()
        height: parent.height
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            color: "#FFFFFF"
        }
        TapHandler { onTapped: tab.tapped() }
    }

    onFocusClearRequested: {
        say.focus = false
        root.forceActiveFocus()
    }
    onSayFocusRequested: say.forceActiveFocus()
    onScrollTopRequested: scroll.contentY = 0

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }

    Flickable {
        id: scroll
        objectName: "_SCROLL"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        interactive: false
        clip: true

        Column {
            id: chat
            objectName: "CHAT"
            width: scroll.width
            spacing: 0

            Item {
                id: chatVideo
                objectName: "CHAT_VIDEO"
                width: parent.width
                height: root.CHAT_VIDEO_H

                Item {
                    objectName: "CHAT_VIDEO_MASK"
                    anchors.fill: parent
                    z: -200
                }
                Rectangle {
                    objectName: "CHAT_VIDEO_V"
                    width: root.appW
                    height: parent.height
                    color: "#6633FF"
                    Row {
                        objectName: "V2_OBJ"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 80
                        spacing: 0
                        z: 50
                    }
                    Item {
                        objectName: "V1_OBJ"
                        anchors.fill: parent
                    }
                }
                Item {
                    objectName: "TOP"
                    width: parent.width
                    height: root.TOP_H
                    z: 10
                    Rectangle {
                        objectName: "TOP_MENU"
                        anchors.fill: parent
                        color: "#333333"
                    }
                    Item {
                        objectName: "BACK"
                        width: 60
                        height: 45
                        Image {
                            objectName: "BTN_TURN"
                            x: 0
                            y: 10
                            width: 22
                            height: 22
                            smooth: true
                            source: "qrc:/zavri/fxg/ZAVRI/icon_back_32.svg"
                            sourceSize: Qt.size(44, 44)
                        }
                        Text {
                            objectName: "BTN_FMS_LIST"
                            x: 40
                            width: 30
                            height: 40
                            font.pixelSize: 13
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        TapHandler { onTapped: root.EXIT() }
                    }
                    Item {
                        objectName: "TITLE_GROUP"
                        x: 50
                        width: root.DEFAULT_W - 120
                        height: 45
                        visible: root.currentState === "CHAT1"
                        Text {
                            objectName: "CHAT_ROOM_A_TITLE"
                            anchors.fill: parent
                            text: root.ROOM && root.ROOM.TITLE ? root.ROOM.TITLE : ""
                            textFormat: Text.PlainText
                            color: "#FFFFFF"
                            font.bold: true
                            font.pixelSize: 16
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        objectName: "TOP_INIT"
                        x: 60
                        width: root.width - 120
                        height: 45
                        visible: root.TOP_INIT_visible
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 30
                            running: parent.visible
                            palette.dark: "#FFFFFF"
                        }
                        Text {
                            objectName: "INIT_MSG"
                            height: 45
                            text: "系統載入中.."
                            font.pixelSize: 13
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Column {
                objectName: "_SCROLL_OBJ"
                width: parent.width
                spacing: 0

                Row {
                    objectName: "SUB_MENU"
                    width: parent.width
                    height: 40
                    TabLabel {
                        objectName: "BTN_CHAT1"
                        width: parent.width * 0.33
                        text: "公聊"
                        color: root.BTN_CHAT1_color
                        onTapped: root.BTN_CHAT1_CLICK()
                    }
                    TabLabel {
                        objectName: "BTN_CHAT2"
                        width: parent.width * 0.33
                        text: root.BTN_CHAT2_text
                        color: root.BTN_CHAT2_color
                        onTapped: root.BTN_CHAT2_CLICK()
                    }
                    TabLabel {
                        objectName: "BTN_U_LIST"
                        width: parent.width - 2 * Math.round(parent.width * 0.33)
                        text: root.BTN_U_LIST_text
                        color: root.BTN_U_LIST_color
                        onTapped: root.BTN_U_LIST_CLICK()
                    }
                }

                Item {
                    objectName: "PANES"
                    width: parent.width
                    height: Math.max(u3Pane.visible ? u3Pane.height : 0,
                                     listPane.visible ? listPane.height : 0,
                                     chatColumn.visible ? chatColumn.height : 0)

                    Item {
                        id: u3Pane
                        objectName: "CHAT_U3_LIST"
                        width: parent.width
                        height: root.U3_LIST_H
                        visible: root.CHAT_U3_LIST_visible
                        z: 100
                        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                        TapHandler { onTapped: root.CHAT_MAIN_CLICK() }
                        ListView {
                            objectName: "CHAT_ROOM_U3_LIST"
                            width: parent.width
                            height: Math.max(0, root.U3_LIST_H - 1)
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.U3_LIST_DATA
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: ConversationRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.U3_LIST_selected
                                onTapped: {
                                    root.U3_LIST_selected = index
                                    root.U3_LIST_CHANGING(index)
                                }
                            }
                        }
                    }

                    Item {
                        id: listPane
                        objectName: "CHAT_MAIN_LIST"
                        width: parent.width
                        height: root.LIST_H
                        visible: root.CHAT_MAIN_LIST_visible
                        z: 100
                        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                        TapHandler { onTapped: root.CHAT_MAIN_CLICK() }
                        ListView {
                            objectName: "U_LIST"
                            width: parent.width
                            height: Math.max(0, root.LIST_H - 40 - 1)
                            visible: root.U_LIST_visible
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.U_LIST_DATA
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: PersonRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.U_LIST_selected
                                onTapped: {
                                    root.U_LIST_selected = index
                                    root.U_LIST_CHANGING(RoomScreen.U_LIST, index)
                                }
                            }
                        }
                        ListView {
                            objectName: "U1_LIST"
                            width: root.appW
                            height: Math.max(0, root.LIST_H - 40 - 1)
                            visible: root.U1_LIST_visible
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.U1_LIST_DATA
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: PersonRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.U1_LIST_selected
                                onTapped: {
                                    root.U1_LIST_selected = index
                                    root.U_LIST_CHANGING(RoomScreen.U1_LIST, index)
                                }
                            }
                        }
                        Row {
                            objectName: "SORT_MENU"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 40
                            spacing: 1
                            TabLabel {
                                objectName: "BTN_MENU_U_LIST"
                                width: (parent.width - 1) / 2
                                text: "在線名單"
                                color: root.BTN_MENU_U_LIST_color
                                onTapped: root.SHOW("U_LIST")
                            }
                            TabLabel {
                                objectName: "BTN_MENU_U1_LIST"
                                width: (parent.width - 1) / 2
                                text: "公訊名單"
                                color: root.BTN_MENU_U1_LIST_color
                                onTapped: root.SHOW("U1_LIST")
                            }
                        }
                    }

                    Column {
                        id: chatColumn
                        objectName: "CHAT_COLUMN"
                        width: parent.width
                        spacing: 0
                        visible: root.CHAT_MAIN_visible || root.LAST_visible

                        Item {
                            objectName: "CHAT_MAIN"
                            width: parent.width
                            height: root.MAIN_H
                            visible: root.CHAT_MAIN_visible
                            z: 100
                            Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                            TapHandler { onTapped: root.CHAT_MAIN_CLICK() }
                            Item {
                                objectName: "WEBVIEW"
                                width: parent.width
                                height: root.MAIN_H
                                TranscriptView {
                                    objectName: "ZAVRI_MAIN1_CHAT_S"
                                    width: parent.width
                                    height: root.MAIN_H
                                    visible: root.ZAVRI_MAIN1_CHAT_S_visible
                                    transcript: root.transcript
                                }
                            }
                        }

                        Column {
                            objectName: "LAST"
                            width: root.appW
                            height: root.LAST_H
                            visible: root.LAST_visible
                            spacing: 0

                            Item {
                                objectName: "LAST_MENU"
                                width: parent.width
                                height: root.LAST_MENU_height
                                visible: root.LAST_MENU_visible
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    radius: 7
                                    color: "#EEEEEE"
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 8
                                    color: "transparent"
                                    border.color: Qt.rgba(0x88 / 255, 0x88 / 255, 0x88 / 255, 0.8)
                                    border.width: 1
                                }
                                Text {
                                    objectName: "TO_NAME"
                                    y: 10
                                    x: 4
                                    width: parent.width - 34
                                    text: root.TO_NAME_text
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "TO_CLEAN"
                                    y: 10
                                    anchors.right: parent.right
                                    anchors.rightMargin: 5
                                    width: 20
                                    text: "X"
                                    font.pixelSize: 15
                                    TapHandler { onTapped: root._TO_CLEAN() }
                                }
                            }

                            Item {
                                objectName: "BOTTOM_BAR"
                                width: parent.width
                                height: 43
                                Rectangle { anchors.fill: parent; color: "#E1E4E7" }
                                Rectangle { width: parent.width; height: 1; color: "#66696D" }
                                Row {
                                    x: 2
                                    y: 2
                                    spacing: 3
                                    Item {
                                        objectName: "BTN_FACE_GROUP"
                                        width: 30
                                        height: 39
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 2
                                            border.color: "#646466"
                                            border.width: 1
                                            gradient: Gradient {
                                                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.85) }
                                                GradientStop { position: 1; color: Qt.rgba(0xD8 / 255, 0xD8 / 255, 0xD8 / 255, 0.85) }
                                            }
                                        }
                                        Image {
                                            objectName: "BTN_FACE"
                                            anchors.centerIn: parent
                                            anchors.horizontalCenterOffset: -1
                                            width: 19
                                            height: 20
                                            smooth: true
                                            source: root.BTN_FACE_source
                                            sourceSize: Qt.size(38, 40)
                                        }
                                        TapHandler { onTapped: root.FACE_CLICK(true) }
                                    }
                                    TextField {
                                        id: say
                                        objectName: "SAY"
                                        width: root.appW - 90
                                        height: 39
                                        maximumLength: 200
                                        font.pixelSize: 17
                                        text: root.SAY_text
                                        onTextEdited: root.SAY_text = text
                                        onActiveFocusChanged: activeFocus ? root.KEYBOARD_ACTIVATE() : root.KEYBOARD_DEACTIVATE()
                                        onPressed: root.SAY_CLICK()
                                        onAccepted: root._SAY()
                                    }
                                    Rectangle {
                                        objectName: "SEND"
                                        width: 50
                                        height: 39
                                        color: "#858993"
                                        Rectangle {
                                            objectName: "SAY_BTN"
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            color: "#2B6BB3"
                                            Text {
                                                anchors.fill: parent
                                                text: "送出"
                                                font.pixelSize: 15
                                                color: "#FFFFFF"
                                                horizontalAlignment: Text.AlignHCenter
                                                verticalAlignment: Text.AlignVCenter
                                            }
                                        }
                                        TapHandler { onTapped: root._SAY() }
                                    }
                                }
                            }
                        }

                        Item {
                            objectName: "WINDOW_FACE"
                            width: parent.width
                            height: face.height
                            GridView {
                                id: face
                                objectName: "ZAVRI_MAIN2_CHAT_FACE"
                                x: 5
                                y: 5
                                width: parent.width - 10
                                height: root.FACE_height > 0 ? root.FACE_height - 5 : 0
                                visible: root.FACE_visible
                                clip: true
                                cellWidth: Math.floor(width / 7)
                                cellHeight: 65
                                boundsBehavior: Flickable.StopAtBounds
                                model: root.FACE_DATA
                                currentIndex: root.FACE_selected
                                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                                delegate: Item {
                                    required property var modelData
                                    required property int index
                                    width: face.cellWidth
                                    height: face.cellHeight
                                    EmoticonItem {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        faceId: modelData.ID
                                        title: modelData.TITLE
                                    }
                                    TapHandler {
                                        onTapped: {
                                            root.FACE_selected = index
                                            root.FACE_CHANGING(index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
