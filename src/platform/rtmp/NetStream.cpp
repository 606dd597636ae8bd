#include "platform/rtmp/NetStream.h"

#include "platform/core/Logging.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QElapsedTimer>

#include <memory>

namespace zavri::rtmp {

namespace {
constexpr qint64 RateWindowMs = 1000;
} // namespace

NetStream::NetStream(NetConnection *connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
    if (connection && connection->connected()) {
        connection->registerStream(this);
        m_creating = true;
        connection->createStream(this);
    } else {
        qCDebug(lcRtmp) << "stream made on a connection that is not connected";
        m_closed = true;
    }
}

NetStream::~NetStream()
{
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    close();
}

void NetStream::play(const QString &name)
{
    m_mode = Mode::Play;
    m_lastTimestamp = 0;
    sendStreamCommand(QStringLiteral("play"), {amf::Value::string(name), amf::Value(-2.0)});
}

void NetStream::publish(const QString &name, const QString &type)
{
    m_mode = Mode::Publish;
    sendStreamCommand(QStringLiteral("publish"), {amf::Value::string(name), amf::Value::string(type)});
}

void NetStream::receiveAudio(bool on)
{
    m_receiveAudio = on;
    sendStreamCommand(QStringLiteral("receiveAudio"), {amf::Value(on)});
}

void NetStream::receiveVideo(bool on)
{
    m_receiveVideo = on;
    sendStreamCommand(QStringLiteral("receiveVideo"), {amf::Value(on)});
}

void NetStream::receiveVideoFPS(double fps)
{
    sendStreamCommand(QStringLiteral("receiveVideoFPS"), {amf::Value(fps)});
}

void NetStream::pause()
{
    sendStreamCommand(QStringLiteral("pause"), {amf::Value(true), amf::Value(double(m_lastTimestamp))});
}

void NetStream::resume()
{
    sendStreamCommand(QStringLiteral("pause"), {amf::Value(false), amf::Value(double(m_lastTimestamp))});
}

void NetStream::setBufferTime(double seconds)
{
    m_bufferTime = seconds > 0 ? seconds : 0;
    if (m_mode == Mode::Play && m_streamId != 0 && !m_closed && m_connection && m_connection->transport())
        m_connection->transport()->send(makeSetBufferLength(m_streamId, quint32(m_bufferTime * 1000)));
}

void NetStream::close()
{
    if (m_closed) {
        if (m_connection)
            m_connection->unregisterStream(this);
        return;
    }
    m_closed = true;
    m_pending.clear();
    if (m_connection) {
        if (m_streamId != 0 && m_connection->connected()) {
            Command c;
            c.name = QStringLiteral("closeStream");
            m_connection->sendCommand(c, m_streamId);
            c.name = QStringLiteral("deleteStream");
            c.args = {amf::Value(double(m_streamId))};
            m_connection->sendCommand(c, 0);
        }
        m_connection->unregisterStream(this);
    }
}

NetStreamInfo NetStream::info() const
{
    trim(m_clock());
    NetStreamInfo i;
    i.audioBytesPerSecond = double(m_audioWindowSum) * 1000.0 / RateWindowMs;
    i.videoBytesPerSecond = double(m_videoWindowSum) * 1000.0 / RateWindowMs;
    i.audioBytes = m_audioTotal;
    i.videoBytes = m_videoTotal;
    return i;
}

bool NetStream::sendTag(const FlvTag &tag)
{
    if (!isPublishing() || !m_connection || !m_connection->transport())
        return false;
    if (m_connection->transport()->bytesToWrite() + tag.payload.size() > MaxUnsentBytes)
        return false;
    RtmpMessage m;
    m.type = tag.type;
    m.timestamp = tag.timestamp;
    m.streamId = m_streamId;
    m.payload = tag.payload;
    m_connection->transport()->send(std::move(m));
    count(tag.type, tag.payload.size());
    return true;
}

bool NetStream::sendMetaData(const amf::Value &metaData)
{
    if (!isPublishing() || !m_connection || !m_connection->transport())
        return false;
    DataMessage d;
    d.name = QStringLiteral("@setDataFrame");
    d.args = {amf::Value::string(QStringLiteral("onMetaData")), metaData};
    m_connection->transport()->send(makeDataMessage(d, m_streamId));
    return true;
}

void NetStream::sendStreamCommand(const QString &name, const amf::Values &args)
{
    if (m_closed)
        return;
    if (m_streamId == 0) {
        if (m_creating)
            m_pending.append({name, args});
        return;
    }
    if (!m_connection)
        return;
    if (name == QLatin1String("play") && m_connection->transport())
        m_connection->transport()->send(makeSetBufferLength(m_streamId, quint32(m_bufferTime * 1000)));
    Command c;
    c.name = name;
    c.args = args;
    m_connection->sendCommand(c, m_streamId);
    if (name == QLatin1String("publish"))
        m_publishSent = true;
}

void NetStream::onCreated(quint32 streamId)
{
    m_creating = false;
    if (m_closed)
        return;
    if (streamId == 0) {
        onCreateFailed();
        return;
    }
    m_streamId = streamId;
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[name, args] : pending)
        sendStreamCommand(name, args);
}

