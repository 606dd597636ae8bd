#include "platform/rtmp/Command.h"

#include "platform/amf/Amf0.h"

namespace zavri::rtmp {

namespace {
amf::DecodeResult decodeMessageValues(const QByteArray &payload)
{
    amf::DecodeLimits limits;
    limits.maxExpandedValues = CommandValueLimit;
    return amf::decodeAll(payload, limits);
}

void tellError(const amf::DecodeResult &r, amf::DecodeError *error)
{
    if (error)
        *error = r.error;
}
} // namespace

QByteArray encodeCommand(const Command &command)
{
    QByteArray out;
    amf::encode(amf::Value::string(command.name), out);
    amf::encode(amf::Value(command.transactionId), out);
    amf::encode(command.object, out);
    for (const amf::Value &v : command.args)
        amf::encode(v, out);
    return out;
}

std::optional<Command> decodeCommand(const QByteArray &payload, amf::DecodeError *error)
{
    amf::DecodeResult r = decodeMessageValues(payload);
    if (!r.ok() || r.values.size() < 2 || !r.values.at(0).isString() || !r.values.at(1).isNumber()) {
        tellError(r, error);
        return std::nullopt;
    }
    Command c;
    c.name = r.values.at(0).text();
    c.transactionId = r.values.at(1).number();
    c.object = r.values.size() > 2 ? r.values.at(2) : amf::Value::null();
    if (r.values.size() > 3)
        c.args = r.values.mid(3);
    return c;
}

QByteArray encodeData(const DataMessage &data)
{
    QByteArray out;
    amf::encode(amf::Value::string(data.name), out);
    for (const amf::Value &v : data.args)
        amf::encode(v, out);
    return out;
}

std::optional<DataMessage> decodeData(const QByteArray &payload, amf::DecodeError *error)
{
    amf::DecodeResult r = decodeMessageValues(payload);
    if (!r.ok() || r.values.isEmpty() || !r.values.at(0).isString()) {
        tellError(r, error);
        return std::nullopt;
    }
    DataMessage d;
    d.name = r.values.at(0).text();
    d.args = r.values.mid(1);
    return d;
}

RtmpMessage makeCommandMessage(const Command &command, quint32 streamId)
{
    RtmpMessage m;
    m.type = MessageType::CommandAmf0;
    m.streamId = streamId;
    m.payload = encodeCommand(command);
    return m;
}

RtmpMessage makeDataMessage(const DataMessage &data, quint32 streamId, quint32 timestamp)
{
    RtmpMessage m;
    m.type = MessageType::DataAmf0;
    m.streamId = streamId;
    m.timestamp = timestamp;
    m.payload = encodeData(data);
    return m;
}

} // namespace zavri::rtmp
