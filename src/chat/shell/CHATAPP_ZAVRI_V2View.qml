import QtQuick
import Zavri.Account
import Zavri.Lists
import Zavri.Room
import Zavri.Shell

// The root view's children in child order (later is drawn above earlier at
// equal depth). Visibility and depth belong to CHATAPP_ZAVRI_V2; this file
// only places the children and names them (objectName = field name).
CHATAPP_ZAVRI_V2 {
    id: root

    CHAT_ROOM_U_LISTView {
        objectName: "_CHAT_ROOM_U_LIST"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    CHAT_ROOM_U6_LISTView {
        objectName: "_CHAT_ROOM_U6_LIST"
        x: 0; y: 0; width: root.width; height: root.model.H - 45
    }
    CHAT_ROOM_U6_LIST_MENUView {
        objectName: "_CHAT_ROOM_U6_LIST_MENU"
        width: root.model.W; height: 90
        y: root.height - height
    }
    CHAT_ROOM_U_LIST_MENUView {
        objectName: "_CHAT_ROOM_U_LIST_MENU"
        y: 91
        width: root.model.W; height: implicitHeight
    }
    CHAT_ROOM_A_LISTView {
        objectName: "CHAT_ROOM_A_LIST"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    ZAVRI_MAIN2View {
        objectName: "ZAVRI_MAIN2"
        x: 0; y: 0; width: root.width; height: root.height
    }
    ZAVRI_MAIN2_CHAT_U_MENUView {
        objectName: "_ZAVRI_MAIN2_CHAT_U_MENU"
        x: 0; y: 46; width: root.model.W; height: root.height - 46
    }
    ZAVRI_MAIN1View {
        objectName: "_ZAVRI_MAIN1"
        x: 0; y: 0; width: root.width; height: root.height
    }
    CHAT_ROOM_U1_LIST_MENUView {
        objectName: "_CHAT_ROOM_U1_LIST_MENU"
        width: root.model.W; height: root.height
        y: root.height - height
    }
    CHAT_ROOM_VERView {
        objectName: "_CHAT_ROOM_VER"
        x: 0; y: 0; width: root.width; height: root.height
    }
    CHAT_ROOM_UP_LOGONView {
        objectName: "_CHAT_ROOM_UP_LOGON"
        x: 0; y: 0; width: root.width; height: root.height - 45
    }
    APP_DISCONNECTView {
        objectName: "_APP_DISCONNECT"
        x: 0; y: 45; width: root.model.W; height: 30
    }

    // Children attached by view states, made the first time one needs them.
    tabBarComponent: Component {
        CHATAPP_ZAVRI_MENUView {
            objectName: "CHATAPP_ZAVRI_MENU"
            x: 0; y: root.height - 45; width: root.width; height: 45
        }
    }
    upMenuComponent: Component {
        CHAT_ROOM_UP_MENUView {
            objectName: "CHAT_ROOM_UP_MENU"
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    upRegComponent: Component {
        CHAT_ROOM_UP_REGView {
            objectName: "CHAT_ROOM_UP_REG"
            x: 0; y: 0; width: root.width; height: root.height - 45
        }
    }
    upPasswordComponent: Component {
        CHAT_ROOM_UP_PASSWORDView {
            objectName: "CHAT_ROOM_UP_PASSWORD"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upPhotoComponent: Component {
        CHAT_ROOM_UP_PHOTOView {
            objectName: "CHAT_ROOM_UP_PHOTO"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upUpdateComponent: Component {
        CHAT_ROOM_UP_UPDATEView {
            objectName: "CHAT_ROOM_UP_UPDATE"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upMpasswordComponent: Component {
        CHAT_ROOM_UP_MPASSWORDView {
            objectName: "CHAT_ROOM_UP_MPASSWORD"
            x: 0; y: 0; width: root.width; height: root.height
        }
    }
    upEmailComponent: Component {
        CHAT_ROOM_UP_EMAILView {
            objectName: "CHAT_ROOM_UP_EMAIL"
            width: 450
            height: implicitHeight > 0 ? implicitHeight : root.height
            x: (root.width - width) / 2 + 1
            y: (root.height - height) / 2 + 1
        }
    }
}