void NetStream::onCreateFailed()
{
    m_creating = false;
    m_pending.clear();
    if (m_closed)
        return;
    m_closed = true;
    if (m_connection)
        m_connection->unregisterStream(this);
    emit netStatus(NetStatusEvent::make(QStringLiteral("NetStream.Failed"), QStringLiteral("error"),
                                        QStringLiteral("the server made no stream")));
}

void NetStream::onConnectionLost()
{
    m_closed = true;
    m_creating = false;
    m_pending.clear();
    m_connection = nullptr;
}

void NetStream::onMessage(const RtmpMessage &message)
{
    if (m_closed)
        return;
    switch (message.type) {
    case MessageType::Audio:
    case MessageType::Video:
        handleTag(message.type, message.timestamp, message.payload);
        return;
    case MessageType::Aggregate:
        handleAggregate(message);
        return;
    case MessageType::CommandAmf0:
    case MessageType::CommandAmf3: {
        const QByteArray body = message.type == MessageType::CommandAmf3 ? message.payload.mid(1) : message.payload;
        const std::optional<Command> c = decodeCommand(body);
        if (!c) {
            qCDebug(lcRtmp) << "malformed stream command ignored";
            return;
        }
        handleData(c->name, c->args.isEmpty() && c->object.hasProperties() ? amf::Values{c->object} : c->args);
        return;
    }
    case MessageType::DataAmf0:
    case MessageType::DataAmf3: {
        const QByteArray body = message.type == MessageType::DataAmf3 ? message.payload.mid(1) : message.payload;
        std::optional<DataMessage> d = decodeData(body);
        if (!d) {
            qCDebug(lcRtmp) << "malformed stream data ignored";
            return;
        }
        if (d->name == QLatin1String("@setDataFrame") && !d->args.isEmpty()) {
            d->name = d->args.at(0).toText();
            d->args.removeFirst();
        }
        handleData(d->name, d->args);
        return;
    }
    default:
        return;
    }
}

void NetStream::handleTag(quint8 type, quint32 timestamp, const QByteArray &payload)
{
    if (type != MessageType::Audio && type != MessageType::Video)
        return;
    count(type, payload.size());
    m_lastTimestamp = timestamp;
    if ((type == MessageType::Audio && !m_receiveAudio) || (type == MessageType::Video && !m_receiveVideo))
        return;
    FlvTag tag;
    tag.type = type;
    tag.timestamp = timestamp;
    tag.payload = payload;
    emit tagReceived(tag);
}

void NetStream::handleAggregate(const RtmpMessage &message)
{
    // A run of FLV tags: type, size (3), timestamp (3 + 1 high byte), stream
    // id (3), body, previous tag size (4). Timestamps are shifted so that the
    // first tag gets the message's timestamp.
    QPointer<NetStream> self(this);
    const QByteArray &p = message.payload;
    qsizetype pos = 0;
    bool first = true;
    quint32 offset = 0;
    while (p.size() - pos >= 11) {
        const char *h = p.constData() + pos;
        const auto type = quint8(h[0]);
        const quint32 size = readBe24(h + 1);
        const quint32 ts = readBe24(h + 4) | (quint32(quint8(h[7])) << 24);
        if (qsizetype(size) > p.size() - pos - 11)
            return;
        if (first) {
            offset = message.timestamp - ts;
            first = false;
        }
        handleTag(type, ts + offset, p.mid(pos + 11, size));
        if (!self || m_closed)
            return;
        pos += 11 + qsizetype(size) + 4;
    }
}

void NetStream::handleData(const QString &name, const amf::Values &args)
{
    if (name == QLatin1String("onStatus") && !m_client.contains(name)) {
        emit netStatus(NetStatusEvent::fromInfo(args.value(0)));
        return;
    }
    if (!m_client.invoke(name, args))
        qCDebug(lcRtmp) << "stream handler" << name << "not found; ignored";
}

void NetStream::count(quint8 type, qsizetype bytes) const
{
    const qint64 now = m_clock();
    if (type == MessageType::Audio) {
        m_audioWindow.emplace_back(now, bytes);
        m_audioWindowSum += bytes;
        m_audioTotal += quint64(bytes);
    } else if (type == MessageType::Video) {
        m_videoWindow.emplace_back(now, bytes);
        m_videoWindowSum += bytes;
        m_videoTotal += quint64(bytes);
    }
    trim(now);
}

void NetStream::trim(qint64 now) const
{
    while (!m_audioWindow.empty() && m_audioWindow.front().first <= now - RateWindowMs) {
        m_audioWindowSum -= m_audioWindow.front().second;
        m_audioWindow.pop_front();
    }
    while (!m_videoWindow.empty() && m_videoWindow.front().first <= now - RateWindowMs) {
        m_videoWindowSum -= m_videoWindow.front().second;
        m_videoWindow.pop_front();
    }
}

} // namespace zavri::rtmp
