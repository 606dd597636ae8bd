#include "RtmpPeers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace zavri::interop {

namespace {

const char kRtmpModule[] = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

quint16 pickFreePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool ok = socket.waitForConnected(200);
    socket.abort();
    return ok;
}

QStringList encoders()
{
    static QStringList names;
    static bool read = false;
    if (read)
        return names;
    read = true;
    const QString ffmpeg = findTool(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return names;
    QProcess p;
    p.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
    if (!p.waitForFinished(10000))
        return names;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields.at(0).size() == 6)
            names.append(QString::fromLatin1(fields.at(1)));
    }
    return names;
}

// Generated input: a test picture and a tone, both small.
QStringList sourceArgs(int seconds)
{
    return {
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
        QStringLiteral("-t"), QString::number(seconds),
    };
}

void killProcess(QProcess *p)
{
    if (!p || p->state() == QProcess::NotRunning)
        return;
    p->terminate();
    if (!p->waitForFinished(3000)) {
        p->kill();
        p->waitForFinished(3000);
    }
}

} // namespace

QString findTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

QList<MediaProfile> availableProfiles()
{
    const QStringList have = encoders();
    QList<MediaProfile> profiles;
    if (have.contains(QLatin1String("flv"))) {
        if (have.contains(QLatin1String("nellymoser"))) {
            profiles.append({QStringLiteral("sorenson+nellymoser"),
                             {QStringLiteral("-c:v"), QStringLiteral("flv"), QStringLiteral("-g"), QStringLiteral("10"),
                              QStringLiteral("-c:a"), QStringLiteral("nellymoser"), QStringLiteral("-ar"),
                              QStringLiteral("22050"), QStringLiteral("-ac"), QStringLiteral("1")},
                             2, 6, QStringLiteral("flv1"), QStringLiteral("nellymoser")});
        }
        if (have.contains(QLatin1String("libspeex"))) {
            profiles.append({QStringLiteral("sorenson+speex"),
                             {QStringLiteral("-c:v"), QStringLiteral("flv"), QStringLiteral("-g"), QStringLiteral("10"),
                              QStringLiteral("-c:a"), QStringLiteral("libspeex"), QStringLiteral("-ar"),
                              QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1")},
                             2, 11, QStringLiteral("flv1"), QStringLiteral("speex")});
        }
    }
    if (have.contains(QLatin1String("libx264")) && have.contains(QLatin1String("aac"))) {
        profiles.append({QStringLiteral("h264+aac"),
                         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                          QStringLiteral("ultrafast"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
                          QStringLiteral("10"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ar"),
                          QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("1")},
                         7, 10, QStringLiteral("h264"), QStringLiteral("aac")});
    }
    return profiles;
}

// ---- nginx ----------------------------------------------------------------

NginxRtmp::NginxRtmp() = default;

NginxRtmp::~NginxRtmp()
{
    stop();
}

QString NginxRtmp::missing()
{
    if (findTool(QStringLiteral("nginx")).isEmpty())
        return QStringLiteral("nginx is not installed");
    if (!QFileInfo::exists(QLatin1String(kRtmpModule)))
        return QStringLiteral("the nginx RTMP module (libnginx-mod-rtmp) is not installed");
    return QString();
}

QString NginxRtmp::appUrl() const
{
    return url(QStringLiteral("live"));
}

QString NginxRtmp::url(const QString &application) const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/%2").arg(m_port).arg(application);
}

QString NginxRtmp::errorLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("error.log")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll().right(4000));
}

bool NginxRtmp::start()
{
    m_error.clear();
    if (const QString why = missing(); !why.isEmpty()) {
        m_error = why;
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    // The port is free when picked but could be taken before nginx binds it;
    // a few attempts make that race harmless.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce())
            return true;
        stop();
    }
    return false;
}

bool NginxRtmp::startOnce()
{
    m_port = pickFreePort();
    if (m_port == 0) {
        m_error = QStringLiteral("no free port");
        return false;
    }
    const QString dir = m_dir.path();
    QString applications;
    for (const QString &name : std::as_const(m_applications))
        applications += QStringLiteral("    application %1 {\n      live on;\n      record off;\n    }\n").arg(name);
    const QString config = QStringLiteral(
        "load_module %1;\n"
        "daemon off;\n"
        "master_process off;\n"
        "worker_processes 1;\n"
        "pid %2/nginx.pid;\n"
        "error_log %2/error.log info;\n"
        "events { worker_connections 64; }\n"
        "rtmp {\n"
        "  server {\n"
        "    listen 127.0.0.1:%3;\n"
        "    chunk_size 4096;\n"
        "%4"
        "  }\n"
        "}\n").arg(QLatin1String(kRtmpModule), dir).arg(m_port).arg(applications);
    QFile file(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the nginx config");
        return false;
    }
    file.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(findTool(QStringLiteral("nginx")),
                     {QStringLiteral("-p"), dir + QLatin1Char('/'), QStringLiteral("-e"),
                      m_dir.filePath(QStringLiteral("error.log")), QStringLiteral("-c"), file.fileName()});
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("nginx did not start: ") + m_process->errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("nginx exited: ") + QString::fromLocal8Bit(m_process->readAll())
                + QLatin1Char('\n') + errorLog();
            return false;
        }
        if (accepts(m_port))
            return true;
        m_process->waitForFinished(50);
    }
    m_error = QStringLiteral("nginx does not accept connections\n") + errorLog();
    return false;
}

