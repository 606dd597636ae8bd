#pragma once

// The records the servers send, decoded once at the wire edge. Each decoder
// reads one table that maps the wire's positions or keys to the record's
// fields, with the coercions that source has always had.

#include "model/ChatLine.h"
#include "platform/amf/AmfValue.h"

#include <QJsonObject>

#include <functional>

namespace zavri {

class UserModel;

namespace wire {

// A room line pushed by the room server ("SAY"): status, number, then the
// line's 20 texts; a text the server left out or sent as null stays a null
// text, a missing number is 0.
ChatLine roomLineFromPush(const amf::Values &args);
// The room server's answer to "SAY1": {"OK", name, number, 20 texts}; a text
// missing or null reads as the empty text. The status is 1.
ChatLine roomLineFromAnswer(const amf::Value &answer);
// One line of the room's web history (keyed like the push); status 1.
ChatLine roomLineFromHistory(const QJsonObject &record);

// A private message pushed by the private server ("S"); texts left out or
// null stay null texts. kind receives the push's TYPE (only 1 is a message).
ChatLine privateLineFromPush(const amf::Values &args, qint32 *kind);

// One person's friend status pushed by the private server ("U"), its values
// in the order of the fields below; texts left out stay null, numbers 0.
struct PersonStatus {
    qint32 kind = 0; // only 1 is a status
    QString id;
    QString idType;
    QString type;
    QString name;
    QString sex;
    QString photo;
    qint32 lastDate = 0;
    qint32 friendState = 0; // GOOD: 0/1 friend, 9 invited, -9 blocked
    qint32 unread = 0;
    qint32 online = 0;
};
PersonStatus personStatusFromPush(const amf::Values &args);

// One room of the directory pushed by the directory server ("A"), its values
// in the order of the fields below, with positions 3 and 8 unused; texts
// left out stay null, numbers 0.
struct DirectoryEntry {
    qint32 kind = 0; // only 1 is a room
    qint32 state = 0;
    QString roomId;
    QString hostName;
    QString hostSex;
    QString hostPhoto;
    QString title;
    QString photo;
    qint32 online = 0;
    qint32 number = 0;
    qint32 cameras = 0;
    qint32 microphones = 0;
};
DirectoryEntry directoryEntryFromPush(const amf::Values &args);

// Positions of one member record of the room server's "read" call (and of
// the parallel lists of "read_array").
enum RoomMemberField {
    MemberName = 0,
    MemberState = 1,
    MemberLevel = 7,
    MemberFieldCount = 20,
};
// Fills a member from its record; textAt(p) gives the text at position p.
void fillRoomMember(UserModel &member, const std::function<QString(int)> &textAt);

} // namespace wire
} // namespace zavri
