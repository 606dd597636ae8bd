// Live playback cost and delay; prints figures, never fails a build.
//
// ffmpeg publishes 15 s of 640x480 at 25 pictures a second, H.264 at 1 Mb/s
// with AAC sound, into nginx-rtmp. Two players take the same stream at the
// same time, each as a child process so that its CPU time and peak memory
// are its own (wait4):
//  (a) this program in player mode: our NetConnection, NetStream and
//      StreamPlayer (worker-thread decoding) presenting into a QVideoSink
//      offscreen, sound to the default output (silent without a device);
//  (b) ffmpeg -i rtmp://... -t 15 -f null -, decoding picture and sound.
// The player also measures the delay of each presented picture: against
// its tag's arrival from the server (our own delay), and against the
// publisher's clock (the origin taken from the earliest-arriving tag).
//
// Encoding cost: 20 s of 320x240 capture at 15 pictures a second with the
// microphone's sound, encoded and sent into nginx-rtmp, two publishers at the
// same time, each a child process measured with wait4:
//  (a) this program in publisher mode: the fake camera and microphone of the
//      tests (a painted gradient with a moving bar, a 440 Hz tone at 16 kHz),
//      our StreamPublisher and MediaEncoder (Sorenson H.263 at 128 kb/s,
//      Nellymoser at 8 kHz or Speex at 16 kHz) on its worker thread;
//  (b) ffmpeg -re with lavfi testsrc and sine at the same size, rate and
//      sampling rate, encoding to the same codecs and rates.
// Both generate their pictures and sound in the process, so both figures
// include making the source.
#include "RtmpPeers.h"

#include "platform/media/StreamPlayer.h"
#include "platform/media/StreamPublisher.h"
#include "platform/rtmp/RtmpTransport.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStream.h"
#include "support/FakeCaptureDevices.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// One executable plays three roles, and main picks the role from the options. In bench mode, the
// default, it starts nginx and spawns itself again with --play or --publish next to an ffmpeg
// child doing the same job. A child role is driven by Qt signals until its finish lambda quits the
// event loop, and then it writes "name value" lines to a report file. The parent reaps both
// children with wait4 for their CPU time and peak memory, reads the report back and prints the two
// side by side. The encoding section comes before the playback section, each with its own nginx.
extern char **environ;

using namespace zavri;
using namespace zavri::interop;

