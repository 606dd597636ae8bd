/*
 * Speaks the server side of RTMP on the loopback address, so a client can connect, call methods,
 * play and publish against answers chosen by a test. TestRtmpServer accepts sockets and holds what
 * the sessions share: handlers, recorded calls, set streams, kept tags and join caches. Each
 * connection becomes a TestRtmpSession, whose onMessage() passes commands to onCommand() and a
 * publisher's media to the server's stores, then to the players. Commands other than the client's
 * answers are recorded first and, connect aside, ignored until a connect is accepted. Handlers and
 * signals run outside code in the middle of this path, so a session may be gone when they return.
 */
#include "support/TestRtmpServer.h"

#include "platform/rtmp/Command.h"
#include "platform/rtmp/RtmpMessage.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zavri::test {

using rtmp::Command;
using rtmp::FlvTag;
using rtmp::RtmpMessage;
using rtmp::RtmpTransport;
namespace MessageType = rtmp::MessageType;

namespace {
// Builds the info object shared by onStatus messages and connect answers. "description" is
// inserted even when empty; optional entries such as "details" or "application" are added by the
// callers.
amf::Value statusInfo(const QString &code, const QString &level, const QString &description = QString())
{
    amf::Value info = amf::Value::object();
    info.insert(QStringLiteral("level"), amf::Value::string(level));
    info.insert(QStringLiteral("code"), amf::Value::string(code));
    info.insert(QStringLiteral("description"), amf::Value::string(description));
    return info;
}
} // namespace

// ---- session ---------------------------------------------------------------

TestRtmpSession::TestRtmpSession(TestRtmpServer *server, RtmpTransport *transport, int id)
    : QObject(server), m_server(server), m_transport(transport), m_id(id)
{
    // Ownership runs server, session, transport: deleting the server deletes its sessions, and
    // each session takes its transport with it.
    transport->setParent(this);
    connect(transport, &RtmpTransport::ready, this, [this] {
        // What a media server announces first: its window, the client's
        // bandwidth and a bigger chunk size (the transport already sent it).
        m_transport->send(rtmp::makeWindowAckSize(2500000));
        m_transport->send(rtmp::makeSetPeerBandwidth(2500000, 2));
    });
    connect(transport, &RtmpTransport::messageReceived, this, &TestRtmpSession::onMessage);
    // Shared by failed and disconnected, which may both fire for one connection, and also after
    // close(). m_closedEmitted lets the end be reported once.
    auto ended = [this] {
        if (m_closedEmitted)
            return;
        m_closedEmitted = true;
        // keys() returns a separate list, so unpublish() can remove entries from m_publishing
        // during the loop. Streams end before closed() goes out, so its listeners already find
        // them unpublished.
        for (const quint32 id : m_publishing.keys())
            unpublish(id, false);
        emit closed();
        emit m_server->sessionClosed(this);
    };
    connect(transport, &RtmpTransport::failed, this, ended);
    connect(transport, &RtmpTransport::disconnected, this, ended);
}

bool TestRtmpSession::isOpen() const
{
    // True from the start of the connection, before any connect command was accepted; isAccepted()
    // tells about that.
    return m_transport && m_transport->state() != RtmpTransport::State::Closed;
}

void TestRtmpSession::invoke(const QString &method, const amf::Values &args,
                             std::function<void(const amf::Value &, bool)> onResult)
{
    if (!m_transport)
        return;
    Command c;
    c.name = method;
    if (onResult) {
        // Ids count up from 1, because 0 marks a call that wants no answer. The handler is stored
        // under the id until onCommand() takes it out with the client's answer; handlers still
        // waiting when the session ends are not called.
        c.transactionId = m_nextTransaction++;
        m_pending.insert(c.transactionId, std::move(onResult));
    }
    c.args = args;
    m_transport->send(rtmp::makeCommandMessage(c));
}

