#pragma once

// One chat line of a room or private transcript. A plain value record: the
// transcripts and connections fill its public fields directly.

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zavri {

class ChatLine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ID MEMBER ID CONSTANT)
    Q_PROPERTY(QString LTIME MEMBER LTIME CONSTANT)
    Q_PROPERTY(QString SEX MEMBER SEX CONSTANT)
    Q_PROPERTY(QString NAME MEMBER NAME CONSTANT)
    Q_PROPERTY(QString UID MEMBER UID CONSTANT)
    Q_PROPERTY(QString UID_TYPE MEMBER UID_TYPE CONSTANT)
    Q_PROPERTY(QString PHOTO MEMBER PHOTO CONSTANT)
    Q_PROPERTY(QString SAY MEMBER SAY CONSTANT)
    Q_PROPERTY(QString TONAME MEMBER TONAME CONSTANT)
    Q_PROPERTY(QString TOUID MEMBER TOUID CONSTANT)
    Q_PROPERTY(QString TOSEX MEMBER TOSEX CONSTANT)
    Q_PROPERTY(QString TOUID_TYPE MEMBER TOUID_TYPE CONSTANT)
    Q_PROPERTY(QString TOPHOTO MEMBER TOPHOTO CONSTANT)
    Q_PROPERTY(QString AUTOTO MEMBER AUTOTO CONSTANT)
    Q_PROPERTY(QString IP MEMBER IP CONSTANT)
    Q_PROPERTY(QString WORD_MOOD MEMBER WORD_MOOD CONSTANT)
    Q_PROPERTY(QString ROOM MEMBER ROOM CONSTANT)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString MID MEMBER MID CONSTANT)
    Q_PROPERTY(QString DATA MEMBER DATA CONSTANT)
    Q_PROPERTY(QString DATA_TYPE MEMBER DATA_TYPE CONSTANT)
    Q_PROPERTY(QString FONTCOLOR MEMBER FONTCOLOR CONSTANT)
    Q_PROPERTY(QString FONTSIZE MEMBER FONTSIZE CONSTANT)

public:
    explicit ChatLine(QObject *parent = nullptr);
    // Copies LTIME, SEX, NAME, SAY, TONAME, AUTOTO, IP, WORD_MOOD, ROOM, AID,
    // MID, DATA, DATA_TYPE, FONTCOLOR and FONTSIZE from a loosely typed source
    // (a missing or null one becomes a null text); the rest keep defaults.
    explicit ChatLine(const QVariantMap &source, QObject *parent = nullptr);

    int ID = 0; // message number; 0 takes part in no duplicate check
    QString LTIME = QStringLiteral("");
    QString SEX = QStringLiteral("");
    QString NAME = QStringLiteral("");
    QString UID = QStringLiteral("");
    QString UID_TYPE = QStringLiteral("");
    QString PHOTO = QStringLiteral("");
    QString SAY = QStringLiteral("");
    QString TONAME = QStringLiteral("");
    QString TOUID = QStringLiteral("");
    QString TOSEX = QStringLiteral("");
    QString TOUID_TYPE = QStringLiteral("");
    QString TOPHOTO = QStringLiteral("");
    QString AUTOTO = QStringLiteral("");
    QString IP = QStringLiteral("");
    QString WORD_MOOD = QStringLiteral("");
    QString ROOM = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString MID = QStringLiteral("");
    QString DATA = QStringLiteral("");
    QString DATA_TYPE = QStringLiteral("");
    QString FONTCOLOR = QStringLiteral("");
    QString FONTSIZE = QStringLiteral("");
};

} // namespace zavri
