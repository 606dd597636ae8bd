#include "RoomTranscript.h"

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

RoomTranscript::RoomTranscript(QObject *parent) : TranscriptBase(parent) {}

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
    bool joined = false;
    for (int i = count - 1; i >= 0 && i >= count - 3; --i) {
        if (m_rows.at(i).kind != Row::NoticeGroup)
            continue;
        if (m_rows.at(i).notices.size() < limit) {
            m_rows.edit(i).notices.append(n);
            m_rows.changed(i, {TranscriptRows::NoticesRole});
            joined = true;
        }
        break; // only the newest group is considered
    }
    if (!joined) {
        Row group;
        group.kind = Row::NoticeGroup;
        group.notices.append(n);
        m_rows.append(std::move(group));
        ++noticeGroupCount;
    }
    scheduleTrim();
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
