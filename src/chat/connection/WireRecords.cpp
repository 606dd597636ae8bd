/*
 * Turns the positional values and keyed JSON records of the servers into chat lines, person
 * statuses, directory entries and room members. Chat lines are filled from tables of key and
 * field: pushes and answers use a row's place in the table as the wire position, web history uses
 * its key. The other records are read by fixed index. The decoders only copy and convert; a
 * record's kind is passed on without being judged, so callers must test it before they use the
 * rest.
 */
#include "WireRecords.h"

#include "chat/connection/WebApiFrame.h"
#include "model/UserModel.h"
#include "platform/rtmp/ClientMethods.h"

#include <QRegularExpression>

namespace zavri::wire {

namespace {

using KeyedField = ChatLine::WireField;

// The private message's texts from position 2 on ("S": TYPE and ID come
// first; STAT, STAT1 and STAT2 follow the texts and are not used).
const KeyedField privateLineFields[] = {
    {"MID", &ChatLine::roomKey},
    {"UID", &ChatLine::senderId},
    {"UID_TYPE", &ChatLine::senderIdType},
    {"NAME", &ChatLine::senderName},
    {"SEX", &ChatLine::senderSex},
    {"PHOTO", &ChatLine::senderPhoto},
    {"TO_UID", &ChatLine::addresseeId},
    {"TO_UID_TYPE", &ChatLine::addresseeIdType},
    {"TO_NAME", &ChatLine::addresseeName},
    {"TO_SEX", &ChatLine::addresseeSex},
    {"TO_PHOTO", &ChatLine::addresseePhoto},
    {"FONTCOLOR", &ChatLine::fontColor},
    {"FONTSIZE", &ChatLine::fontSize},
    {"PM", &ChatLine::privateMark},
    {"SAY", &ChatLine::text},
    {"WORD_MOOD", &ChatLine::mood},
    {"DATA", &ChatLine::data},
    {"DATA_TYPE", &ChatLine::dataType},
    {"IP", &ChatLine::senderIp},
    {"LTIME", &ChatLine::time},
};

// Row i of the table receives textAt(i), counted from 0; the caller's function adds the number of
// values that come before the texts. Row order is therefore part of the wire format: a row
// inserted in the middle shifts every text after it.
template <typename Fields>
void fillTexts(ChatLine &line, const Fields &fields, const std::function<QString(qsizetype)> &textAt)
{
    qsizetype i = 0;
    for (const KeyedField &f : fields)
        line.*f.member = textAt(i++);
}

} // namespace

ChatLine roomLineFromPush(const amf::Values &args)
{
    ChatLine line;
    line.status = rtmp::arg<qint32>(args, 0);
    line.id = rtmp::arg<qint32>(args, 1);
    // Status and number take positions 0 and 1, so table row 0 is read from position 2.
    fillTexts(line, ChatLine::roomWireFields(), [&args](qsizetype i) { return rtmp::arg<QString>(args, 2 + i); });
    return line;
}

ChatLine roomLineFromAnswer(const amf::Value &answer)
{
    ChatLine line;
    line.status = 1;
    line.id = answer.at(2).toInt32();
    // The same table as for the push, but three values come before the texts, so row 0 is at
    // position 3.
    fillTexts(line, ChatLine::roomWireFields(), [&answer](qsizetype i) {
        const QString t = answer.at(3 + i).toText();
        // Unlike a push, where a left-out text stays null, the answer gives an empty one, so
        // isNull() cannot show here that a text was missing.
        return t.isNull() ? QStringLiteral("") : t;
    });
    return line;
}

ChatLine roomLineFromHistory(const QJsonObject &record)
{
    ChatLine line;
    line.status = 1;
    line.id = webjson::int32(record, QStringLiteral("ID"));
    // Read by key, so the order of the rows does not matter here, only their names. A key missing
    // from the record leaves a null text.
    for (const KeyedField &f : ChatLine::roomWireFields())
        line.*f.member = webjson::text(record, QLatin1String(f.key));
    return line;
}

ChatLine privateLineFromPush(const amf::Values &args, qint32 *kind)
{
    // kind may be null when the caller does not want it. It is not stored in the line, whose
    // status keeps its default.
    if (kind)
        *kind = rtmp::arg<qint32>(args, 0);
    ChatLine line;
    line.id = rtmp::arg<qint32>(args, 1);
    // Row 0, MID, is position 2; SAY is row 14 and so position 16, and the last row, LTIME, is
    // position 21.
    fillTexts(line, privateLineFields, [&args](qsizetype i) { return rtmp::arg<QString>(args, 2 + i); });
    return line;
}

PersonStatus personStatusFromPush(const amf::Values &a)
{
    using rtmp::arg;
    // The fields are declared in wire order, so position and field run in step from 0 to 10. A new
    // field needs its own index here.
    PersonStatus p;
    p.kind = arg<qint32>(a, 0);
    p.id = arg<QString>(a, 1);
    p.idType = arg<QString>(a, 2);
    p.type = arg<QString>(a, 3);
    p.name = arg<QString>(a, 4);
    p.sex = arg<QString>(a, 5);
    p.photo = arg<QString>(a, 6);
    p.lastDate = arg<qint32>(a, 7);
    p.friendState = arg<qint32>(a, 8);
    p.unread = arg<qint32>(a, 9);
    p.online = arg<qint32>(a, 10);
    return p;
}

DirectoryEntry directoryEntryFromPush(const amf::Values &a)
{
    using rtmp::arg;
    DirectoryEntry e;
    e.kind = arg<qint32>(a, 0);
    e.state = arg<qint32>(a, 1);
    e.roomId = arg<QString>(a, 2);
    // Position 3 is stepped over, and position 8 below, so indexes must not be closed up: title is
    // the seventh field at position 7, photo the eighth at position 9.
    e.hostName = arg<QString>(a, 4);
    e.hostSex = arg<QString>(a, 5);
    e.hostPhoto = arg<QString>(a, 6);
    e.title = arg<QString>(a, 7);
    e.photo = arg<QString>(a, 9);
    e.online = arg<qint32>(a, 10, 0);
    e.number = arg<qint32>(a, 11, 0);
    e.cameras = arg<qint32>(a, 12, 0);
    e.microphones = arg<qint32>(a, 13, 0);
    return e;
}

// Each slot of the table is one wire position, so setters must keep their places and an unused
// position needs a null entry. The two levels go from text to number to integer: "12" gives 12,
// and a text that is no number gives NaN and then 0.
void fillRoomMember(UserModel &u, const std::function<QString(int)> &textAt)
{
    using Setter = void (*)(UserModel &, const QString &);
    // Position in the member record → field of the member.
    static const Setter setters[MemberFieldCount] = {
        [](UserModel &m, const QString &t) { m.setName(t); },           // SNAME
        [](UserModel &m, const QString &t) { m.status = t; },             // SSTAT
        [](UserModel &m, const QString &t) { m.setSex(t); },            // SSEX
        [](UserModel &m, const QString &t) { m.loginTime = t; },            // LTIME
        [](UserModel &m, const QString &t) { m.messageCount = t; },        // SAYNUMBER
        [](UserModel &m, const QString &t) { m.memberId = t; },             // SUID
        [](UserModel &m, const QString &t) { m.ipAddress = t; },               // IP
        [](UserModel &m, const QString &t) { m.memberLevel = amf::toInt32(amf::textToNumber(t)); },  // SLEVEL
        [](UserModel &m, const QString &t) { m.chatLevel = amf::toInt32(amf::textToNumber(t)); }, // CLEVEL
        [](UserModel &m, const QString &t) { m.loginType = t; },            // loginType
        [](UserModel &m, const QString &t) { m.cameraState = t; },         // CAM_STAT
        [](UserModel &m, const QString &t) { m.microphoneState = t; },         // MIC_STAT
        [](UserModel &m, const QString &t) { m.camera = t; },              // CAM
        [](UserModel &m, const QString &t) { m.microphone = t; },              // MIC
        [](UserModel &m, const QString &t) { m.ac = t; },               // AC
        [](UserModel &m, const QString &t) { m.setRoomId(t); },            // MID
        [](UserModel &m, const QString &t) { m.hostId = t; },              // SAID
        [](UserModel &m, const QString &t) { m.connectionId = t; },       // SCONNECT_ID
        [](UserModel &m, const QString &t) {                            // SPHOTO: the large picture
            QString photo = t;
            // A null text is stored as it came, so a member without a picture stays
            // distinguishable from one with an empty name.
            if (!photo.isNull()) {
                static const QRegularExpression small(QStringLiteral("-35x35."));
                // For example "a-35x35.jpg" becomes "a-135x135.jpg"; a name without the size part
                // is kept unchanged.
                photo.replace(small, QStringLiteral("-135x135."));
            }
            m.photo = photo;
        },
        nullptr, // not used
    };
    for (int p = 0; p < MemberFieldCount; ++p) {
        // textAt is not called for a position without a setter, here the last one, 19.
        if (setters[p])
            setters[p](u, textAt(p));
    }
}

} // namespace zavri::wire
