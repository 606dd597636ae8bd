#pragma once

#include "platform/amf/AmfValue.h"

#include <QMetaType>
#include <QString>

#include <functional>

namespace zavri::rtmp {

// A status event of a NetConnection or a NetStream, with its status code
// ("NetConnection.Connect.Success", "NetStream.Play.Start", ...). info is the
// whole info object: code, level, description and, where the server sent
// them, further members such as "application" of a rejection.
struct NetStatusEvent {
    QString code;
    QString level;
    QString description;
    amf::Value info;

    // The "application" member of info (undefined when absent): for
    // "NetConnection.Connect.Rejected" the object the server rejected with.
    amf::Value application() const { return info.property(QStringLiteral("application")); }

    // An event built on this side (the info object holds code, level and
    // description).
    static NetStatusEvent make(const QString &code, const QString &level,
                               const QString &description = QString());
    // An event from an info object the server sent.
    static NetStatusEvent fromInfo(const amf::Value &info, const QString &fallbackCode = QString());
};

// What a call's answer goes to: result gets the value of "_result", status
// the info object of "_error". Either may be empty.
struct Responder {
    std::function<void(const amf::Value &result)> result;
    std::function<void(const amf::Value &status)> status;
};

} // namespace zavri::rtmp

Q_DECLARE_METATYPE(zavri::rtmp::NetStatusEvent)
