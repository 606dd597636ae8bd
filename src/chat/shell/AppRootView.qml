import QtQuick
import Zavri.Account
import Zavri.Lists
import Zavri.Private
import Zavri.Profile
import Zavri.Room
import Zavri.Shell

// The root view's children (later in child order is drawn above earlier at
// equal depth). Visibility, depth and child order belong to AppRoot, which
// finds the children declared here by type and makes the other permanent
// screens from their components when first needed; this file only places
// the children.
AppRoot {
    id: root

    // The children the first page shows, made with the view.
    RoomDirectoryScreenView {
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    NetworkLostNoticeView {
        x: 0; y: 45; width: root.model.appWidth; height: 30
    }

    // The other permanent screens, in child order, made when first needed.
    personListComponent: Component {
        PersonListScreenView {
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    blockListComponent: Component {
        BlockListScreenView {
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    unblockPanelComponent: Component {
        UnblockPanelView {
            width: root.model.appWidth; height: 90
            y: root.height - height
        }
    }
    personPanelComponent: Component {
        PersonPanelView {
            y: 91
            width: root.model.appWidth; height: implicitHeight
        }
    }
    conversationComponent: Component {
        ConversationPageView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    partnerMenuComponent: Component {
        PartnerMenuView {
            x: 0; y: 46; width: root.model.appWidth; height: root.height - 46
        }
    }
    roomPageComponent: Component {
        RoomPageView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    roomMemberPanelComponent: Component {
        RoomMemberPanelView {
            width: root.model.appWidth; height: root.height
            y: root.height - height
        }
    }
    versionCheckComponent: Component {
        VersionCheckScreenView {
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    loginComponent: Component {
        LoginScreenView {
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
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
