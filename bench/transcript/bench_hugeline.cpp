// A line of 200 000 characters from a peer, in the room transcript and in a
// private conversation, against ordinary lines: the longest frame while it
// arrives, and the longest frame while the list is scrolled through it and
// back. Without a bound on what a row shows, laying such a line out stalls
// the window for seconds; with it, its frames are about those of any line.
//
//   QT_QPA_PLATFORM=offscreen bench/bench_hugeline [characters=200000]

#include "chat/transcript/PrivateTranscript.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptText.h"
#include "model/AppState.h"
#include "model/ChatLine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)

using namespace zavri;
using namespace zavri::transcript;

namespace {

ChatLine lineOf(int id, const QString &text)
{
    ChatLine l;
    l.id = id;
    l.time = QStringLiteral("12:00:%1").arg(id % 60, 2, 10, QLatin1Char('0'));
    l.senderId = QStringLiteral("2001");
    l.senderName = QStringLiteral("Amy");
    l.senderSex = QStringLiteral("0");
    l.roomKey = QStringLiteral("77");
    l.fontColor = QStringLiteral("0x333333");
    l.addresseeName = QStringLiteral("Me");
    l.addresseeId = QStringLiteral("1000");
    l.privateMark = QStringLiteral("1");
    l.senderPhoto = QString();
    l.text = text;
    return l;
}

struct Figures {
    double ordinaryMs = 0; // longest frame of an ordinary line arriving
    double hugeMs = 0;     // longest frame of the huge line arriving
    double scrollMs = 0;   // longest frame of scrolling over it
};

template<class Transcript>
Figures run(QGuiApplication &app, Transcript &transcript, int characters)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("benchTranscript"), &transcript);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,")
                        + QUrl::toPercentEncoding(QStringLiteral(
                            "import QtQuick\nimport Zavri.Transcript\nTranscriptView { transcript: benchTranscript }"))));
    int swapped = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&swapped] { ++swapped; });
    view.resize(360, 560);
    view.show();
    while (swapped == 0)
        app.processEvents(QEventLoop::WaitForMoreEvents);

    QElapsedTimer timer;
    // One rendered frame after work; its time in milliseconds.
    const auto frame = [&](const std::function<void()> &work) {
        timer.start();
        work();
        const int before = swapped;
        view.update();
        while (swapped == before)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        app.processEvents();
        return timer.nsecsElapsed() / 1e6;
    };

    Figures f;
    int id = 1;
    for (int i = 0; i < 30; ++i, ++id) {
        const double ms = frame([&] { transcript.addLine(lineOf(id, QStringLiteral("an ordinary line %1").arg(id))); });
        f.ordinaryMs = std::max(f.ordinaryMs, ms);
    }
    f.hugeMs = frame([&] { transcript.addLine(lineOf(id++, QString(characters, QLatin1Char('w')))); });
    for (int i = 0; i < 10; ++i, ++id)
        f.hugeMs = std::max(f.hugeMs, frame([&] { transcript.addLine(lineOf(id, QStringLiteral("after %1").arg(id))); }));

    QQuickItem *list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("transcriptList"));
    if (list) {
        for (const char *where : {"positionViewAtBeginning", "positionViewAtEnd", "positionViewAtBeginning"}) {
            f.scrollMs = std::max(f.scrollMs, frame([&] { QMetaObject::invokeMethod(list, where); }));
        }
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    const int characters = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 200000;
    QTemporaryDir dir;
    AppState::create(StoreOptions{dir.path(), dir.path(), false, 0});

    std::printf("a line of %d characters (rows show at most %lld); window 360 x 560\n", characters,
                qint64(MaxShownTextLength));
    std::printf("%-8s %22s %22s %22s\n", "list", "ordinary line, ms", "huge line, ms", "scrolling over it, ms");
    {
        RoomTranscript room;
        room.setContentBase(QStringLiteral("none:"));
        room.setOwnUid([] { return QStringLiteral("1000"); });
        const Figures f = run(app, room, characters);
        std::printf("%-8s %22.1f %22.1f %22.1f\n", "room", f.ordinaryMs, f.hugeMs, f.scrollMs);
    }
    {
        PrivateTranscript conversation;
        conversation.setContentBase(QStringLiteral("none:"));
        conversation.setOwnUid([] { return QStringLiteral("1000"); });
        const Figures f = run(app, conversation, characters);
        std::printf("%-8s %22.1f %22.1f %22.1f\n", "private", f.ordinaryMs, f.hugeMs, f.scrollMs);
    }
    AppState::destroy();
    return 0;
}
