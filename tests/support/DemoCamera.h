#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QProcess;

namespace zavri::test {

class RoomService;
class TestRtmpServer;

// A room host on camera for the demo: an ffmpeg child process publishes a
// live 640x480 picture (a moving test pattern with the wall-clock time and
// a frame counter drawn on it) and a tone into the service's media server
// as the host's stream on "CAM/<room id>". While the server reports the
// stream published, the room announces the host on the panel; when it
// stops, the room says so. ffmpeg is started again when it ends (after a
// pause that grows while it keeps failing) and killed when this object goes
// (also when this process dies: the child gets SIGKILL then).
//
// Codecs: H.264 baseline with AAC when this machine's ffmpeg encodes them,
// else Sorenson H.263 with Nellymoser or Speex.
class DemoCamera : public QObject {
    Q_OBJECT
public:
    DemoCamera(RoomService &rooms, TestRtmpServer &media, QObject *parent = nullptr);
    ~DemoCamera() override;

    // The size of the camera's pictures.
    static QSize pictureSize() { return QSize(640, 480); }

    // Empty when this machine can run the camera, else why not.
    static QString unavailable();
    // The codec options for ffmpeg's output, or empty when it has none of the
    // encoders above.
    static QStringList encoderArguments();

    // Starts publishing the host of roomId on panel (1 is the room's main
    // panel). False when ffmpeg is missing (unavailable() says why) or the
    // room is unknown.
    bool start(const QString &roomId, int panel = 1);
    // Stops ffmpeg; the room announces the end of the stream.
    void stop();

    QString streamName() const { return m_stream; }
    bool isPublishing() const { return m_publishing; }
    // The running ffmpeg's process id, 0 when none runs.
    qint64 processId() const;
    // Times ffmpeg was started again after it ended.
    int restarts() const { return m_restarts; }
    // First pause before a restart (then doubled up to 30 s while ffmpeg
    // keeps ending within seconds).
    void setRestartDelay(int ms) { m_firstDelayMs = m_delayMs = ms; }
    // The media server has just dropped every connection, the running
    // ffmpeg's too: its end is no fault, so it is started again after the
    // first pause without a word (a console's one-line answer stays one).
    void linkDropped() { m_droppedLaunch = m_launches; }

signals:
    void publishingChanged(bool publishing);

private:
    void launch();
    void onFinished();
    void onPublished(const QString &name);
    void onUnpublished(const QString &name);
    QStringList arguments() const;

    RoomService &m_rooms;
    TestRtmpServer &m_media;
    std::unique_ptr<QProcess> m_process;
    QTimer m_restart;
    QString m_roomId;
    QString m_hostName;
    QString m_stream;
    int m_panel = 1;
    bool m_running = false;
    bool m_publishing = false;
    int m_restarts = 0;
    int m_launches = 0;
    int m_droppedLaunch = -1; // the launch whose link the server dropped
    int m_firstDelayMs = 1000;
    int m_delayMs = 1000;
    qint64 m_startedAtMs = 0;
    QByteArray m_lastOutput;
};

} // namespace zavri::test
