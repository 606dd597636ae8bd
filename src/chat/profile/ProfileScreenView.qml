import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zavri.Comps
import Zavri.Profile

// The profile form: e-mail address, mobile number, nickname and sex in one
// white rounded panel below the title bar, then the submit button.
ProfileScreen {
    id: root

    onFocusRequested: (field) => {
        if (field === "email")
            email.forceActiveFocus()
        else if (field === "phone")
            phone.forceActiveFocus()
        else if (field === "name")
            name.forceActiveFocus()
        else
            form.forceActiveFocus()
    }

    component Caption: Text {
        Layout.fillHeight: true
        font.pixelSize: 16
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    component FormInput: TextField {
        topPadding: 5
        bottomPadding: 5
        font.pixelSize: 17
        color: "#000000"
        placeholderTextColor: "#9E9E9E"
        inputMethodHints: Qt.ImhNoPredictiveText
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

    FormFrame {
        screen: root
        titleBand: 30
        titlePadding: 5
        titleFontSize: 17

        Column {
            id: form
            objectName: "form"
            x: 10
            y: 45 + 12
            width: parent.width - 20
            spacing: 10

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
                        id: emailRow
                        Layout.fillWidth: true
                        Layout.margins: 5
                        spacing: 6
                        Caption {
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.3)
                            text: "電子郵件"
                        }
                        FormInput {
                            id: email
                            objectName: "email"
                            Layout.fillWidth: true
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.7)
                            placeholderText: "電子郵件"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            text: root.email
                            onTextChanged: root.email = text
                            onAccepted: root.inputAccepted("email")
                        }
                    }
                    Hairline {}
                    RowLayout {
                        id: phoneRow
                        Layout.fillWidth: true
                        Layout.margins: 5
                        spacing: 6
                        Caption {
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.3)
                            text: "行動電話"
                        }
                        FormInput {
                            id: phone
                            objectName: "phone"
                            Layout.fillWidth: true
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.7)
                            placeholderText: "請輸入數字"
                            maximumLength: 20
                            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                            text: root.phone
                            onTextChanged: root.phone = text
                            onAccepted: root.inputAccepted("phone")
                        }
                    }
                    Hairline {}
                    RowLayout {
                        id: nameRow
                        Layout.fillWidth: true
                        Layout.margins: 5
                        spacing: 6
                        Caption {
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.3)
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 17
                            text: "網名"
                        }
                        FormInput {
                            id: name
                            objectName: "displayName"
                            Layout.fillWidth: true
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.7)
                            topPadding: 7
                            placeholderText: "請輸入2~20字元"
                            maximumLength: 24
                            text: root.name
                            onTextChanged: root.name = text
                            onAccepted: root.inputAccepted("name")
                        }
                    }
                    Hairline {}
                    RowLayout {
                        id: sexRow
                        Layout.fillWidth: true
                        Layout.margins: 5
                        spacing: 6
                        Caption {
                            objectName: "sexCaption"
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.3)
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 17
                            text: "性別"
                        }
                        // The sex bar: two buttons side by side, the picked
                        // one drawn pressed; one is always picked.
                        Row {
                            id: sexBar
                            objectName: "sexBar"
                            Layout.fillWidth: true
                            Layout.preferredWidth: Math.floor((fields.width - 16) * 0.7)
                            Layout.preferredHeight: 36
                            Repeater {
                                model: root.sexEntries
                                delegate: BarButton {
                                    required property var modelData
                                    required property int index
                                    objectName: "sex" + index
                                    width: sexBar.width / Math.max(1, root.sexEntries.length)
                                    height: sexBar.height
                                    radius: 3
                                    label: modelData.label
                                    icon: modelData.icon
                                    selected: index === root.sexIndex
                                    onChosen: {
                                        if (!selected)
                                            root.pickSex(index)
                                    }
                                }
                            }
                        }
                    }
                    Hairline {}
                    LabelButtonView {
                        objectName: "submitButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 40
                        label: "修改個人資料"
                        fontSize: 16
                        chromeColor: "#3073E4"
                        color: "#FFFFFF"
                        onClicked: root.submit("NAME")
                    }
                }
            }
        }
    }
}
