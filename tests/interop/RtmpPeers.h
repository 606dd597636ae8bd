#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zavri::interop {

// The path of a program, or empty when it is not installed.
QString findTool(const QString &name);

// A media pairing ffmpeg can produce in FLV, with the FLV codec ids and the
// names ffprobe reports for it.
struct MediaProfile {
    QString name;
    QStringList encodeArgs;  // codec options for ffmpeg's output
    int videoCodecId = 0;    // FLV video codec id (2 Sorenson H.263, 7 H.264)
    int audioCodecId = 0;    // FLV sound format (6 Nellymoser, 10 AAC, 11 Speex)
    QString videoName;       // ffprobe codec_name
    QString audioName;
};

// The profiles this machine's ffmpeg can encode: Sorenson H.263 with
// Nellymoser (or Speex) audio, and H.264 with AAC.
QList<MediaProfile> availableProfiles();

// nginx with the RTMP module on 127.0.0.1 and a port chosen at run time,
// running in the foreground as the current user with its config, pid file,
// logs and temporary files in a private directory. One application "live"
// with live streaming on, and any added before start(). The module matches
// the whole application path of a connect, so "CAM/1001" (application
// "CAM", instance "1001") is an application of its own here.
class NginxRtmp {
public:
    NginxRtmp();
    ~NginxRtmp();
    NginxRtmp(const NginxRtmp &) = delete;
    NginxRtmp &operator=(const NginxRtmp &) = delete;

    // Empty when nginx and its RTMP module are installed, else the reason.
    static QString missing();
    // Another live application ("CAM/1001"); before start().
    void addApplication(const QString &name) { m_applications.append(name); }

    // Starts nginx and waits until it accepts connections. On failure the
    // reason (with nginx's error log) is in error().
    bool start();
    void stop();

    quint16 port() const { return m_port; }
    // "rtmp://127.0.0.1:<port>/live"
    QString appUrl() const;
    QString streamUrl(const QString &stream) const { return appUrl() + QLatin1Char('/') + stream; }
    // "rtmp://127.0.0.1:<port>/" + application
    QString url(const QString &application) const;
    QString error() const { return m_error; }
    QString errorLog() const;

private:
    bool startOnce();

    QTemporaryDir m_dir;
    QStringList m_applications{QStringLiteral("live")};
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

// ffmpeg publishing a generated test picture and tone to an RTMP address in
// real time (-re) for a few seconds.
class FfmpegPublisher {
public:
    FfmpegPublisher();
    ~FfmpegPublisher();

    static QString missing();
    void start(const MediaProfile &profile, const QString &url, int seconds);
    // Runs ffmpeg with these arguments (after -hide_banner -nostdin).
    void startWith(const QStringList &arguments);
    bool isRunning() const;
    // Waits for ffmpeg to end; true when it exited with 0.
    bool waitFinished(int ms);
    QString log() const;

private:
    std::unique_ptr<QProcess> m_process;
};

// What ffprobe found in an input: one codec_type/codec_name pair per stream.
struct ProbeResult {
    bool ok = false;
    QStringList videoCodecs;
    QStringList audioCodecs;
    QString log;
};

// Runs ffprobe on url (a file or a live RTMP stream) for at most timeoutMs.
ProbeResult probe(const QString &url, int timeoutMs = 20000);
// The same without blocking: startProbe() launches ffprobe, finishProbe()
// reads its answer once the process has ended (or kills it first).
std::unique_ptr<QProcess> startProbe(const QString &url);
ProbeResult finishProbe(QProcess &process);

// One tag of an FLV file.
struct FlvFileTag {
    quint8 type = 0;  // 8 audio, 9 video, 18 script
    quint32 timestamp = 0;
    QByteArray body;
};

// Encodes seconds of test picture and tone into an FLV file at path.
bool makeFlvFile(const MediaProfile &profile, int seconds, const QString &path, QString *log = nullptr);
// The tags of an FLV file; false on a malformed file.
bool readFlvFile(const QString &path, QList<FlvFileTag> &tags);

} // namespace zavri::interop
