import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Profile

// The form of the two password-change screens, below the 45-high title bar:
// one white rounded panel with the account name, the current password, the
// new password twice and the submit button. The captions of the password
// rows take captionShare of their row, or captionWidth units when that is
// set (0 or more); the inputs take the rest. A caption wider than its place
// ("新密碼確認" in 75 units) wraps inside it and its row grows to hold it.
Column {
    id: rows

    required property PasswordForm form
    property string accountCaption: "[帳號]"
    property real captionShare: 0.3
    property real captionWidth: -1

    // Moves the keyboard focus as the screen asks ("" takes it away).
    function focusField(name) {
        if (name === "current")
            current.forceActiveFocus()
        else if (name === "new")
            fresh.forceActiveFocus()
        else if (name === "confirm")
            confirm.forceActiveFocus()
        else
            rows.forceActiveFocus()
    }

    x: 10
    y: 45 + 12
    width: parent.width - 20
    spacing: 10

    component Caption: Text {
        Layout.fillHeight: true
        font.pixelSize: 16
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        // The lines it wraps into at the width its row gives it.
        Layout.minimumHeight: contentHeight
    }

    component PasswordInput: TextField {
        // Whatever its row leaves beside the caption.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        topPadding: 5
        bottomPadding: 5
        font.pixelSize: 17
        color: "#000000"
        placeholderText: "不少於6位"
        placeholderTextColor: "#9E9E9E"
        maximumLength: 24
        // Letters, digits and the comma.
        validator: RegularExpressionValidator { regularExpression: /[a-z,0-9A-Z]*/ }
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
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

    Item {
        width: parent.width
        height: fields.implicitHeight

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
                spacing: 6
                Caption {
                    objectName: "accountCaption"
                    Layout.preferredWidth: 75
                    Layout.preferredHeight: 33
                    text: rows.accountCaption
                }
                Text {
                    objectName: "accountName"
                    Layout.fillHeight: true
                    text: rows.form.accountName
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Hairline {}
            RowLayout {
                id: currentRow
                Layout.fillWidth: true
                Layout.margins: 5
                spacing: 6
                Caption {
                    objectName: "currentCaption"
                    Layout.preferredWidth: rows.captionWidth >= 0 ? rows.captionWidth
                                                                  : Math.floor((fields.width - 16) * rows.captionShare)
                    text: "原密碼"
                }
                PasswordInput {
                    id: current
                    objectName: "currentPassword"
                    text: rows.form.currentPassword
                    onTextChanged: rows.form.currentPassword = text
                    onAccepted: rows.form.inputAccepted("current")
                }
            }
            Hairline {}
            RowLayout {
                id: freshRow
                Layout.fillWidth: true
                Layout.margins: 5
                spacing: 6
                Caption {
                    objectName: "newCaption"
                    Layout.preferredWidth: rows.captionWidth >= 0 ? rows.captionWidth
                                                                  : Math.floor((fields.width - 16) * rows.captionShare)
                    text: "新密碼"
                }
                PasswordInput {
                    id: fresh
                    objectName: "newPassword"
                    text: rows.form.newPassword
                    onTextChanged: rows.form.newPassword = text
                    onAccepted: rows.form.inputAccepted("new")
                }
            }
            Hairline {}
            RowLayout {
                id: confirmRow
                Layout.fillWidth: true
                Layout.margins: 5
                spacing: 6
                Caption {
                    objectName: "confirmCaption"
                    Layout.preferredWidth: rows.captionWidth >= 0 ? rows.captionWidth
                                                                  : Math.floor((fields.width - 16) * rows.captionShare)
                    text: "新密碼確認"
                }
                PasswordInput {
                    id: confirm
                    objectName: "newPasswordRepeat"
                    text: rows.form.confirmPassword
                    onTextChanged: rows.form.confirmPassword = text
                    onAccepted: rows.form.inputAccepted("confirm")
                }
            }
            LabelButtonView {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                label: "修改密碼"
                fontSize: 16
                chromeColor: "#3073E4"
                color: "#FFFFFF"
                onClicked: rows.form.submit("PASSWORD")
            }
        }
    }
}