namespace {

// Seconds of stream time to play. The publisher sends kSeconds + 4, which leaves a margin for a
// player that misses the first pictures.
constexpr int kSeconds = 15;
// The player child takes this name from the constant and not from an option, so --play needs only
// the application address.
const QString kStream = QStringLiteral("bench");

// The encoding section's capture.
constexpr int kEncodeSeconds = 20;
constexpr int kEncodeWidth = 320;
constexpr int kEncodeHeight = 240;
constexpr int kEncodeFps = 15;
// The camera takes bytes per second and ffmpeg's -b:v takes bits, so runEncoding multiplies this
// by 8: 16384 * 8 = 131072.
constexpr quint32 kEncodeBytesPerSecond = 16384; // 128 kb/s, the camera's usual bandwidth
constexpr int kMicrophoneRate = 16000;
// Both the length of one sound block and the tick of the publisher's pacing timer; at 16000 Hz a
// block is 320 samples.
constexpr int kSoundBlockMs = 20;

qint64 monotonicMs()
{
    // CLOCK_MONOTONIC: the same reading in every process of the machine.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncates to whole milliseconds: 12 s and 345678901 ns give 12345. A difference of two
    // readings can therefore be off by just under 1 ms.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Picks one measured value and does not interpolate; p runs from 0 to 1. The vector is taken by
// value, so sorting it leaves the caller's samples in order for the next call.
double percentile(std::vector<qint64> values, double p)
{
    // Without this, size() - 1 below would wrap around. The 0 returned looks the same in the
    // report as a measured delay of 0 ms.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 rounds to the nearest index. With 10 values, p = 0.5 gives 4.5 + 0.5 = 5, the
    // sixth value, and p = 0.95 gives 9.05, cut to 9, the largest.
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return double(values[i]);
}

// ---- player mode -------------------------------------------------------------

int runPlayer(const QString &url, const QString &reportPath)
{
    rtmp::NetConnection nc;
    media::StreamPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    // Declared after nc, so it is destroyed before the connection it was built on. It stays null
    // until the connection succeeds.
    std::unique_ptr<rtmp::NetStream> ns;

    QHash<qint64, qint64> arrival; // video tag timestamp -> arrival time
    qint64 origin = std::numeric_limits<qint64>::max(); // publisher's clock at timestamp 0
    std::vector<qint64> ownDelay;
    std::vector<qint64> totalDelay;
    qint64 firstPresented = -1;
    qint64 lastPresented = -1;
    bool done = false;

    // Reached from several places: enough stream shown, the end of the stream, a connection status
    // other than success, or the time limit. The flag lets only the first of them quit.
    const auto finish = [&] {
        if (done)
            return;
        done = true;
        QCoreApplication::quit();
    };
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame &frame) {
        if (!frame.isValid())
            return;
        const qint64 now = monotonicMs();
        // startTime() is in microseconds and tag timestamps are in milliseconds. The division
        // makes the two comparable, so that the value can serve as the key into arrival.
        const qint64 ts = frame.startTime() / 1000;
        if (firstPresented < 0)
            firstPresented = ts;
        lastPresented = ts;
        // A picture whose time matches no recorded video tag adds nothing to the own delay, though
        // it still counts for the total delay.
        const auto it = arrival.constFind(ts);
        if (it != arrival.constEnd())
            ownDelay.push_back(now - it.value());
        // With origin 4990, a picture of timestamp 0 shown at 5090 has a total delay of 100 ms; if
        // its tag arrived at 5000, its own delay is 90 ms.
        if (origin != std::numeric_limits<qint64>::max())
            totalDelay.push_back(now - (origin + ts));
        // Measured in stream time, not wall time: if the first picture has timestamp 200, the run
        // ends with the first one at 15200 or later.
        if (lastPresented - firstPresented >= kSeconds * 1000)
            finish();
    });
    // Any status other than success, whether a refusal or a later close, ends the run, and the
    // report is still written with what was gathered so far.
    QObject::connect(&nc, &rtmp::NetConnection::netStatus, &nc, [&](const rtmp::NetStatusEvent &e) {
        if (e.code != QLatin1String("NetConnection.Connect.Success")) {
            finish();
            return;
        }
        ns = std::make_unique<rtmp::NetStream>(&nc);
        // The arrival is noted before feed(), so the entry exists by the time the decoded picture
        // reaches the sink.
        QObject::connect(ns.get(), &rtmp::NetStream::tagReceived, &player, [&](const rtmp::FlvTag &tag) {
            const qint64 now = monotonicMs();
            if (tag.type == rtmp::FlvTag::Video) {
                // A second video tag with the same timestamp replaces the first, so the delay then
                // counts from the later arrival.
                arrival.insert(tag.timestamp, now);
                // Each tag's arrival minus its timestamp is the origin plus that tag's transit
                // time, so the smallest is the closest estimate. Timestamp 0 arriving at 5000
                // gives 5000; timestamp 40 arriving at 5030 lowers it to 4990. The transit time of
                // the fastest tag stays hidden in the origin, so total delays are relative to it.
                origin = std::min(origin, now - qint64(tag.timestamp));
            }
            player.feed(tag);
        });
        QObject::connect(ns.get(), &rtmp::NetStream::netStatus, ns.get(), [&](const rtmp::NetStatusEvent &s) {
            // The half second lets pictures that are still being decoded or waiting for their time
            // reach the sink before the loop quits.
            if (s.code == QLatin1String("NetStream.Play.UnpublishNotify") || s.code == QLatin1String("NetStream.Play.Stop"))
                QTimer::singleShot(500, finish);
        });
        ns->play(kStream);
    });
    player.start();
    nc.connect(url);
    // Upper limit of 40 s counted from the start, which includes the wait for the publisher. The
    // parent waits for this process without a timeout, so the child has to end by itself.
    QTimer::singleShot((kSeconds + 25) * 1000, finish);
    QCoreApplication::exec();

