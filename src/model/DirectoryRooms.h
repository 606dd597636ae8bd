#pragma once

// The room directory: RoomModel records keyed by MID, filled by the directory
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
    Q_PROPERTY(zavri::ObjectListModel *A_LIST_DATA READ A_LIST_DATA CONSTANT)

public:
    struct DateDef
    {
        int UDATE_DEF = 0; // age class 1..6 or 10
        QString TIME;      // e.g. "3 分前", "昨天", "2 週前"
    };

    static DirectoryRooms *getModel();
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    static RoomList *A_LIST_DATA();
    // Replaces the first room with the same MID by room, or appends it.
    static void SET_A_LIST_DATA(RoomModel *room);
    // Position of the first room with that MID, or -1.
    static int GET_A_LIST_DATA(const QString &mid);
    static void REMOVE_CHAT_LIST_DATA(int index);

    // Age class and text of a time in whole seconds since 1970 UTC, read
    // against SecondsClock::now(). A time in the future reads as age 0.
    static DateDef RETURN_DATE_DEF(quint32 time);
    static inline qint32 SYSTEM_TIME_DEF = 0;

signals:
    void announced(const QString &key, const QVariant &value);
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit DirectoryRooms(QObject *parent = nullptr);
};

} // namespace zavri
