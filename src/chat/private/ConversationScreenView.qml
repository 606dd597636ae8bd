import QtQuick
import QtQuick.Controls
import Zavri.Private
import Zavri.Transcript

// One conversation: the top bar (back area with the unread badge, the
// partner's name, the arrow of the partner menu), then the transcript and
// the input bar in one column, and the emoticon picker at the bottom.
ConversationScreen {
    id: root

    onFocusClearRequested: {
        say.focus = false
        root.forceActiveFocus()
    }
    onInputFocusRequested: say.forceActiveFocus()
    onScrollTopRequested: scroll.contentY = 0

    Rectangle {
        anchors.fill: parent
        color: "#666666"
    }

    Column {
        objectName: "screenColumn"
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "header"
            width: parent.width
            height: root.topHeight
            Item {
                objectName: "topBar"
                width: parent.width
                height: 45
                Rectangle {
                    anchors.fill: parent
                    color: "#333333"
                }
                Item {
                    objectName: "backButton"
                    x: 0
                    width: 70
                    height: 45
                    Image {
                        objectName: "backArrow"
                        x: 0
                        y: 10
                        width: 22
                        height: 22
                        smooth: true
                        source: "qrc:/zavri/icons/back-32.svg"
                        sourceSize: Qt.size(44, 44)
                    }
                    Text {
                        objectName: "unreadBadge"
                        x: 40
                        width: 30
                        height: 40
                        text: root.unreadBadge
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: "#FFFFFF"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    TapHandler { onTapped: root.leave() }
                }
                Row {
                    objectName: "loadingBar"
                    x: 60
                    width: root.width - 120
                    height: 45
                    visible: root.currentState === ConversationScreen.Init
                    BusyIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        running: parent.visible
                        palette.dark: "#FFFFFF"
                    }
                    Text {
                        objectName: "loadingText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "系統載入中.."
                        font.pixelSize: 13
                        color: "#FFFFFF"
                    }
                }
                Item {
                    objectName: "titleArea"
                    x: 50
                    width: root.appWidth - 120
                    height: 45
                    Text {
                        objectName: "title"
                        anchors.fill: parent
                        text: root.title
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.bold: true
                        font.pixelSize: 16
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        elide: Text.ElideRight
                    }
                }
                Item {
                    objectName: "menuArrow"
                    anchors.right: parent.right
                    width: 45
                    height: 45
                    Image {
                        objectName: "menuArrowDown"
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        y: 10
                        width: 22
                        height: 22
                        smooth: true
                        visible: !root.menuArrowUp
                        source: "qrc:/zavri/icons/down-32.svg"
                        sourceSize: Qt.size(44, 44)
                    }
                    Image {
                        objectName: "menuArrowUp"
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        y: 10
                        width: 22
                        height: 22
                        smooth: true
                        visible: root.menuArrowUp
                        source: "qrc:/zavri/icons/up-32.svg"
                        sourceSize: Qt.size(44, 44)
                    }
                    TapHandler { onTapped: root.toggleMenu(true) }
                }
            }
        }

        Flickable {
            id: scroll
            objectName: "scroller"
            width: parent.width
            height: root.mainHeight + root.lastHeight
            contentWidth: width
            contentHeight: scrollContent.height
            interactive: false
            clip: true

            Column {
                id: scrollContent
                objectName: "scrollContent"
                width: scroll.width
                spacing: 0

                Item {
                    objectName: "chatArea"
                    width: parent.width
                    height: Math.max(0, root.mainHeight)
                    z: 100
                    Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                    TapHandler { onTapped: root.tapChatArea() }
                    Item {
                        objectName: "transcriptArea"
                        width: parent.width
                        height: Math.max(0, root.mainHeight)
                        TranscriptView {
                            objectName: "privateTranscriptView"
                            width: parent.width
                            height: Math.max(0, root.mainHeight)
                            transcript: root.transcript
                        }
                    }
                }

                Item {
                    objectName: "inputArea"
                    width: parent.width
                    height: root.lastHeight
                    Item {
                        objectName: "inputBar"
                        width: parent.width
                        height: 43
                        Rectangle { anchors.fill: parent; color: "#E1E4E7" }
                        Rectangle { width: parent.width; height: 1; color: "#66696D" }
                        Row {
                            x: 2
                            y: 2
                            spacing: 3
                            Item {
                                objectName: "emoticonButtonArea"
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
                                    objectName: "emoticonButton"
                                    anchors.centerIn: parent
                                    anchors.horizontalCenterOffset: -1
                                    width: 19
                                    height: 20
                                    smooth: true
                                    source: root.emoticonButtonIcon
                                    sourceSize: Qt.size(38, 40)
                                }
                                TapHandler { onTapped: root.toggleEmoticonPicker() }
                            }
                            TextField {
                                id: say
                                objectName: "messageInput"
                                width: root.appWidth - 90
                                height: 39
                                topPadding: 5
                                bottomPadding: 5
                                maximumLength: 200
                                font.pixelSize: 17
                                text: root.inputText
                                onTextEdited: root.inputText = text
                                onActiveFocusChanged: activeFocus ? root.keyboardOpened() : root.keyboardClosed()
                                onAccepted: root.sendTypedLine()
                            }
                            Rectangle {
                                objectName: "sendArea"
                                width: 50
                                height: 39
                                color: "#858993"
                                Rectangle {
                                    objectName: "sendButton"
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
                                TapHandler { onTapped: root.sendTypedLine() }
                            }
                        }
                    }
                }
            }
        }

        Item {
            objectName: "emoticonPickerArea"
            width: parent.width
            height: root.pickerHeight
            Rectangle { anchors.fill: parent; color: "#FFFFFF"; visible: root.pickerOpen }
            GridView {
                id: face
                objectName: "emoticonPicker"
                x: 5
                y: 5
                width: parent.width - 10
                height: root.pickerHeight > 0 ? root.pickerHeight - 5 : 0
                visible: root.pickerOpen
                clip: true
                cellWidth: Math.floor(width / 7)
                cellHeight: 65
                boundsBehavior: Flickable.StopAtBounds
                model: root.emoticons
                currentIndex: root.emoticonSelected
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                delegate: Item {
                    required property var modelData
                    required property int index
                    width: face.cellWidth
                    height: face.cellHeight
                    EmoticonItem {
                        anchors.horizontalCenter: parent.horizontalCenter
                        faceId: modelData.id
                        title: modelData.title
                    }
                    TapHandler {
                        onTapped: {
                            root.emoticonSelected = index
                            root.chooseEmoticon(index)
                        }
                    }
                }
            }
        }
    }
}
