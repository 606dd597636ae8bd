import QtQuick
import Zavri.Private

// The private-conversation page: a grey background under the container of
// the conversation views.
ConversationPage {
    id: root
    Rectangle {
        anchors.fill: parent
        color: "#666666"
    }
    Item {
        objectName: "screenContainer"
    }
}
