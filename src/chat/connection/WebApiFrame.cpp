/*
 * Sends forms to the web API and reads the JSON objects that come back with loose, script-style
 * conversions. post() hands the raw reply text to the caller's handler, parseReply() turns such
 * text into an object, and the webjson readers take single keys from it. A missing key reaches
 * those readers as an undefined value, and each reader settles what that means, for example a null
 * text, NaN or false. No state is kept between calls.
 */
#include "WebApiFrame.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/web/Unescape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

#include <cmath>

namespace zavri {

QString WebApiFrame::baseAddress()
{
    const AppConfig *app = AppState::config();
    // at(0) needs a non-empty list, so without a configuration or an entry the address is a null
    // text and post() is left with the bare path.
    if (!app || app->webApiBases.isEmpty())
        return QString();
    return app->webApiBases.at(0);
}

WebRequest *WebApiFrame::post(const QString &path, const FormFields &fields, QObject *context,
                              WebApiHandlers handlers)
{
    WebRequest *request = WebRequest::post(baseAddress() + path, fields);
    // Without a context the request is its own receiver, so the handlers can run as long as it
    // exists.
    if (!context)
        context = request;
    // The handlers belong to this one request; the connections below end with
    // the request itself, so nothing stays attached after its outcome.
    QPointer<QObject> guard(context);
    // One shared set serves the three connections. They are made after WebRequest::post returns,
    // so an outcome signalled inside that call would reach no handler.
    auto shared = std::make_shared<WebApiHandlers>(std::move(handlers));
    QObject::connect(request, &WebRequest::done, context, [guard, shared](const QString &text) {
        if (guard && shared->complete)
            shared->complete(text);
    });
    QObject::connect(request, &WebRequest::ioError, context, [guard, shared](const QString &message) {
        if (guard && shared->ioError)
            shared->ioError(message);
    });
    QObject::connect(request, &WebRequest::securityError, context, [guard, shared](const QString &message) {
        if (guard && shared->securityError)
            shared->securityError(message);
    });
    return request;
}

QString WebApiFrame::lineBreaksToMarks(const QString &text)
{
    QString out = text;
    const QString br = QStringLiteral("<BR>");
    const QString three = QStringLiteral("<BR><BR><BR>");
    out.replace(QLatin1Char('\n'), br);
    out.replace(QLatin1Char('\r'), br);
    out.replace(three, br);
    // One pass does not meet the marks it has just written: seven marks become three (3+3+1), and
    // this second pass makes them one. Two marks, as from a single "\r\n", stay two.
    out.replace(three, br);
    return out;
}

QString WebApiFrame::marksToLineBreaks(const QString &text)
{
    QString out = text;
    // The triple goes first; once single marks were replaced, no triple would be left to find and
    // three line feeds would come out.
    out.replace(QStringLiteral("<BR><BR><BR>"), QStringLiteral("\n"));
    out.replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
    return out;
}

std::optional<QJsonObject> WebApiFrame::parseReply(const QString &text)
{
    QJsonParseError error;
    // Breaks between JSON tokens become marks too, so a reply must be a single line to parse. A
    // break written as an escape inside a string is left to the parser.
    const QJsonDocument doc = QJsonDocument::fromJson(lineBreaksToMarks(text).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCDebug(lcConnection) << "web reply does not parse:" << error.errorString();
        return std::nullopt;
    }
    return doc.object();
}

namespace webjson {

bool isAbsent(const QJsonObject &reply, const QString &key)
{
    return reply.value(key).isUndefined();
}

bool isAbsentOrNull(const QJsonObject &reply, const QString &key)
{
    const QJsonValue v = reply.value(key);
    return v.isUndefined() || v.isNull();
}

bool truthy(const QJsonObject &reply, const QString &key)
{
    const QJsonValue v = reply.value(key);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d != 0 && !std::isnan(d);
    }
    case QJsonValue::String:
        // Only the length counts: the texts "0" and "false" are both true.
        return !v.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return amf::numberToText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &element : value.toArray()) {
            const QString part = text(element);
            // A null element still takes its place between the commas: [1,null,2] gives "1,,2".
            // Nested arrays flatten, so [1,[2,3]] gives "1,2,3".
            parts << (part.isNull() ? QString(QLatin1String("")) : part);
        }
        return parts.join(QLatin1Char(','));
    }
    case QJsonValue::Object:
        return QStringLiteral("[object Object]");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString text(const QJsonObject &reply, const QString &key)
{
    return text(reply.value(key));
}

double number(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return amf::textToNumber(value.toString());
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Array:
        // An array counts as its joined text: [5] reads as 5, while [1,2] becomes "1,2" and reads
        // as NaN.
        return amf::textToNumber(text(value));
    case QJsonValue::Object:
    case QJsonValue::Undefined:
        break;
    }
    return std::nan("");
}

double number(const QJsonObject &reply, const QString &key)
{
    return number(reply.value(key));
}

qint32 int32(const QJsonObject &reply, const QString &key)
{
    // A missing key is NaN and so ends as 0; use isAbsent() where that must differ from a sent 0.
    return amf::toInt32(number(reply, key));
}

bool equalsText(const QJsonObject &reply, const QString &key, const QString &other)
{
    const QJsonValue v = reply.value(key);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString() == other;
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // Compared as numbers, not as texts: 1 equals "1.0", and true equals "1" but not "true",
        // which reads as NaN and equals nothing.
        return number(v) == amf::textToNumber(other);
    case QJsonValue::Array:
    case QJsonValue::Object:
        return text(v) == other;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

QString unescape(const QString &s)
{
    // The qualifier is needed: a bare unescape would find this function itself and recurse.
    return zavri::unescape(s);
}

} // namespace webjson

} // namespace zavri