void NginxRtmp::stop()
{
    killProcess(m_process.get());
    m_process.reset();
}

// ---- ffmpeg ---------------------------------------------------------------

FfmpegPublisher::FfmpegPublisher() = default;

FfmpegPublisher::~FfmpegPublisher()
{
    killProcess(m_process.get());
}

QString FfmpegPublisher::missing()
{
    if (findTool(QStringLiteral("ffmpeg")).isEmpty())
        return QStringLiteral("ffmpeg is not installed");
    if (findTool(QStringLiteral("ffprobe")).isEmpty())
        return QStringLiteral("ffprobe is not installed");
    return QString();
}

void FfmpegPublisher::start(const MediaProfile &profile, const QString &url, int seconds)
{
    killProcess(m_process.get());
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("warning"), QStringLiteral("-re")};
    args += sourceArgs(seconds);
    args += profile.encodeArgs;
    args += {QStringLiteral("-f"), QStringLiteral("flv"), url};
    m_process->start(findTool(QStringLiteral("ffmpeg")), args);
}

void FfmpegPublisher::startWith(const QStringList &arguments)
{
    killProcess(m_process.get());
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(findTool(QStringLiteral("ffmpeg")),
                     QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")} + arguments);
}

bool FfmpegPublisher::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool FfmpegPublisher::waitFinished(int ms)
{
    if (!m_process)
        return false;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(ms))
        return false;
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

QString FfmpegPublisher::log() const
{
    return m_process ? QString::fromLocal8Bit(m_process->readAll()) : QString();
}

// ---- ffprobe --------------------------------------------------------------

std::unique_ptr<QProcess> startProbe(const QString &url)
{
    auto p = std::make_unique<QProcess>();
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_type,codec_name"), QStringLiteral("-of"), QStringLiteral("json")};
    if (url.startsWith(QLatin1String("rtmp://"))) {
        // Live input: give up on a silent stream, and read long enough to
        // see both the picture and the sound.
        args += {QStringLiteral("-rw_timeout"), QStringLiteral("8000000"), QStringLiteral("-analyzeduration"),
                 QStringLiteral("3000000")};
    }
    args.append(url);
    p->start(findTool(QStringLiteral("ffprobe")), args);
    return p;
}

ProbeResult finishProbe(QProcess &p)
{
    ProbeResult result;
    if (p.state() != QProcess::NotRunning) {
        killProcess(&p);
        result.log = QStringLiteral("ffprobe did not finish in time\n");
    }
    result.log += QString::fromLocal8Bit(p.readAllStandardError());
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    const QJsonArray streams = doc.object().value(QLatin1String("streams")).toArray();
    for (const QJsonValue &s : streams) {
        const QJsonObject o = s.toObject();
        const QString type = o.value(QLatin1String("codec_type")).toString();
        const QString name = o.value(QLatin1String("codec_name")).toString();
        if (type == QLatin1String("video"))
            result.videoCodecs.append(name);
        else if (type == QLatin1String("audio"))
            result.audioCodecs.append(name);
    }
    result.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !streams.isEmpty();
    return result;
}

ProbeResult probe(const QString &url, int timeoutMs)
{
    std::unique_ptr<QProcess> p = startProbe(url);
    p->waitForFinished(timeoutMs);
    return finishProbe(*p);
}

// ---- FLV files ------------------------------------------------------------

bool makeFlvFile(const MediaProfile &profile, int seconds, const QString &path, QString *log)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("warning"), QStringLiteral("-y")};
    args += sourceArgs(seconds);
    args += profile.encodeArgs;
    args += {QStringLiteral("-f"), QStringLiteral("flv"), path};
    p.start(findTool(QStringLiteral("ffmpeg")), args);
    const bool finished = p.waitForFinished(60000);
    if (log)
        *log = QString::fromLocal8Bit(p.readAll());
    if (!finished) {
        killProcess(&p);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool readFlvFile(const QString &path, QList<FlvFileTag> &tags)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (data.size() < 9 || !data.startsWith("FLV"))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    qsizetype pos = qFromBigEndian<quint32>(bytes + 5) + 4;  // header, then PreviousTagSize0
    while (pos + 11 <= data.size()) {
        FlvFileTag tag;
        tag.type = bytes[pos] & 0x1F;
        const quint32 size = (quint32(bytes[pos + 1]) << 16) | (quint32(bytes[pos + 2]) << 8) | bytes[pos + 3];
        tag.timestamp = (quint32(bytes[pos + 7]) << 24) | (quint32(bytes[pos + 4]) << 16)
            | (quint32(bytes[pos + 5]) << 8) | bytes[pos + 6];
        pos += 11;
        if (qsizetype(size) > data.size() - pos)
            return false;
        tag.body = data.mid(pos, size);
        tags.append(tag);
        pos += size + 4;  // body, then PreviousTagSize
    }
    return !tags.isEmpty();
}

} // namespace zavri::interop
