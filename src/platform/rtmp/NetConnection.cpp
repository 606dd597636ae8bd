#include "platform/rtmp/NetConnection.h"

#include "platform/core/Logging.h"
#include "platform/rtmp/Command.h"
#include "platform/rtmp/NetStream.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QTimer>

namespace zavri::rtmp {

namespace {
const QString CodeSuccess = QStringLiteral("NetConnection.Connect.Success");
const QString CodeFailed = QStringLiteral("NetConnection.Connect.Failed");
const QString CodeRejected = QStringLiteral("NetConnection.Connect.Rejected");
const QString CodeClosed = QStringLiteral("NetConnection.Connect.Closed");
const QString LevelStatus = QStringLiteral("status");
const QString LevelError = QStringLiteral("error");
constexpr double ConnectTransaction = 1;

struct Address {
    QString host;
    quint16 port = NetConnection::DefaultPort;
    QString app;
};

// "rtmp://host[:port]/app[/instance]"; the application path is kept as
// written (no normalisation), as the server compares it.
std::optional<Address> parseAddress(const QString &url)
{
    static const QString scheme = QStringLiteral("rtmp://");
    if (!url.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QString rest = url.mid(scheme.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    Address a;
    const QString authority = rest.left(slash);
    a.app = rest.mid(slash + 1);
    if (a.app.isEmpty())
        return std::nullopt;
    qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return std::nullopt;
        a.host = authority.mid(1, close - 1);
        colon = authority.indexOf(QLatin1Char(':'), close);
    } else {
        a.host = colon >= 0 ? authority.left(colon) : authority;
    }
    if (colon >= 0) {
        bool ok = false;
        const uint port = authority.mid(colon + 1).toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        a.port = quint16(port);
    }
    if (a.host.isEmpty())
        return std::nullopt;
    return a;
}
} // namespace

// Marks a call from the transport; survives the connection being deleted
// by whoever handles the events.
struct TransportDispatch {
    QPointer<NetConnection> connection;
    explicit TransportDispatch(NetConnection *c) : connection(c) { ++c->m_dispatching; }
    ~TransportDispatch()
    {
        if (connection)
            --connection->m_dispatching;
    }
    TransportDispatch(const TransportDispatch &) = delete;
    TransportDispatch &operator=(const TransportDispatch &) = delete;
};

NetConnection::NetConnection(QObject *parent) : QObject(parent), m_connectTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    QObject::connect(m_connectTimer, &QTimer::timeout, this, &NetConnection::onConnectTimeout);
}

NetConnection::~NetConnection()
{
    teardown();
}

void NetConnection::connect(const QString &url, const amf::Values &args)
{
    teardown(true);
    m_state = State::Idle;
    ++m_generation;
    m_url = url;
    m_connectArgs = args;
    m_nextTransaction = 2;

    const std::optional<Address> address = parseAddress(url);
    if (!address) {
        qCDebug(lcRtmp) << "malformed media-server address";
        postStatus(NetStatusEvent::make(CodeFailed, LevelError, QStringLiteral("malformed address")));
        return;
    }
    m_host = address->host;
    m_port = address->port;
    m_app = address->app;
    m_state = State::Connecting;

    auto *transport = new RtmpTransport(this);
    m_transport = transport;
    transport->setHandshakeTimeout(m_handshakeTimeoutMs);
    QObject::connect(transport, &RtmpTransport::ready, this, &NetConnection::onTransportReady);
    QObject::connect(transport, &RtmpTransport::messageReceived, this, &NetConnection::onTransportMessage);
    QObject::connect(transport, &RtmpTransport::failed, this, &NetConnection::onTransportFailed);
    QObject::connect(transport, &RtmpTransport::disconnected, this, &NetConnection::onTransportDisconnected);
    qCDebug(lcRtmp) << "connecting to" << m_host << m_port << m_app;
    transport->connectToHost(m_host, m_port);
}

void NetConnection::close()
{
    const bool active = m_state != State::Idle || m_transport;
    teardown(true);
    m_state = State::Idle;
    if (active)
        postStatus(NetStatusEvent::make(CodeClosed, LevelStatus));
}

bool NetConnection::call(const QString &name, const Responder &responder, const amf::Values &args)
{
    if (!connected())
        return false;
    Command c;
    c.name = name;
    if (responder.result || responder.status) {
        c.transactionId = m_nextTransaction++;
        m_pending.insert(c.transactionId, responder);
    }
    c.args = args;
    return sendCommand(c);
}

bool NetConnection::call(const QString &name, const amf::Values &args)
{
    return call(name, Responder{}, args);
}

bool NetConnection::sendCommand(const Command &command, quint32 streamId)
{
    if (!m_transport || !m_transport->isReady())
        return false;
    m_transport->send(makeCommandMessage(command, streamId));
    return true;
}

void NetConnection::onTransportReady()
{
    const TransportDispatch dispatch(this);
    if (m_state != State::Connecting)
        return;
    amf::Value object = amf::Value::object();
    object.insert(QStringLiteral("app"), amf::Value::string(m_app));
    object.insert(QStringLiteral("flashVer"), amf::Value::string(QStringLiteral("LNX 11,2,202,0")));
    object.insert(QStringLiteral("tcUrl"), amf::Value::string(m_url));
    object.insert(QStringLiteral("fpad"), amf::Value(false));
    object.insert(QStringLiteral("capabilities"), amf::Value(15.0));
    object.insert(QStringLiteral("audioCodecs"), amf::Value(3191.0));
    object.insert(QStringLiteral("videoCodecs"), amf::Value(252.0));
    object.insert(QStringLiteral("videoFunction"), amf::Value(1.0));
    object.insert(QStringLiteral("objectEncoding"), amf::Value(0.0));
    Command c;
    c.name = QStringLiteral("connect");
    c.transactionId = ConnectTransaction;
    c.object = object;
    c.args = m_connectArgs;
    sendCommand(c);
    if (m_connectTimeoutMs > 0)
        m_connectTimer->start(m_connectTimeoutMs);
}

void NetConnection::onTransportMessage(const RtmpMessage &message)
{
    const TransportDispatch dispatch(this);
    const bool command = message.type == MessageType::CommandAmf0 || message.type == MessageType::CommandAmf3;
    const bool data = message.type == MessageType::DataAmf0 || message.type == MessageType::DataAmf3;
    const bool media = message.type == MessageType::Audio || message.type == MessageType::Video
        || message.type == MessageType::Aggregate;
    if (!command && !data && !media) {
        // Protocol control took effect in the transport.
        if (message.type > MessageType::SetPeerBandwidth)
            qCDebug(lcRtmp) << "message type" << message.type << "ignored";
        return;
    }
    if (message.streamId != 0) {
        for (const QPointer<NetStream> &s : std::as_const(m_streams)) {
            if (s && s->m_streamId == message.streamId) {
                s->onMessage(message);
                return;
            }
        }
        qCDebug(lcRtmp) << "message for stream" << message.streamId << "that is not ours";
        return;
    }
    if (media) {
        if (NetStream *only = onlyPlayingStream())
            only->onMessage(message);
        return;
    }
    // An AMF3 command or data message starts with a format byte; its body
    // is still AMF0 as long as objectEncoding 0 was negotiated.
    const bool amf3 = message.type == MessageType::CommandAmf3 || message.type == MessageType::DataAmf3;
    const QByteArray body = amf3 ? message.payload.mid(1) : message.payload;
    amf::DecodeError error = amf::DecodeError::None;
    if (command) {
        const std::optional<Command> c = decodeCommand(body, &error);
        if (!c) {
            drop(error == amf::DecodeError::TooManyValues ? QStringLiteral("too many values in a command from the server")
                                                         : QStringLiteral("malformed command from the server"));
            return;
        }
        handleCommand(*c, false);
    } else if (std::optional<DataMessage> d = decodeData(body, &error)) {
        // The same servers send the played stream's metadata on stream 0.
        const bool metaData = d->name == QLatin1String("onMetaData")
            || (d->name == QLatin1String("@setDataFrame") && d->args.value(0).toText() == QLatin1String("onMetaData"));
        if (metaData) {
            if (NetStream *only = onlyPlayingStream())
                only->onMessage(message);
            return;
        }
        Command c;
        c.name = d->name;
        c.args = d->args;
        handleCommand(c, true);
    } else {
        qCDebug(lcRtmp) << "data message on stream 0 ignored:" << amf::errorText(error);
    }
}

NetStream *NetConnection::onlyPlayingStream() const
{
    // When exactly one stream plays, what comes for a stream on stream 0 can
    // only be for that one.
    NetStream *only = nullptr;
    for (const QPointer<NetStream> &s : std::as_const(m_streams)) {
        if (s && s->isPlaying()) {
            if (only) {
                qCDebug(lcRtmp) << "stream message on stream 0 while several streams play: dropped";
                return nullptr;
            }
            only = s;
        }
    }
    return only;
}

void NetConnection::handleCommand(const Command &command, bool isData)
{
    if (!isData && (command.name == QLatin1String("_result") || command.name == QLatin1String("_error"))) {
        handleResult(command);
        return;
    }
    if (command.name == QLatin1String("onStatus") && !m_client.contains(command.name)) {
        const amf::Value info = command.args.isEmpty() ? command.object : command.args.at(0);
        const NetStatusEvent event = NetStatusEvent::fromInfo(info);
        if (event.code == CodeClosed) {
            teardown();
            m_state = State::Idle;
        }
        emitStatus(event);
        return;
    }
    handleClientCall(command, isData);
}

void NetConnection::handleResult(const Command &command)
{
    const bool isResult = command.name == QLatin1String("_result");
    const amf::Value value = command.args.isEmpty() ? command.object : command.args.at(0);
    if (command.transactionId == ConnectTransaction && m_state == State::Connecting) {
        m_connectTimer->stop();
        if (isResult) {
            m_state = State::Connected;
            NetStatusEvent event = NetStatusEvent::fromInfo(value, CodeSuccess);
            if (event.code != CodeSuccess) {
                event.code = CodeSuccess;
                event.info.insert(QStringLiteral("code"), amf::Value::string(CodeSuccess));
            }
            qCDebug(lcRtmp) << "connected";
            emitStatus(event);
        } else {
            NetStatusEvent event = NetStatusEvent::fromInfo(value, CodeRejected);
            if (!event.code.startsWith(QLatin1String("NetConnection.Connect."))
                || event.code == CodeSuccess || event.code == CodeClosed) {
                event.code = CodeRejected;
                event.info.insert(QStringLiteral("code"), amf::Value::string(CodeRejected));
            }
            if (event.level.isEmpty())
                event.level = LevelError;
            teardown();
            m_state = State::Idle;
            qCDebug(lcRtmp) << "connect refused:" << event.code;
            emitStatus(event);
        }
        return;
    }
    const Responder responder = m_pending.take(command.transactionId);
    if (isResult && responder.result)
        responder.result(value);
    else if (!isResult && responder.status)
        responder.status(value);
}

void NetConnection::handleClientCall(const Command &command, bool isData)
{
    QPointer<NetConnection> self(this);
    const quint64 generation = m_generation;
    amf::Value result;
    if (!m_client.invoke(command.name, command.args, &result)) {
        // The name only: arguments may carry personal data.
        qCDebug(lcRtmp) << "client method" << command.name << "not found; ignored";
        return;
    }
    if (!self || generation != m_generation || isData || command.transactionId == 0 || !connected())
        return;
    Command reply;
    reply.name = QStringLiteral("_result");
    reply.transactionId = command.transactionId;
    reply.args = {result};
    sendCommand(reply);
}

void NetConnection::onTransportFailed(const QString &reason)
{
    const TransportDispatch dispatch(this);
    const bool wasConnected = m_state == State::Connected;
    qCDebug(lcRtmp) << "connection failed:" << reason;
    teardown();
    m_state = State::Idle;
    emitStatus(NetStatusEvent::make(wasConnected ? CodeClosed : CodeFailed, wasConnected ? LevelStatus : LevelError,
                                    reason));
}

void NetConnection::onTransportDisconnected()
{
    const TransportDispatch dispatch(this);
    const bool wasConnected = m_state == State::Connected;
    teardown();
    m_state = State::Idle;
    emitStatus(NetStatusEvent::make(wasConnected ? CodeClosed : CodeFailed, wasConnected ? LevelStatus : LevelError,
                                    wasConnected ? QString() : QStringLiteral("connection closed by the server")));
}

void NetConnection::onConnectTimeout()
{
    if (m_state != State::Connecting)
        return;
    teardown();
    m_state = State::Idle;
    emitStatus(NetStatusEvent::make(CodeFailed, LevelError, QStringLiteral("no answer to connect")));
}

void NetConnection::drop(const QString &description)
{
    const bool wasConnected = m_state == State::Connected;
    teardown();
    m_state = State::Idle;
    emitStatus(NetStatusEvent::make(wasConnected ? CodeClosed : CodeFailed, wasConnected ? LevelStatus : LevelError,
                                    description));
}

void NetConnection::emitStatus(const NetStatusEvent &event)
{
    emit netStatus(event);
}

void NetConnection::postStatus(const NetStatusEvent &event)
{
    QTimer::singleShot(0, this, [this, event] { emitStatus(event); });
}

void NetConnection::teardown(bool orderly)
{
    m_connectTimer->stop();
    m_pending.clear();
    if (m_transport) {
        RtmpTransport *t = m_transport;
        m_transport = nullptr;
        t->disconnect(this);
        t->close(orderly);
        if (t->isClosing()) {
            // It finishes writing on its own and then goes.
            t->release();
        } else if (m_dispatching > 0) {
            // We are inside one of its signals: it goes when that returns,
            // also if this connection is deleted meanwhile.
            t->setParent(nullptr);
            t->deleteLater();
        } else {
            delete t;
        }
    }
    const QList<QPointer<NetStream>> streams = std::exchange(m_streams, {});
    for (const QPointer<NetStream> &s : streams) {
        if (s)
            s->onConnectionLost();
    }
}

void NetConnection::registerStream(NetStream *stream)
{
    m_streams.removeAll(nullptr);
    m_streams.append(stream);
}

void NetConnection::unregisterStream(NetStream *stream)
{
    m_streams.removeAll(stream);
    m_streams.removeAll(nullptr);
}

void NetConnection::createStream(NetStream *stream)
{
    QPointer<NetStream> target(stream);
    Responder r;
    r.result = [target](const amf::Value &id) {
        if (target)
            target->onCreated(id.toUint32());
    };
    r.status = [target](const amf::Value &) {
        if (target)
            target->onCreateFailed();
    };
    if (!call(QStringLiteral("createStream"), r))
        stream->onCreateFailed();
}

} // namespace zavri::rtmp
