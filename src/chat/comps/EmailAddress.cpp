#include "EmailAddress.h"

namespace zavri {

namespace {

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isLabelChar(QChar c) { return isAsciiAlnum(c) || c == u'-'; }

bool isLocalChar(QChar c) { return isAsciiAlnum(c) || c == u'_' || c == u'.' || c == u'-'; }

// Any character but a line terminator.
bool isAnyChar(QChar c)
{
    const char16_t u = c.unicode();
    return u != u'\n' && u != u'\r' && u != 0x2028 && u != 0x2029;
}

} // namespace

bool isWellFormedEmail(QStringView text)
{
    // The part before the first "@": the local part cannot hold an "@".
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return false;
    for (QChar c : text.first(at))
        if (!isLocalChar(c))
            return false;

    // The domain, as a set of states run side by side:
    // label start (a label character is needed), inside a label, after a
    // label's closing character, one final letter or digit, two or more.
    enum : unsigned { LabelStart = 1, InLabel = 2, AfterLabel = 4, EndOne = 8, EndMore = 16 };
    unsigned states = LabelStart;
    for (QChar c : text.sliced(at + 1)) {
        unsigned next = 0;
        if ((states & (LabelStart | InLabel | AfterLabel)) && isLabelChar(c))
            next |= InLabel;
        if ((states & InLabel) && isAnyChar(c))
            next |= AfterLabel;
        if ((states & AfterLabel) && isAsciiAlnum(c))
            next |= EndOne;
        if ((states & (EndOne | EndMore)) && isAsciiAlnum(c))
            next |= EndMore;
        states = next;
        if (!states)
            return false;
    }
    return states & EndMore;
}

} // namespace zavri