    const media::DecoderStats stats = player.decoderStats();
    QFile report(reportPath);
    if (!report.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&report);
    // runBench looks these names up, so rename them in both places. Each line must hold exactly
    // one space, or readReport skips it.
    out << "presented " << player.presentedPictures() << '\n'
        << "late " << player.latePictures() << '\n'
        << "decoded " << stats.decodedPictures << '\n'
        << "dropped_tags " << stats.droppedTags << '\n'
        << "stream_ms " << (lastPresented - firstPresented) << '\n'
        << "own_median " << percentile(ownDelay, 0.5) << '\n'
        << "own_p95 " << percentile(ownDelay, 0.95) << '\n'
        << "own_max " << percentile(ownDelay, 1.0) << '\n'
        << "total_median " << percentile(totalDelay, 0.5) << '\n'
        << "total_p95 " << percentile(totalDelay, 0.95) << '\n';
    player.stop();
    return 0;
}

// ---- publisher mode ------------------------------------------------------------

// Publishes kEncodeSeconds of fake capture to stream of the application url,
// in real time from NetStream.Publish.Start on.
int runPublisher(const QString &url, const QString &stream, const QString &codec, const QString &reportPath)
{
    rtmp::NetConnection nc;
    std::unique_ptr<rtmp::NetStream> ns;
    test::FakeCamera camera;
    camera.setMode(kEncodeWidth, kEncodeHeight, kEncodeFps);
    camera.setQuality(kEncodeBytesPerSecond, 0);
    test::FakeMicrophone microphone;
    media::SoundCodecSettings sound;
    sound.codec = codec == QLatin1String("speex") ? media::SoundCodecSettings::Codec::Speex
                                                  : media::SoundCodecSettings::Codec::Nellymoser;
    microphone.setCodec(sound);
    // Declared after the stream, the camera and the microphone it is given pointers to, so that it
    // is destroyed before them.
    std::unique_ptr<media::StreamPublisher> publisher;
    QTimer pacer;
    // Qt's default coarse timer may be off by 5 percent of its interval; the precise type aims at
    // millisecond accuracy.
    pacer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    qint64 pictures = 0;
    qint64 soundMs = 0;
    bool published = false;
    media::StreamPublisher::Stats stats;

    // Copies the counters while the publisher still exists, since it is destroyed before the
    // report is written. If publishing did not start, stats keeps its initial values.
    const auto finish = [&] {
        pacer.stop();
        if (publisher)
            stats = publisher->stats();
        QCoreApplication::quit();
    };
    // Pictures and sound as they fall due since the start, so that a late
    // timer catches up instead of sending less than ffmpeg does.
    QObject::connect(&pacer, &QTimer::timeout, &pacer, [&] {
        // Capped at 20000 ms, so a late last tick does not deliver more than the planned capture.
        const qint64 elapsed = qMin<qint64>(clock.elapsed(), kEncodeSeconds * 1000);
        // A sound block is due once its whole length has passed: at 50 ms two blocks have gone out
        // and the third waits for 60 ms. The full run comes to 1000 blocks.
        while (soundMs + kSoundBlockMs <= elapsed) {
            microphone.deliver(kSoundBlockMs, kMicrophoneRate);
            soundMs += kSoundBlockMs;
        }
        // Picture n is due at n * 1000 / 15 ms, compared by cross-multiplying so that no rounding
        // builds up. Picture 1 is due at 67 ms (1000 <= 1005) but not at 66 (1000 > 990). The
        // count limit is needed at the end: at 20000 ms the time test alone would let a 301st
        // picture through, as 300000 <= 300000.
        while (pictures * 1000 <= elapsed * kEncodeFps && pictures < qint64(kEncodeSeconds) * kEncodeFps) {
            camera.deliver();
            ++pictures;
        }
        if (elapsed >= kEncodeSeconds * 1000)
            finish();
    });
    QObject::connect(&nc, &rtmp::NetConnection::netStatus, &nc, [&](const rtmp::NetStatusEvent &e) {
        if (e.code != QLatin1String("NetConnection.Connect.Success")) {
            finish();
            return;
        }
        ns = std::make_unique<rtmp::NetStream>(&nc);
        QObject::connect(ns.get(), &rtmp::NetStream::netStatus, ns.get(), [&](const rtmp::NetStatusEvent &s) {
            // A repeated Start must not replace the running publisher or restart the clock, which
            // would make the due times begin again while the counters carry on.
            if (s.code != QLatin1String("NetStream.Publish.Start") || published)
                return;
            published = true;
            publisher = std::make_unique<media::StreamPublisher>(ns.get(), &camera, &microphone);
            if (!publisher->start()) {
                finish();
                return;
            }
            // Started only after the publisher is running, so connecting and setting up do not use
            // up capture time or cause a burst of overdue pictures on the first tick.
            clock.start();
            pacer.start(kSoundBlockMs);
        });
        ns->publish(stream, QStringLiteral("live"));
    });
    nc.connect(url);
    // Time limit of 40 s from before the connection, which leaves 20 s beyond the capture for
    // connecting and publishing.
    QTimer::singleShot((kEncodeSeconds + 20) * 1000, finish);
    QCoreApplication::exec();
    // The publisher holds a pointer to the stream, so it goes before the stream is closed.
    publisher.reset();
    if (ns)
        ns->close();

    QFile report(reportPath);
    if (!report.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&report);
    // The exit code is 0 even when nothing was published; this line is how the parent learns of
    // it. The names must match those read in runEncoding.
    out << "published " << (published ? 1 : 0) << '\n'
        << "pictures " << pictures << '\n'
        << "sound_ms " << soundMs << '\n'
        << "sent_video " << stats.sentVideo << '\n'
        << "sent_audio " << stats.sentAudio << '\n'
        << "dropped_video " << stats.droppedVideo << '\n'
        << "skipped_pictures " << stats.skippedPictures << '\n';
    return 0;
}

