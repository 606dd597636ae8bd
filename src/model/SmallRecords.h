#pragma once

// Small plain records: a version entry, an emoticon, a member-menu item, and
// the start-up room and host descriptions that the registry keeps.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zavri {

// One entry of the version list of the version check.
class VersionEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int VER MEMBER VER CONSTANT)
    Q_PROPERTY(quint32 SORT MEMBER SORT CONSTANT)
    Q_PROPERTY(QString TITLE MEMBER TITLE CONSTANT)
    Q_PROPERTY(QString MEMO MEMBER MEMO CONSTANT)
    Q_PROPERTY(QString URL MEMBER URL CONSTANT)

public:
    explicit VersionEntry(QObject *parent = nullptr);

    int VER = 0;
    quint32 SORT = 0;
    QString TITLE = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString URL = QStringLiteral("");
};

// One emoticon of the emoticon pickers; ID 1..32 picks the built-in picture.
class Emoticon : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 ID MEMBER ID CONSTANT)
    Q_PROPERTY(quint32 SORT MEMBER SORT CONSTANT)
    Q_PROPERTY(QString GID MEMBER GID CONSTANT)
    Q_PROPERTY(quint32 PAGE MEMBER PAGE CONSTANT)
    Q_PROPERTY(QString ICON MEMBER ICON CONSTANT)
    Q_PROPERTY(QString CODE MEMBER CODE CONSTANT)
    Q_PROPERTY(QString TITLE MEMBER TITLE CONSTANT)

public:
    explicit Emoticon(QObject *parent = nullptr);

    quint32 ID = 0;
    quint32 SORT = 0;
    QString GID = QStringLiteral("");
    quint32 PAGE = 0;
    QString ICON = QStringLiteral("");
    QString CODE = QStringLiteral("");
    QString TITLE = QStringLiteral("");
};

// One item of the member menu.
class MenuEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER ID CONSTANT)
    Q_PROPERTY(QString TYPE MEMBER TYPE CONSTANT)
    Q_PROPERTY(QString SORT MEMBER SORT CONSTANT)
    Q_PROPERTY(QString TITLE MEMBER TITLE CONSTANT)
    Q_PROPERTY(QString MEMO MEMBER MEMO CONSTANT)
    Q_PROPERTY(QString ICON MEMBER ICON CONSTANT)
    Q_PROPERTY(QString DESC MEMBER DESC CONSTANT)
    Q_PROPERTY(QString EVENT MEMBER EVENT CONSTANT)
    Q_PROPERTY(QString DATA MEMBER DATA CONSTANT)

public:
    explicit MenuEntry(QObject *parent = nullptr);

    QString ID = QStringLiteral("");
    QString TYPE = QStringLiteral("");
    QString SORT = QStringLiteral("");
    QString TITLE = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString ICON = QStringLiteral("");
    QString DESC = QStringLiteral("");
    QString EVENT = QStringLiteral("");
    QString DATA = QStringLiteral("");
};

// A room description kept by the registry from start-up.
class CHAT_ROOMModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString MID MEMBER MID CONSTANT)
    Q_PROPERTY(QString ROOM MEMBER ROOM CONSTANT)
    Q_PROPERTY(QString TITLE MEMBER TITLE CONSTANT)
    Q_PROPERTY(QString MEMO MEMBER MEMO CONSTANT)
    Q_PROPERTY(QString PHOTO MEMBER PHOTO CONSTANT)
    Q_PROPERTY(QString UID MEMBER UID CONSTANT)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString NAME MEMBER NAME CONSTANT)
    Q_PROPERTY(quint32 MAXNUMBER MEMBER MAXNUMBER CONSTANT)
    Q_PROPERTY(quint32 MAXNUMBERA MEMBER MAXNUMBERA CONSTANT)
    Q_PROPERTY(quint32 NUMBER0 MEMBER NUMBER0 CONSTANT)
    Q_PROPERTY(quint32 NUMBER1 MEMBER NUMBER1 CONSTANT)
    Q_PROPERTY(quint32 NUMBERA MEMBER NUMBERA CONSTANT)
    Q_PROPERTY(quint32 NUMBER MEMBER NUMBER CONSTANT)
    Q_PROPERTY(QString IP1 MEMBER IP1 CONSTANT)
    Q_PROPERTY(quint32 IP2 MEMBER IP2 CONSTANT)
    Q_PROPERTY(QString IP3 MEMBER IP3 CONSTANT)
    Q_PROPERTY(QString API MEMBER API CONSTANT)

public:
    explicit CHAT_ROOMModel(QObject *parent = nullptr);

    QString MID;
    QString ROOM;
    QString TITLE;
    QString MEMO;
    QString PHOTO;
    QString UID;
    QString AID;
    QString NAME;
    quint32 MAXNUMBER = 0;
    quint32 MAXNUMBERA = 0;
    quint32 NUMBER0 = 0;
    quint32 NUMBER1 = 0;
    quint32 NUMBERA = 0;
    quint32 NUMBER = 0;
    QString IP1;
    quint32 IP2 = 0;
    QString IP3 = QStringLiteral("");
    QString API = QStringLiteral("");
};

// A host description kept by the registry from start-up.
class AModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString NAME MEMBER NAME CONSTANT)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString SEX MEMBER SEX CONSTANT)
    Q_PROPERTY(QString sexType MEMBER sexType CONSTANT)
    Q_PROPERTY(QString AGE MEMBER AGE CONSTANT)
    Q_PROPERTY(QString R12 MEMBER R12 CONSTANT)
    Q_PROPERTY(QString H MEMBER H CONSTANT)
    Q_PROPERTY(QString W MEMBER W CONSTANT)
    Q_PROPERTY(QString TITLE MEMBER TITLE CONSTANT)
    Q_PROPERTY(QString MEMO MEMBER MEMO CONSTANT)
    Q_PROPERTY(QString LTIME MEMBER LTIME CONSTANT)
    Q_PROPERTY(QString STAT MEMBER STAT CONSTANT)

public:
    explicit AModel(QObject *parent = nullptr);
    Q_INVOKABLE QString toString() const { return NAME; }

    QString NAME = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString SEX = QStringLiteral("");
    QString sexType = QStringLiteral("");
    QString AGE = QStringLiteral("");
    QString R12 = QStringLiteral("");
    QString H = QStringLiteral("");
    QString W = QStringLiteral("");
    QString TITLE = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString LTIME = QStringLiteral("");
    QString STAT = QStringLiteral("");
    QVariantList A_PH_DATA;
};

} // namespace zavri
