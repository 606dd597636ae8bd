import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Account

RegistrationScreen {
    id: root

    onFocusRequested: (field) => {
        const input = inputs[field]
        if (input)
            input.forceActiveFocus()
    }
    onFocusReleased: focusSink.forceActiveFocus()

    readonly property var inputs: ({
        nickname: nickname, password: password, passwordRepeat: passwordRepeat,
        email: email, phone: phone, displayName: displayName
    })

    component FieldLabel: Text {
        Layout.fillHeight: true
        Layout.minimumWidth: Layout.preferredWidth
        font.pixelSize: 16
        color: "#000000"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    component FormInput: TextField {
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        topPadding: 2
        bottomPadding: 2
        font.pixelSize: 17
        color: "#000000"
        placeholderTextColor: "#9E9E9E"
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        background: Rectangle { color: "#FFFFFF" }
    }

    component Line: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: "#9E9E9E"
    }

    // A white box with rounded corners and a grey frame around its rows.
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

    Item { id: focusSink; focus: false }

    FormFrame {
        screen: root
        barColor: root.barColor

        Flickable {
            y: 45
            width: parent.width
            height: parent.height - 45
            contentHeight: form.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: form
                objectName: "form"
                y: 12
                x: 10
                width: parent.width - 20
                spacing: 10

                // Account name and the password twice
                FormBox {
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "帳號"; Layout.preferredWidth: form.width * 0.3 }
                        FormInput {
                            id: nickname
                            objectName: "nickname"
                            placeholderText: "請輸入數字或英文"
                            maximumLength: 24
                            validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,\-_]*/ }
                            text: root.nickname
                            onTextChanged: root.nickname = text
                            onAccepted: root.fieldAccepted("nickname")
                        }
                    }
                    Line {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "密碼"; Layout.preferredWidth: form.width * 0.3 }
                        FormInput {
                            id: password
                            objectName: "password"
                            placeholderText: "不少於6位"
                            maximumLength: 24
                            validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9]*/ }
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                            text: root.password
                            onTextChanged: root.password = text
                            onAccepted: root.fieldAccepted("password")
                        }
                    }
                    Line {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "密碼確認"; Layout.preferredWidth: form.width * 0.3 }
                        FormInput {
                            id: passwordRepeat
                            objectName: "passwordRepeat"
                            placeholderText: "不少於6位"
                            maximumLength: 24
                            validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,]*/ }
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                            text: root.passwordRepeat
                            onTextChanged: root.passwordRepeat = text
                            onAccepted: root.fieldAccepted("passwordRepeat")
                        }
                    }
                }

                // The terms of service
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    CheckBox {
                        objectName: "agreeTerms"
                        text: "同意服務條款"
                        font.pixelSize: 16
                        checked: root.agreed
                        onToggled: root.agreed = checked
                    }
                    Text {
                        objectName: "showTerms"
                        Layout.fillHeight: true
                        leftPadding: 12
                        text: "檢視使用條款"
                        textFormat: Text.PlainText
                        color: "#0000FF"
                        font.pixelSize: 16
                        font.underline: true
                        verticalAlignment: Text.AlignVCenter
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.showRules()
                        }
                    }
                    Item { Layout.fillWidth: true }
                }

                // E-mail, mobile, display name and sex
                FormBox {
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "電子郵件"; Layout.preferredWidth: form.width * 0.3 }
                        FormInput {
                            id: email
                            objectName: "email"
                            placeholderText: "電子郵件"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: root.email
                            onTextChanged: root.email = text
                            onAccepted: root.fieldAccepted("email")
                        }
                    }
                    Line {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "行動電話"; Layout.preferredWidth: form.width * 0.3 }
                        FormInput {
                            id: phone
                            objectName: "phone"
                            placeholderText: "請輸入數字"
                            maximumLength: 20
                            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: root.phone
                            onTextChanged: root.phone = text
                            onAccepted: root.fieldAccepted("phone")
                        }
                    }
                    Line {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel { text: "網名"; font.pixelSize: 17; Layout.preferredWidth: form.width * 0.2 }
                        FormInput {
                            id: displayName
                            objectName: "displayName"
                            placeholderText: "請輸入2~20字元"
                            maximumLength: 24
                            topPadding: 7
                            inputMethodHints: Qt.ImhNone
                            text: root.displayName
                            onTextChanged: root.displayName = text
                        }
                    }
                    Line {}
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        FieldLabel {
                            objectName: "sexCaption"
                            text: "性別"
                            font.pixelSize: 17
                            Layout.preferredWidth: form.width * 0.2
                        }
                        RowLayout {
                            objectName: "sexBar"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 36
                            spacing: 0
                            BarButton {
                                objectName: "female"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                label: "女生"
                                icon: root.femaleIcon
                                selected: root.sexIndex === 0
                                onChosen: root.chooseSex(0)
                            }
                            BarButton {
                                objectName: "male"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                label: "男生"
                                icon: root.maleIcon
                                selected: root.sexIndex === 1
                                onChosen: root.chooseSex(1)
                            }
                        }
                    }
                }

                LabelButtonView {
                    objectName: "submitButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    label: "確定送出"
                    fontSize: 16
                    chromeColor: "#3073E4"
                    color: "#FFFFFF"
                    onClicked: root.submit()
                }
                Item { Layout.preferredHeight: 1 }
            }
        }
    }
}
