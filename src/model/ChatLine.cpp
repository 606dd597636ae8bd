/*
 * Converts between chat lines and their outside forms by walking tables that pair a wire key with
 * a member pointer, so a field is added by adding a row. fromMap() looks values up by key, while
 * fromRoomTexts() and roomTexts() go purely by position in the shared roomWireFields() table.
 */
#include "model/ChatLine.h"

namespace zavri {

ChatLine ChatLine::fromMap(const QVariantMap &source)
{
    struct Field {
        const char *key;
        QString ChatLine::*member;
    };
    // These keys are not all those of the room line: the addressee's name is TONAME here but
    // TO_NAME there, and the private mark AUTOTO instead of PM.
    static const Field fields[] = {
        {"LTIME", &ChatLine::time},          {"SEX", &ChatLine::senderSex},
        {"NAME", &ChatLine::senderName},     {"SAY", &ChatLine::text},
        {"TONAME", &ChatLine::addresseeName}, {"AUTOTO", &ChatLine::privateMark},
        {"IP", &ChatLine::senderIp},         {"WORD_MOOD", &ChatLine::mood},
        {"ROOM", &ChatLine::roomId},         {"AID", &ChatLine::roomAppId},
        {"MID", &ChatLine::roomKey},         {"DATA", &ChatLine::data},
        {"DATA_TYPE", &ChatLine::dataType},  {"FONTCOLOR", &ChatLine::fontColor},
        {"FONTSIZE", &ChatLine::fontSize},
    };
    ChatLine line;
    for (const Field &f : fields) {
        const QVariant v = source.value(QLatin1String(f.key));
        line.*f.member = v.isValid() && !v.isNull() ? v.toString() : QString();
    }
    return line;
}

const QList<ChatLine::WireField> &ChatLine::roomWireFields()
{
    // Row order is the format: swapping or inserting a row shifts the texts of the rows after it,
    // in both directions.
    static const QList<WireField> fields{
        {"MID", &ChatLine::roomKey},
        {"ROOM", &ChatLine::roomId},
        {"LTIME", &ChatLine::time},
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
        {"PM", &ChatLine::privateMark},
        {"SAY", &ChatLine::text},
        {"WORD_MOOD", &ChatLine::mood},
        {"DATA", &ChatLine::data},
        {"DATA_TYPE", &ChatLine::dataType},
        {"FONTCOLOR", &ChatLine::fontColor},
        {"FONTSIZE", &ChatLine::fontSize},
    };
    return fields;
}

ChatLine ChatLine::fromRoomTexts(qint32 status, qint32 id, const QStringList &texts)
{
    ChatLine line;
    line.status = status;
    line.id = id;
    const QList<WireField> &fields = roomWireFields();
    // value(i) gives a null text past the end, so with three texts roomKey, roomId and time are
    // filled and senderId onwards become null. Surplus texts are ignored; senderIp and roomAppId
    // have no row and stay empty.
    for (qsizetype i = 0; i < fields.size(); ++i)
        line.*fields[i].member = texts.value(i);
    return line;
}

QStringList ChatLine::roomTexts() const
{
    QStringList texts;
    for (const WireField &f : roomWireFields())
        texts << this->*f.member;
    return texts;
}

} // namespace zavri
