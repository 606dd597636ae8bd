#pragma once

// One room: an entry of the room directory and, in a room view, the room in
// front with the limits and permission levels its login sets. TITLE is the
// one announced field; everything else is a plain public field.

#include "model/Bindable.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zavri {

class RoomModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString TITLE READ TITLE WRITE setTITLE NOTIFY TITLEChanged)
    Q_PROPERTY(QString AID MEMBER AID CONSTANT)
    Q_PROPERTY(QString MID MEMBER MID CONSTANT)
    Q_PROPERTY(int STAT MEMBER STAT CONSTANT)
    Q_PROPERTY(int ONLINE MEMBER ONLINE CONSTANT)
    Q_PROPERTY(int NU MEMBER NU CONSTANT)
    Q_PROPERTY(int CAM MEMBER CAM CONSTANT)
    Q_PROPERTY(int MIC MEMBER MIC CONSTANT)
    Q_PROPERTY(QString NAME MEMBER NAME CONSTANT)
    Q_PROPERTY(QString SEX MEMBER SEX CONSTANT)
    Q_PROPERTY(QString UPHOTO MEMBER UPHOTO CONSTANT)
    Q_PROPERTY(QString PHOTO MEMBER PHOTO CONSTANT)

    ZAVRI_RECORD_TEXT(TITLE, TITLE)

public:
    explicit RoomModel(QObject *parent = nullptr);
    // Takes TITLE (through its setter) from a loosely typed source.
    explicit RoomModel(const QVariantMap &source, QObject *parent = nullptr);

    QString AID;   // null until a directory entry sets it
    QString MID;   // null until set; the directory keys its entries by it
    int STAT = 0;
    int ONLINE = 0;
    int NU = 0;
    int CAM = 0;
    int MIC = 0;
    QString UID = QStringLiteral("");
    QString NAME = QStringLiteral("");
    QString SEX = QStringLiteral("");
    QString UPHOTO = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString PHOTO = QStringLiteral("");
    int MAX_NUMBER = 10000;
    int maxVideos = 4;
    int privateMessageLevel = 0;
    int entryNoticeLevel = -9;
    int sendLevel = 0;
    int cameraLevel = 0;
    int microphoneLevel = 0;
    int videoLevel = -9;
    int audioLevel = -9;
    QString directoryHost; // the configured directory server host

signals:
    void TITLEChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);
};

} // namespace zavri
