#include "RoomSession.h"

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomWebApi.h"
#include "model/UserModel.h"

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

RoomServerCalls *RoomSession::serverCalls() const
{
    return m_connection ? m_connection->client() : nullptr;
}

} // namespace zavri
