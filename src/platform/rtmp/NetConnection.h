#pragma once

#include "platform/amf/AmfValue.h"
#include "platform/rtmp/ClientMethods.h"
#include "platform/rtmp/NetStatus.h"
#include "platform/rtmp/RtmpTransport.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

namespace zavri::rtmp {

class NetStream;
struct RtmpMessage;
struct Command;

// A connection to a media server over RTMP: connect with arguments, call
// server methods with a responder, client methods the server invokes by name,
// and status events whose codes the screens compare as texts (listed below).
//
// Status codes (NetStatusEvent::code):
// - "NetConnection.Connect.Success": the server accepted the connect.
// - "NetConnection.Connect.Failed": TCP refused, handshake failure or
//   time-out, a malformed address, or the connection broke before success.
// - "NetConnection.Connect.Rejected" (or "NetConnection.Connect.InvalidApp"
//   when the server says so): the server refused the connect; application()
//   is the object the server sent with it.
// - "NetConnection.Connect.Closed": after close() of a connection that was
//   up or being attempted, and when a connection that had succeeded ends
//   (the server hangs up, the network breaks, a protocol error). A refused
//   or failed attempt is not followed by Closed.
// - "NetConnection.Connect.AppShutdown", "NetConnection.Connect.NetworkChange"
//   and any other code the server reports with "onStatus".
// Every event is delivered from the event loop, never from inside connect(),
// call() or close().
class NetConnection : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1935;

    explicit NetConnection(QObject *parent = nullptr);
    ~NetConnection() override;

    // url: "rtmp://host[:port]/app[/instance]". The connect command carries
    // the command object (app, flashVer, tcUrl, fpad, capabilities, codecs,
    // videoFunction, objectEncoding 0) followed by args in order. A
    // connection still open is closed first, without a "Closed" event.
    void connect(const QString &url, const amf::Values &args = {});
    // Closes the connection; "NetConnection.Connect.Closed" follows on the
    // next event-loop turn when a connection was up or being attempted.
    // What was sent before (a stream's "closeStream" and "deleteStream")
    // still goes out and the server is left to end the connection, for at
    // most RtmpTransport::DefaultCloseTimeoutMs, before the socket closes; a
    // connection that failed is dropped at once.
    void close();
    bool connected() const { return m_state == State::Connected; }
    QString uri() const { return m_url; }

    // Calls a server method. With a responder the call gets a transaction id
    // and the answer goes to its result or status function; without one it
    // goes out with transaction id 0 and no answer is expected. False (and
    // nothing sent) when not connected.
    bool call(const QString &name, const Responder &responder, const amf::Values &args = {});
    bool call(const QString &name, const amf::Values &args = {});

    // The client object: methods the server invokes by exact name. Kept over
    // close() and later connects.
    ClientMethodTable &client() { return m_client; }
    const ClientMethodTable &client() const { return m_client; }

    // Time allowed for the handshake, and for the server's answer to the
    // connect command (0: wait without limit).
    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // Only AMF0 is spoken; kept so callers can state it.
    void setObjectEncoding(int encoding) { Q_UNUSED(encoding) }
    int objectEncoding() const { return 0; }

    // For NetStream: the live transport while connected, else null.
    RtmpTransport *transport() const { return m_transport; }

signals:
    void netStatus(const zavri::rtmp::NetStatusEvent &event);

private:
    friend class NetStream;
    enum class State { Idle, Connecting, Connected };

    void onTransportReady();
    void onTransportMessage(const RtmpMessage &message);
    void onTransportFailed(const QString &reason);
    void onTransportDisconnected();
    void onConnectTimeout();
    void handleCommand(const Command &command, bool isData);
    void handleResult(const Command &command);
    void handleClientCall(const Command &command, bool isData);
    void drop(const QString &description);
    void emitStatus(const NetStatusEvent &event);
    void postStatus(const NetStatusEvent &event);
    // orderly: the transport closes in order on its own (see close()).
    void teardown(bool orderly = false);
    bool sendCommand(const Command &command, quint32 streamId = 0);

    // Streams register to receive the messages of their stream id.
    void registerStream(NetStream *stream);
    void unregisterStream(NetStream *stream);
    void createStream(NetStream *stream);
    // The one stream that plays, or null when none or several do.
    NetStream *onlyPlayingStream() const;

    QPointer<RtmpTransport> m_transport;
    State m_state = State::Idle;
    QString m_url;
    QString m_app;
    QString m_host;
    quint16 m_port = DefaultPort;
    amf::Values m_connectArgs;
    ClientMethodTable m_client;
    QHash<double, Responder> m_pending;
    double m_nextTransaction = 2; // 1 is the connect
    int m_handshakeTimeoutMs = 10000;
    int m_connectTimeoutMs = 30000;
    quint64 m_generation = 0;
    QTimer *m_connectTimer = nullptr;
    QList<QPointer<NetStream>> m_streams;
    // Depth of calls coming from the transport's signals: while it is above
    // 0 the transport may not be deleted synchronously.
    int m_dispatching = 0;
    friend struct TransportDispatch;
};

} // namespace zavri::rtmp
