#include "VersionRow.h"

#include "model/SmallRecords.h"

namespace zavri {

void VersionRow::setDATA(QObject *record)
{
    if (m_data != record) {
        m_data = record;
        emit recordChanged();
    }
    const auto *entry = qobject_cast<const VersionEntry *>(record);
    if (!entry)
        return;
    if (entry->TITLE == m_title && entry->MEMO == m_memo)
        return;
    m_title = entry->TITLE;
    m_memo = entry->MEMO;
    emit textsChanged();
}

} // namespace zavri
