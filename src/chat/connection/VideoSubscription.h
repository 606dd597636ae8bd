#pragma once

#include "chat/connection/ReconnectWatchdog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace zavri {

namespace rtmp {
class NetConnection;
class NetStream;
} // namespace rtmp

namespace rtmp {
struct NetStatusEvent;
} // namespace rtmp

class RoomVideoPanelPort;
class VideoAreaPort;

// One video panel's live stream: its own media-server connection to the
// publisher's server on "CAM/" + room id (the stream name as the three
// connect arguments), the panel's NetStream, what to receive, and the
// room view told to show or stop the panel. A one-second watchdog gives an
// attempt up after six ticks without a connection and tries the next port;
// a failed connection asks the room server again, after 1.5 s, who
// publishes on the panel. Each tick also samples the stream's byte rates.
//
// The panel (RoomVideoPanelPort) owns its subscription; a new room entry
// gives the panel a new one.
class VideoSubscription : public QObject, public WatchedConnection {
    Q_OBJECT
public:
    // Connection state: idle or failed, connecting, connected.
    enum class State { Idle, Connecting, Connected };
    Q_ENUM(State)

    VideoSubscription(RoomVideoPanelPort *panel, int number, QObject *parent = nullptr);
    ~VideoSubscription() override;

    int number() const { return m_number; }
    State state() const { return m_state; }

    // Connects to host for the stream of member in room roomId and plays it
    // once up. Does nothing while connecting or connected.
    void play(const QString &roomId, const QString &member, const QString &streamName, const QString &host);
    // Stops the stream and the connection (also an attempt still
    // connecting) and asks the room view to hide the panel.
    void stop();
    void pause();
    void resume();
    // Receive video / sound again or no more (public operations that no
    // screen calls).
    void playCamera();
    void stopCamera();
    void playMicrophone();
    void stopMicrophone();

    // Frame rate the room view wants for the panel: 10 large, 1 thumbnail.
    int frameRate() const { return m_frameRate; }
    void setFrameRate(int fps) { m_frameRate = fps; }

    // Last sampled rates in kilobits per second, and whether bytes still
    // arrive (0 after 21 or more samples without any).
    quint32 audioKbps() const { return m_audioKbps; }
    quint32 videoKbps() const { return m_videoKbps; }
    int audioFlowing() const { return m_audioFlowing; }
    int videoFlowing() const { return m_videoFlowing; }

    ReconnectWatchdog &watchdog() { return m_watchdog; }
    // Delay of the re-ask after a failed connection (1500 ms).
    void setRetryDelayMs(int ms) { m_retryDelayMs = ms; }
    // A re-ask is waiting for its delay.
    bool retryPending() const { return m_retryTimer.isActive(); }

    // The subscription is wanted: from play() until stop().
    bool isWanted() const { return m_wanted; }
    // What the last play() asked for (emptied by stop()).
    QString roomId() const { return m_roomId; }
    QString member() const { return m_member; }
    QString streamId() const { return m_streamId; }
    QString host() const { return m_host; }
    // The current connection and the stream made on it, or null.
    rtmp::NetConnection *netConnection() const;
    rtmp::NetStream *stream() const;
    // Milliseconds clock given to every stream made from now on, for its
    // byte-rate window (tests inject one; empty: the stream's own).
    void setStreamClock(std::function<qint64()> clock) { m_streamClock = std::move(clock); }

    // WatchedConnection
    bool watchdogHeld() const override;
    bool watchdogConnected() const override;
    void watchdogClose() override;
    void watchdogReconnect() override;

private:
    VideoAreaPort *area() const;
    // Opens a connection on the watchdog's next port, closing the held one.
    void connectToServer();
    void onConnectionStatus(const rtmp::NetStatusEvent &event);
    // The connection failed or went down: the panel is idle, and unless the
    // subscription was stopped the room server is asked again later.
    void connectionLost();
    void askAgain();
    // Makes the panel's stream on the connection that just came up, decides
    // what to receive, plays it unless it is the user's own and shows the
    // panel.
    void showStream();
    void onStreamStatus(const rtmp::NetStatusEvent &event);
    void setPanelStreamState(bool playing);
    // Closes the stream made here; clearPanel also clears the panel's field.
    void dropStream(bool clearPanel);
    void dropConnection();
    void sampleRates();
    // The panel's stream, when it is a NetStream.
    rtmp::NetStream *panelStream() const;
    // Camera / microphone receive switches (receive flag, frames, buffer).
    void applyCamera(bool on);
    void applyMicrophone(bool on);

    RoomVideoPanelPort *m_panel;
    int m_number;
    State m_state = State::Idle;
    bool m_wanted = false;
    QString m_roomId;
    QString m_member;
    QString m_streamId;
    QString m_host;
    bool m_cameraOn = true;
    bool m_microphoneOn = true;
    quint32 m_cameraFps = 3;
    double m_cameraBuffer = 0.5;
    int m_frameRate = 10;
    quint32 m_audioKbps = 0;
    quint32 m_videoKbps = 0;
    int m_audioFlowing = 0;
    int m_videoFlowing = 0;
    int m_audioSilent = 0;
    int m_videoSilent = 0;
    int m_retryDelayMs = 1500;
    QPointer<rtmp::NetConnection> m_nc;
    QPointer<rtmp::NetStream> m_stream;
    std::function<qint64()> m_streamClock;
    QTimer m_retryTimer;
    ReconnectWatchdog m_watchdog;
};

} // namespace zavri
