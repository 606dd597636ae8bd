#pragma once

#include <QString>
#include <QtGlobal>

namespace zavri {

struct ChatLine;
class UserModel;

// What the room connection, its client object and the room's web-API client
// write into the room transcript. The room view's transcript implements it;
// the connections hold a pointer to it (never owning) and tests use a fake.
class RoomTranscriptPort {
public:
    virtual ~RoomTranscriptPort() = default;

    // One chat line. Its status is not used by the transcript. The line is
    // added unless its id is not 0 and a line with the same id, roomKey and
    // time is still shown.
    virtual void addLine(const ChatLine &line) = 0;

    // A system message; the text "0" adds nothing.
    virtual void addSystemMessage(const QString &text) = 0;

    // Entry and exit notices for a member (read at the call; not kept).
    // A null member adds nothing.
    virtual void addEntryNotice(UserModel *user) = 0;
    virtual void addExitNotice(UserModel *user) = 0;

    // Clears rows, counters and the lines kept for the duplicate check.
    virtual void reset() = 0;
};

} // namespace zavri
