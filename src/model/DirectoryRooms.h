#pragma once

// The room directory: RoomModel records keyed by roomId, filled by the directory
// connection, shown (with its own sort) by the directory screen; and the
// age-text formatter. State is class-level and made afresh by AppState::create().

#include "model/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zavri {

class RoomModel;

class DirectoryRooms : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zavri::ObjectListModel *rooms READ rooms CONSTANT)

public:
    struct DateDef
    {
        int ageClass = 0; // age class 1..6 or 10
        QString text;      // e.g. "3 分前", "昨天", "2 週前"
    };

    static DirectoryRooms *getModel();
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    static RoomList *rooms();
    // Replaces the first room with the same roomId by room, or appends it.
    static void putRoom(RoomModel *room);
    // Position of the first room with that roomId, or -1.
    static int indexOfRoom(const QString &mid);
    static void removeEntryAt(int index);

    // Age class and text of a time in whole seconds since 1970 UTC, read
    // against SecondsClock::now(). A time in the future reads as age 0.
    static DateDef ageOf(quint32 time);
    static inline qint32 serverTimeOffset = 0;

signals:
    void announced(const QString &key, const QVariant &value);
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit DirectoryRooms(QObject *parent = nullptr);
};

} // namespace zavri
