/*
 * Keeps one ffmpeg child process publishing a generated picture and tone into the media server,
 * and announces that stream in a room. Two paths run side by side. The process path goes from
 * start() through launch() to onFinished(), which sets the restart timer that leads back to
 * launch(). The announcing path hangs on the media server's own signals, so a room hears of a
 * publisher when the stream has really arrived and not when ffmpeg was merely started. m_running
 * gates the first path and m_publishing remembers what the room was last told; stop() ends both.
 */
#include "DemoCamera.h"

#include "RoomService.h"
#include "ServiceData.h"
#include "TestRtmpServer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace zavri::test {

namespace {

constexpr int maxDelayMs = 30000;
// A run this long counts as healthy: the next failure restarts quickly again.
constexpr qint64 healthyRunMs = 10000;

QString ffmpegPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// One of ffmpeg's listings (-encoders, -filters): the names in its second
// column.
QStringList ffmpegList(const QString &what)
{
    // Gives an empty list when ffmpeg is missing or takes longer than 10 s, which callers read as
    // "has none of these".
    const QString ffmpeg = ffmpegPath();
    if (ffmpeg.isEmpty())
        return {};
    QProcess p;
    p.start(ffmpeg, {QStringLiteral("-hide_banner"), what});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    QStringList names;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        // A line such as " V....D libx264  libx264 H.264" becomes "V....D", "libx264" and so on,
        // and field 1 is kept. Legend lines add entries like "=", which do not matter because
        // callers only look up exact names.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2)
            names.append(QString::fromLatin1(fields.at(1)));
    }
    return names;
}

const QStringList &encoders()
{
    // Asked once per process, since each listing costs a child process. An empty list from a
    // failed run is kept as well.
    static const QStringList names = ffmpegList(QStringLiteral("-encoders"));
    return names;
}

QString fontFile()
{
    // The first font that exists wins; with neither, pictureSource() falls back to the pattern
    // without text.
    for (const char *path : {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (QFileInfo::exists(QLatin1String(path)))
            return QLatin1String(path);
    }
    return QString();
}

// The picture: a moving pattern with the time of day and the frame number,
// or, without the text filter or a font, the plain pattern whose own
// counter runs.
QString pictureSource()
{
    static const QString source = [] {
        // The rate of 20 pictures a second goes with "-g 20" in encoderArguments(): 20 / 20 gives
        // the key frame every second. Change both together.
        const QString size = QStringLiteral("size=%1x%2:rate=20")
                                 .arg(DemoCamera::pictureSize().width())
                                 .arg(DemoCamera::pictureSize().height());
        const QString font = fontFile();
        if (font.isEmpty() || !ffmpegList(QStringLiteral("-filters")).contains(QLatin1String("drawtext")))
            return QStringLiteral("testsrc=") + size;
        // The backslash that reaches ffmpeg keeps the colon inside the text instead of ending the
        // drawtext option. arg() leaves "%{" and "%X" alone because no digit follows the percent
        // sign.
        return QStringLiteral("testsrc2=%1,drawtext=fontfile=%2:text='%{localtime\\:%X}  #%{n}'"
                              ":x=24:y=h-th-24:fontsize=40:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=8")
            .arg(size, font);
    }();
    return source;
}

} // namespace

DemoCamera::DemoCamera(RoomService &rooms, TestRtmpServer &media, QObject *parent)
    : QObject(parent), m_rooms(rooms), m_media(media)
{
    // Single shot, because each end of ffmpeg earns exactly one new launch.
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &DemoCamera::launch);
    connect(&m_media, &TestRtmpServer::streamPublished, this, &DemoCamera::onPublished);
    connect(&m_media, &TestRtmpServer::streamUnpublished, this, &DemoCamera::onUnpublished);
}

DemoCamera::~DemoCamera()
{
    // May still call into m_rooms to withdraw the publisher, so the room service must outlive this
    // object.
    stop();
}

QString DemoCamera::unavailable()
{
    if (ffmpegPath().isEmpty())
        return QStringLiteral("ffmpeg is not installed");
    if (encoderArguments().isEmpty())
        return QStringLiteral("ffmpeg encodes neither H.264 with AAC nor Sorenson H.263 with Nellymoser or Speex");
    return QString();
}

