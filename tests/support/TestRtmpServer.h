#pragma once

#include "platform/amf/AmfValue.h"
#include "platform/rtmp/FlvTag.h"
#include "platform/rtmp/NetStatus.h"
#include "platform/rtmp/RtmpMessage.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <memory>

class QTcpServer;

namespace zavri::rtmp {
struct Command;
} // namespace zavri::rtmp

namespace zavri::test {

class TestRtmpServer;

// One client connection to the TestRtmpServer.
class TestRtmpSession : public QObject {
    Q_OBJECT
public:
    // The application path of the connect ("FCS_CHAT3/123"), the connect
    // command object and the extra connect arguments, in order.
    QString app() const { return m_app; }
    amf::Value connectObject() const { return m_connectObject; }
    amf::Values connectArgs() const { return m_connectArgs; }
    bool isAccepted() const { return m_accepted; }
    bool isOpen() const;
    int id() const { return m_id; }

    // Free storage for servers built on top (the member a session stands for...).
    QVariantHash userData;

    // Invokes a client method. Without onResult the call goes out with
    // transaction id 0; with it, the client's "_result" (or "_error") value
    // goes to onResult.
    void invoke(const QString &method, const amf::Values &args = {},
                std::function<void(const amf::Value &result, bool isError)> onResult = {});
    // Answers a call later (its handler returned CallReply::none()); the
    // transaction id is in the recorded Call.
    void reply(double transactionId, const amf::Value &value, bool isError = false)
    {
        sendResult(transactionId, {value}, isError);
    }
    // Sends an "onStatus" on stream 0 (e.g. "NetConnection.Connect.AppShutdown").
    void sendStatus(const QString &code, const QString &level = QStringLiteral("status"),
                    quint32 streamId = 0);
    // Ends the session: what was sent goes out, then the TCP connection closes.
    void close();
    // Sends raw bytes (bad input tests).
    void sendRaw(const QByteArray &bytes);
    rtmp::RtmpTransport *transport() const { return m_transport; }

signals:
    void closed();

private:
    friend class TestRtmpServer;
    TestRtmpSession(TestRtmpServer *server, rtmp::RtmpTransport *transport, int id);
    void onMessage(const rtmp::RtmpMessage &message);
    void onCommand(const rtmp::Command &command, quint32 streamId);
    void handleConnect(const rtmp::Command &command);
    void handleStreamCommand(const rtmp::Command &command, quint32 streamId);
    void sendResult(double transactionId, const amf::Values &values, bool error);
    void sendStreamStatus(quint32 streamId, const QString &code, const QString &level,
                          const QString &details = QString());
    void playStream(quint32 streamId, const QString &name);
    void relay(const QString &name, const rtmp::RtmpMessage &message);
    void unpublish(quint32 streamId, bool tellPublisher);

    TestRtmpServer *m_server;
    QPointer<rtmp::RtmpTransport> m_transport;
    int m_id;
    QString m_app;
    amf::Value m_connectObject;
    amf::Values m_connectArgs;
    bool m_accepted = false;
    bool m_closedEmitted = false;
    quint32 m_nextStreamId = 1;
    double m_nextTransaction = 1;
    QHash<double, std::function<void(const amf::Value &, bool)>> m_pending;
    QHash<quint32, QString> m_publishing; // stream id -> name
    QHash<quint32, QString> m_playing;    // stream id -> name
};

// An RTMP media server on 127.0.0.1 for tests and the devservice. Tests
// decide how connects and calls are answered, invoke client methods on
// sessions, and read back every call received. It also serves short
// synthetic streams to players and accepts publishers.
class TestRtmpServer : public QObject {
    Q_OBJECT
public:
    // How to answer a connect.
    struct ConnectReply {
        bool accept = true;
        // Sent in the _error info of a rejection as "application".
        amf::Value application;
        // Code of the rejection ("NetConnection.Connect.Rejected" or
        // "NetConnection.Connect.InvalidApp").
        QString code = QStringLiteral("NetConnection.Connect.Rejected");
        QString description;
        // Don't answer at all (the client's own time-outs).
        bool hang = false;

        static ConnectReply accepted() { return {}; }
        static ConnectReply rejected(const amf::Value &application,
                                     const QString &code = QStringLiteral("NetConnection.Connect.Rejected"))
        {
            ConnectReply r;
            r.accept = false;
            r.application = application;
            r.code = code;
            return r;
        }
    };
    using ConnectHandler = std::function<ConnectReply(TestRtmpSession *session)>;

    // How to answer a call.
    struct CallReply {
        enum class Kind { Result, Error, None };
        Kind kind = Kind::Result;
        amf::Value value;
        static CallReply result(const amf::Value &value) { return {Kind::Result, value}; }
        static CallReply error(const amf::Value &info) { return {Kind::Error, info}; }
        // No answer (the client's responder stays waiting).
        static CallReply none() { return {Kind::None, amf::Value()}; }
    };
    using CallHandler = std::function<CallReply(TestRtmpSession *session, const amf::Values &args)>;

