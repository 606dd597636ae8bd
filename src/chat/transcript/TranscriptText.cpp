/*
 * Turns the fields of a received chat line into what a transcript row can show: decoded and
 * shortened text, labels, colours, picture keys and addresses, and the rich text of its paragraph.
 * The functions are free-standing and keep no state between calls beyond constant patterns and
 * tables built on first use. Most normalise one field and fall back to a fixed value when it is
 * not recognised. runsToHtml joins several of them: it normalises each run's colour, splits the
 * text around emoticon tokens and asks emoticonSource for the picture addresses. isPlainRunText
 * must stay in step with it, since it tells which texts look the same without that markup.
 */
#include "TranscriptText.h"

#include "platform/web/Unescape.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace zavri::transcript {

QString decodeText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    // Unescaping comes first, so an entity that was itself escaped, such as "%26ensp%3B", also
    // ends as a space.
    QString out = unescape(text);
    out.replace(QStringLiteral("&ensp;"), QStringLiteral(" "));
    return out;
}

QString shownText(const QString &text)
{
    if (text.size() <= MaxShownTextLength)
        return text;
    // Text is longer than the limit here, so reading position 4095 is in range. If that unit is
    // the first half of a surrogate pair, the cut moves to 4095 and the pair is dropped whole.
    // With the ellipsis, the result has at most 4097 units.
    qsizetype cut = MaxShownTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString encodeText(const QString &text)
{
    return text;
}

QString encodeUriComponent(const QString &text)
{
    // Qt already leaves letters, digits and "-._~" alone; the second argument adds the rest. The
    // result is pure ASCII, so the Latin-1 conversion loses nothing: "a b&c" gives "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

QString clockTime(qint64 seconds, qint64 nowMs)
{
    const qint64 ms = seconds == 0 ? (nowMs / 1000) * 1000 : seconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

bool isMark(const QString &ltime)
{
    // The comparison is exact, so "01" is no mark. No mark is longer than two characters, so
    // timeLabel gives an empty label for each of them.
    static const QStringList marks = {QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),
                                      QStringLiteral("3"),  QStringLiteral("-1"), QStringLiteral("-2"),
                                      QStringLiteral("-3")};
    return marks.contains(ltime);
}

QString timeLabel(const QString &ltime)
{
    return ltime.size() > 3 ? ltime : QStringLiteral("");
}

QString stripBackslashes(const QString &color)
{
    if (color.isNull())
        return color;
    QString c = color;
    c.remove(QLatin1Char('\\'));
    return c;
}

QString normalizeColor(const QString &color)
{
    QString c = color;
    if (c.isEmpty() || c == QLatin1String("0"))
        c = QStringLiteral("#000000");
    // The prefixes go before the check, so "0xFF8800", "#FF8800" and "FF8800" all give "#FF8800".
    // The match on "0x" is case-sensitive: "0XFF8800" keeps its X, fails the check and turns
    // black.
    c.remove(QStringLiteral("0x"));
    c.remove(QLatin1Char('#'));
    static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHex.match(c).hasMatch())
        return QStringLiteral("#000000");
    return QLatin1Char('#') + c;
}

QString normalizeSex(const QString &sex)
{
    return sex == QLatin1String("1") ? sex : QStringLiteral("0");
}

QString sexColor(const QString &sex)
{
    return sex == QLatin1String("1") ? QStringLiteral("#0000CC") : QStringLiteral("#CC0099");
}

QString photoKey(const QString &uid, const QString &sex, const QString &name)
{
    return QStringLiteral("event::_:0:_:") + uid + QStringLiteral(":_:") + sex + QStringLiteral(":_:") + name;
}

QString largePhoto(const QString &url)
{
    if (url.isNull())
        return url;
    static const QRegularExpression small(QStringLiteral("-35x35."));
    QString out = url;
    out.replace(small, QStringLiteral("-135x135."));
    return out;
}

QString animationFile(const QString &code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // Comparing with the number written back accepts only the canonical form: "7" gives "007.swf",
    // while "07" falls through to the gift table and ends as "001.swf".
    if (ok && n >= 1 && n <= 32 && code == QString::number(n))
        return QStringLiteral("%1.swf").arg(n, 3, 10, QLatin1Char('0'));
    // The file can't be computed from the code: GIFT_1000 and GIFT_5000 use a file with a smaller
    // number, GIFT_4000 its own.
    static const QHash<QString, QString> gifts = {
        {QStringLiteral("GIFT_1"), QStringLiteral("GIFT_1.swf")},
        {QStringLiteral("GIFT_10"), QStringLiteral("GIFT_10.swf")},
        {QStringLiteral("GIFT_50"), QStringLiteral("GIFT_50.swf")},
        {QStringLiteral("GIFT_100"), QStringLiteral("GIFT_10.swf")},
        {QStringLiteral("GIFT_150"), QStringLiteral("GIFT_150.swf")},
        {QStringLiteral("GIFT_200"), QStringLiteral("GIFT_200.swf")},
        {QStringLiteral("GIFT_300"), QStringLiteral("GIFT_300.swf")},
        {QStringLiteral("GIFT_500"), QStringLiteral("GIFT_50.swf")},
        {QStringLiteral("GIFT_1000"), QStringLiteral("GIFT_100.swf")},
        {QStringLiteral("GIFT_1500"), QStringLiteral("GIFT_150.swf")},
        {QStringLiteral("GIFT_2000"), QStringLiteral("GIFT_200.swf")},
        {QStringLiteral("GIFT_3000"), QStringLiteral("GIFT_300.swf")},
        {QStringLiteral("GIFT_4000"), QStringLiteral("GIFT_4000.swf")},
        {QStringLiteral("GIFT_5000"), QStringLiteral("GIFT_500.swf")},
        {QStringLiteral("GIFT_10000"), QStringLiteral("GIFT_1000.swf")},
    };
    return gifts.value(code, QStringLiteral("001.swf"));
}

int emoticonOfFile(const QString &file)
{
    static const QRegularExpression re(QStringLiteral("^0([0-3][0-9])\\.swf$"));
    const auto m = re.match(file);
    if (!m.hasMatch())
        return 0;
    // The pattern lets through 00 to 39, so the range check still has to turn "000.swf" and
    // "033.swf" into 0.
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= 32 ? n : 0;
}

QList<Segment> splitEmoticons(const QString &text)
{
    static const QRegularExpression token(QStringLiteral("\\(\\|(.*?)\\|\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<Segment> out;
    qsizetype pos = 0;
    auto it = token.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() > pos)
            out.append({text.mid(pos, m.capturedStart() - pos), 0});
        const QString code = m.captured(1);
        bool ok = false;
        const int n = code.toInt(&ok);
        // toInt alone would also take a sign, so "(|+7|)" is refused here and stays text. Leading
        // zeros pass: "(|07|)" is emoticon 7.
        const bool digits = !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        if (ok && digits && n >= 1 && n <= 32)
            out.append({QString(), n});
        else
            out.append({m.captured(0), 0});
        pos = m.capturedEnd();
    }
    if (pos < text.size())
        out.append({text.mid(pos), 0});
    // Adjacent literal pieces read as one run.
    QList<Segment> merged;
    // With "a(|5|)b(|99|)c" the loop above yields a, emoticon 5, b, "(|99|)" and c; merging leaves
    // a, emoticon 5 and "b(|99|)c". Emoticons are never merged, so two in a row stay two pictures.
    for (const auto &s : out) {
        if (!merged.isEmpty() && s.emoticon == 0 && merged.last().emoticon == 0)
            merged.last().text += s.text;
        else
            merged.append(s);
    }
    return merged;
}

bool isPlainRunText(const QString &text)
{
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' '))
        return false;
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            if (previous == c)
                return false;
        } else if (!c.isPrint() || c.isSpace() || c.isSurrogate()) {
            return false;
        } else {
            switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return false;
            default:
                break;
            }
        }
        previous = c;
    }
    // An emoticon token, even one that stays literal, keeps the rich path.
    return !text.contains(QLatin1String("(|"));
}

