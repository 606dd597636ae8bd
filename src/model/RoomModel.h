#pragma once

// One room: an entry of the room directory and, in a room view, the room in
// front with the limits and permission levels its login sets. title is the
// one announced field; everything else is a plain public field.

#include "model/Bindable.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zavri {

class RoomModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString hostId MEMBER hostId CONSTANT)
    Q_PROPERTY(QString roomId MEMBER roomId CONSTANT)
    Q_PROPERTY(int status MEMBER status CONSTANT)
    Q_PROPERTY(int online MEMBER online CONSTANT)
    Q_PROPERTY(int memberCount MEMBER memberCount CONSTANT)
    Q_PROPERTY(int cameraCount MEMBER cameraCount CONSTANT)
    Q_PROPERTY(int microphoneCount MEMBER microphoneCount CONSTANT)
    Q_PROPERTY(QString hostName MEMBER hostName CONSTANT)
    Q_PROPERTY(QString hostSex MEMBER hostSex CONSTANT)
    Q_PROPERTY(QString hostPhoto MEMBER hostPhoto CONSTANT)
    Q_PROPERTY(QString photo MEMBER photo CONSTANT)

    ZAVRI_RECORD_TEXT(title, Title)

public:
    explicit RoomModel(QObject *parent = nullptr);
    // Takes the "TITLE" member (through setTitle()) from a loosely typed source.
    explicit RoomModel(const QVariantMap &source, QObject *parent = nullptr);

    QString hostId;   // null until a directory entry sets it
    QString roomId;   // null until set; the directory keys its entries by it
    int status = 0;
    int online = 0;
    int memberCount = 0;
    int cameraCount = 0;
    int microphoneCount = 0;
    QString uid = QStringLiteral("");
    QString hostName = QStringLiteral("");
    QString hostSex = QStringLiteral("");
    QString hostPhoto = QStringLiteral("");
    QString memo = QStringLiteral("");
    QString photo = QStringLiteral("");
    int maxMembers = 10000;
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
    void titleChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);
};

} // namespace zavri