    // Every command a session sent: connect, createStream, play, publish,
    // server calls, ... args are the arguments after the command object.
    struct Call {
        int sessionId = 0;
        QString app;
        QString name;
        amf::Values args;
        double transactionId = 0;
        quint32 streamId = 0;
    };

    explicit TestRtmpServer(QObject *parent = nullptr);
    ~TestRtmpServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one, or, after a stop(),
    // takes the port it had before.
    bool start(quint16 port = 0);
    // The server goes away as a restarted one does: the listener closes and
    // every session ends (publishers' streams end with them). start() brings
    // it back on the same port; the calls recorded stay.
    void stop();
    bool isListening() const;
    quint16 port() const { return m_port; }
    // "rtmp://127.0.0.1:<port>/" + app
    QString url(const QString &app = QString()) const;

    // Connect policy: the handler decides (default: accept all). Apps with a
    // rejection set by rejectApp() are rejected before the handler runs.
    void setConnectHandler(ConnectHandler handler) { m_connectHandler = std::move(handler); }
    void rejectApp(const QString &app, const amf::Value &application,
                   const QString &code = QStringLiteral("NetConnection.Connect.Rejected"));

    // Call handlers by exact method name; a call without a handler gets a
    // null result.
    void setCallHandler(const QString &method, CallHandler handler);
    void setCallResult(const QString &method, const amf::Value &result);
    void clearCallHandler(const QString &method) { m_callHandlers.remove(method); }

    QList<Call> calls(const QString &name = QString()) const;
    void clearCalls() { m_calls.clear(); }

    QList<TestRtmpSession *> sessions() const;
    TestRtmpSession *lastSession() const;

    // Streams players can play: on "play" the tags are sent in order after
    // "NetStream.Play.Reset", "NetStream.Play.Start" and "onMetaData". A name
    // without tags that nobody publishes gets "NetStream.Play.StreamNotFound";
    // players of a name being published get the publisher's tags. Like a
    // real server, a player that joins a published stream first gets its
    // metadata ("onMetaData", without the publisher's "@setDataFrame"), the
    // AVC and AAC sequence headers and the tags since the latest key frame,
    // then the live tags. When the publisher stops (closeStream,
    // deleteStream, or its connection ends) players get
    // "NetStream.Play.UnpublishNotify".
    void setStream(const QString &name, const QList<rtmp::FlvTag> &tags);
    // count audio and video tags with rising timestamps (audio Nellymoser
    // 0x62.., video Sorenson H.263 0x22..).
    static QList<rtmp::FlvTag> syntheticStream(int count = 10, quint32 stepMs = 40);
    // Tags received from publishers, per stream name; the oldest go beyond
    // publishedKeepBytes per name (a publisher may run for hours).
    QList<rtmp::FlvTag> published(const QString &name) const { return m_published.value(name); }
    QStringList publishedNames() const { return m_published.keys(); }
    static constexpr qsizetype publishedKeepBytes = 16 * 1024 * 1024;
    // Names being published now.
    bool isPublishing(const QString &name) const;

    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }

signals:
    void sessionOpened(zavri::test::TestRtmpSession *session);
    // The connect was accepted (after the _result went out).
    void sessionConnected(zavri::test::TestRtmpSession *session);
    void sessionClosed(zavri::test::TestRtmpSession *session);
    void callReceived(const zavri::test::TestRtmpServer::Call &call);
    void tagPublished(const QString &name, const zavri::rtmp::FlvTag &tag);
    // A publisher started ("NetStream.Publish.Start" went out) or stopped
    // publishing name.
    void streamPublished(const QString &name);
    void streamUnpublished(const QString &name);

private:
    friend class TestRtmpSession;
    void onNewConnection();
    ConnectReply decideConnect(TestRtmpSession *session);
    CallReply answerCall(TestRtmpSession *session, const QString &method, const amf::Values &args);
    void record(const Call &call);

    std::unique_ptr<QTcpServer> m_tcp;
    quint16 m_port = 0;
    ConnectHandler m_connectHandler;
    QHash<QString, ConnectReply> m_rejectedApps;
    QHash<QString, CallHandler> m_callHandlers;
    QList<Call> m_calls;
    QList<QPointer<TestRtmpSession>> m_sessions;
    QHash<QString, QList<rtmp::FlvTag>> m_streams;
    QHash<QString, QList<rtmp::FlvTag>> m_published;
    QHash<QString, qsizetype> m_publishedBytes;
    // What a player joining a published stream gets before the live tags.
    struct JoinCache {
        rtmp::RtmpMessage metaData; // payload empty: none yet
        rtmp::FlvTag videoHeader;   // payload empty: none yet
        rtmp::FlvTag audioHeader;
        QList<rtmp::FlvTag> sinceKeyFrame;
        qsizetype sinceKeyFrameBytes = 0;
    };
    QHash<QString, JoinCache> m_joinCache;
    void keepPublished(const QString &name, const rtmp::FlvTag &tag);
    void cacheForJoiners(const QString &name, const rtmp::FlvTag &tag);
    int m_nextSessionId = 1;
    int m_handshakeTimeoutMs = 10000;
};

} // namespace zavri::test

Q_DECLARE_METATYPE(zavri::test::TestRtmpServer::Call)
