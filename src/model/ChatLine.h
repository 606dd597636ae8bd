#pragma once

// One chat line of a room or private transcript: the room server's "SAY"
// pushes and "SAY1" answers, the room's web history, the private server's
// "S" pushes and the private web history all become this one record. A plain
// value: the connections decode it once (see chat/connection/WireRecords)
// and hand it on by reference; the private-message list keeps copies.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zavri {

struct ChatLine
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString senderSex MEMBER senderSex CONSTANT)
    Q_PROPERTY(QString senderName MEMBER senderName CONSTANT)
    Q_PROPERTY(QString senderId MEMBER senderId CONSTANT)
    Q_PROPERTY(QString senderIdType MEMBER senderIdType CONSTANT)
    Q_PROPERTY(QString senderPhoto MEMBER senderPhoto CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString addresseeName MEMBER addresseeName CONSTANT)
    Q_PROPERTY(QString addresseeId MEMBER addresseeId CONSTANT)
    Q_PROPERTY(QString addresseeSex MEMBER addresseeSex CONSTANT)
    Q_PROPERTY(QString addresseeIdType MEMBER addresseeIdType CONSTANT)
    Q_PROPERTY(QString addresseePhoto MEMBER addresseePhoto CONSTANT)
    Q_PROPERTY(QString privateMark MEMBER privateMark CONSTANT)
    Q_PROPERTY(QString senderIp MEMBER senderIp CONSTANT)
    Q_PROPERTY(QString mood MEMBER mood CONSTANT)
    Q_PROPERTY(QString roomId MEMBER roomId CONSTANT)
    Q_PROPERTY(QString roomAppId MEMBER roomAppId CONSTANT)
    Q_PROPERTY(QString roomKey MEMBER roomKey CONSTANT)
    Q_PROPERTY(QString data MEMBER data CONSTANT)
    Q_PROPERTY(QString dataType MEMBER dataType CONSTANT)
    Q_PROPERTY(QString fontColor MEMBER fontColor CONSTANT)
    Q_PROPERTY(QString fontSize MEMBER fontSize CONSTANT)

public:
    // Copies time, senderSex, senderName, text, addresseeName, privateMark,
    // senderIp, mood, roomId, roomAppId, roomKey, data, dataType, fontColor
    // and fontSize from a loosely typed source under their wire keys (a
    // missing or null one becomes a null text); the rest keep defaults.
    static ChatLine fromMap(const QVariantMap &source);

    // A text field and its key on the wire.
    struct WireField {
        const char *key;
        QString ChatLine::*member;
    };
    // The room line's texts in the order the room server sends them (after
    // its status and number); the room's web history uses the same keys.
    static const QList<WireField> &roomWireFields();
    // A room line from its texts in that order, and back; missing texts
    // stay null.
    static ChatLine fromRoomTexts(qint32 status, qint32 id, const QStringList &texts);
    QStringList roomTexts() const;

    // Each field's comment names the keys it is read under and, where not
    // every decoder reads it, which ones do. The decoders: the room line
    // (the room server's push and answer and the room's web history, see
    // roomWireFields; the room's web reply to a sent line reads four of its
    // keys), the private server's "S" push, the private web history, the
    // private web reply to a sent message ("private sent reply") and
    // fromMap. A field without a key is never on the wire.
    int id = 0;         // ID (not fromMap): message number; 0 takes part in no duplicate check
    qint32 status = 0;  // STAT (room push; 1 otherwise): the transcript does not use it
    QString time = QStringLiteral("");            // LTIME
    QString senderSex = QStringLiteral("");       // SEX (room line, "S" push, fromMap)
    QString senderName = QStringLiteral("");      // NAME (room line, "S" push, fromMap)
    QString senderId = QStringLiteral("");        // UID (room line, "S" push)
    QString senderIdType = QStringLiteral("");    // UID_TYPE (room line, "S" push)
    QString senderPhoto = QStringLiteral("");     // PHOTO (room line, "S" push, private sent reply)
    QString text = QStringLiteral("");            // SAY
    QString addresseeName = QStringLiteral("");   // TO_NAME (room line, "S" push); TONAME (fromMap)
    QString addresseeId = QStringLiteral("");     // TO_UID (room line, "S" push)
    // TO_SEX (room line, "S" push, private history); SEX1 (private sent reply)
    QString addresseeSex = QStringLiteral("");
    QString addresseeIdType = QStringLiteral(""); // TO_UID_TYPE (room line, "S" push)
    QString addresseePhoto = QStringLiteral("");  // TO_PHOTO (room line, "S" push)
    // PM (room line, "S" push); AUTOTO (fromMap): a private line's mark
    QString privateMark = QStringLiteral("");
    QString senderIp = QStringLiteral("");        // IP ("S" push, fromMap)
    QString mood = QStringLiteral("");            // WORD_MOOD: the emoticon code
    QString roomId = QStringLiteral("");          // ROOM (room line, private history and sent reply, fromMap)
    QString roomAppId = QStringLiteral("");       // AID (private history and sent reply, fromMap)
    // MID (room line, "S" push, fromMap): the site key the line belongs to
    QString roomKey = QStringLiteral("");
    QString data = QStringLiteral("");            // DATA (room line, "S" push, fromMap): a gift's animation code
    QString dataType = QStringLiteral("");        // DATA_TYPE (room line, "S" push, fromMap)
    // FONTCOLOR (room line, "S" push, fromMap); COLOR (private history and sent reply)
    QString fontColor = QStringLiteral("");
    QString fontSize = QStringLiteral("");        // FONTSIZE (room line, "S" push, fromMap)
};

} // namespace zavri

Q_DECLARE_METATYPE(zavri::ChatLine)
