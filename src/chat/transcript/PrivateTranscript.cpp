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
            if (!m_seen.insert(key))
                return false;
        }
        ++m_storedCount;
    }
    appendMessage(line.senderId, line.senderName, line.senderSex, line.senderPhoto, line.mood, line.text, color,
                  line.time, line.id);
    return true;
}

int PrivateTranscript::placeFor(qint32 lineId) const
{
    int place = m_rows.size();
    if (lineId == 0)
        return place;
    // The service numbers the lines as it stores them, so a line missed
    // while the link was down and fetched later goes back among its
    // neighbours.
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        const qint32 other = m_rows.at(i).lineId;
        if (other == 0)
            continue;
        if (other < lineId)
            break;
        place = i;
    }
    return place;
}

void PrivateTranscript::appendMessage(const QString &uid, const QString &name, const QString &sex,
                                      const QString &photo, const QString &mood, const QString &text,
                                      const QString &color, const QString &time, qint32 lineId)
{
    ++messageCount;
    fontSize = 17;
    const bool own = !uid.isEmpty() && uid == ownUid();
    Row row;
    row.lineId = lineId;
    row.kind = own ? Row::PrivateOwn : Row::PrivateOther;
    row.time = timeLabel(time);
    row.fontSize = fontSize;
    row.uid = uid;
    row.name = name;
    row.sex = own ? sex : normalizeSex(sex);
    row.photoUrl = photo;
    const QString body = shownText(decodeText(text));
    row.textColor = normalizeColor(color);
    row.html = runsToHtml({Run{body, row.textColor, fontSize}}, true);
    if (isPlainRunText(body))
        row.plainCandidate = body;
    row.fill = own ? QStringLiteral("#FFFF99") : QStringLiteral("#FEFEFE");
    if (!own)
        preparePhoto(row, photoKey(row.uid, row.sex, row.name), row.photoUrl);
    if (!mood.isEmpty()) {
        row.moodCode = mood;
        row.moodHeight = 55;
        prepareAnimation(row.mood, mood);
    }
    m_rows.insert(placeFor(lineId), std::move(row));
    scheduleTrim();
}

void PrivateTranscript::trim()
{
    if (trimming || messageCount < MessageLimit)
        return;
    trimming = true;
    // The oldest rows go in one change of the list.
    const int n = qMin(MessageLimit / 10 + 1, m_rows.size());
    m_rows.removeRange(0, n);
    messageCount -= n;
    trimming = false;
    trimFollowUp();
}

} // namespace zavri::transcript
