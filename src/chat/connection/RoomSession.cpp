/*
 * Owns a room's connection and its web API object and runs the entry into a room. The connection
 * is created when first needed, told which room to take, and then the web login is sent. Web
 * answers can be wrapped so that they are dropped once the entry they were asked for is no longer
 * the current one.
 */
#include "RoomSession.h"

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomWebApi.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

namespace zavri {

RoomSession::RoomSession(UserModel *ownerUser, RoomScreenPort *screen, RoomTranscriptPort *transcript,
                         QObject *parent)
    : QObject(parent), m_ownerUser(ownerUser), m_screen(screen), m_transcript(transcript)
{
    m_webApi = new RoomWebApi(ownerUser, this, this);
}

RoomSession::~RoomSession()
{
    // The connection reports to the screen while it closes; the screen is
    // still whole here.
    delete m_connection;
    m_connection = nullptr;
    delete m_webApi;
    m_webApi = nullptr;
}

RoomConnection *RoomSession::openConnection()
{
    if (!m_connection)
        m_connection = new RoomConnection(m_ownerUser, this, this);
    return m_connection;
}

void RoomSession::enterRoom(const QString &roomId)
{
    RoomConnection *connection = openConnection();
    // Entering is the member's own choice: a room that sent them out earlier
    // may be tried again.
    connection->allowAttempts();
    connection->takeRoom(roomId);
    m_webApi->logIntoRoom(roomId);
}

WebApiHandlers RoomSession::keepToEntry(WebApiHandlers handlers) const
{
    const QPointer<const RoomSession> self(this);
    // Copied when the handlers are wrapped and compared when an answer arrives, which shows
    // whether another entry has begun in between.
    const quint64 entry = m_entry;
    for (auto *handler : {&handlers.complete, &handlers.ioError, &handlers.securityError}) {
        // A handler that was not set stays empty, so a caller can still see that it is missing.
        if (!*handler)
            continue;
        *handler = [self, entry, inner = std::move(*handler)](const QString &text) {
            if (self && self->isCurrentEntry(entry))
                inner(text);
            else
                qCDebug(lcConnection) << "answer for a room left since dropped";
        };
    }
    return handlers;
}

RoomServerCalls *RoomSession::serverCalls() const
{
    return m_connection ? m_connection->client() : nullptr;
}

} // namespace zavri
