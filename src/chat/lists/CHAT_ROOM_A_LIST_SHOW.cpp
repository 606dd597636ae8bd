#include "CHAT_ROOM_A_LIST_SHOW.h"

#include "model/ICONModel.h"
#include "model/RoomModel.h"

#include <cmath>

namespace zavri {

CHAT_ROOM_A_LIST_SHOW::CHAT_ROOM_A_LIST_SHOW(QQuickItem *parent)
    : QQuickItem(parent), m_photo(new RowPhoto(this))
{
}

QString CHAT_ROOM_A_LIST_SHOW::nuColor(int nu)
{
    return nu > 0 ? QStringLiteral("#770077") : QStringLiteral("#666666");
}

QString CHAT_ROOM_A_LIST_SHOW::nameColor(int online, const QString &sex)
{
    if (online != 1)
        return QStringLiteral("#666666");
    if (sex == QLatin1String("0"))
        return QStringLiteral("#CC0099");
    if (sex == QLatin1String("1"))
        return QStringLiteral("#0000CC");
    return QStringLiteral("#666666");
}

void CHAT_ROOM_A_LIST_SHOW::setDATA(QObject *record)
{
    auto *room = qobject_cast<RoomModel *>(record);
    if (!room)
        return;
    m_data = room;
    // The picture is shared per room number: a room pushed again with another
    // address keeps the picture first loaded for it.
    if (room->PHOTO.isEmpty())
        m_photo->showDefault(ICONModel::NO_PHOTO_GROUP());
    else
        m_photo->show(photoKey(room->MID), room->PHOTO, ICONModel::NO_PHOTO_GROUP());
    m_mid = room->MID;
    m_title = room->TITLE();
    m_nu = QString::number(room->NU);
    m_name = room->NAME;
    m_nuColor = nuColor(room->NU);
    m_nameColor = nameColor(room->ONLINE, room->SEX);
    emit shown();
}

void CHAT_ROOM_A_LIST_SHOW::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!m_widthTaken && isComponentComplete() && newGeometry.width() >= 1)
        RESIZE();
}

void CHAT_ROOM_A_LIST_SHOW::RESIZE()
{
    const int w = int(std::trunc(width()));
    if (w >= 1)
        m_widthTaken = true;
    if (w == m_oW)
        return;
    m_oW = w;
    emit O_WChanged();
}

} // namespace zavri
