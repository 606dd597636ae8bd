pragma Singleton
import QtQuick
import Zavri.Transcript

// What a row's look draws while it is taken down: the list lets go of the
// row's model object before the look itself goes.
QtObject {
    readonly property var row: ({
        kind: TranscriptRows.RoomOther, look: TranscriptRows.RoomOtherPlain, rowType: "", time: "", html: "",
        fill: "#FEFEFE", border: "#000000", fontSize: 14, uid: "", name: "", nameColor: "#CC0099", sex: "0",
        toUid: "", toName: "", toNameColor: "#CC0099", toSex: "", photoKey: "", photoReady: false,
        giftKey: "", giftReady: false, moodKey: "", moodReady: false,
        moodHeight: 50, notices: [], serial: 0, plainText: "", textColor: "#000000",
        plainTop: 0, plainLineHeight: 25, blockLeft: 0, blockWidth: 0, blockHeight: 23, madeWidth: 0
    })
}
