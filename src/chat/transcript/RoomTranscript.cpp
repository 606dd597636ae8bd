#include "RoomTranscript.h"

#include "Scheduler.h"
#include "TranscriptText.h"

#include "model/UserModel.h"

namespace zavri::transcript {

namespace {
QString lineKey(qint32 id, const QString &mid, const QString &ltime)
{
    // The parts are joined with a separator no member id or time holds, so
    // different triples never give the same key.
    return QString::number(id) + QChar(0x1F) + mid + QChar(0x1F) + ltime;
}
} // namespace

RoomTranscript::RoomTranscript(QObject *parent) : TranscriptBase(parent), m_tagMeasure(noticeTagWidth)
{
    connect(this, &TranscriptBase::viewWidthChanged, this, &RoomTranscript::handWidthToGroups);
}

bool RoomTranscript::showLine(const ChatLine &line)
{
    const QString color = stripBackslashes(line.fontColor);
    if (isMark(line.time))
        return true;
    if (line.id != 0) {
        const QString key = lineKey(line.id, line.roomKey, line.time);
        if (!m_seen.insert(key))
            return false;
    }

    ++messageCount;
    Row row;
    const QString uid = line.senderId;
    const bool own = !uid.isEmpty() && uid == ownUid();
    row.kind = own ? Row::RoomOwn : Row::RoomOther;
    row.time = timeLabel(line.time);
    row.fontSize = fontSize;
    row.uid = uid;
    row.name = line.senderName;
    row.sex = own ? line.senderSex : normalizeSex(line.senderSex);
    row.photoUrl = largePhoto(line.senderPhoto);
    if (!line.addresseeName.isEmpty()) {
        row.toUid = line.addresseeId;
        row.toName = line.addresseeName;
        row.toSex = line.addresseeSex;
    }
    const QString body = shownText(decodeText(line.text));
    row.textColor = normalizeColor(color);
    row.html = runsToHtml({Run{body, row.textColor, fontSize}}, true);
    if (isPlainRunText(body))
        row.plainCandidate = body;
    row.fill = own ? QStringLiteral("#FFFF99") : QStringLiteral("#FEFEFE");
    if (!own)
        preparePhoto(row, photoKey(row.uid, row.sex, row.name), row.photoUrl);
    if (!line.data.isEmpty()) {
        row.giftCode = line.data;
        prepareAnimation(row.gift, line.data);
    }
    if (!line.mood.isEmpty()) {
        row.moodCode = line.mood;
        row.moodHeight = 50;
        prepareAnimation(row.mood, line.mood);
    }
    m_rows.append(std::move(row));
    scheduleTrim();
    return true;
}

void RoomTranscript::addEntryNotice(UserModel *user)
{
    notice(user, false);
}

void RoomTranscript::addExitNotice(UserModel *user)
{
    notice(user, true);
}

void RoomTranscript::notice(UserModel *user, bool out)
{
    if (!user)
        return;
    // The record is the member's entry in the room lists, which see the change.
    if (user->sex() != QLatin1String("0") && user->sex() != QLatin1String("1"))
        user->setSex(QStringLiteral("0"));

    Notice n;
    n.uid = user->memberId;
    n.name = user->name();
    n.sex = user->sex();
    n.photo = user->photo;
    n.out = out;
    if (out)
        n.color = QStringLiteral("#888888");
    else if (colorStyle == QLatin1String("1"))
        n.color = n.sex == QLatin1String("0") ? QStringLiteral("#992299") : QStringLiteral("#222299");
    else
        n.color = QStringLiteral("#EEEEEE");
    rowWidth = int(viewWidth() - 8);

    const int limit = out ? 15 : 20;
    const int count = m_rows.size();
    int group = -1;
    for (int i = count - 1; i >= 0 && i >= count - 3; --i) {
        if (m_rows.at(i).kind != Row::NoticeGroup)
            continue;
        if (m_rows.at(i).notices.size() < limit) {
            m_rows.edit(i).notices.append(n);
            m_rows.changed(i, {TranscriptRows::NoticesRole});
            group = i;
        }
        break; // only the newest group is considered
    }
    if (group < 0) {
        Row row;
        row.kind = Row::NoticeGroup;
        row.notices.append(n);
        m_rows.append(std::move(row));
        ++noticeGroupCount;
        group = m_rows.size() - 1;
    }
    handWidth(group, rowWidth);
    scheduleTrim();
}

void RoomTranscript::handWidth(int index, int width)
{
    // A narrower row is no width to lay tags out in: the tag waits unshown.
    if (width < 200)
        return;
    m_rows.edit(index).block.handedWidth = width;
    scheduleLayout(index);
}

void RoomTranscript::handWidthToGroups()
{
    const int width = int(viewWidth() - 8);
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).kind == Row::NoticeGroup)
            handWidth(i, width);
}

void RoomTranscript::scheduleLayout(int index)
{
    // A burst of notices is laid out once per tick, not once per notice.
    NoticeBlock &block = m_rows.edit(index).block;
    if (block.timerRunning)
        return;
    block.timerRunning = true;
    block.layoutWanted = true;
    const quint64 serial = m_rows.at(index).serial;
    for (int tick = 1; tick <= 3; ++tick)
        scheduler()->after(tick * 2 * delayTime(), this, [this, serial] { layoutTick(serial); });
}

void RoomTranscript::layoutTick(quint64 serial)
{
    int index = m_rows.size() - 1;
    while (index >= 0 && m_rows.at(index).serial != serial)
        --index;
    if (index < 0)
        return; // trimmed or cleared meanwhile
    Row &group = m_rows.edit(index);
    group.block.timerRunning = false;
    if (!group.block.layoutWanted)
        return;
    group.block.layoutWanted = false;
    for (Notice &n : group.notices)
        if (n.named() && n.width <= 12)
            n.width = m_tagMeasure(n.name);
    if (sizeNoticeBlock(group.block, group.notices, group.block.handedWidth))
        flowNotices(group.block, group.notices);
    m_rows.changed(index, {TranscriptRows::NoticesRole, TranscriptRows::BlockLeftRole,
                           TranscriptRows::BlockWidthRole, TranscriptRows::BlockHeightRole});
}

void RoomTranscript::trim()
{
    if (trimming)
        return;
    if (noticeGroupCount > NoticeGroupLimit) {
        trimming = true;
        noticeGroupCount -= removeOldest(3, [](const Row &row) { return row.kind == Row::NoticeGroup; });
        trimFollowUp();
        trimming = false;
        return;
    }
    if (messageCount >= MessageLimit) {
        trimming = true;
        // The six oldest message rows go, wherever they stand among the
        // notice groups, so the number of rows stays bounded.
        messageCount -= removeOldest(MessageLimit / 10 + 1, [](const Row &row) { return row.isMessage(); });
        trimming = false;
        trimFollowUp();
    }
}

int RoomTranscript::removeOldest(int count, bool (*matches)(const Row &))
{
    // Neighbouring rows go together, in one change of the list.
    int removed = 0;
    for (int i = 0; i < m_rows.size() && removed < count;) {
        int run = 0;
        while (i + run < m_rows.size() && removed + run < count && matches(m_rows.at(i + run)))
            ++run;
        if (run == 0) {
            ++i;
            continue;
        }
        m_rows.removeRange(i, run);
        removed += run;
    }
    return removed;
}

void RoomTranscript::clear()
{
    TranscriptBase::clear();
    m_seen.clear();
}

} // namespace zavri::transcript