void TestRtmpSession::sendStatus(const QString &code, const QString &level, quint32 streamId)
{
    if (!m_transport)
        return;
    Command c;
    c.name = QStringLiteral("onStatus");
    c.args = {statusInfo(code, level)};
    m_transport->send(rtmp::makeCommandMessage(c, streamId));
}

void TestRtmpSession::close()
{
    if (!m_transport)
        return;
    m_transport->close(true);
    // The transport may or may not have reported its end during close(true). If it did, the
    // constructor's lambda has done this work already; if not, it is done here, and the flag keeps
    // a later report from repeating it.
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        for (const quint32 id : m_publishing.keys())
            unpublish(id, false);
        emit closed();
        emit m_server->sessionClosed(this);
    }
}

void TestRtmpSession::sendRaw(const QByteArray &bytes)
{
    if (m_transport)
        m_transport->sendRaw(bytes);
}

void TestRtmpSession::onMessage(const RtmpMessage &message)
{
    switch (message.type) {
    case MessageType::CommandAmf0:
    case MessageType::CommandAmf3: {
        // An AMF3 command message carries one format byte ahead of the AMF0-encoded command;
        // mid(1) drops it so both kinds decode the same way.
        const QByteArray body = message.type == MessageType::CommandAmf3 ? message.payload.mid(1) : message.payload;
        if (std::optional<Command> c = rtmp::decodeCommand(body))
            onCommand(*c, message.streamId);
        return;
    }
    case MessageType::Audio:
    case MessageType::Video:
    case MessageType::DataAmf0: {
        // Media counts only on a stream id this session is publishing on. An empty name means "not
        // publishing", which is why publish refuses empty names.
        const QString name = m_publishing.value(message.streamId);
        if (name.isEmpty())
            return;
        // Two versions are kept apart from here: "received" holds the payload exactly as the
        // publisher sent it, for published() and tagPublished, while "out" is what players get.
        RtmpMessage out = message;
        if (message.type == MessageType::DataAmf0) {
            // "@setDataFrame" is the publisher's wrapper: players get the
            // data message inside it.
            std::optional<rtmp::DataMessage> data = rtmp::decodeData(message.payload);
            // For example, "@setDataFrame" with the arguments "onMetaData" and an object becomes a
            // message named "onMetaData" with that object as its only argument. Other data
            // messages pass unchanged.
            if (data && data->name == QLatin1String("@setDataFrame") && !data->args.isEmpty()) {
                rtmp::DataMessage inner;
                inner.name = data->args.first().toText();
                inner.args = data->args.mid(1);
                out.payload = rtmp::encodeData(inner);
            }
        }
        FlvTag received;
        // Works without a mapping because FLV tag types and RTMP message types share their
        // numbers: 8 audio, 9 video, 18 AMF0 data.
        received.type = message.type;
        received.timestamp = message.timestamp;
        received.payload = message.payload;
        m_server->keepPublished(name, received);
        FlvTag relayed = received;
        relayed.payload = out.payload;
        // The join cache gets the unwrapped payload, since cacheForJoiners() looks for the name
        // "onMetaData" and would not find it inside "@setDataFrame".
        m_server->cacheForJoiners(name, relayed);
        emit m_server->tagPublished(name, received);
        relay(name, out);
        return;
    }
    default:
        return;
    }
}

