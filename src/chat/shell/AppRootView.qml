import QtQuick
import Zavri.Account
import Zavri.Lists
import Zavri.Room
import Zavri.Shell

// The root view's children in child order (later is drawn above earlier at
// equal depth). Visibility and depth belong to AppRoot, which finds each
// child by its type; this file only places the children.
AppRoot {
    id: root

    PersonListScreenView {
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    BlockListScreenView {
        x: 0; y: 0; width: root.width; height: root.model.appHeight - 45
    }
    UnblockPanelView {
        width: root.model.appWidth; height: 90
        y: root.height - height
    }
    PersonPanelView {
        y: 91
        width: root.model.appWidth; height: implicitHeight
    }
    RoomDirectoryScreenView {
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    ConversationPageView {
        x: 0; y: 0; width: root.width; height: root.height
    }
    PartnerMenuView {
        x: 0; y: 46; width: root.model.appWidth; height: root.height - 46
    }
    RoomPageView {
        x: 0; y: 0; width: root.width; height: root.height
    }
    RoomMemberPanelView {
        width: root.model.appWidth; height: root.height
        y: root.height - height
    }
    VersionCheckScreenView {
        x: 0; y: 0; width: root.width; height: root.height
    }
    LoginScreenView {
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    NetworkLostNoticeView {
        x: 0; y: 45; width: root.model.appWidth; height: 30
    }

    // Children attached by view states, made the first time one needs them.
    tabBarComponent: Component {
        TabBarView {
            x: 0; y: root.height - 45; width: root.width; height: 45
        }
    }
    memberMenuComponent: Component {
        MemberMenuScreenView {
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    registrationComponent: Component {
        RegistrationScreenView {
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    passwordResetComponent: Component {
        PasswordResetScreenView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    secondPasswordComponent: Component {
        SecondPasswordFormView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    profileComponent: Component {
        ProfileScreenView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    passwordChangeComponent: Component {
        PasswordChangeScreenView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    verificationComponent: Component {
        VerificationScreenView {
            width: 450
            height: implicitHeight > 0 ? implicitHeight : root.height
            x: (root.width - width) / 2 + 1
            y: (root.height - height) / 2 + 1
        }
    }
}
