#include "PrivateTranscript.h"

#include "TranscriptText.h"

namespace zavri::transcript {

PrivateTranscript::PrivateTranscript(QObject *parent) : TranscriptBase(parent) {}

bool PrivateTranscript::showLine(const ChatLine &line)
{
    const QString color = stripBackslashes(line.fontColor);
    if (!isMark(line.time)) {
        // Messages without a number carry nothing to tell two of them apart,
        // so they are never taken for repetitions.
        if (line.id != 0) {
            const QString key = QString::number(line.id) + QChar(0x1F) + line.roomKey;
            if (m_seen.contains(key))
                return false;
            m_seen.insert(key);
        }
        ++m_storedCount;
    }
    GET_W_HTML(line.senderId, line.senderName, line.senderSex, line.senderPhoto, line.mood, line.text, color,
               line.time);
    return true;
}

void PrivateTranscript::GET_W_HTML(const QString &UID, const QString &NAME, const QString &SEX,
                                   const QString &PHOTO, const QString &dataType, const QString &MEMO,
                                   const QString &COLOR, const QString &SDATE)
{
    ++NUMBER;
    SYSTEM_FONT_SIZE = 17;
    const bool own = !UID.isEmpty() && UID == ownUid();
    Row row;
    row.kind = own ? Row::PrivateOwn : Row::PrivateOther;
    row.time = timeLabel(SDATE);
    row.fontSize = SYSTEM_FONT_SIZE;
    row.uid = UID;
    row.name = NAME;
    row.sex = own ? SEX : normalizeSex(SEX);
    row.photoUrl = PHOTO;
    row.html = runsToHtml({Run{JS_DECODE(MEMO), normalizeColor(COLOR), SYSTEM_FONT_SIZE}}, true);
    row.fill = own ? QStringLiteral("#FFFF99") : QStringLiteral("#FEFEFE");
    if (!own)
        preparePhoto(row, photoKey(row.uid, row.sex, row.name), row.photoUrl);
    if (!dataType.isEmpty()) {
        row.moodCode = dataType;
        row.moodHeight = 55;
        prepareAnimation(row.mood, dataType);
    }
    m_rows.append(std::move(row));
    scheduleTrim();
}

void PrivateTranscript::trim()
{
    if (CHECK_MAX_NUMBER_RUN || NUMBER < MAX_NUMBER)
        return;
    CHECK_MAX_NUMBER_RUN = true;
    for (int i = MAX_NUMBER / 10; i >= 0; --i) {
        if (i < m_rows.size()) {
            m_rows.removeAt(i);
            --NUMBER;
        }
    }
    CHECK_MAX_NUMBER_RUN = false;
    trimFollowUp();
}

} // namespace zavri::transcript
