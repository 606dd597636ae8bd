// Appends lines to a room transcript shown in a live ListView (offscreen)
// and prints the time per line and the memory in use as the run goes on.
// Once the trim limit is reached the rows stay bounded, so the memory should
// stay flat; what still grows is the repetition store (a few dozen bytes per
// numbered line, kept until the room is left).
//
//   QT_QPA_PLATFORM=offscreen bench/bench_transcript [lines]

#include "chat/transcript/RoomTranscript.h"
#include "model/ChatLine.h"
#include "model/AppState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)

using namespace zavri;
using namespace zavri::transcript;

namespace {
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;

    QTemporaryDir dir;
    AppState::create(StoreOptions{dir.path(), dir.path(), false, 0});

    RoomTranscript transcript;
    transcript.setContentBase(QStringLiteral("none:")); // no content host: panels show their stills
    transcript.setOwnUid([] { return QStringLiteral("1000"); });

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("roomTranscript"), &transcript);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding("import QtQuick\nimport Zavri.Transcript\n"
                                                "TranscriptView { transcript: roomTranscript }")));
    if (view.status() != QQuickView::Ready) {
        for (const auto &e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.resize(360, 560);
    view.show();
    app.processEvents();

    const QStringList names = {QStringLiteral("Ann"), QStringLiteral("小美"), QStringLiteral("Bob"),
                               QStringLiteral("Cy"), QStringLiteral("Jason")};
    std::printf("%8s %12s %10s %6s %8s\n", "lines", "us/line", "rss KiB", "rows", "stored");
    long peak = 0;
    long atLimit = 0;
    QElapsedTimer total;
    QElapsedTimer window;
    int windowStart = 0;
    total.start();
    window.start();
    for (int i = 1; i <= lines; ++i) {
        const QString uid = QString::number(2000 + i % 5);
        const bool mood = i % 17 == 0;
        transcript.addLine(ChatLine::fromRoomTexts(1, i, {QStringLiteral("77"), QStringLiteral("0"), QStringLiteral("21:40:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                       i % 9 == 0 ? QStringLiteral("1000") : uid, QStringLiteral("U"), names[i % 5],
                       QString::number(i % 2), QString(), QString(), QString(), i % 7 == 0 ? names[(i + 1) % 5] : QString(),
                       QStringLiteral("1"), QString(), QStringLiteral("0"),
                       QStringLiteral("line %1 (|%2|) some chat text that is long enough to wrap once in the bubble")
                           .arg(i)
                           .arg(i % 32 + 1),
                       mood ? QString::number(i % 32 + 1) : QString(), i % 101 == 0 ? QStringLiteral("GIFT_100") : QString(),
                       QString(), QStringLiteral("0x333333"), QStringLiteral("12")}));
        if (i % 50 == 0)
            transcript.addSystemMessage(QStringLiteral("system %1").arg(i));
        app.processEvents();
        const long rss = rssKb();
        peak = qMax(peak, rss);
        if (i == 100)
            atLimit = rss;
        if (i % 1000 == 0 || i == lines) {
            std::printf("%8d %12.1f %10ld %6d %8d\n", i, window.nsecsElapsed() / 1000.0 / (i - windowStart), rss,
                        transcript.rows()->size(), transcript.storedLines());
            std::fflush(stdout);
            window.restart();
            windowStart = i;
        }
    }
    std::printf("total %.1f us/line over %d lines; rss after 100 lines %ld KiB, peak %ld KiB\n",
                total.nsecsElapsed() / 1000.0 / lines, lines, atLimit, peak);
    AppState::destroy();
    return 0;
}
