#pragma once

#include "chat/connection/WebApiFrame.h"

#include <QObject>
#include <QPointer>

namespace zavri {

class RoomConnection;
class RoomScreenPort;
class RoomServerCalls;
class RoomTranscriptPort;
class RoomWebApi;
class UserModel;

// One room screen's link to its rooms: the room connection (with the object
// that takes the room server's calls) and the room's web-API client. The
// three reach one another through the session; what they show goes to the
// screen port and the transcript port the screen hands in.
//
// The web-API client is made with the session; the connection on the first
// room entry (its timers come from the ticker factory current then), and
// both are kept for every later room.
class RoomSession : public QObject {
    Q_OBJECT
public:
    RoomSession(UserModel *ownerUser, RoomScreenPort *screen, RoomTranscriptPort *transcript,
                QObject *parent = nullptr);
    ~RoomSession() override;

    // The room connection, or null before the first room entry.
    RoomConnection *connection() const { return m_connection; }
    // Makes the room connection if there is none yet, and returns it.
    RoomConnection *openConnection();
    // The connection's server-calls object, or null before the first attempt.
    RoomServerCalls *serverCalls() const;
    RoomWebApi *webApi() const { return m_webApi; }

    RoomScreenPort *screen() const { return m_screen; }
    RoomTranscriptPort *transcript() const { return m_transcript; }

    // Enters room roomId: the connection takes the room, its re-check runs
    // from now on (a first room login that fails or goes unanswered is
    // repeated as a later one is), and the room login goes out.
    void enterRoom(const QString &roomId);

    // The screen's stay in its room. The count moves on whenever the screen
    // leaves its room (the member leaves or is moved to another room, or
    // logs out: the connection's reset); an answer to a request made before
    // that belongs to a room the member is no longer in, and acts nowhere.
    quint64 entry() const { return m_entry; }
    bool isCurrentEntry(quint64 entry) const { return entry == m_entry; }
    void endEntry() { ++m_entry; }
    // The handlers of one web request made now, each kept to the current
    // stay: once the screen has left the room, the outcome is dropped
    // quietly, whatever it is.
    WebApiHandlers keepToEntry(WebApiHandlers handlers) const;

private:
    QPointer<UserModel> m_ownerUser;
    RoomScreenPort *m_screen;
    RoomTranscriptPort *m_transcript;
    RoomConnection *m_connection = nullptr;
    RoomWebApi *m_webApi = nullptr;
    quint64 m_entry = 0;
};

} // namespace zavri
