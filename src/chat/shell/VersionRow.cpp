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
    if (entry->title == m_title && entry->memo == m_notes)
        return;
    m_title = entry->title;
    m_notes = entry->memo;
    emit textsChanged();
}

} // namespace zavri
