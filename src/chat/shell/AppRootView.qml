import QtQuick
import Zavri.Account
import Zavri.Lists
import Zavri.Room
import Zavri.Shell

// The root view's children in child order (later is drawn above earlier at
// equal depth). Visibility and depth belong to AppRoot; this file
// only places the children and names them (objectName = field name).
AppRoot {
    id: root

    PersonListScreenView {
        objectName: "PersonListScreen"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    BlockListScreenView {
        objectName: "BlockListScreen"
        x: 0; y: 0; width: root.width; height: root.model.H - 45
    }
    UnblockPanelView {
        objectName: "UnblockPanel"
        width: root.model.W; height: 90
        y: root.height - height
    }
    PersonPanelView {
        objectName: "PersonPanel"
        y: 91
        width: root.model.W; height: implicitHeight
    }
    RoomDirectoryScreenView {
        objectName: "RoomDirectoryScreen"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    ConversationPageView {
        objectName: "ConversationPage"
        x: 0; y: 0; width: root.width; height: root.height
    }
    PartnerMenuView {
        objectName: "PartnerMenu"
        x: 0; y: 46; width: root.model.W; height: root.height - 46
    }
    RoomPageView {
        objectName: "RoomPage"
        x: 0; y: 0; width: root.width; height: root.height
    }
    RoomMemberPanelView {
        objectName: "RoomMemberPanel"
        width: root.model.W; height: root.height
        y: root.height - height
    }
    VersionCheckScreenView {
        objectName: "VersionCheckScreen"
        x: 0; y: 0; width: root.width; height: root.height
    }
    LoginScreenView {
        objectName: "LoginScreen"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    NetworkLostNoticeView {
        objectName: "NetworkLostNotice"
        x: 0; y: 45; width: root.model.W; height: 30
    }

    // Children attached by view states, made the first time one needs them.
    tabBarComponent: Component {
        TabBarView {
            objectName: "TabBar"
            x: 0; y: root.height - 45; width: root.width; height: 45
        }
    }
    upMenuComponent: Component {
        MemberMenuScreenView {
            objectName: "MemberMenuScreen"
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    upRegComponent: Component {
        RegistrationScreenView {
            objectName: "RegistrationScreen"
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    upPasswordComponent: Component {
        PasswordResetScreenView {
            objectName: "PasswordResetScreen"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upPhotoComponent: Component {
        SecondPasswordFormView {
            objectName: "SecondPasswordForm"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upUpdateComponent: Component {
        ProfileScreenView {
            objectName: "ProfileScreen"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upMpasswordComponent: Component {
        PasswordChangeScreenView {
            objectName: "PasswordChangeScreen"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upEmailComponent: Component {
        VerificationScreenView {
            objectName: "VerificationScreen"
            width: 450
            height: implicitHeight > 0 ? implicitHeight : root.height
            x: (root.width - width) / 2 + 1
            y: (root.height - height) / 2 + 1
        }
    }
}
