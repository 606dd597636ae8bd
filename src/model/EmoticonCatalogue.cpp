/*
 * Builds 32 emoticon records from a fixed title table and hands each one to the PersonLists
 * emoticon list.
 */
#include "EmoticonCatalogue.h"

#include "model/PersonLists.h"
#include "model/SmallRecords.h"

namespace zavri {

namespace {

// Emoticon titles, entry 1 to 32.
const char *const kEmoticonTitles[32] = {
    "微笑", "癟嘴", "喜愛", "呆愣", "得意", "大哭", "害羞", "閉嘴", "睡覺", "感動", "尷尬",
    "憤怒", "調皮", "開心", "驚訝", "難過", "親嘴", "白眼", "傲慢", "想睡", "陰險", "憨笑",
    "大罵", "疑問", "噓",   "暈",   "衰",   "驚恐", "想哭", "抓狂", "揮手", "偷笑",
};

} // namespace

void fillEmoticonList()
{
    for (quint32 n = 1; n <= 32; ++n) {
        auto *entry = new Emoticon;
        entry->id = n;
        entry->sortOrder = n - 1;
        entry->groupId = QStringLiteral("1");
        entry->page = 1;
        entry->code = QStringLiteral("PHOTO_%1").arg(n);
        // Ids start at 1 but the table at 0: n = 1 gives "PHOTO_1", sort order 0 and the first
        // title, n = 32 the last.
        entry->title = QString::fromUtf8(kEmoticonTitles[n - 1]);
        PersonLists::putEmoticon(PersonLists::emoticons(), entry);
    }
}

} // namespace zavri
