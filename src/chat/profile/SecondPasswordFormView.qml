import QtQuick
import Zavri.Comps
import Zavri.Profile

// The second password form: the rows of the password change with captions
// 75 wide and the inputs filling the rest, and a close mark sized by its
// icon at top 5, right 5.
SecondPasswordForm {
    id: root

    onFocusRequested: (field) => rows.focusField(field)

    FormFrame {
        screen: root
        titleBand: 30
        titlePadding: 5
        titleFontSize: 17
        closeTop: 5
        closeRight: 5
        closeWidth: 27
        closeHeight: 32

        PasswordRows {
            id: rows
            objectName: "passwordForm"
            form: root
            accountCaption: "帳號"
            captionWidth: 75
        }
    }
}
