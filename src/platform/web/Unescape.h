#pragma once

#include <QString>

namespace zavri {

// Percent-decoding as the service's peers write it: "%XX" and "%uXXXX" stand
// for the character with that code (so "%E4" is the Latin-1 'ä', not a UTF-8
// byte); anything else, including a malformed escape, stays as it is.
// A null text stays null.
QString unescape(const QString &text);

} // namespace zavri
