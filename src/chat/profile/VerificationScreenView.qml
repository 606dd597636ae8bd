import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Profile

// The verification form: the title bar carries four sub-menu buttons over
// the title band; below it the e-mail or the mobile variant, each with the
// stored address, then either the hint to send a code first or the code
// input with its confirm button, and under the panel the send button.
VerificationScreen {
    id: root

    // The title bar and the 310-high form below it.
    implicitHeight: 45 + 310

    onFocusRequested: (field) => {
        if (field === "phoneCode")
            phoneVariant.focusCode()
        else
            emailVariant.focusCode()
    }

    component Caption: Text {
        Layout.preferredWidth: 75
        Layout.fillHeight: true
        font.pixelSize: 16
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    component FormInput: TextField {
        Layout.fillWidth: true
        topPadding: 5
        bottomPadding: 5
        font.pixelSize: 17
        color: "#000000"
        placeholderTextColor: "#9E9E9E"
        background: Rectangle {
            color: "#FFFFFF"
            border.color: parent.activeFocus ? "#2B6BB3" : "#BBBBBB"
            border.width: 1
        }
    }

    component Hairline: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: "#9E9E9E"
    }

    component SubMenuButton: GroupButtonView {
        width: (parent.width - 3) / 5
        height: 45
        border: 1
        background: "#394353"
        pressedBackground: "#2B3240"
        hoverBackground: "#98AAC6"
        pictureHeight: 10
        fontSize: 18
    }

    // One variant: kind "EMAIL" or "TEL".
    component Variant: Column {
        id: variant

        property string kind
        // Names the items by what they take, for both variants alike.
        readonly property string role: kind === "TEL" ? "phone" : "email"
        property string caption
        property string address
        property string hint
        property string code
        property bool codeStep
        signal codeEdited(string text)
        signal sendClicked()
        signal confirmClicked()

        function focusCode() { codeInput.forceActiveFocus() }

        objectName: role + "Form"
        x: 10
        y: 45 + 12
        width: parent.width - 20
        height: 310 - 12
        spacing: 10

        Item {
            width: parent.width
            height: rows.implicitHeight

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "#FFFFFF"
                border.color: "#9E9E9E"
                border.width: 1
            }
            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 5
                    spacing: 6
                    Caption { text: variant.caption }
                    FormInput {
                        objectName: variant.role
                        placeholderText: variant.caption
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        // Shows the stored value; what is typed over it is
                        // never sent.
                        text: variant.address
                    }
                }
                Hairline {}
                // The step slot: the hint, or the code input and its button.
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80

                    Text {
                        objectName: variant.role + "HintRow"
                        visible: !variant.codeStep
                        anchors.fill: parent
                        anchors.margins: 5
                        text: variant.hint
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                    }
                    ColumnLayout {
                        objectName: variant.role + "CodeStep"
                        visible: variant.codeStep
                        anchors.fill: parent
                        spacing: 0

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.margins: 5
                            spacing: 6
                            Caption { text: "驗證碼" }
                            FormInput {
                                id: codeInput
                                objectName: variant.role + "Code"
                                placeholderText: "請輸入6位數字"
                                maximumLength: 6
                                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                                inputMethodHints: Qt.ImhDigitsOnly
                                text: variant.code
                                onTextChanged: variant.codeEdited(text)
                            }
                        }
                        Hairline {}
                        LabelButtonView {
                            objectName: variant.role + "ConfirmButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 40
                            label: "送出驗證碼"
                            fontSize: 16
                            chromeColor: "#3073E4"
                            color: "#FFFFFF"
                            onClicked: variant.confirmClicked()
                        }
                    }
                }
                Item { Layout.preferredHeight: 1 }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: "#9E9E9E"
        }
        LabelButtonView {
            objectName: variant.role + "SendCodeButton"
            width: parent.width
            height: 40
            label: "寄送驗證碼"
            fontSize: 16
            chromeColor: "#3073E4"
            color: "#FFFFFF"
            onClicked: variant.sendClicked()
        }
    }

    FormFrame {
        screen: root
        barColor: root.barColor
        titleBand: 30
        titlePadding: 5
        titleFontSize: 17
        closeTop: 5
        closeRight: 5
        closeWidth: 27
        closeHeight: 32

        barContent: Row {
            objectName: "subMenu"
            width: parent.width
            height: 45
            spacing: 1
            SubMenuButton { text: "帳號修改"; onClicked: root.openSubMenu(0) }
            SubMenuButton { text: "聊天設定"; onClicked: root.openSubMenu(1) }
            SubMenuButton { text: "編輯好友"; onClicked: root.openSubMenu(2) }
            SubMenuButton { text: "系統設定"; onClicked: root.openSubMenu(3) }
        }

        Variant {
            id: emailVariant
            kind: "EMAIL"
            caption: "電子郵件"
            hint: "要完成[電子郵件]驗證請先送出驗證碼"
            address: root.memberEmail
            visible: root.currentState === "EMAIL" || root.currentState === "EMAIL_CODE"
            codeStep: root.currentState === "EMAIL_CODE"
            code: root.emailCode
            onCodeEdited: (text) => root.emailCode = text
            onSendClicked: root.sendCode("EMAIL")
            onConfirmClicked: root.confirmCode("EMAIL")
        }
        Variant {
            id: phoneVariant
            kind: "TEL"
            caption: "行動電話"
            hint: "要完成[行動電話]驗證請先送出驗證碼"
            address: root.memberPhone
            visible: root.currentState === "TEL" || root.currentState === "TEL_CODE"
            codeStep: root.currentState === "TEL_CODE"
            code: root.phoneCode
            onCodeEdited: (text) => root.phoneCode = text
            onSendClicked: root.sendCode("TEL")
            onConfirmClicked: root.confirmCode("TEL")
        }
    }
}
