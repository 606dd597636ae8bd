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
    Q_PROPERTY(int version MEMBER version CONSTANT)
    Q_PROPERTY(quint32 sortOrder MEMBER sortOrder CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString memo MEMBER memo CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)

public:
    explicit VersionEntry(QObject *parent = nullptr);

    int version = 0;
    quint32 sortOrder = 0;
    QString title = QStringLiteral("");
    QString memo = QStringLiteral("");
    QString url = QStringLiteral("");
};

// One emoticon of the emoticon pickers; id 1..32 picks the built-in picture.
class Emoticon : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 id MEMBER id CONSTANT)
    Q_PROPERTY(quint32 sortOrder MEMBER sortOrder CONSTANT)
    Q_PROPERTY(QString groupId MEMBER groupId CONSTANT)
    Q_PROPERTY(quint32 page MEMBER page CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    explicit Emoticon(QObject *parent = nullptr);

    quint32 id = 0;
    quint32 sortOrder = 0;
    QString groupId = QStringLiteral("");
    quint32 page = 0;
    QString icon = QStringLiteral("");
    QString code = QStringLiteral("");
    QString title = QStringLiteral("");
};

// One item of the member menu.
class MenuEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString sortOrder MEMBER sortOrder CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString memo MEMBER memo CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString eventName MEMBER eventName CONSTANT)
    Q_PROPERTY(QString data MEMBER data CONSTANT)

public:
    explicit MenuEntry(QObject *parent = nullptr);

    QString id = QStringLiteral("");
    QString type = QStringLiteral("");
    QString sortOrder = QStringLiteral("");
    QString title = QStringLiteral("");
    QString memo = QStringLiteral("");
    QString icon = QStringLiteral("");
    QString description = QStringLiteral("");
    QString eventName = QStringLiteral("");
    QString data = QStringLiteral("");
};

// A room description kept by the registry from start-up.
class StartupRoom : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString roomId MEMBER roomId CONSTANT)
    Q_PROPERTY(QString roomName MEMBER roomName CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString memo MEMBER memo CONSTANT)
    Q_PROPERTY(QString photo MEMBER photo CONSTANT)
    Q_PROPERTY(QString uid MEMBER uid CONSTANT)
    Q_PROPERTY(QString hostId MEMBER hostId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(quint32 maxNumber MEMBER maxNumber CONSTANT)
    Q_PROPERTY(quint32 maxNumberA MEMBER maxNumberA CONSTANT)
    Q_PROPERTY(quint32 number0 MEMBER number0 CONSTANT)
    Q_PROPERTY(quint32 number1 MEMBER number1 CONSTANT)
    Q_PROPERTY(quint32 numberA MEMBER numberA CONSTANT)
    Q_PROPERTY(quint32 number MEMBER number CONSTANT)
    Q_PROPERTY(QString ip1 MEMBER ip1 CONSTANT)
    Q_PROPERTY(quint32 ip2 MEMBER ip2 CONSTANT)
    Q_PROPERTY(QString ip3 MEMBER ip3 CONSTANT)
    Q_PROPERTY(QString api MEMBER api CONSTANT)

public:
    explicit StartupRoom(QObject *parent = nullptr);

    QString roomId;
    QString roomName;
    QString title;
    QString memo;
    QString photo;
    QString uid;
    QString hostId;
    QString name;
    quint32 maxNumber = 0;
    quint32 maxNumberA = 0;
    quint32 number0 = 0;
    quint32 number1 = 0;
    quint32 numberA = 0;
    quint32 number = 0;
    QString ip1;
    quint32 ip2 = 0;
    QString ip3 = QStringLiteral("");
    QString api = QStringLiteral("");
};

// A host description kept by the registry from start-up.
class StartupHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString hostId MEMBER hostId CONSTANT)
    Q_PROPERTY(QString sex MEMBER sex CONSTANT)
    Q_PROPERTY(QString sexType MEMBER sexType CONSTANT)
    Q_PROPERTY(QString age MEMBER age CONSTANT)
    Q_PROPERTY(QString zodiacSign MEMBER zodiacSign CONSTANT)
    Q_PROPERTY(QString height MEMBER height CONSTANT)
    Q_PROPERTY(QString weight MEMBER weight CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString memo MEMBER memo CONSTANT)
    Q_PROPERTY(QString loginTime MEMBER loginTime CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)

public:
    explicit StartupHost(QObject *parent = nullptr);
    Q_INVOKABLE QString toString() const { return name; }

    QString name = QStringLiteral("");
    QString hostId = QStringLiteral("");
    QString sex = QStringLiteral("");
    QString sexType = QStringLiteral("");
    QString age = QStringLiteral("");
    // The three profile entries after the age (R12, H and W in a host
    // record); nothing reads them, and the names say what they most likely
    // hold: the zodiac sign, body height and weight.
    QString zodiacSign = QStringLiteral("");
    QString height = QStringLiteral("");
    QString weight = QStringLiteral("");
    QString title = QStringLiteral("");
    QString memo = QStringLiteral("");
    QString loginTime = QStringLiteral("");
    QString status = QStringLiteral("");
    QVariantList photoData;
};

} // namespace zavri
