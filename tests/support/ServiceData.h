#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace zavri::test {

// The test service's own records: its members, rooms and room history. A plain
// store shared by the service's web API and media servers (and by the tests,
// which seed it and look into it). Field names say what they hold; add fields
// freely, keep it free of behaviour beyond simple look-ups.

// One registered member.
struct ServiceMember {
    QString id;          // member id (memberId)
    QString idType;      // type of the member id (memberIdType)
    QString account;     // login account name (nickname)
    QString password;    // the password as the member types it
    QString name;        // display name
    QString sex;         // "1" male, "0" female
    int level = 0;       // member level; below 0 counts as a guest
    QString photo;       // photo address
    double points = 0;       // UP2_AC
    double pointsSecond = 0; // UP2_AC_R
    double totalPaid = 0;    // TOTAL_PAY
    QString email;
    QString tel;
};

// One room.
struct ServiceRoom {
    QString id;              // the room id (MID / AID)
    QString title;
    QString photo;           // the room's picture address
    QString hostId;          // the host's own account: id, login, password, name, sex
    QString hostAccount;
    QString hostPassword;
    QString hostName;
    QString hostSex;
    int hostLevel = 0;
    // Limits and permission levels handed out with the room login.
    int maxNumber = 100;
    int maxVideoNumber = 4;
    int pmLevel = 0;
    int inoutLevel = -9;
    int sentLevel = 0;
    int camLevel = 0;
    int micLevel = 0;
    int videoLevel = -9;
    int audioLevel = -9;
    // Rank (CLEVEL) of members in this room by member id; others rank 0, the
    // host 250.
    QHash<QString, int> ranks;
    // What the room directory announces of the room.
    int stat = 0;            // room state (STAT)
    int online = 0;          // ONLINE
    int people = 0;          // people in the room (NU)
    int cam = 0;             // CAM
    int mic = 0;             // MIC
    QString hostPhoto;       // the host's picture address (UPHOTO)
};

// One stored chat line, in the order the room server sends lines.
struct ServiceLine {
    int id = 0;
    QString mid;
    QString room = QStringLiteral("0");
    QString ltime;
    QString uid;
    QString uidType;
    QString name;
    QString sex;
    QString photo;
    QString toUid;
    QString toUidType;
    QString toName;
    QString toSex;
    QString toPhoto;
    QString pm = QStringLiteral("0");
    QString say;
    QString wordMood;
    QString data;
    QString dataType;
    QString fontColor;
    QString fontSize;
};

// One private message between two members, oldest first.
struct ServicePrivateMessage {
    int id = 0;
    QString fromId;
    QString toId;
    QString ltime;           // the time text shown with the message
    qint64 sentAt = 0;       // seconds since the epoch: the lists' order
    QString say;
    QString color = QStringLiteral("#000000");
    QString wordMood;
    QString pm = QStringLiteral("1");
    bool read = false;       // the addressee has seen it
};

struct ServiceData {
    QList<ServiceMember> members;
    QList<ServiceRoom> rooms;
    // Room id -> its chat lines, oldest first.
    QHash<QString, QList<ServiceLine>> roomHistory;
    int nextLineId = 1;
    // Private messages, and each member's friend marks of others
    // (member id -> other member id -> 1 friend, -9 blocked).
    QList<ServicePrivateMessage> privateMessages;
    int nextPrivateId = 1;
    QHash<QString, QHash<QString, int>> friendMarks;
    // Password resets under way: member id -> the code that was sent.
    QHash<QString, QString> resetCodes;

    ServiceMember *memberById(const QString &id);
    ServiceMember *memberByAccount(const QString &account);
    // The member whose account and password both match, or null.
    ServiceMember *login(const QString &account, const QString &password);
    ServiceRoom *room(const QString &id);

    // Stores the line under its room with the next line id and returns it.
    ServiceLine addLine(ServiceLine line);
    // The last `count` lines of a room, oldest first.
    QList<ServiceLine> recentLines(const QString &roomId, int count) const;

    // A few members and rooms for running the app by hand.
    static ServiceData demo();
};

} // namespace zavri::test
