import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Account

LoginScreen {
    id: root

    onFocusRequested: (field) => {
        if (field === "nickname")
            nickname.forceActiveFocus()
        else
            password.forceActiveFocus()
    }

    component FieldLabel: Text {
        Layout.preferredWidth: 100
        Layout.fillHeight: true
        font.pixelSize: 17
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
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

    // A framed text button of the form: a #858993 rim around a #2B6BB3 face.
    component FormButton: Item {
        id: button
        property string text
        signal clicked()
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        Rectangle {
            anchors.fill: parent
            color: "#858993"
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            color: "#2B6BB3"
            Text {
                anchors.fill: parent
                text: button.text
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    FormFrame {
        screen: root
        barColor: "#333300"

        ColumnLayout {
            objectName: "loginForm"
            y: 45 + 12
            width: parent.width
            spacing: 5

            // The input panel: account and password
            Item {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.preferredHeight: fields.implicitHeight

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: "#FFFFFF"
                    border.color: "#9E9E9E"
                    border.width: 1
                }
                ColumnLayout {
                    id: fields
                    width: parent.width
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        FieldLabel { text: "帳號" }
                        FormInput {
                            id: nickname
                            objectName: "nickname"
                            placeholderText: "請輸入數字或英文"
                            maximumLength: 24
                            validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,\-_]*/ }
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            text: root.nickname
                            onTextChanged: root.nickname = text
                            onAccepted: root.nicknameAccepted()
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: "#9E9E9E"
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 5
                        FieldLabel { text: "密碼" }
                        FormInput {
                            id: password
                            objectName: "password"
                            placeholderText: "不少於6位"
                            maximumLength: 32
                            validator: RegularExpressionValidator { regularExpression: /[a-zA-Z0-9,]*/ }
                            echoMode: TextInput.Password
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
                            text: root.password
                            onTextChanged: root.password = text
                        }
                    }
                }
            }

            FormButton {
                objectName: "loginButton"
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                text: "登入"
                onClicked: root.submit()
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.preferredHeight: 1
                color: "#9E9E9E"
            }
            Item { Layout.preferredHeight: 1 }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 6
                FormButton {
                    objectName: "registrationButton"
                    Layout.preferredWidth: 1
                    text: "註冊會員"
                    onClicked: root.openRegistration()
                }
                FormButton {
                    objectName: "passwordResetButton"
                    Layout.preferredWidth: 1
                    text: "忘記密碼"
                    onClicked: root.openPasswordReset()
                }
            }
        }
    }
}