// ---- bench mode ----------------------------------------------------------------

struct Child {
    // -1 means not started, which is also what spawn returns on failure. The two fields below hold
    // results only after await has succeeded.
    pid_t pid = -1;
    rusage usage{};
    int status = 0;
};

// Starts program with this process's environment, except that Qt is forced offscreen, and returns
// its pid or -1. The child shares this process's standard streams. There is no search of PATH, so
// program has to be a path.
pid_t spawn(const QString &program, const QStringList &arguments)
{
    // Owns the bytes that argv points into, so it must outlive the posix_spawn call; envStorage
    // does the same for envp.
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString &a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    // posix_spawn finds the end of both arrays by a null pointer.
    argv.push_back(nullptr);

    std::vector<QByteArray> envStorage;
    for (char **e = environ; *e; ++e) {
        // 16 is the length of the prefix with its equals sign, so longer names that begin alike
        // are kept. Dropping the inherited entry avoids two values for one variable.
        if (qstrncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            envStorage.emplace_back(*e);
    }
    envStorage.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (QByteArray &e : envStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawn(&pid, storage.front().constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Blocks without a time limit until the child ends. True means it was reaped and its usage filled
// in, not that it exited with 0. A child that ends while the other is being awaited keeps its
// figures until its own turn, so the order of waiting does not affect them.
bool await(Child &child)
{
    return wait4(child.pid, &child.status, 0, &child.usage) == child.pid;
}

// User plus system time: 1.25 s and 0.5 s add up to 1 + 750000 / 1e6 = 1.75.
double cpuSeconds(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An unreadable file gives an empty hash, and the callers' value() lookups then print 0. The empty
// piece after the last newline has no second part and is skipped.
QHash<QString, double> readReport(const QString &path)
{
    QHash<QString, double> values;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> kv = line.split(' ');
        if (kv.size() == 2)
            values.insert(QString::fromLatin1(kv.at(0)), kv.at(1).toDouble());
    }
    return values;
}

// For the encoding table only, because the middle figure divides by kEncodeSeconds: 3 CPU seconds
// over 20 s are 150.0 ms per second. Linux reports peak memory in KiB, hence the 1024.
QString formatRow(const QString &name, double cpu, double rssKb)
{
    return QStringLiteral("  %1 %2 %3 %4\n")
        .arg(name, -34)
        .arg(cpu, 8, 'f', 2)
        .arg(cpu * 1000.0 / kEncodeSeconds, 10, 'f', 1)
        .arg(rssKb / 1024.0, 12, 'f', 1);
}

// One codec pairing of the encoding section; false when a publisher failed.
bool runEncoding(NginxRtmp &nginx, const QString &codec, QTextStream &out)
{
    const bool speex = codec == QLatin1String("speex");
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("publisher.txt"));
    // The names differ by program and by codec because both publishers, and both codec rounds, use
    // the same nginx.
    const QString oursStream = QStringLiteral("encode_ours_") + codec;
    const QString refStream = QStringLiteral("encode_ffmpeg_") + codec;

    Child ours;
    ours.pid = spawn(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--publish"), nginx.appUrl(), QStringLiteral("--stream"), oursStream,
                      QStringLiteral("--codec"), codec, QStringLiteral("--report"), report});
    const QString size = QStringLiteral("%1x%2").arg(kEncodeWidth).arg(kEncodeHeight);
    // ffmpeg applies options to the next file named, so -re stands before each -i to pace both
    // sources in real time. The rate tolerance is 262144 bits, twice the bit rate, and -g 30 puts
    // a key picture every 2 s.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(kEncodeFps),
                     QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=%1").arg(kMicrophoneRate),
                     QStringLiteral("-t"), QString::number(kEncodeSeconds),
                     QStringLiteral("-c:v"), QStringLiteral("flv"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                     QStringLiteral("-b:v"), QString::number(kEncodeBytesPerSecond * 8),
                     QStringLiteral("-bt"), QString::number(kEncodeBytesPerSecond * 16),
                     QStringLiteral("-g"), QString::number(kEncodeFps * 2), QStringLiteral("-bf"), QStringLiteral("0"),
                     QStringLiteral("-qmin"), QStringLiteral("2"), QStringLiteral("-qmax"), QStringLiteral("31"),
                     QStringLiteral("-ac"), QStringLiteral("1")};
    if (speex)
        args << QStringLiteral("-c:a") << QStringLiteral("libspeex") << QStringLiteral("-ar")
             << QStringLiteral("16000") << QStringLiteral("-cbr_quality") << QStringLiteral("6")
             << QStringLiteral("-frames_per_packet") << QStringLiteral("1");
    else
        args << QStringLiteral("-c:a") << QStringLiteral("nellymoser") << QStringLiteral("-ar")
             << QStringLiteral("8000");
    // The output address comes last so that the encoding options above apply to it.
    args << QStringLiteral("-f") << QStringLiteral("flv") << nginx.streamUrl(refStream);
    Child reference;
    reference.pid = spawn(findTool(QStringLiteral("ffmpeg")), args);
    if (ours.pid < 0 || reference.pid < 0) {
        out << "bench_media: cannot start the publishers" << Qt::endl;
        return false;
    }
    // Both waits run before either result is tested; a short-circuited test would leave the second
    // child unreaped.
    const bool oursEnded = await(ours);
    const bool referenceEnded = await(reference);
    if (!oursEnded || !referenceEnded) {
        out << "bench_media: a publisher did not end" << Qt::endl;
        return false;
    }
    const QHash<QString, double> r = readReport(report);
    const double oursCpu = cpuSeconds(ours.usage);
    const double refCpu = cpuSeconds(reference.usage);
    out << "Encoding " << kEncodeSeconds << " s of " << size << '@' << kEncodeFps
        << " Sorenson H.263 128 kb/s + " << (speex ? "Speex 16 kHz" : "Nellymoser 8 kHz") << " into nginx-rtmp\n";
    // The widths 34, 8, 10 and 12 repeat those in formatRow and have to change with them.
    out << QStringLiteral("  %1 %2 %3 %4\n").arg(QStringLiteral("publisher"), -34).arg(QStringLiteral("CPU s"), 8)
               .arg(QStringLiteral("CPU ms/s"), 10).arg(QStringLiteral("peak RSS MB"), 12);
    out << formatRow(QStringLiteral("ours (fake capture, encode, send)"), oursCpu, double(ours.usage.ru_maxrss));
    out << formatRow(QStringLiteral("ffmpeg -re lavfi"), refCpu, double(reference.usage.ru_maxrss));
    // A reference time of 0 prints a ratio of 0 in place of a division by zero. The goal is only
    // printed and does not affect the exit code.
    out << QStringLiteral("  CPU ratio ours/ffmpeg: %1 (goal <= 1.2)\n").arg(refCpu > 0 ? oursCpu / refCpu : 0, 0, 'f', 2);
    // An ffmpeg killed by a signal has no exit status and shows as -1. Its failure is only shown
    // here; the function still returns true.
    out << QStringLiteral("  ours: %1 pictures captured, %2 sent, %3 dropped, %4 skipped by a busy encoder; "
                          "%5 sound messages sent%6; ffmpeg exit status %7\n")
               .arg(r.value(QStringLiteral("pictures"))).arg(r.value(QStringLiteral("sent_video")))
               .arg(r.value(QStringLiteral("dropped_video"))).arg(r.value(QStringLiteral("skipped_pictures")))
               .arg(r.value(QStringLiteral("sent_audio")))
               .arg(r.value(QStringLiteral("published")) > 0 ? QString() : QStringLiteral(" (NEVER PUBLISHED)"))
               .arg(WIFEXITED(reference.status) ? WEXITSTATUS(reference.status) : -1);
    out.flush();
    return true;
}

// Returns a process exit code. Nellymoser is measured on every run, Speex only if the available
// profiles include it, and the first failed round ends the section.
int runEncodingSection(QTextStream &out)
{
    NginxRtmp nginx;
    if (!nginx.start()) {
        out << "bench_media: nginx did not start: " << nginx.error() << Qt::endl;
        return 1;
    }
    QStringList codecs{QStringLiteral("nellymoser")};
    for (const MediaProfile &p : availableProfiles()) {
        if (p.name == QLatin1String("sorenson+speex"))
            codecs << QStringLiteral("speex");
    }
    for (const QString &codec : codecs) {
        if (!runEncoding(nginx, codec, out))
            return 1;
    }
    return 0;
}

// Missing tools count as a skip and return 0, so a machine without nginx or ffmpeg does not report
// a failure.
int runBench(const QString &only)
{
    QTextStream out(stdout);
    for (const QString &why : {NginxRtmp::missing(), FfmpegPublisher::missing()}) {
        if (!why.isEmpty()) {
            out << "bench_media: skipped: " << why << Qt::endl;
            return 0;
        }
    }
    // "playback" skips this section and "encoding" stops after it. An empty or unknown value runs
    // both.
    if (only != QLatin1String("playback")) {
        if (const int failed = runEncodingSection(out))
            return failed;
        if (only == QLatin1String("encoding"))
            return 0;
    }
    NginxRtmp nginx;
    if (!nginx.start()) {
        out << "bench_media: nginx did not start: " << nginx.error() << Qt::endl;
        return 1;
    }
    const QString url = nginx.streamUrl(kStream);
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("player.txt"));

    // Both players wait on the stream before it starts, so they see all of it.
    Child ours;
    ours.pid = spawn(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--play"), nginx.appUrl(), QStringLiteral("--report"), report});
    Child reference;
    reference.pid = spawn(findTool(QStringLiteral("ffmpeg")),
                          {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                           QStringLiteral("error"), QStringLiteral("-i"), url, QStringLiteral("-t"),
                           QString::number(kSeconds), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (ours.pid < 0 || reference.pid < 0) {
        out << "bench_media: cannot start the players" << Qt::endl;
        return 1;
    }
    // Gives both players time to connect and ask for the stream before the publisher starts.
    QThread::msleep(1500);

    // Sends 19 s in real time, with a key picture every 50 pictures, which is 2 s at 25 a second.
    FfmpegPublisher publisher;
    publisher.startWith({QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc2=size=640x480:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=44100"),
                         QStringLiteral("-t"), QString::number(kSeconds + 4), QStringLiteral("-c:v"),
                         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                         QStringLiteral("-tune"), QStringLiteral("zerolatency"), QStringLiteral("-pix_fmt"),
                         QStringLiteral("yuv420p"), QStringLiteral("-b:v"), QStringLiteral("1M"),
                         QStringLiteral("-maxrate"), QStringLiteral("1M"), QStringLiteral("-bufsize"),
                         QStringLiteral("1M"), QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-c:a"),
                         QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-ar"),
                         QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"),
                         QStringLiteral("flv"), url});

    const bool oursEnded = await(ours);
    const bool referenceEnded = await(reference);
    // The publisher may still be sending its extra seconds when the players have finished.
    publisher.waitFinished(30000);
    if (!oursEnded || !referenceEnded) {
        out << "bench_media: a player did not end" << Qt::endl;
        return 1;
    }
    const QHash<QString, double> r = readReport(report);
    const double oursCpu = cpuSeconds(ours.usage);
    const double refCpu = cpuSeconds(reference.usage);
    out << "Live playback of " << kSeconds << " s, 640x480@25 H.264 1 Mb/s + AAC from nginx-rtmp\n";
    out << QStringLiteral("  %1 %2 %3\n").arg(QStringLiteral("player"), -28).arg(QStringLiteral("CPU s"), 8)
               .arg(QStringLiteral("peak RSS MB"), 12);
    out << QStringLiteral("  %1 %2 %3\n").arg(QStringLiteral("ours (decode + present)"), -28)
               .arg(oursCpu, 8, 'f', 2).arg(double(ours.usage.ru_maxrss) / 1024.0, 12, 'f', 1);
    out << QStringLiteral("  %1 %2 %3\n").arg(QStringLiteral("ffmpeg -f null"), -28)
               .arg(refCpu, 8, 'f', 2).arg(double(reference.usage.ru_maxrss) / 1024.0, 12, 'f', 1);
    out << QStringLiteral("  CPU ratio ours/ffmpeg: %1 (goal <= 1.2)\n").arg(refCpu > 0 ? oursCpu / refCpu : 0, 0, 'f', 2);
    out << QStringLiteral("  pictures presented %1 (late %2, decoded %3, tags dropped %4) over %5 ms of stream\n")
               .arg(r.value(QStringLiteral("presented"))).arg(r.value(QStringLiteral("late")))
               .arg(r.value(QStringLiteral("decoded"))).arg(r.value(QStringLiteral("dropped_tags")))
               .arg(r.value(QStringLiteral("stream_ms")));
    // Both delay lines come from the player child alone; ffmpeg is compared only on CPU time and
    // memory.
    out << QStringLiteral("  delay arrival -> presented: median %1 ms, p95 %2 ms, max %3 ms (goal <= 150)\n")
               .arg(r.value(QStringLiteral("own_median"))).arg(r.value(QStringLiteral("own_p95")))
               .arg(r.value(QStringLiteral("own_max")));
    out << QStringLiteral("  delay publisher -> presented: median %1 ms, p95 %2 ms\n")
               .arg(r.value(QStringLiteral("total_median"))).arg(r.value(QStringLiteral("total_p95")));
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QGuiApplication, which loads the platform plugin when constructed. A
    // value already set is kept here, though spawn overrides it for the children.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption play(QStringLiteral("play"),
                            QStringLiteral("Player mode: play the bench stream of this application address."),
                            QStringLiteral("url"));
    QCommandLineOption report(QStringLiteral("report"), QStringLiteral("Player mode: write the figures here."),
                              QStringLiteral("file"));
    QCommandLineOption publish(QStringLiteral("publish"),
                               QStringLiteral("Publisher mode: publish fake capture to this application address."),
                               QStringLiteral("url"));
    QCommandLineOption stream(QStringLiteral("stream"), QStringLiteral("Publisher mode: the stream name."),
                              QStringLiteral("name"));
    QCommandLineOption codec(QStringLiteral("codec"), QStringLiteral("Publisher mode: nellymoser or speex."),
                             QStringLiteral("codec"), QStringLiteral("nellymoser"));
    QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Run one section: encoding or playback."),
                            QStringLiteral("section"));
    parser.addOptions({play, report, publish, stream, codec, only});
    // Unknown options end the program here with an error message.
    parser.process(app);
    // Without --play or --publish this process is the parent that runs the bench. --play wins if
    // both are given.
    if (parser.isSet(play))
        return runPlayer(parser.value(play), parser.value(report));
    if (parser.isSet(publish))
        return runPublisher(parser.value(publish), parser.value(stream), parser.value(codec), parser.value(report));
    return runBench(parser.value(only));
}
