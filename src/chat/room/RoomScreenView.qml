import QtQuick
import QtQuick.Controls
import Zavri.Comps
import Zavri.Room
import Zavri.Comps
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

    videoArea.largeHolder: largeHolder
    videoArea.thumbnailRow: thumbnailRow

    onFocusClearRequested: {
        say.focus = false
        root.forceActiveFocus()
    }
    onInputFocusRequested: say.forceActiveFocus()
    onScrollTopRequested: scroll.contentY = 0

    Rectangle {
        anchors.fill: parent
        color: AppStyle.pageColor
    }

    Flickable {
        id: scroll
        objectName: "scroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        interactive: false
        clip: true

        Column {
            id: chat
            objectName: "screenColumn"
            width: scroll.width
            spacing: 0

            Item {
                id: videoSection
                objectName: "videoArea"
                width: parent.width
                height: root.sizes.videoHeight

                // A tap on a panel or anywhere else on the area; the screen
                // finds the panel under it.
                TapHandler {
                    onTapped: (eventPoint) => root.tapVideoArea(eventPoint.scenePosition)
                }

                Item {
                    objectName: "videoMask"
                    anchors.fill: parent
                    z: -200
                }
                Rectangle {
                    objectName: "videoBackground"
                    width: root.appWidth
                    height: root.videoArea.videoHeight
                    visible: root.videoArea.videoVisible
                    color: "#6633FF"
                    // The thumbnails, the last one at the right end, on the
                    // row's bottom edge.
                    Row {
                        id: thumbnailRow
                        objectName: "thumbnailRow"
                        anchors.right: parent.right
                        y: root.videoArea.thumbnailRowTop
                        height: 80
                        spacing: 0
                        z: 50
                        visible: root.videoArea.thumbnailRowVisible
                        opacity: root.videoArea.thumbnailRowOpacity
                    }
                    // The large video.
                    Item {
                        id: largeHolder
                        objectName: "largePanelHolder"
                        anchors.fill: parent
                    }
                }
                Item {
                    objectName: "header"
                    width: parent.width
                    height: root.sizes.topBarHeight
                    z: 10
                    visible: root.videoArea.topBarVisible
                    opacity: root.videoArea.topBarOpacity
                    Rectangle {
                        objectName: "topBar"
                        anchors.fill: parent
                        color: "#333333"
                    }
                    Item {
                        objectName: "backButton"
                        width: 60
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
                            asynchronous: true
                        }
                        Text {
                            objectName: "unreadBadge"
                            x: 40
                            width: 30
                            height: 40
                            font.pixelSize: 13
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        TapHandler { onTapped: root.leaveRoom() }
                    }
                    Item {
                        objectName: "titleArea"
                        x: 50
                        width: root.sizes.screenWidth - 120
                        height: 45
                        visible: root.currentState === RoomScreen.Chat
                        Text {
                            objectName: "roomTitle"
                            anchors.fill: parent
                            text: root.room && root.room.title ? root.room.title : ""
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
                        objectName: "loadingBar"
                        x: 60
                        width: root.width - 120
                        height: 45
                        visible: root.tabs.loadingVisible
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 30
                            height: 30
                            running: parent.visible
                            palette.dark: "#FFFFFF"
                        }
                        Text {
                            objectName: "loadingText"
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
                objectName: "scrollContent"
                width: parent.width
                spacing: 0

                Row {
                    objectName: "roomTabs"
                    width: parent.width
                    height: 40
                    TabLabel {
                        objectName: "publicChatTab"
                        width: parent.width * 0.33
                        text: "公聊"
                        color: root.tabs.chatTabColor
                        onTapped: root.showChatPage()
                    }
                    TabLabel {
                        objectName: "privateChatsTab"
                        width: parent.width * 0.33
                        text: root.tabs.conversationsTabText
                        color: root.tabs.conversationsTabColor
                        onTapped: root.showConversationsTab()
                    }
                    TabLabel {
                        objectName: "membersTab"
                        width: parent.width - 2 * Math.round(parent.width * 0.33)
                        text: root.tabs.membersTabText
                        color: root.tabs.membersTabColor
                        onTapped: root.showMembersTab()
                    }
                }

                Item {
                    objectName: "panes"
                    width: parent.width
                    height: Math.max(conversationPane.visible ? conversationPane.height : 0,
                                     listPane.visible ? listPane.height : 0,
                                     chatColumn.visible ? chatColumn.height : 0)

                    Item {
                        id: conversationPane
                        objectName: "conversationPane"
                        width: parent.width
                        height: root.sizes.conversationPaneHeight
                        visible: root.tabs.conversationPaneVisible
                        z: 100
                        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                        TapHandler { onTapped: root.tapChatArea() }
                        ListView {
                            objectName: "conversationList"
                            width: parent.width
                            height: Math.max(0, root.sizes.conversationPaneHeight - 1)
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.memberLists.conversations
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: ConversationRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.memberLists.conversationSelected
                                onTapped: {
                                    root.memberLists.conversationSelected = index
                                    root.chooseConversation(index)
                                }
                            }
                        }
                    }

                    Item {
                        id: listPane
                        objectName: "memberPane"
                        width: parent.width
                        height: root.sizes.memberPaneHeight
                        visible: root.tabs.memberPaneVisible
                        z: 100
                        Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                        TapHandler { onTapped: root.tapChatArea() }
                        ListView {
                            objectName: "memberList"
                            width: parent.width
                            height: Math.max(0, root.sizes.memberPaneHeight - 40 - 1)
                            visible: root.memberLists.membersVisible
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.memberLists.members
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: PersonRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.memberLists.memberSelected
                                onTapped: {
                                    root.memberLists.memberSelected = index
                                    root.chooseMember(RoomMemberLists.Members, index)
                                }
                            }
                        }
                        ListView {
                            objectName: "cameraMemberList"
                            width: root.appWidth
                            height: Math.max(0, root.sizes.memberPaneHeight - 40 - 1)
                            visible: root.memberLists.cameraMembersVisible
                            clip: true
                            spacing: 1
                            boundsBehavior: Flickable.StopAtBounds
                            model: root.memberLists.cameraMembers
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; width: 6 }
                            delegate: PersonRowView {
                                required property var modelData
                                required property int index
                                width: ListView.view.width
                                record: modelData
                                selected: index === root.memberLists.cameraMemberSelected
                                onTapped: {
                                    root.memberLists.cameraMemberSelected = index
                                    root.chooseMember(RoomMemberLists.CameraMembers, index)
                                }
                            }
                        }
                        Row {
                            objectName: "sortTabs"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 40
                            spacing: 1
                            TabLabel {
                                objectName: "onlineMembersTab"
                                width: (parent.width - 1) / 2
                                text: "在線名單"
                                color: root.memberLists.membersButtonColor
                                onTapped: root.showMemberList(RoomMemberLists.Members)
                            }
                            TabLabel {
                                objectName: "cameraMembersTab"
                                width: (parent.width - 1) / 2
                                text: "公訊名單"
                                color: root.memberLists.cameraMembersButtonColor
                                onTapped: root.showMemberList(RoomMemberLists.CameraMembers)
                            }
                        }
                    }

                    Column {
                        id: chatColumn
                        objectName: "chatColumn"
                        width: parent.width
                        spacing: 0
                        visible: root.tabs.chatAreaVisible || root.tabs.inputAreaVisible

                        Item {
                            objectName: "chatArea"
                            width: parent.width
                            height: root.sizes.chatAreaHeight
                            visible: root.tabs.chatAreaVisible
                            z: 100
                            Rectangle { anchors.fill: parent; color: "#FFFFFF" }
                            TapHandler { onTapped: root.tapChatArea() }
                            Item {
                                objectName: "transcriptArea"
                                width: parent.width
                                height: root.sizes.chatAreaHeight
                                TranscriptView {
                                    objectName: "roomTranscriptView"
                                    width: parent.width
                                    height: root.sizes.chatAreaHeight
                                    visible: root.tabs.transcriptVisible
                                    transcript: root.transcript
                                }
                            }
                        }

                        Column {
                            objectName: "inputArea"
                            width: root.appWidth
                            height: root.sizes.inputAreaHeight
                            visible: root.tabs.inputAreaVisible
                            spacing: 0

                            Item {
                                objectName: "addresseeBar"
                                width: parent.width
                                height: root.inputBar.addresseeBarHeight
                                visible: root.inputBar.addresseeBarVisible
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
                                    objectName: "addresseeName"
                                    y: 10
                                    x: 4
                                    width: parent.width - 34
                                    text: root.inputBar.addresseeName
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                }
                                Text {
                                    objectName: "clearAddressee"
                                    y: 10
                                    anchors.right: parent.right
                                    anchors.rightMargin: 5
                                    width: 20
                                    text: "X"
                                    font.pixelSize: 15
                                    TapHandler { onTapped: root.clearAddressee() }
                                }
                            }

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
                                            source: root.inputBar.emoticonButtonIcon
                                            sourceSize: Qt.size(38, 40)
                                            asynchronous: true
                                        }
                                        TapHandler { onTapped: root.toggleEmoticonPicker() }
                                    }
                                    TextField {
                                        id: say
                                        objectName: "messageInput"
                                        width: root.appWidth - 90
                                        height: 39
                                        maximumLength: 200
                                        font.pixelSize: 17
                                        text: root.inputBar.text
                                        onTextEdited: root.inputBar.text = text
                                        onActiveFocusChanged: activeFocus ? root.keyboardOpened() : root.keyboardClosed()
                                        onPressed: root.inputPressed()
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

                        Item {
                            objectName: "emoticonPickerArea"
                            width: parent.width
                            height: face.height
                            GridView {
                                id: face
                                objectName: "emoticonPicker"
                                x: 5
                                y: 5
                                width: parent.width - 10
                                height: root.inputBar.pickerHeight > 0 ? root.inputBar.pickerHeight - 5 : 0
                                visible: root.inputBar.pickerVisible
                                clip: true
                                cellWidth: Math.floor(width / 7)
                                cellHeight: 65
                                boundsBehavior: Flickable.StopAtBounds
                                model: root.inputBar.emoticons
                                currentIndex: root.inputBar.emoticonSelected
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
                                            root.inputBar.emoticonSelected = index
                                            root.chooseEmoticon(index)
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
