#pragma once

#include "platform/web/WebRequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zavri {

// The outcome handlers of one web-API request. Exactly one of them runs, once,
// and only while the context object given to post() still exists. A handler
// left empty makes that outcome silent.
struct WebApiHandlers {
    // The reply text as received; it may be empty (callers stop on it).
    std::function<void(const QString &text)> complete;
    std::function<void(const QString &message)> ioError;
    std::function<void(const QString &message)> securityError;
};

// The request frame both web-API clients (room and private conversations)
// share: a form POST to the web-API base address plus a path, with a text
// reply whose line breaks are turned into "<BR>" marks before it is parsed.
// HTTP status codes are not looked at.
//
// Form bodies carry passwords: nothing here logs fields or bodies.
class WebApiFrame {
public:
    // The web-API base address: entry 0 of the configuration's webApiBases.
    static QString baseAddress();

    // Posts the fields, in their order, to baseAddress() + path (for example
    // "/API/u_logon.phtml"). The request lives until its outcome is out and
    // then deletes itself; the returned pointer is only for tests.
    static WebRequest *post(const QString &path, const FormFields &fields, QObject *context,
                            WebApiHandlers handlers);

    // Every line feed, then every carriage return becomes "<BR>"; then two
    // passes turn each "<BR><BR><BR>" into one "<BR>".
    static QString lineBreaksToMarks(const QString &text);
    // The reverse for outgoing text: "<BR><BR><BR>" and then "<BR>" become a
    // line feed each.
    static QString marksToLineBreaks(const QString &text);

    // lineBreaksToMarks, then JSON parsing. Anything that does not parse to an
    // object gives nothing.
    static std::optional<QJsonObject> parseReply(const QString &text);
};

// Readings of reply values the way the service's clients have always read
// them (script-language conversions), so that a number sent as text or a
// missing key behaves the same everywhere.
namespace webjson {

// Absent key (or undefined value).
bool isAbsent(const QJsonObject &reply, const QString &key);
// Absent or null.
bool isAbsentOrNull(const QJsonObject &reply, const QString &key);
// Present and neither null, false, 0, NaN nor the empty text.
bool truthy(const QJsonObject &reply, const QString &key);
// Text form: absent and null give a null QString; numbers their shortest
// decimal form ("12", "1.5"); booleans "true"/"false"; arrays their elements
// joined by ","; objects "[object Object]".
QString text(const QJsonValue &value);
QString text(const QJsonObject &reply, const QString &key);
// Numeric reading: absent NaN, null 0, booleans 1/0, texts as numeric
// literals (empty 0, not a number NaN).
double number(const QJsonValue &value);
double number(const QJsonObject &reply, const QString &key);
// number() cut to a 32-bit signed integer (NaN and infinities give 0).
qint32 int32(const QJsonObject &reply, const QString &key);
// Loose comparison with a text: the value's text form equals it, and an
// absent or null value never equals a text.
bool equalsText(const QJsonObject &reply, const QString &key, const QString &text);

// Percent-decoding of the "%XX" and "%uXXXX" escapes, each standing for the
// character with that code; anything else, malformed escapes included, stays
// as it is. A null text stays null.
QString unescape(const QString &text);

} // namespace webjson

} // namespace zavri
