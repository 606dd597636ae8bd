#pragma once

#include "model/PersonLists.h"
#include "model/SmallRecords.h"

#include <QStringList>

namespace zavri::test {

// Seven emoticons of group "1", "PHOTO_1" … "PHOTO_7", in the emoticon registry.
inline void fillTestFaces()
{
    const QStringList titles{"微笑", "大笑", "害羞", "生氣", "哭泣", "驚訝", "眨眼"};
    for (int i = 0; i < titles.size(); ++i) {
        auto *e = new Emoticon;
        e->id = quint32(i + 1);
        e->sortOrder = quint32(i);
        e->groupId = QStringLiteral("1");
        e->code = QStringLiteral("PHOTO_") + QString::number(i + 1);
        e->title = titles.at(i);
        PersonLists::emoticons()->addItem(e);
    }
}

} // namespace zavri::test
