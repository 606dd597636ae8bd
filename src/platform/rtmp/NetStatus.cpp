#include "platform/rtmp/NetStatus.h"

namespace zavri::rtmp {

NetStatusEvent NetStatusEvent::make(const QString &code, const QString &level, const QString &description)
{
    NetStatusEvent e;
    e.code = code;
    e.level = level;
    e.description = description;
    e.info = amf::Value::object();
    e.info.insert(QStringLiteral("code"), amf::Value::string(code));
    e.info.insert(QStringLiteral("level"), amf::Value::string(level));
    e.info.insert(QStringLiteral("description"), amf::Value::string(description));
    return e;
}

NetStatusEvent NetStatusEvent::fromInfo(const amf::Value &info, const QString &fallbackCode)
{
    NetStatusEvent e;
    e.info = info.hasProperties() ? info : amf::Value::object();
    e.code = e.info.property(QStringLiteral("code")).toText();
    if (e.code.isEmpty() && !fallbackCode.isEmpty()) {
        e.code = fallbackCode;
        e.info.insert(QStringLiteral("code"), amf::Value::string(fallbackCode));
    }
    e.level = e.info.property(QStringLiteral("level")).toText();
    e.description = e.info.property(QStringLiteral("description")).toText();
    return e;
}

} // namespace zavri::rtmp
