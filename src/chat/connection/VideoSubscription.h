#pragma once

#include "chat/connection/ReconnectWatchdog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace zavri {

namespace rtmp {
class NetConnection;
class NetStream;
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

    // WatchedConnection
    bool watchdogHeld() const override;
    bool watchdogConnected() const override;
    void watchdogClose() override;
    void watchdogReconnect() override;

private:
    RoomVideoPanelPort *m_panel;
    int m_number;
    State m_state = State::Idle;
    int m_frameRate = 10;
    quint32 m_audioKbps = 0;
    quint32 m_videoKbps = 0;
    int m_audioFlowing = 0;
    int m_videoFlowing = 0;
    int m_retryDelayMs = 1500;
    ReconnectWatchdog m_watchdog;
};

} // namespace zavri
