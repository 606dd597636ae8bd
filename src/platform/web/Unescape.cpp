#include "Unescape.h"

namespace zavri {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The value of count hex digits at position pos, or -1.
int hexAt(const QString &s, qsizetype pos, int count)
{
    if (pos + count > s.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexDigit(s.at(pos + i));
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString unescape(const QString &s)
{
    if (s.isNull())
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('%')) {
            if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('u')) {
                const int v = hexAt(s, i + 2, 4);
                if (v >= 0) {
                    out.append(QChar(char16_t(v)));
                    i += 5;
                    continue;
                }
            }
            const int v = hexAt(s, i + 1, 2);
            if (v >= 0) {
                out.append(QChar(char16_t(v)));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace zavri