QString emoticonSource(int number, int dpiClass)
{
    // An unlisted density uses the 160 set and a number outside 1 to 32 uses picture 1, so the
    // address always follows one pattern: 7 at 240 ends in "FACE_240_007".
    const int set = dpiClass == 320 ? 320 : dpiClass == 240 ? 240 : 160;
    const int n = number >= 1 && number <= 32 ? number : 1;
    return QStringLiteral("image://zavri-emoticon/FACE_%1_%2").arg(set).arg(n, 3, 10, QLatin1Char('0'));
}

QString runsToHtml(const QList<Run> &runs, bool emoticons, int emoticonSize)
{
    // One paragraph whose lines are 25 high, or as high as their tallest
    // run or picture where that is more, so that its measured height holds
    // every line whole.
    QString html = QStringLiteral("<div style=\"line-height:25px; -qt-line-height-type:minimum\">");
    for (const Run &run : runs) {
        const QString color = normalizeColor(run.color);
        const QString weight = run.weight == QLatin1String("bold") ? QStringLiteral("bold") : QStringLiteral("normal");
        // pre-wrap keeps runs of spaces and line breaks that HTML would otherwise collapse. The
        // tag is built once per run and repeated for each text piece, because the pictures stand
        // between the spans.
        const QString open = QStringLiteral("<span style=\"white-space:pre-wrap; color:") + color +
                             QStringLiteral("; font-size:") + QString::number(run.size) +
                             QStringLiteral("px; font-weight:") + weight + QStringLiteral("\">");
        // Most lines have no emoticon token: they skip the pattern search.
        const bool tokens = emoticons && run.text.contains(QLatin1String("(|"));
        const QList<Segment> segments = tokens ? splitEmoticons(run.text) : QList<Segment>{{run.text, 0}};
        for (const Segment &s : segments) {
            if (s.emoticon)
                html += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\">")
                            .arg(emoticonSource(s.emoticon))
                            .arg(emoticonSize);
            else if (!s.text.isEmpty())
                html += open + s.text.toHtmlEscaped() + QStringLiteral("</span>");
        }
    }
    return html + QStringLiteral("</div>");
}

} // namespace zavri::transcript
