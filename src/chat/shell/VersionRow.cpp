#include "VersionRow.h"

#include "model/SmallRecords.h"

namespace zavri {

void VersionRow::setRecord(QObject *record)
{
    if (m_record != record) {
        m_record = record;
        emit recordChanged();
    }
    const auto *entry = qobject_cast<const VersionEntry *>(record);
    if (!entry)
        return;
    if (entry->TITLE == m_title && entry->MEMO == m_notes)
        return;
    m_title = entry->TITLE;
    m_notes = entry->MEMO;
    emit textsChanged();
}

} // namespace zavri
