import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Account

PasswordResetScreen {
    id: root

    onFocusRequested: (field) => {
        const target = targets[field]
        if (target)
            target.forceActiveFocus()
    }
    onFocusReleased: focusSink.forceActiveFocus()

    readonly property var targets: ({
        lookupNickname: nicknameBox.input, nicknameLookupButton: nicknameBox.button,
        code: code, newPassword: newPassword, newPasswordRepeat: newPasswordRepeat
    })

    component Line: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: "#9E9E9E"
    }

    component FormBox: Item {
        default property alias rows: column.data
        Layout.fillWidth: true
        Layout.preferredHeight: column.implicitHeight
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "#FFFFFF"
            border.color: "#9E9E9E"
            border.width: 1
        }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
        }
    }

    // Lookup inputs: no border. Confirmation inputs: a thin border.
    component FormInput: TextField {
        property bool framed: false
        Layout.fillWidth: true
        topPadding: 5
        bottomPadding: 5
        font.pixelSize: 17
        color: "#000000"
        placeholderTextColor: "#9E9E9E"
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        background: Rectangle {
            color: "#FFFFFF"
            border.color: parent.framed ? (parent.activeFocus ? "#2B6BB3" : "#BBBBBB") : "#FFFFFF"
            border.width: parent.framed ? 1 : 0
        }
    }

    component FormButton: LabelButtonView {
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        chromeColor: "#3073E4"
        color: "#FFFFFF"
    }

    // One lookup box: caption and input, a line, and its button.
    component LookupBox: FormBox {
        id: box
        property string caption
        property int captionSize: 16
        property alias input: boxInput
        property alias button: boxButton
        property string inputName
        property string buttonName
        property string buttonLabel
        property string placeholder
        property int maximumLength: 32767
        property var validator: null
        property int hints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        property string value
        signal edited(string text)
        signal accepted()
        signal send()
        // Caption (30 % of the row) and the input across the rest.
        Item {
            id: lookupRow
            Layout.fillWidth: true
            Layout.preferredHeight: boxInput.implicitHeight + 10
            readonly property real captionWidth: (width - 10) * 0.3
            Text {
                x: 5
                y: 5
                width: lookupRow.captionWidth
                height: parent.height - 10
                text: box.caption
                textFormat: Text.PlainText
                font.pixelSize: box.captionSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            FormInput {
                id: boxInput
                x: 5 + lookupRow.captionWidth
                y: 5
                width: lookupRow.width - 10 - lookupRow.captionWidth
                objectName: box.inputName
                placeholderText: box.placeholder
                maximumLength: box.maximumLength
                validator: box.validator
                inputMethodHints: box.hints
                text: box.value
                onTextChanged: box.edited(text)
                onAccepted: box.accepted()
            }
        }
        Line {}
        Item { Layout.preferredHeight: 1 }
        FormButton {
            id: boxButton
            objectName: box.buttonName
            label: box.buttonLabel
            fontSize: 18
            onClicked: box.send()
        }
    }

    component CodeRow: RowLayout {
        property string caption
        default property alias field: holder.data
        Layout.fillWidth: true
        Layout.margins: 5
        Text {
            Layout.preferredWidth: 75
            Layout.fillHeight: true
            text: parent.caption
            textFormat: Text.PlainText
            font.pixelSize: 16
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
        }
        Item {
            id: holder
            Layout.fillWidth: true
            Layout.preferredHeight: 40
        }
    }

    Item { id: focusSink }

    FormFrame {
        screen: root
        barColor: "#333300"

        // The lookup form
        ColumnLayout {
            objectName: "lookupForm"
            visible: root.currentState === "PASSWORD"
            y: 45 + 12
            x: 10
            width: parent.width - 20
            spacing: 5

            LookupBox {
                id: nicknameBox
                caption: "帳號"
                captionSize: 17
                buttonLabel: "以帳號查詢密碼"
                inputName: "lookupNickname"
                buttonName: "nicknameLookupButton"
                placeholder: "請輸入數字或英文"
                maximumLength: 24
                validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,\-_]*/ }
                value: root.lookupNickname
                onEdited: (text) => root.lookupNickname = text
                onAccepted: root.fieldAccepted("lookupNickname")
                onSend: root.submitLookup("NICKNAME")
            }
            LookupBox {
                caption: "電子郵件"
                buttonLabel: "以電子郵件查詢密碼"
                inputName: "lookupEmail"
                buttonName: "emailLookupButton"
                placeholder: "電子郵件"
                hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                value: root.lookupEmail
                onEdited: (text) => root.lookupEmail = text
                onSend: root.submitLookup("EMAIL")
            }
            LookupBox {
                caption: "行動電話"
                buttonLabel: "以電話查詢密碼"
                inputName: "lookupPhone"
                buttonName: "phoneLookupButton"
                placeholder: "請輸入數字"
                maximumLength: 20
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                hints: Qt.ImhDigitsOnly
                value: root.lookupPhone
                onEdited: (text) => root.lookupPhone = text
                onAccepted: root.fieldAccepted("lookupPhone")
                onSend: root.submitLookup("TEL")
            }
            Line {}
            Item { Layout.preferredHeight: 1 }
            FormButton {
                objectName: "registrationButton"
                label: "註冊會員"
                fontSize: 15
                onClicked: root.openRegistration()
            }
        }

        // The confirmation form
        ColumnLayout {
            objectName: "codeForm"
            visible: root.currentState === "PASSWORD_CODE"
            y: 45 + 12
            x: 10
            width: parent.width - 20
            spacing: 10

            FormBox {
                Text {
                    Layout.fillWidth: true
                    Layout.margins: 5
                    Layout.preferredHeight: 30
                    objectName: "lookupValue"
                    text: root.lookupValue
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                Line {}
                CodeRow {
                    caption: "驗證碼"
                    FormInput {
                        id: code
                        objectName: "code"
                        anchors.fill: parent
                        framed: true
                        placeholderText: "請輸入8位數驗證碼"
                        maximumLength: 8
                        validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,]*/ }
                        text: root.code
                        onTextChanged: root.code = text
                        onAccepted: root.fieldAccepted("code")
                    }
                }
                Line {}
                CodeRow {
                    caption: "密碼"
                    FormInput {
                        id: newPassword
                        objectName: "newPassword"
                        anchors.fill: parent
                        framed: true
                        placeholderText: "不少於6位"
                        maximumLength: 20
                        validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,]*/ }
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                        text: root.newPassword
                        onTextChanged: root.newPassword = text
                        onAccepted: root.fieldAccepted("newPassword")
                    }
                }
                Line {}
                CodeRow {
                    caption: "密碼確認"
                    FormInput {
                        id: newPasswordRepeat
                        objectName: "newPasswordRepeat"
                        anchors.fill: parent
                        framed: true
                        placeholderText: "不少於6位"
                        maximumLength: 20
                        validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,]*/ }
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                        text: root.newPasswordRepeat
                        onTextChanged: root.newPasswordRepeat = text
                        onAccepted: root.fieldAccepted("newPasswordRepeat")
                    }
                }
                Line {}
                FormButton {
                    objectName: "confirmButton"
                    Layout.margins: 5
                    label: "送出驗證碼"
                    fontSize: 16
                    onClicked: root.confirm()
                }
                Item { Layout.preferredHeight: 1 }
            }
            Line {}
            FormButton {
                objectName: "lookupAgainButton"
                label: "重新寄送查詢密碼驗證碼"
                fontSize: 16
                onClicked: root.backToLookup()
            }
            Item { Layout.preferredHeight: 1 }
        }
    }
}
