#pragma once

#include <QString>
#include <QtGlobal>

namespace zavri {

class UserModel;

// What the room connection, its client object and the room's web-API client
// write into the room transcript. The room view's transcript implements it;
// the connections hold a pointer to it (never owning) and tests use a fake.
class RoomTranscriptPort {
public:
    virtual ~RoomTranscriptPort() = default;

    // One chat line, the values in the order the room server sends them.
    // STAT is not used by the transcript. The line is added unless ID is not 0
    // and a line with the same ID, MID and LTIME is still shown.
    virtual void SAY(qint32 STAT, qint32 ID,
                     const QString &MID, const QString &ROOM, const QString &LTIME,
                     const QString &UID, const QString &UID_TYPE, const QString &NAME,
                     const QString &SEX, const QString &PHOTO,
                     const QString &TO_UID, const QString &TO_UID_TYPE, const QString &TO_NAME,
                     const QString &TO_SEX, const QString &TO_PHOTO,
                     const QString &PM, const QString &SAY, const QString &WORD_MOOD,
                     const QString &DATA, const QString &DATA_TYPE,
                     const QString &FONTCOLOR, const QString &FONTSIZE) = 0;

    // A system message; the text "0" adds nothing.
    virtual void ALERT(const QString &text) = 0;

    // Entry and exit notices for a member (read at the call; not kept).
    // A null member adds nothing.
    virtual void IN(UserModel *user) = 0;
    virtual void OUT(UserModel *user) = 0;

    // Clears rows, counters and the lines kept for the duplicate check.
    virtual void RESET() = 0;
};

} // namespace zavri
