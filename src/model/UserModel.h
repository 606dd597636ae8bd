#pragma once

// One person: the signed-in user, a room member, a conversation partner or an
// entry of the contact lists. Plain fields are public members that callers
// read and write directly; NAME, NICKNAME, MID, EMAIL, TEL and SEX are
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
struct PUBLISH_MODEL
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

    PUBLISH_MODEL() = default;
    // Copies the named members of data; a missing text member stays null and
    // a missing number reads as NaN.
    explicit PUBLISH_MODEL(const QVariantMap &data);
};

class UserModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString NAME READ NAME WRITE setNAME NOTIFY NAMEChanged)
    Q_PROPERTY(QString NICKNAME READ NICKNAME WRITE setNICKNAME NOTIFY NICKNAMEChanged)
    Q_PROPERTY(QString MID READ MID WRITE setMID NOTIFY MIDChanged)
    Q_PROPERTY(QString EMAIL READ EMAIL WRITE setEMAIL NOTIFY EMAILChanged)
    Q_PROPERTY(QString TEL READ TEL WRITE setTEL NOTIFY TELChanged)
    Q_PROPERTY(QString SEX READ SEX WRITE setSEX NOTIFY SEXChanged)
    // Plain fields that rows and labels read (and list sorts use by name).
    Q_PROPERTY(QString U_ID MEMBER U_ID CONSTANT)
    Q_PROPERTY(QString U_ID_TYPE MEMBER U_ID_TYPE CONSTANT)
    Q_PROPERTY(QString PHOTO MEMBER PHOTO CONSTANT)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString LTYPE MEMBER LTYPE CONSTANT)
    Q_PROPERTY(QString SEXTYPE MEMBER SEXTYPE CONSTANT)
    Q_PROPERTY(QString AGE MEMBER AGE CONSTANT)
    Q_PROPERTY(int GOOD MEMBER GOOD CONSTANT)
    Q_PROPERTY(int NU MEMBER NU CONSTANT)
    Q_PROPERTY(QString LUID MEMBER LUID CONSTANT)
    Q_PROPERTY(QString LSAY MEMBER LSAY CONSTANT)
    Q_PROPERTY(double LDATE MEMBER LDATE CONSTANT)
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
    Q_PROPERTY(int EMAIL_STAT MEMBER EMAIL_STAT CONSTANT)
    Q_PROPERTY(int TEL_STAT MEMBER TEL_STAT CONSTANT)

    ZAVRI_RECORD_TEXT(NAME)
    ZAVRI_RECORD_TEXT(NICKNAME)
    ZAVRI_RECORD_TEXT(MID)
    ZAVRI_RECORD_TEXT(EMAIL)
    ZAVRI_RECORD_TEXT(TEL)
    ZAVRI_RECORD_TEXT(SEX)

public:
    explicit UserModel(QObject *parent = nullptr);
    // Copies the listed fields of a loosely typed source by name: a missing
    // or null text becomes null, a missing integer 0, a missing double NaN.
    explicit UserModel(const QVariantMap &source, QObject *parent = nullptr);
    ~UserModel() override;

    Q_INVOKABLE QString toString() const { return NAME(); }

    QString AID = QStringLiteral("");
    QString UIDPASSWORD = QStringLiteral(""); // never logged or shown
    QString LTYPE = QStringLiteral("");
    QString U_ID = QStringLiteral("");
    QString U_ID_TYPE = QStringLiteral("");
    QString PHOTO = QStringLiteral("");
    QString FID = QStringLiteral("");
    QString TYPE = QStringLiteral("");
    int EMAIL_STAT = 0;
    int TEL_STAT = 0;
    QString CONNECT_ID = QStringLiteral("");
    QString SID = QStringLiteral("");
    QString SEXTYPE = QStringLiteral("");
    QString AGE = QStringLiteral("");
    int GOOD = -99;
    int NU = 0;
    QString LUID = QStringLiteral("");
    QString LSAY = QStringLiteral("");
    double LDATE = -99;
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
    quint32 AV_CONNECT_STAT = 0;
    double VIEW = 0;
    double CAM_TIME = -1;
    QString CAM = QStringLiteral("");
    QString MIC = QStringLiteral("");
    QString CAM_STAT = QStringLiteral("0");
    QString MIC_STAT = QStringLiteral("0");
    // The publishing slot lists, filled once when the registry starts.
    QList<PUBLISH_MODEL> CAM_SHOW;
    QList<PUBLISH_MODEL> MIC_SHOW;
    QList<PUBLISH_MODEL> AUDIO_SHOW;
    QList<PUBLISH_MODEL> VIDEO_SHOW;
    QList<PUBLISH_MODEL> PAY_SHOW;
    QList<PUBLISH_MODEL> PAY_SHOW3;

signals:
    void NAMEChanged();
    void NICKNAMEChanged();
    void MIDChanged();
    void EMAILChanged();
    void TELChanged();
    void SEXChanged();
    // Every announced change: the field's name, the old and the new value.
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);
};

} // namespace zavri
