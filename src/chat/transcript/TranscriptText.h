#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zavri::transcript {

// The text helpers both transcripts share: decoding of received texts,
// clock time, colours, emoticon tokens, sender keys and animation files.

// Undoes %xx and %uxxxx escapes (each gives the character with that code;
// a malformed sequence stays as it is) and turns every "&ensp;" into a space.
QString decodeText(const QString &text);
// Longest received text a row shows, far above the 511 characters a member
// may send: a longer one, which only a hostile sender makes, would stall the
// window while it is laid out.
inline constexpr qsizetype MaxShownTextLength = 4096;
// The text a row shows: beyond MaxShownTextLength characters it is cut there
// (never inside a surrogate pair) and ends with an ellipsis.
QString shownText(const QString &text);
// Returns its argument unchanged.
QString encodeText(const QString &text);
// Percent-encodes as a URI component (letters, digits and -_.!~*'() stay).
QString encodeUriComponent(const QString &text);
// Local clock time "HH:MM:SS" of a moment given in whole seconds since
// 1970-01-01 UTC; 0 means nowMs (milliseconds since 1970).
QString clockTime(qint64 seconds, qint64 nowMs);

// Time texts that mark a record rather than a time.
bool isMark(const QString &ltime);
// The time label of a row: the text when it is longer than 3 characters.
QString timeLabel(const QString &ltime);

// Removes every backslash (null stays null).
QString stripBackslashes(const QString &color);
// "#rrggbb" for a text colour: "0", "" and null give black; "0x" and "#" are
// dropped; anything that is then not exactly six hex digits gives black.
QString normalizeColor(const QString &color);

// Sex code as the transcripts use it: "1" stays, anything else is "0".
QString normalizeSex(const QString &sex);
// Name colour for a (normalised) sex code.
QString sexColor(const QString &sex);
// Key of the sender-photo cache.
QString photoKey(const QString &uid, const QString &sex, const QString &name);
// Photo address of the larger picture: every "-35x35" plus one character
// becomes "-135x135.".
QString largePhoto(const QString &url);

// Animation file in the content host's "mood" folder for an emoticon or gift
// code ("7" -> "007.swf", "GIFT_1000" -> "GIFT_100.swf", unknown -> "001.swf").
QString animationFile(const QString &code);
// Emoticon number 1-32 a file belongs to ("007.swf" -> 7), else 0.
int emoticonOfFile(const QString &file);

// One piece of a message text: plain text, or an emoticon shown inline.
struct Segment {
    QString text;
    int emoticon = 0; // 1-32 for an emoticon, 0 for text
    bool operator==(const Segment &o) const { return text == o.text && emoticon == o.emoticon; }
};
// Splits a text around its "(|code|)" tokens, in order: every piece of the
// text appears once; a token with a code 1-32 becomes an emoticon segment,
// any other token stays as literal text.
QList<Segment> splitEmoticons(const QString &text);

// A styled run of a row's paragraph.
struct Run {
    QString text;
    QString color;  // "#rrggbb" (anything else is drawn black)
    int size = 12;
    QString weight = QStringLiteral("normal");
};
// Rich text of runs for display. Peer text is escaped, so it is always shown
// as the characters it holds; emoticon tokens of message runs become inline
// pictures when emoticons is true.
QString runsToHtml(const QList<Run> &runs, bool emoticons, int emoticonSize = 24);
// The text of a one-run paragraph can be drawn as plain text with the same
// look as its rich text: no emoticon token, no markup-sensitive whitespace
// (line breaks, tabs, runs of spaces, spaces at either end), no invisible or
// right-to-left characters.
bool isPlainRunText(const QString &text);
// Image address of an emoticon still (density set by dpiClass).
QString emoticonSource(int number, int dpiClass = 160);

} // namespace zavri::transcript