void TestRtmpSession::onCommand(const Command &command, quint32 streamId)
{
    if (command.name == QLatin1String("_result") || command.name == QLatin1String("_error")) {
        // take() removes the handler, so each one runs at most once. An answer with an unknown
        // transaction id yields an empty function and is dropped.
        auto handler = m_pending.take(command.transactionId);
        if (handler)
            handler(command.args.isEmpty() ? command.object : command.args.at(0),
                    command.name == QLatin1String("_error"));
        return;
    }

    TestRtmpServer::Call call;
    call.sessionId = m_id;
    call.app = m_app;
    call.name = command.name;
    call.args = command.args;
    call.transactionId = command.transactionId;
    call.streamId = streamId;
    // m_app is filled in later by handleConnect(), so the record of the connect itself reads the
    // app from the command object.
    if (command.name == QLatin1String("connect"))
        call.app = command.object.property(QStringLiteral("app")).toText();
    // Slots of callReceived, and the handlers run further down, may delete this session. The
    // guarded pointer turns null then, and no member may be touched any more.
    QPointer<TestRtmpSession> self(this);
    m_server->record(call);
    if (!self)
        return;

    if (command.name == QLatin1String("connect")) {
        handleConnect(command);
        return;
    }
    // Commands sent before an accepted connect, or after a refused one, show up in calls() but
    // have no effect and get no answer.
    if (!m_accepted)
        return;
    // A non-zero message stream id means a command on a created stream (play, publish and so on).
    // Stream 0 is the connection itself, with createStream, deleteStream and the server calls.
    if (streamId != 0) {
        handleStreamCommand(command, streamId);
        return;
    }
    if (command.name == QLatin1String("createStream")) {
        // Ids are per session and run 1, 2, 3. They must not include 0, because lookups with
        // m_publishing.key(name) read 0 as "not found".
        sendResult(command.transactionId, {amf::Value(double(m_nextStreamId++))}, false);
        return;
    }
    // The stream to delete is named by the first argument, as the command itself travels on stream
    // 0. Unlike closeStream, the publisher gets no "NetStream.Unpublish.Success".
    if (command.name == QLatin1String("deleteStream")) {
        const quint32 id = command.args.value(0).toUint32();
        m_playing.remove(id);
        unpublish(id, false);
        return;
    }
    // The handler runs even for transaction id 0, where the client expects no answer and the reply
    // is discarded. After Kind::None the test can still answer through reply() with the recorded
    // id.
    const TestRtmpServer::CallReply reply = m_server->answerCall(this, command.name, command.args);
    if (!self || command.transactionId == 0 || reply.kind == TestRtmpServer::CallReply::Kind::None)
        return;
    sendResult(command.transactionId, {reply.value}, reply.kind == TestRtmpServer::CallReply::Kind::Error);
}

