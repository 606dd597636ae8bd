#pragma once

#include "platform/amf/Amf0.h"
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

// The most values one command or data message may hold, nested values and
// resolved references included. This system's commands carry a few hundred
// at most (a member list of a large room a few ten thousand); without a bound
// one 4 MiB message of tiny values would cost far more memory than its size.
inline constexpr qsizetype CommandValueLimit = 1 << 17;

QByteArray encodeCommand(const Command &command);
// Nothing when the payload is not a well-formed command (no name, no
// transaction id, AMF0 garbage, more than CommandValueLimit values); then
// *error, when given, is the decoding error (None when the values decoded
// but do not make a command).
std::optional<Command> decodeCommand(const QByteArray &payload, amf::DecodeError *error = nullptr);

QByteArray encodeData(const DataMessage &data);
// Nothing when the payload is not a well-formed data message (as commands).
std::optional<DataMessage> decodeData(const QByteArray &payload, amf::DecodeError *error = nullptr);

RtmpMessage makeCommandMessage(const Command &command, quint32 streamId = 0);
RtmpMessage makeDataMessage(const DataMessage &data, quint32 streamId = 0, quint32 timestamp = 0);

} // namespace zavri::rtmp
