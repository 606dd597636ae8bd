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

void RoomTranscript::SAY(qint32 STAT, qint32 ID, const QString &MID, const QString &ROOM, const QString &LTIME,
                         const QString &UID, const QString &UID_TYPE, const QString &NAME, const QString &SEX,
                         const QString &PHOTO, const QString &TO_UID, const QString &TO_UID_TYPE,
                         const QString &TO_NAME, const QString &TO_SEX, const QString &TO_PHOTO, const QString &PM,
                         const QString &SAY, const QString &WORD_MOOD, const QString &DATA,
                         const QString &DATA_TYPE, const QString &FONTCOLOR, const QString &FONTSIZE)
{
    SAY_UPDATE(STAT, ID, MID, ROOM, LTIME, UID, UID_TYPE, NAME, SEX, PHOTO, TO_UID, TO_UID_TYPE, TO_NAME, TO_SEX,
               TO_PHOTO, PM, SAY, WORD_MOOD, DATA, DATA_TYPE, FONTCOLOR, FONTSIZE);
}

bool RoomTranscript::SAY_UPDATE(qint32, qint32 ID, const QString &MID, const QString &, const QString &LTIME,
                                const QString &UID, const QString &, const QString &NAME, const QString &SEX,
                                const QString &PHOTO, const QString &TO_UID, const QString &, const QString &TO_NAME,
                                const QString &TO_SEX, const QString &TO_PHOTO, const QString &, const QString &SAY,
                                const QString &WORD_MOOD, const QString &DATA, const QString &,
                                const QString &FONTCOLOR, const QString &)
{
    const QString color = stripBackslashes(FONTCOLOR);
    if (isMark(LTIME))
        return true;
    if (ID != 0) {
        const QString key = lineKey(ID, MID, LTIME);
        if (m_seen.contains(key))
            return false;
        m_seen.insert(key);
    }

    ++NUMBER;
    Row row;
    const QString uid = UID;
    const bool own = !uid.isEmpty() && uid == ownUid();
    row.kind = own ? Row::RoomOwn : Row::RoomOther;
    row.time = timeLabel(LTIME);
    row.fontSize = SYSTEM_FONT_SIZE;
    row.uid = uid;
    row.name = NAME;
    row.sex = own ? SEX : normalizeSex(SEX);
    row.photoUrl = largePhoto(PHOTO);
    if (!TO_NAME.isEmpty()) {
        row.toUid = TO_UID;
        row.toName = TO_NAME;
        row.toSex = TO_SEX;
    }
    Q_UNUSED(TO_PHOTO);
    row.html = runsToHtml({Run{JS_DECODE(SAY), normalizeColor(color), SYSTEM_FONT_SIZE}}, true);
    row.fill = own ? QStringLiteral("#FFFF99") : QStringLiteral("#FEFEFE");
    if (!own)
        preparePhoto(row, photoKey(row.uid, row.sex, row.name), row.photoUrl);
    if (!DATA.isEmpty()) {
        row.giftCode = DATA;
        prepareAnimation(row.gift, DATA);
    }
    if (!WORD_MOOD.isEmpty()) {
        row.moodCode = WORD_MOOD;
        row.moodHeight = 50;
        prepareAnimation(row.mood, WORD_MOOD);
    }
    m_rows.append(std::move(row));
    scheduleTrim();
    return true;
}

void RoomTranscript::IN(UserModel *user)
{
    notice(user, false);
}

void RoomTranscript::OUT(UserModel *user)
{
    notice(user, true);
}

void RoomTranscript::notice(UserModel *user, bool out)
{
    if (!user)
        return;
    // The record is the member's entry in the room lists, which see the change.
    if (user->SEX() != QLatin1String("0") && user->SEX() != QLatin1String("1"))
        user->setSEX(QStringLiteral("0"));

    Notice n;
    n.uid = user->U_ID;
    n.name = user->NAME();
    n.sex = user->SEX();
    n.photo = user->PHOTO;
    n.out = out;
    if (out)
        n.color = QStringLiteral("#888888");
    else if (SYSTEM_STYLE == QLatin1String("1"))
        n.color = n.sex == QLatin1String("0") ? QStringLiteral("#992299") : QStringLiteral("#222299");
    else
        n.color = QStringLiteral("#EEEEEE");
    W = int(viewWidth() - 8);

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
        ++NUMBER_INOUT;
    }
    scheduleTrim();
}

void RoomTranscript::trim()
{
    if (CHECK_MAX_NUMBER_RUN)
        return;
    if (NUMBER_INOUT > MAX_NUMBER_INOUT) {
        CHECK_MAX_NUMBER_RUN = true;
        int removed = 0;
        for (int i = 0; i < m_rows.size() && removed < 3;) {
            if (m_rows.at(i).kind == Row::NoticeGroup) {
                m_rows.removeAt(i);
                --NUMBER_INOUT;
                ++removed;
            } else {
                ++i;
            }
        }
        trimFollowUp();
        CHECK_MAX_NUMBER_RUN = false;
        return;
    }
    if (NUMBER >= MAX_NUMBER) {
        CHECK_MAX_NUMBER_RUN = true;
        // The six oldest message rows go, wherever they stand among the
        // notice groups, so the number of rows stays bounded.
        int removed = 0;
        for (int i = 0; i < m_rows.size() && removed < MAX_NUMBER / 10 + 1;) {
            if (m_rows.at(i).kind != Row::NoticeGroup) {
                m_rows.removeAt(i);
                --NUMBER;
                ++removed;
            } else {
                ++i;
            }
        }
        CHECK_MAX_NUMBER_RUN = false;
        trimFollowUp();
    }
}

void RoomTranscript::clear()
{
    TranscriptBase::clear();
    m_seen.clear();
}

} // namespace zavri::transcript
