#pragma once

#include "model/ObjectListModel.h"

#include <QString>

namespace zavri {

class RoomConnection;
class RoomModel;
class RoomTranscriptPort;
class RoomWebApi;

// What the room connection, its client object and the room's web-API client
// use of the room view that owns them. The room view implements it; the
// connections hold a pointer to it (never owning) and tests use a fake.
class RoomViewPort {
public:
    virtual ~RoomViewPort() = default;

    // The room this view shows: the record passed to its room entry. The
    // room login writes its limits; the connection reads TITLE and writes
    // PHOTO.
    virtual RoomModel *ROOM() = 0;
    // The view's single room connection (made on the first room entry).
    virtual RoomConnection *FMS_DATA() = 0;
    // The view's web-API client (its field _ZAVRI_MAIN1_HTTP).
    virtual RoomWebApi *ZAVRI_MAIN1_HTTP_DATA() = 0;
    // The view's room transcript.
    virtual RoomTranscriptPort *ZAVRI_MAIN1_CHAT_S() = 0;

    // The members present, and the present members whose camera state is
    // "9" or "99"; the view's list views are bound to them.
    virtual UserList *U_LIST_DATA() = 0;
    virtual UserList *U1_LIST_DATA() = 0;
    // Sets the label text of the online-list tab (BTN_U_LIST.text).
    virtual void setBTN_U_LIST_text(const QString &text) = 0;

    // Shows the fourth text as a system message in the transcript ("0"
    // shows nothing); the first three are ignored.
    virtual void ALERT_R1(const QString &a, const QString &b, const QString &c, const QString &text) = 0;
    // Shows the view's chat page.
    virtual void BTN_CHAT1_CLICK() = 0;
    // Returns the view to its initial page; the connection is not touched.
    virtual void DISCONNECT() = 0;

    // The user's own camera / microphone is live: "1" or "0".
    virtual QString CAM() const = 0;
    virtual void setCAM(const QString &value) = 0;
    virtual QString MIC() const = 0;
    virtual void setMIC(const QString &value) = 0;
    // The user's own camera picture / sound is switched on: "1", else "0".
    virtual QString CAM_STAT() const = 0;
    virtual QString MIC_STAT() const = 0;
};

} // namespace zavri
