#pragma once

#include "model/ObjectListModel.h"

#include <QString>

namespace zavri {

class RoomModel;

// What the room session's connection, server-calls object and web-API
// client show on the room screen: its room record, its member lists and
// their tab label, system messages, the chat and initial pages, and the
// camera and microphone flags. The room screen implements it; the session
// holds a pointer to it (never owning) and tests use a fake.
class RoomScreenPort {
public:
    virtual ~RoomScreenPort() = default;

    // The room this view shows: the record passed to its room entry. The
    // room login writes its limits; the connection reads its title and
    // writes its photo.
    virtual RoomModel *room() = 0;
    // The members present, and the present members whose camera state is
    // "9" or "99"; the view's list views are bound to them.
    virtual UserList *memberList() = 0;
    virtual UserList *cameraMemberList() = 0;
    // Sets the label text of the online-list tab.
    virtual void setOnlineTabLabel(const QString &text) = 0;

    // Shows the fourth text as a system message in the transcript ("0"
    // shows nothing); the first three are ignored.
    virtual void showSystemMessage(const QString &a, const QString &b, const QString &c, const QString &text) = 0;
    // Shows the view's chat page.
    virtual void showChatPage() = 0;
    // Returns the view to its initial page; the connection is not touched.
    virtual void showInitialPage() = 0;

    // The user's own camera / microphone is live: "1" or "0".
    virtual QString cameraLive() const = 0;
    virtual void setCameraLive(const QString &value) = 0;
    virtual QString microphoneLive() const = 0;
    virtual void setMicrophoneLive(const QString &value) = 0;
    // The user's own camera picture / sound is switched on: "1", else "0".
    virtual QString cameraOn() const = 0;
    virtual QString microphoneOn() const = 0;
};

} // namespace zavri
