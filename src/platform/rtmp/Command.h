#pragma once

#include "platform/amf/AmfValue.h"
#include "platform/rtmp/RtmpMessage.h"

#include <QString>

#include <optional>

namespace zavri::rtmp {

// An AMF0 command message: name, transaction id, command object, arguments.
struct Command {
    QString name;
    double transactionId = 0;
    amf::Value object = amf::Value::null();
    amf::Values args;
};

// An AMF0 data message: a name (a handler such as "onMetaData") and values.
struct DataMessage {
    QString name;
    amf::Values args;
};

QByteArray encodeCommand(const Command &command);
// Nothing when the payload is not a well-formed command (no name, no
// transaction id, AMF0 garbage).
std::optional<Command> decodeCommand(const QByteArray &payload);

QByteArray encodeData(const DataMessage &data);
std::optional<DataMessage> decodeData(const QByteArray &payload);

RtmpMessage makeCommandMessage(const Command &command, quint32 streamId = 0);
RtmpMessage makeDataMessage(const DataMessage &data, quint32 streamId = 0, quint32 timestamp = 0);

} // namespace zavri::rtmp
