import QtQuick
import Zavri.Comps
import Zavri.Profile

PasswordChangeScreen {
    id: root

    onFocusRequested: (field) => rows.focusField(field)

    FormFrame {
        screen: root
        titleBand: 30
        titlePadding: 5
        titleFontSize: 17

        PasswordRows {
            id: rows
            objectName: "passwordForm"
            form: root
        }
    }
}
