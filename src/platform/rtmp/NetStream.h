#pragma once

#include "platform/amf/AmfValue.h"
#include "platform/rtmp/ClientMethods.h"
#include "platform/rtmp/FlvTag.h"
#include "platform/rtmp/NetStatus.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace zavri::rtmp {

class NetConnection;
struct RtmpMessage;
struct Command;

// Byte rates of the media received (playing) or sent (publishing) over the
// last second.
struct NetStreamInfo {
    double audioBytesPerSecond = 0;
    double videoBytesPerSecond = 0;
    quint64 audioBytes = 0; // totals since the stream started
    quint64 videoBytes = 0;
};

// A media stream on a connected NetConnection, to play or publish by name.
// Creation asks the server for a stream ("createStream"); play, publish and
// the receive flags given before the answer are sent once it arrives.
//
// Status events carry the codes the server reports ("NetStream.Play.Start",
// "NetStream.Play.Reset", "NetStream.Play.Stop", "NetStream.Play.StreamNotFound",
// "NetStream.Play.PublishNotify", "NetStream.Play.UnpublishNotify",
// "NetStream.Publish.Start", "NetStream.Publish.BadName",
// "NetStream.Unpublish.Success", "NetStream.Pause.Notify",
// "NetStream.Unpause.Notify", ...). Data messages go to the client table
// ("onMetaData", "onCuePoint", "onPlayStatus"); audio and video messages come
// out as tagReceived().
class NetStream : public QObject {
    Q_OBJECT
public:
    explicit NetStream(NetConnection *connection, QObject *parent = nullptr);
    ~NetStream() override;

    // Plays a live or recorded stream by name.
    void play(const QString &name);
    // Publishes this side's tags under name; type "live" (also "record",
    // "append").
    void publish(const QString &name, const QString &type = QStringLiteral("live"));
    void receiveAudio(bool on);
    void receiveVideo(bool on);
    void receiveVideoFPS(double fps);
    void pause();
    void resume();
    // Stops playing or publishing and releases the server's stream. Nothing is
    // emitted afterwards.
    void close();

    // Seconds of media the server is asked to buffer ahead (playing).
    double bufferTime() const { return m_bufferTime; }
    void setBufferTime(double seconds);

    NetStreamInfo info() const;
    // Server stream id; 0 until "createStream" has been answered.
    quint32 streamId() const { return m_streamId; }
    bool isPublishing() const { return m_mode == Mode::Publish && m_publishSent && !m_closed; }
    // True once play() was asked on a stream the server created, until closed.
    bool isPlaying() const { return m_mode == Mode::Play && m_streamId != 0 && !m_closed; }

    // Publishing: sends one audio, video or script tag. False (nothing sent)
    // until the stream exists and publish() has gone out, and while more
    // than MaxUnsentBytes would wait for a slow network (live media is
    // dropped rather than queued without bound; the transport's own, higher
    // bound then still has room for commands and replies).
    bool sendTag(const FlvTag &tag);
    static constexpr qint64 MaxUnsentBytes = 4 * 1024 * 1024;
    // Publishing: "@setDataFrame" "onMetaData" with the given object.
    bool sendMetaData(const amf::Value &metaData);

    // The stream's client object: "onMetaData", "onCuePoint", "onPlayStatus"
    // and any other data handler the server sends, by exact name.
    ClientMethodTable &client() { return m_client; }

    // Milliseconds clock for the byte-rate window (tests inject one).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void netStatus(const zavri::rtmp::NetStatusEvent &event);
    void tagReceived(const zavri::rtmp::FlvTag &tag);

private:
    friend class NetConnection;
    enum class Mode { None, Play, Publish };

    void onCreated(quint32 streamId);
    void onCreateFailed();
    void onMessage(const RtmpMessage &message);
    void handleTag(quint8 type, quint32 timestamp, const QByteArray &payload);
    void handleAggregate(const RtmpMessage &message);
    void handleData(const QString &name, const amf::Values &args);
    void onConnectionLost();
    void sendStreamCommand(const QString &name, const amf::Values &args);
    void count(quint8 type, qsizetype bytes) const;
    void trim(qint64 now) const;

    QPointer<NetConnection> m_connection;
    quint32 m_streamId = 0;
    bool m_closed = false;
    bool m_creating = false;
    bool m_publishSent = false;
    bool m_receiveAudio = true;
    bool m_receiveVideo = true;
    quint32 m_lastTimestamp = 0;
    Mode m_mode = Mode::None;
    QList<std::pair<QString, amf::Values>> m_pending;
    double m_bufferTime = 0.1;
    ClientMethodTable m_client;
    std::function<qint64()> m_clock;
    mutable std::deque<std::pair<qint64, qint64>> m_audioWindow;
    mutable std::deque<std::pair<qint64, qint64>> m_videoWindow;
    mutable qint64 m_audioWindowSum = 0;
    mutable qint64 m_videoWindowSum = 0;
    mutable quint64 m_audioTotal = 0;
    mutable quint64 m_videoTotal = 0;
};

} // namespace zavri::rtmp
