#pragma once

// One person: the signed-in user, a room member, a conversation partner or an
// entry of the contact lists. Plain fields are public members that callers
// read and write directly; NAME, nickname, MID, EMAIL, TEL and SEX are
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
    QString NAME = QStringLiteral("");
    QString CONNECT_ID = QStringLiteral("");
    QString STAT = QStringLiteral("");
    QString VIEW = QStringLiteral("");
    QString TYPE_PAY = QStringLiteral("");
    double CLIENT_STAT = 0;
    double SEC1 = 0;
    double SEC2 = 0;
    double NU = 0;

    PublishSlot() = default;
    // Copies the named members of data; a missing text member stays null and
    // a missing number reads as NaN.
    explicit PublishSlot(const QVariantMap &data);
};

class UserModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString NAME READ NAME WRITE setNAME NOTIFY NAMEChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString MID READ MID WRITE setMID NOTIFY MIDChanged)
    Q_PROPERTY(QString EMAIL READ EMAIL WRITE setEMAIL NOTIFY EMAILChanged)
    Q_PROPERTY(QString TEL READ TEL WRITE setTEL NOTIFY TELChanged)
    Q_PROPERTY(QString SEX READ SEX WRITE setSEX NOTIFY SEXChanged)
    // Plain fields that rows and labels read (and list sorts use by name).
    Q_PROPERTY(QString memberId MEMBER memberId CONSTANT)
    Q_PROPERTY(QString memberIdType MEMBER memberIdType CONSTANT)
    Q_PROPERTY(QString PHOTO MEMBER PHOTO CONSTANT)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString loginType MEMBER loginType CONSTANT)
    Q_PROPERTY(QString sexType MEMBER sexType CONSTANT)
    Q_PROPERTY(QString AGE MEMBER AGE CONSTANT)
    Q_PROPERTY(int GOOD MEMBER GOOD CONSTANT)
    Q_PROPERTY(int NU MEMBER NU CONSTANT)
    Q_PROPERTY(QString lastSenderId MEMBER lastSenderId CONSTANT)
    Q_PROPERTY(QString lastMessage MEMBER lastMessage CONSTANT)
    Q_PROPERTY(double lastMessageTime MEMBER lastMessageTime CONSTANT)
    Q_PROPERTY(int ONLINE MEMBER ONLINE CONSTANT)
    Q_PROPERTY(double UP2_AC MEMBER UP2_AC CONSTANT)
    Q_PROPERTY(double UP2_AC_R MEMBER UP2_AC_R CONSTANT)
    Q_PROPERTY(int LEVEL MEMBER LEVEL CONSTANT)
    Q_PROPERTY(int CLEVEL MEMBER CLEVEL CONSTANT)
    Q_PROPERTY(QString STAT MEMBER STAT CONSTANT)
    Q_PROPERTY(QString CAM MEMBER CAM CONSTANT)
    Q_PROPERTY(QString MIC MEMBER MIC CONSTANT)
    Q_PROPERTY(QString CAM_STAT MEMBER CAM_STAT CONSTANT)
    Q_PROPERTY(QString MIC_STAT MEMBER MIC_STAT CONSTANT)
    Q_PROPERTY(int emailState MEMBER emailState CONSTANT)
    Q_PROPERTY(int phoneState MEMBER phoneState CONSTANT)

    ZAVRI_RECORD_TEXT(NAME, NAME)
    ZAVRI_RECORD_TEXT(nickname, Nickname)
    ZAVRI_RECORD_TEXT(MID, MID)
    ZAVRI_RECORD_TEXT(EMAIL, EMAIL)
    ZAVRI_RECORD_TEXT(TEL, TEL)
    ZAVRI_RECORD_TEXT(SEX, SEX)

public:
    explicit UserModel(QObject *parent = nullptr);
    // Copies the listed fields of a loosely typed source by name: a missing
    // or null text becomes null, a missing integer 0, a missing double NaN.
    explicit UserModel(const QVariantMap &source, QObject *parent = nullptr);
    ~UserModel() override;

    Q_INVOKABLE QString toString() const { return NAME(); }

    QString AID = QStringLiteral("");
    QString credential = QStringLiteral(""); // never logged or shown
    QString loginType = QStringLiteral("");
    QString memberId = QStringLiteral("");
    QString memberIdType = QStringLiteral("");
    QString PHOTO = QStringLiteral("");
    QString FID = QStringLiteral("");
    QString TYPE = QStringLiteral("");
    int emailState = 0;
    int phoneState = 0;
    QString CONNECT_ID = QStringLiteral("");
    QString SID = QStringLiteral("");
    QString sexType = QStringLiteral("");
    QString AGE = QStringLiteral("");
    int GOOD = -99;
    int NU = 0;
    QString lastSenderId = QStringLiteral("");
    QString lastMessage = QStringLiteral("");
    double lastMessageTime = -99;
    int ONLINE = -99;
    double UP2_AC = 0;
    double UP2_AC_R = 0;
    QString IP = QStringLiteral("");
    QString LTIME = QStringLiteral("");
    QString SAYNUMBER = QStringLiteral("");
    int LEVEL = 0;
    int CLEVEL = 0;
    QString STAT = QStringLiteral("");
    double RTIME = 9000;
    QString AC = QStringLiteral("0");
    double TOTAL_PAY = 0;
    quint32 avConnectState = 0;
    double VIEW = 0;
    double cameraTime = -1;
    QString CAM = QStringLiteral("");
    QString MIC = QStringLiteral("");
    QString CAM_STAT = QStringLiteral("0");
    QString MIC_STAT = QStringLiteral("0");
    // The publishing slot lists, filled once when the registry starts.
    QList<PublishSlot> cameraSlots;
    QList<PublishSlot> microphoneSlots;
    QList<PublishSlot> audioSlots;
    QList<PublishSlot> videoSlots;
    QList<PublishSlot> paySlots;
    QList<PublishSlot> pay3Slots;

signals:
    void NAMEChanged();
    void nicknameChanged();
    void MIDChanged();
    void EMAILChanged();
    void TELChanged();
    void SEXChanged();
    // Every announced change: the field's name, the old and the new value.
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);
};

} // namespace zavri
