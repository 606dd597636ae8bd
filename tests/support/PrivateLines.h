#pragma once

#include "model/ChatLine.h"

#include <QStringList>

namespace zavri::test {

// A private line from its texts in the order the tests list them: time,
// sender sex, name, id, colour, text, addressee name, id, sex, private mark,
// (unused), sender photo, (unused), mood, room key, room id, room
// application id, (unused). Missing texts stay null.
inline ChatLine privateLine(qint32 id, const QStringList &t)
{
    ChatLine l;
    l.id = id;
    l.time = t.value(0);
    l.senderSex = t.value(1);
    l.senderName = t.value(2);
    l.senderId = t.value(3);
    l.fontColor = t.value(4);
    l.text = t.value(5);
    l.addresseeName = t.value(6);
    l.addresseeId = t.value(7);
    l.addresseeSex = t.value(8);
    l.privateMark = t.value(9);
    l.senderPhoto = t.value(11);
    l.mood = t.value(13);
    l.roomKey = t.value(14);
    l.roomId = t.value(15);
    l.roomAppId = t.value(16);
    return l;
}

} // namespace zavri::test