void TestRtmpSession::handleConnect(const Command &command)
{
    // A repeated connect on an accepted session is recorded by onCommand() but otherwise ignored.
    if (m_accepted)
        return;
    // These are set before decideConnect(), so the connect handler can judge by app(),
    // connectObject() and connectArgs().
    m_app = command.object.property(QStringLiteral("app")).toText();
    m_connectObject = command.object;
    m_connectArgs = command.args;
    QPointer<TestRtmpSession> self(this);
    const TestRtmpServer::ConnectReply reply = m_server->decideConnect(this);
    // With "hang" the client hears nothing and m_accepted stays false, so its later commands stay
    // without effect too.
    if (!self || reply.hang)
        return;
    if (reply.accept) {
        m_accepted = true;
        m_transport->send(rtmp::makeUserControl(rtmp::UserControlEvent::StreamBegin, 0));
        amf::Value props = amf::Value::object();
        props.insert(QStringLiteral("fmsVer"), amf::Value::string(QStringLiteral("TEST/1,0,0,0")));
        props.insert(QStringLiteral("capabilities"), amf::Value(31.0));
        amf::Value info = statusInfo(QStringLiteral("NetConnection.Connect.Success"), QStringLiteral("status"),
                                     QStringLiteral("Connection succeeded."));
        // Object encoding 0 tells the client that the connection uses AMF0.
        info.insert(QStringLiteral("objectEncoding"), amf::Value(0.0));
        Command c;
        c.name = QStringLiteral("_result");
        c.transactionId = command.transactionId;
        c.object = props;
        c.args = {info};
        m_transport->send(rtmp::makeCommandMessage(c));
        emit m_server->sessionConnected(this);
        return;
    }
    amf::Value info = statusInfo(reply.code, QStringLiteral("error"), reply.description);
    // The key is left out altogether when the rejection has no application value, rather than sent
    // as undefined.
    if (!reply.application.isUndefined())
        info.insert(QStringLiteral("application"), reply.application);
    Command c;
    c.name = QStringLiteral("_error");
    c.transactionId = command.transactionId;
    c.object = amf::Value::null();
    c.args = {info};
    m_transport->send(rtmp::makeCommandMessage(c));
    // A refused client is disconnected once the answer is out.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TestRtmpSession::sendResult(double transactionId, const amf::Values &values, bool error)
{
    if (!m_transport)
        return;
    Command c;
    c.name = error ? QStringLiteral("_error") : QStringLiteral("_result");
    c.transactionId = transactionId;
    c.args = values;
    m_transport->send(rtmp::makeCommandMessage(c));
}

void TestRtmpSession::sendStreamStatus(quint32 streamId, const QString &code, const QString &level,
                                       const QString &details)
{
    amf::Value info = statusInfo(code, level);
    if (!details.isEmpty())
        info.insert(QStringLiteral("details"), amf::Value::string(details));
    Command c;
    c.name = QStringLiteral("onStatus");
    c.args = {info};
    m_transport->send(rtmp::makeCommandMessage(c, streamId));
}

void TestRtmpSession::handleStreamCommand(const Command &command, quint32 streamId)
{
    const QString &name = command.name;
    if (name == QLatin1String("play")) {
        playStream(streamId, command.args.value(0).toText());
    } else if (name == QLatin1String("publish")) {
        const QString stream = command.args.value(0).toText();
        // A name can have one publisher at a time over all sessions, this one included. An empty
        // name counts as taken because it stands for "none" in m_publishing.
        bool taken = stream.isEmpty();
        for (const QPointer<TestRtmpSession> &s : std::as_const(m_server->m_sessions)) {
            if (s && s->m_publishing.key(stream) != 0)
                taken = true;
        }
        if (taken) {
            sendStreamStatus(streamId, QStringLiteral("NetStream.Publish.BadName"), QStringLiteral("error"), stream);
            return;
        }
        m_publishing.insert(streamId, stream);
        // Publishing a name again starts over: tags kept from an earlier publisher are dropped
        // here, not when that publisher stopped, so a test can read them in between.
        m_server->m_published.insert(stream, {});
        m_server->m_publishedBytes.insert(stream, 0);
        m_server->m_joinCache.insert(stream, {});
        m_transport->send(rtmp::makeUserControl(rtmp::UserControlEvent::StreamBegin, streamId));
        sendStreamStatus(streamId, QStringLiteral("NetStream.Publish.Start"), QStringLiteral("status"), stream);
        // Players can be there before the publisher: unpublish() leaves them in m_playing, and
        // streams given to setStream() can be played without one. They are told that live tags
        // follow.
        for (const QPointer<TestRtmpSession> &s : std::as_const(m_server->m_sessions)) {
            if (!s || !s->m_transport)
                continue;
            for (auto it = s->m_playing.cbegin(); it != s->m_playing.cend(); ++it) {
                if (it.value() == stream)
                    s->sendStreamStatus(it.key(), QStringLiteral("NetStream.Play.PublishNotify"),
                                        QStringLiteral("status"), stream);
            }
        }
        emit m_server->streamPublished(stream);
    } else if (name == QLatin1String("closeStream")) {
        // One command serves both roles: unpublish() does nothing for a stream that isn't
        // publishing, and remove() nothing for one that isn't playing.
        unpublish(streamId, true);
        m_playing.remove(streamId);
    } else if (name == QLatin1String("pause")) {
        // Only an explicit boolean false resumes; a missing or non-boolean argument counts as a
        // pause.
        const bool pausing = command.args.value(0).isBoolean() ? command.args.value(0).boolean() : true;
        sendStreamStatus(streamId,
                         pausing ? QStringLiteral("NetStream.Pause.Notify") : QStringLiteral("NetStream.Unpause.Notify"),
                         QStringLiteral("status"), m_playing.value(streamId));
    }
    // receiveAudio, receiveVideo, receiveVideoFPS: recorded only.
}

void TestRtmpSession::playStream(quint32 streamId, const QString &name)
{
    // Finds out whether any session publishes the name now. If so, the live stream wins over tags
    // given to setStream() under the same name.
    bool published = false;
    for (const QPointer<TestRtmpSession> &s : std::as_const(m_server->m_sessions)) {
        if (s && s->m_publishing.key(name) != 0)
            published = true;
    }
    const auto it = m_server->m_streams.constFind(name);
    if (it == m_server->m_streams.constEnd() && !published) {
        sendStreamStatus(streamId, QStringLiteral("NetStream.Play.StreamNotFound"), QStringLiteral("error"), name);
        return;
    }
    // From here on relay() and the publish notices reach this stream. The entry stays after the
    // set tags were sent, until closeStream or deleteStream.
    m_playing.insert(streamId, name);
    m_transport->send(rtmp::makeUserControl(rtmp::UserControlEvent::StreamBegin, streamId));
    sendStreamStatus(streamId, QStringLiteral("NetStream.Play.Reset"), QStringLiteral("status"), name);
    sendStreamStatus(streamId, QStringLiteral("NetStream.Play.Start"), QStringLiteral("status"), name);
    if (published) {
        const TestRtmpServer::JoinCache &cache = m_server->m_joinCache[name];
        if (!cache.metaData.payload.isEmpty()) {
            RtmpMessage m = cache.metaData;
            m.streamId = streamId;
            m.chunkStreamId = 0;
            m_transport->send(m);
        }
        // The order matters: a decoder needs the sequence headers before the first frame, and the
        // frames must begin with the key frame that sinceKeyFrame starts with. Codecs without such
        // headers just skip that part.
        QList<FlvTag> first;
        if (!cache.videoHeader.payload.isEmpty())
            first.append(cache.videoHeader);
        if (!cache.audioHeader.payload.isEmpty())
            first.append(cache.audioHeader);
        first.append(cache.sinceKeyFrame);
        for (const FlvTag &tag : std::as_const(first)) {
            RtmpMessage m;
            m.type = tag.type;
            m.timestamp = tag.timestamp;
            m.streamId = streamId;
            m.payload = tag.payload;
            m_transport->send(m);
        }
        return;
    }
    if (it == m_server->m_streams.constEnd())
        return;
    // Set streams get a fixed 320 by 240 metadata object, whatever their tags contain.
    amf::Value meta = amf::Value::ecmaArray();
    meta.insert(QStringLiteral("width"), amf::Value(320.0));
    meta.insert(QStringLiteral("height"), amf::Value(240.0));
    m_transport->send(rtmp::makeDataMessage({QStringLiteral("onMetaData"), {meta}}, streamId));
    // All tags are sent at once; only their timestamps carry the pace, so the player has to do the
    // timing.
    for (const FlvTag &tag : *it) {
        RtmpMessage m;
        m.type = tag.type;
        m.timestamp = tag.timestamp;
        m.streamId = streamId;
        m.payload = tag.payload;
        m_transport->send(m);
    }
}

void TestRtmpSession::relay(const QString &name, const RtmpMessage &message)
{
    for (const QPointer<TestRtmpSession> &s : std::as_const(m_server->m_sessions)) {
        if (!s || !s->m_transport)
            continue;
        // A session may play the same name on several streams, and each of them gets its own copy.
        for (auto it = s->m_playing.cbegin(); it != s->m_playing.cend(); ++it) {
            if (it.value() != name)
                continue;
            // The copy is readdressed: stream and chunk stream ids in the message belong to the
            // publisher's connection and mean nothing on the player's.
            RtmpMessage m = message;
            m.streamId = it.key();
            m.chunkStreamId = 0;
            s->m_transport->send(m);
        }
    }
}

void TestRtmpSession::unpublish(quint32 streamId, bool tellPublisher)
{
    // Taking the entry out first makes a second call for the same stream a no-op, and means that
    // the notices and streamUnpublished go out when this publisher no longer holds the name.
    const QString published = m_publishing.take(streamId);
    if (published.isEmpty())
        return;
    // Only the join cache ends with the publisher; the tags in m_published stay readable.
    m_server->m_joinCache.remove(published);
    if (tellPublisher && m_transport)
        sendStreamStatus(streamId, QStringLiteral("NetStream.Unpublish.Success"), QStringLiteral("status"), published);
    for (const QPointer<TestRtmpSession> &s : std::as_const(m_server->m_sessions)) {
        if (!s || !s->m_transport)
            continue;
        for (auto it = s->m_playing.cbegin(); it != s->m_playing.cend(); ++it) {
            if (it.value() == published)
                s->sendStreamStatus(it.key(), QStringLiteral("NetStream.Play.UnpublishNotify"),
                                    QStringLiteral("status"), published);
        }
    }
    emit m_server->streamUnpublished(published);
}

// ---- server ----------------------------------------------------------------

TestRtmpServer::TestRtmpServer(QObject *parent) : QObject(parent), m_tcp(std::make_unique<QTcpServer>())
{
    // Lets callReceived carry a Call through queued connections, which have to copy their
    // arguments by meta type.
    qRegisterMetaType<zavri::test::TestRtmpServer::Call>();
    connect(m_tcp.get(), &QTcpServer::newConnection, this, &TestRtmpServer::onNewConnection);
}

TestRtmpServer::~TestRtmpServer()
{
    m_tcp->close();
    for (const QPointer<TestRtmpSession> &s : std::as_const(m_sessions)) {
        if (s) {
            // This cuts the listeners of the session's own signals. The transport's signals still
            // reach the session, so the flag below is needed to keep its end handler from using
            // the server.
            s->disconnect();
            // The sessions go with this object's children, after its
            // members: nothing may reach back into the server then.
            s->m_closedEmitted = true;
        }
    }
}

bool TestRtmpServer::start(quint16 port)
{
    // A running server isn't moved: asking for port 0 or the current port succeeds, any other port
    // fails.
    if (m_tcp->isListening())
        return port == 0 || port == m_port;
    // m_port is 0 until the first successful start, so start(0) lets the system choose. After a
    // stop() it still holds the old port, and start(0) asks for that one again.
    if (!m_tcp->listen(QHostAddress::LocalHost, port == 0 ? m_port : port))
        return false;
    m_port = m_tcp->serverPort();
    return true;
}

void TestRtmpServer::stop()
{
    m_tcp->close();
    // A session's end reaches the services built on top, which may close
    // other sessions meanwhile: work on a copy.
    const QList<QPointer<TestRtmpSession>> sessions = m_sessions;
    for (const QPointer<TestRtmpSession> &s : sessions) {
        if (s)
            s->close();
    }
}

bool TestRtmpServer::isListening() const
{
    return m_tcp->isListening();
}

QString TestRtmpServer::url(const QString &app) const
{
    // Useful only after start(), as the port is 0 before the first one.
    return QStringLiteral("rtmp://127.0.0.1:%1/%2").arg(m_port).arg(app);
}

void TestRtmpServer::rejectApp(const QString &app, const amf::Value &application, const QString &code)
{
    // The whole app path must match: rejecting "FCS_CHAT3" does not affect a connect to
    // "FCS_CHAT3/123". A second rejection for the same app replaces the first.
    m_rejectedApps.insert(app, ConnectReply::rejected(application, code));
}

void TestRtmpServer::setCallHandler(const QString &method, CallHandler handler)
{
    // Replaces an earlier handler of that name. Handlers see only calls on stream 0 of an accepted
    // session; connect, createStream and deleteStream are dealt with before the lookup.
    m_callHandlers.insert(method, std::move(handler));
}

void TestRtmpServer::setCallResult(const QString &method, const amf::Value &result)
{
    setCallHandler(method, [result](TestRtmpSession *, const amf::Values &) { return CallReply::result(result); });
}

QList<TestRtmpServer::Call> TestRtmpServer::calls(const QString &name) const
{
    if (name.isEmpty())
        return m_calls;
    QList<Call> out;
    for (const Call &c : m_calls) {
        if (c.name == name)
            out.append(c);
    }
    return out;
}

// Includes sessions whose connection has ended, as long as the object exists; isOpen() tells them
// apart.
QList<TestRtmpSession *> TestRtmpServer::sessions() const
{
    QList<TestRtmpSession *> out;
    for (const QPointer<TestRtmpSession> &s : m_sessions) {
        if (s)
            out.append(s);
    }
    return out;
}

TestRtmpSession *TestRtmpServer::lastSession() const
{
    // Sessions are appended as they arrive, so searching from the back finds the newest one that
    // still exists.
    for (auto it = m_sessions.crbegin(); it != m_sessions.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

bool TestRtmpServer::isPublishing(const QString &name) const
{
    for (const QPointer<TestRtmpSession> &s : m_sessions) {
        // key() gives 0 when the name isn't found, and stream ids in m_publishing are non-zero.
        if (s && s->m_publishing.key(name) != 0)
            return true;
    }
    return false;
}

void TestRtmpServer::keepPublished(const QString &name, const FlvTag &tag)
{
    QList<FlvTag> &tags = m_published[name];
    qsizetype &bytes = m_publishedBytes[name];
    tags.append(tag);
    bytes += tag.payload.size();
    qsizetype drop = 0;
    // Counts the oldest tags to drop, then removes them in one go. With three tags of 6 MiB the
    // total of 18 exceeds 16, so one goes and 12 remain. The newest tag is kept even if it alone
    // is over the limit.
    while (bytes > publishedKeepBytes && drop < tags.size() - 1)
        bytes -= tags.at(drop++).payload.size();
    if (drop > 0)
        tags.remove(0, drop);
}

void TestRtmpServer::cacheForJoiners(const QString &name, const FlvTag &tag)
{
    // Beyond this a late joiner waits for the next key frame instead.
    constexpr qsizetype maxCachedBytes = 8 * 1024 * 1024;
    JoinCache &cache = m_joinCache[name];
    // In AVC and AAC tags the second byte is the packet type, with 0 for a sequence header. For
    // other codecs that byte is ordinary data, hence the codec checks where this is used.
    const bool header = tag.payload.size() >= 2 && quint8(tag.payload.at(1)) == 0;
    // Only the latest "onMetaData" is remembered for joiners. Other data messages reach the
    // current players through relay() and are not cached.
    if (tag.type == FlvTag::Script) {
        const std::optional<rtmp::DataMessage> data = rtmp::decodeData(tag.payload);
        if (data && data->name == QLatin1String("onMetaData")) {
            cache.metaData = RtmpMessage();
            cache.metaData.type = MessageType::DataAmf0;
            cache.metaData.timestamp = tag.timestamp;
            cache.metaData.payload = tag.payload;
        }
        return;
    }
    if (tag.type == FlvTag::Video && tag.codecId() == 7 && header) {
        // Headers are kept apart from the frames because they usually come once at the start; the
        // clearing at each key frame would lose them.
        cache.videoHeader = tag;
        return;
    }
    if (tag.type == FlvTag::Audio && tag.codecId() == 10 && header) {
        cache.audioHeader = tag;
        return;
    }
    // A key frame makes everything before it needless for a joiner, so the list restarts with it.
    // Audio and inter frames are then appended in arrival order.
    if (tag.isKeyFrame()) {
        cache.sinceKeyFrame.clear();
        cache.sinceKeyFrameBytes = 0;
    } else if (cache.sinceKeyFrame.isEmpty()) {
        return; // no key frame yet: nothing a joiner could start from
    }
    cache.sinceKeyFrame.append(tag);
    cache.sinceKeyFrameBytes += tag.payload.size();
    // The whole list goes, since cutting off its front would remove the key frame the rest depends
    // on. Being empty, it then refuses tags until the next key frame; metadata and headers stay.
    if (cache.sinceKeyFrameBytes > maxCachedBytes) {
        cache.sinceKeyFrame.clear();
        cache.sinceKeyFrameBytes = 0;
    }
}

void TestRtmpServer::setStream(const QString &name, const QList<FlvTag> &tags)
{
    // Read when a play command arrives, so a change affects later plays and not the streams
    // already served.
    m_streams.insert(name, tags);
}

QList<FlvTag> TestRtmpServer::syntheticStream(int count, quint32 stepMs)
{
    // Each round adds a video tag and an audio tag half a step later. The defaults, 10 and 40 ms,
    // give 20 tags: video at 0, 40, up to 360 and audio at 20, 60, up to 380. Payload sizes and
    // fill bytes of the video differ per frame, so tests can tell frames apart.
    QList<FlvTag> tags;
    for (int i = 0; i < count; ++i) {
        FlvTag video;
        video.type = FlvTag::Video;
        video.timestamp = quint32(i) * stepMs;
        // Sorenson H.263, key frame first, then inter frames.
        video.payload = QByteArray(1, char(i == 0 ? 0x12 : 0x22)) + QByteArray(200 + i, char(i));
        tags.append(video);
        FlvTag audio;
        audio.type = FlvTag::Audio;
        audio.timestamp = quint32(i) * stepMs + stepMs / 2;
        // Nellymoser, 22 kHz, 16 bit, mono.
        audio.payload = QByteArray(1, char(0x6A)) + QByteArray(64, char(0x55));
        tags.append(audio);
    }
    return tags;
}

void TestRtmpServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        auto *transport = new RtmpTransport(socket);
        // Read per connection: a changed time-out applies to clients that connect later.
        transport->setHandshakeTimeout(m_handshakeTimeoutMs);
        auto *session = new TestRtmpSession(this, transport, m_nextSessionId++);
        // Pointers turn null when their session is deleted; this is where those entries are
        // cleared out.
        m_sessions.removeAll(nullptr);
        m_sessions.append(session);
        // Sent before any command was handled, so app() and the connect values are still empty in
        // its slots.
        emit sessionOpened(session);
    }
}

TestRtmpServer::ConnectReply TestRtmpServer::decideConnect(TestRtmpSession *session)
{
    const auto it = m_rejectedApps.constFind(session->app());
    if (it != m_rejectedApps.constEnd())
        return *it;
    if (m_connectHandler)
        return m_connectHandler(session);
    return ConnectReply::accepted();
}

TestRtmpServer::CallReply TestRtmpServer::answerCall(TestRtmpSession *session, const QString &method,
                                                     const amf::Values &args)
{
    const auto it = m_callHandlers.constFind(method);
    if (it == m_callHandlers.constEnd())
        return CallReply::result(amf::Value::null());
    // Calls a copy, because the handler may replace or clear itself through setCallHandler() or
    // clearCallHandler(), which would destroy the stored function while it runs.
    const CallHandler handler = it.value();
    return handler(session, args);
}

void TestRtmpServer::record(const Call &call)
{
    // Stored before the signal, so a slot of callReceived already finds the call in calls().
    m_calls.append(call);
    emit callReceived(call);
}

} // namespace zavri::test