QStringList DemoCamera::encoderArguments()
{
    const QStringList &have = encoders();
    // A key frame every second: a late joiner starts at most a second back.
    if (have.contains(QLatin1String("libx264")) && have.contains(QLatin1String("aac"))) {
        return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("ultrafast"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
                QStringLiteral("-profile:v"), QStringLiteral("baseline"), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("20"), QStringLiteral("-b:v"),
                QStringLiteral("600k"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                QStringLiteral("64k"), QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"),
                QStringLiteral("1")};
    }
    // "flv" is ffmpeg's name for its Sorenson H.263 encoder here, while the "-f flv" in
    // arguments() names the container.
    QStringList video{QStringLiteral("-c:v"), QStringLiteral("flv"), QStringLiteral("-q:v"), QStringLiteral("6"),
                      QStringLiteral("-g"), QStringLiteral("20")};
    if (!have.contains(QLatin1String("flv")))
        return {};
    if (have.contains(QLatin1String("nellymoser")))
        return video + QStringList{QStringLiteral("-c:a"), QStringLiteral("nellymoser"), QStringLiteral("-ar"),
                                   QStringLiteral("22050"), QStringLiteral("-ac"), QStringLiteral("1")};
    if (have.contains(QLatin1String("libspeex")))
        return video + QStringList{QStringLiteral("-c:a"), QStringLiteral("libspeex"), QStringLiteral("-ar"),
                                   QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1")};
    return {};
}

bool DemoCamera::start(const QString &roomId, int panel)
{
    // Comes before the checks, so a start that returns false also leaves an earlier stream
    // stopped.
    stop();
    const ServiceRoom *room = m_rooms.data().room(roomId);
    if (!room || !unavailable().isEmpty())
        return false;
    m_roomId = roomId;
    m_panel = panel;
    m_hostName = room->hostName;
    // The host's stream, named after the host's id.
    m_stream = QStringLiteral("live_") + room->hostId;
    // Must be set before launch(), which does nothing while it is false.
    m_running = true;
    m_delayMs = m_firstDelayMs;
    launch();
    return true;
}

void DemoCamera::stop()
{
    // Cleared first, so that nothing arriving during the shutdown can bring ffmpeg back.
    m_running = false;
    m_restart.stop();
    if (m_process) {
        // Without this the kill below would be reported to onFinished() as an ordinary end.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
        m_process.reset();
    }
    // The room is told here, without waiting for the media server. A later streamUnpublished finds
    // m_publishing false and is ignored, so the end is announced once.
    if (m_publishing) {
        m_publishing = false;
        m_rooms.clearPublisher(m_roomId, m_panel);
        emit publishingChanged(false);
    }
}

qint64 DemoCamera::processId() const
{
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

QStringList DemoCamera::arguments() const
{
    // "-re" reads the inputs at their natural speed; without it ffmpeg would send pictures as fast
    // as it can encode them. The two "-i" inputs are the picture and the tone.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"), pictureSource(), QStringLiteral("-f"), QStringLiteral("lavfi"),
                     QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100:beep_factor=4")};
    args += encoderArguments();
    // ffmpeg takes "CAM/<room id>" as the application and the rest as the
    // stream name.
    args += {QStringLiteral("-f"), QStringLiteral("flv"),
             m_media.url(RoomService::kVideoAppPrefix + m_roomId) + QLatin1Char('/') + m_stream};
    return args;
}

void DemoCamera::launch()
{
    if (!m_running)
        return;
    // Replaces the finished process of the last launch. Restarts come here through the timer, so a
    // QProcess is not destroyed inside its own signal.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // The child goes with this process, however it ends.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    connect(m_process.get(), &QProcess::readyRead, this, [this] {
        // Only the last 400 bytes are kept, enough for the closing error message however much
        // ffmpeg prints.
        m_lastOutput = (m_lastOutput + m_process->readAll()).right(400);
    });
    connect(m_process.get(), &QProcess::finished, this, &DemoCamera::onFinished);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that failed to start never emits finished(), so it is handled here. Other
        // errors, such as a crash, are followed by finished() and would be counted twice.
        if (error == QProcess::FailedToStart)
            onFinished();
    });
    m_lastOutput.clear();
    // The counter and the start time are set before start(), which can report a failure while it
    // is still running, for instance when ffmpegPath() is empty by now.
    ++m_launches;
    m_startedAtMs = QDateTime::currentMSecsSinceEpoch();
    m_process->start(ffmpegPath(), arguments());
}

void DemoCamera::onFinished()
{
    if (!m_running)
        return;
    const QByteArray output = m_lastOutput.trimmed();
    // True only for the launch that linkDropped() marked; the next launch has a higher number, so
    // the mark wears off by itself.
    const bool dropped = m_droppedLaunch == m_launches;
    if (dropped || QDateTime::currentMSecsSinceEpoch() - m_startedAtMs >= healthyRunMs)
        m_delayMs = m_firstDelayMs;
    if (!dropped)
        qInfo("devservice: the camera of room %s ended (%s); starting it again in %d ms", qPrintable(m_roomId),
              output.isEmpty() ? "no message" : output.constData(), m_delayMs);
    ++m_restarts;
    m_restart.start(m_delayMs);
    // Doubled after use: with a first delay of 1000 ms, quick failures wait 1, 2, 4, 8 and 16 s,
    // then 30 s each time, as 32 s is over the limit.
    m_delayMs = qMin(m_delayMs * 2, maxDelayMs);
}

void DemoCamera::onPublished(const QString &name)
{
    // The server reports all its streams here, so others are filtered out by name.
    if (!m_running || name != m_stream)
        return;
    RoomService::VideoPublisher host;
    host.name = m_hostName;
    host.stream = m_stream;
    m_rooms.setPublisher(m_roomId, m_panel, host);
    if (!m_publishing) {
        m_publishing = true;
        emit publishingChanged(true);
    }
}

void DemoCamera::onUnpublished(const QString &name)
{
    // Only the announcement is withdrawn. If ffmpeg has ended too, onFinished() sees to the
    // restart.
    if (name != m_stream || !m_publishing)
        return;
    m_publishing = false;
    m_rooms.clearPublisher(m_roomId, m_panel);
    emit publishingChanged(false);
}

} // namespace zavri::test
