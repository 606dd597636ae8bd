/*
 * Copies a room's values into the texts and colours a directory row shows, and fixes the base
 * width of its labels. The texts are copies, so a later change in the room reaches them only when
 * setRecord runs again. The width is taken once, by takeWidth or by the first usable geometry
 * change.
 */
#include "RoomDirectoryRow.h"

#include "model/BuiltinPictures.h"
#include "model/RoomModel.h"

#include <cmath>

namespace zavri {

RoomDirectoryRow::RoomDirectoryRow(QQuickItem *parent)
    : QQuickItem(parent), m_photo(new RowPhoto(this))
{
}

QString RoomDirectoryRow::countColorFor(int count)
{
    return count > 0 ? QStringLiteral("#770077") : QStringLiteral("#666666");
}

// The sex counts only when online is exactly 1; online 0 with sex "1" gives the grey "#666666", as
// does an unknown sex.
QString RoomDirectoryRow::hostNameColorFor(int online, const QString &sex)
{
    if (online != 1)
        return QStringLiteral("#666666");
    if (sex == QLatin1String("0"))
        return QStringLiteral("#CC0099");
    if (sex == QLatin1String("1"))
        return QStringLiteral("#0000CC");
    return QStringLiteral("#666666");
}

void RoomDirectoryRow::setRecord(QObject *record)
{
    auto *room = qobject_cast<RoomModel *>(record);
    if (!room)
        return;
    m_record = room;
    // The picture is shared per room number: a room pushed again with another
    // address keeps the picture first loaded for it.
    if (room->photo.isEmpty())
        m_photo->showDefault(BuiltinPictures::noRoomPhoto());
    else
        m_photo->show(photoKey(room->roomId), room->photo);
    m_roomNumber = room->roomId;
    m_title = room->title();
    m_count = QString::number(room->memberCount);
    m_hostName = room->hostName;
    m_countColor = countColorFor(room->memberCount);
    m_hostNameColor = hostNameColorFor(room->online, room->hostSex);
    emit shown();
}

void RoomDirectoryRow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!m_widthTaken && isComponentComplete() && newGeometry.width() >= 1)
        takeWidth();
}

void RoomDirectoryRow::takeWidth()
{
    // A width of 320.7 becomes 320. A width under 1 is stored as well, but leaves m_widthTaken
    // false so that geometryChange can still take a real one.
    const int w = int(std::trunc(width()));
    if (w >= 1)
        m_widthTaken = true;
    if (w == m_baseWidth)
        return;
    m_baseWidth = w;
    emit baseWidthChanged();
}

} // namespace zavri
