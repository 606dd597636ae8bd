#pragma once

// One person: the signed-in user, a room member, a conversation partner or an
// entry of the contact lists. Plain fields are public members that callers
// read and write directly; name, nickname, roomId, email, phone and sex are
// announced fields whose setters tell watchers about real changes only.

#include "model/Bindable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zavri {

// One publishing slot of the signed-in user (camera, microphone, video,
// audio and paid-show slots).
struct PublishSlot
{
    QString name = QStringLiteral("");
    QString connectionId = QStringLiteral("");
    QString status = QStringLiteral("");
    QString viewMode = QStringLiteral("");
    QString payType = QStringLiteral("");
    double clientState = 0;
    double seconds1 = 0;
    double seconds2 = 0;
    double count = 0;

    PublishSlot() = default;
    // Copies the named members of data; a missing text member stays null and
    // a missing number reads as NaN.
    explicit PublishSlot(const QVariantMap &data);
};

class UserModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString sex READ sex WRITE setSex NOTIFY sexChanged)
    // Plain fields that rows and labels read (and list sorts use by name).
    Q_PROPERTY(QString memberId MEMBER memberId CONSTANT)
    Q_PROPERTY(QString memberIdType MEMBER memberIdType CONSTANT)
    Q_PROPERTY(QString photo MEMBER photo CONSTANT)
    Q_PROPERTY(QString hostId MEMBER hostId CONSTANT)
    Q_PROPERTY(QString loginType MEMBER loginType CONSTANT)
    Q_PROPERTY(QString sexType MEMBER sexType CONSTANT)
    Q_PROPERTY(QString age MEMBER age CONSTANT)
    Q_PROPERTY(int relation MEMBER relation CONSTANT)
    Q_PROPERTY(int unreadCount MEMBER unreadCount CONSTANT)
    Q_PROPERTY(QString lastSenderId MEMBER lastSenderId CONSTANT)
    Q_PROPERTY(QString lastMessage MEMBER lastMessage CONSTANT)
    Q_PROPERTY(double lastMessageTime MEMBER lastMessageTime CONSTANT)
    Q_PROPERTY(int online MEMBER online CONSTANT)
    Q_PROPERTY(double accountBalance MEMBER accountBalance CONSTANT)
    Q_PROPERTY(double accountBalanceR MEMBER accountBalanceR CONSTANT)
    Q_PROPERTY(int memberLevel MEMBER memberLevel CONSTANT)
    Q_PROPERTY(int chatLevel MEMBER chatLevel CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString camera MEMBER camera CONSTANT)
    Q_PROPERTY(QString microphone MEMBER microphone CONSTANT)
    Q_PROPERTY(QString cameraState MEMBER cameraState CONSTANT)
    Q_PROPERTY(QString microphoneState MEMBER microphoneState CONSTANT)
    Q_PROPERTY(int emailState MEMBER emailState CONSTANT)
    Q_PROPERTY(int phoneState MEMBER phoneState CONSTANT)

    ZAVRI_RECORD_TEXT(name, Name)
    ZAVRI_RECORD_TEXT(nickname, Nickname)
    ZAVRI_RECORD_TEXT(roomId, RoomId)
    ZAVRI_RECORD_TEXT(email, Email)
    ZAVRI_RECORD_TEXT(phone, Phone)
    ZAVRI_RECORD_TEXT(sex, Sex)

public:
    explicit UserModel(QObject *parent = nullptr);
    // Copies the listed fields of a loosely typed source by name: a missing
    // or null text becomes null, a missing integer 0, a missing double NaN.
    explicit UserModel(const QVariantMap &source, QObject *parent = nullptr);
    ~UserModel() override;

    Q_INVOKABLE QString toString() const { return name(); }

    // Takes who other is and how they are reached and shown: member id and
    // its type, name, sex, photo and friend status. A person the user chose
    // (the addressee, the person a panel was opened for) is kept in a record
    // of its own filled so, apart from the list entry it came from, which a
    // server push replaces or removes while the choice stands.
    void takePerson(const UserModel &other);
    // A new record owned by parent holding takePerson's copy of person;
    // null for null.
    static UserModel *copyOf(const UserModel *person, QObject *parent);

    QString hostId = QStringLiteral("");
    QString credential = QStringLiteral(""); // never logged or shown
    QString loginType = QStringLiteral("");
    QString memberId = QStringLiteral("");
    QString memberIdType = QStringLiteral("");
    QString photo = QStringLiteral("");
    QString fid = QStringLiteral("");
    QString type = QStringLiteral("");
    int emailState = 0;
    int phoneState = 0;
    QString connectionId = QStringLiteral("");
    QString sessionId = QStringLiteral("");
    QString sexType = QStringLiteral("");
    QString age = QStringLiteral("");
    int relation = -99;
    int unreadCount = 0;
    QString lastSenderId = QStringLiteral("");
    QString lastMessage = QStringLiteral("");
    double lastMessageTime = -99;
    int online = -99;
    double accountBalance = 0;
    double accountBalanceR = 0;
    QString ipAddress = QStringLiteral("");
    QString loginTime = QStringLiteral("");
    QString messageCount = QStringLiteral("");
    int memberLevel = 0;
    int chatLevel = 0;
    QString status = QStringLiteral("");
    double reconnectInterval = 9000;
    QString ac = QStringLiteral("0");
    double totalPaid = 0;
    quint32 avConnectState = 0;
    double viewMode = 0;
    double cameraTime = -1;
    QString camera = QStringLiteral("");
    QString microphone = QStringLiteral("");
    QString cameraState = QStringLiteral("0");
    QString microphoneState = QStringLiteral("0");
    // The publishing slot lists, filled once when the registry starts.
    QList<PublishSlot> cameraSlots;
    QList<PublishSlot> microphoneSlots;
    QList<PublishSlot> audioSlots;
    QList<PublishSlot> videoSlots;
    QList<PublishSlot> paySlots;
    QList<PublishSlot> pay3Slots;

signals:
    void nameChanged();
    void nicknameChanged();
    void roomIdChanged();
    void emailChanged();
    void phoneChanged();
    void sexChanged();
    // Every announced change: the field's name, the old and the new value.
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);
};

} // namespace zavri
