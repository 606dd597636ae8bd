// The room transcript against the floor its stack sets: a bare ListView of
// plain Text rows (written here) in the same window, fed the same lines and
// trimmed to the same number of message rows; once in the system's default
// font and once in the transcript's (Roboto), whose lines take about twice
// as long to lay out.
//
// Two modes:
//   batched  lines arrive back to back (a history replay, a busy room): a
//            frame is drawn (and deferred work runs) after every batchLines;
//   frame    one rendered frame per line.
// QT_QPA_UPDATE_IDLE_TIME=0 is set so that the window's update timer does not
// hide the work of drawing.
//
// Each (list, mode) run is a child process of its own, so that its memory is
// its own; the runs are interleaved, real and bare in turn, for the given
// number of rounds. Printed: microseconds per line of each list, the ratios
// and the part spent handing the lines to the list, the resident memory at
// lines 1 000 and 10 000, and the objects of an average row's delegate tree
// (the delegate and every object under it).
//
//   QT_QPA_PLATFORM=offscreen bench/bench_transcript [lines=10000] [rounds=2]

#include "chat/transcript/RoomTranscript.h"
#include "model/AppState.h"
#include "model/ChatLine.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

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

const QStringList &names()
{
    static const QStringList n = {QStringLiteral("Ann"), QStringLiteral("小美"), QStringLiteral("Bob"),
                                  QStringLiteral("Cy"), QStringLiteral("Jason")};
    return n;
}

QString lineText(int i)
{
    // Every fifth line carries an emoticon.
    if (i % 5 == 0)
        return QStringLiteral("line %1 (|%2|) some chat text that is long enough to wrap once in the bubble")
            .arg(i)
            .arg(i % 32 + 1);
    return QStringLiteral("line %1 with some chat text that is long enough to wrap once in the bubble").arg(i);
}

// The anchor's model: one plain string per row, oldest first; above the
// limit the oldest row goes, as the transcript trims its message rows.
class BareRows : public QAbstractListModel {
public:
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_lines.size())
            return {};
        return m_lines.at(index.row());
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::DisplayRole, "line"}}; }
    void append(const QString &line)
    {
        beginInsertRows({}, int(m_lines.size()), int(m_lines.size()));
        m_lines.append(line);
        endInsertRows();
        if (m_lines.size() > TranscriptBase::MessageLimit) {
            beginRemoveRows({}, 0, 0);
            m_lines.removeFirst();
            endRemoveRows();
        }
    }

private:
    QStringList m_lines;
};

// The bare list in the system's default font, or (roboto) in the font and
// size of the transcript's message text: the same work in the app's font.
QByteArray bareListQml(bool roboto)
{
    return QByteArray(R"(import QtQuick
ListView {
    model: bareRows
    spacing: 10
    clip: true
    delegate: Text {
        required property string line
        width: ListView.view.width - 15
        text: line
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
)") + (roboto ? "        font.family: \"Roboto\"\n" : "") + "    }\n}\n";
}

// Lines that arrive together in the batched mode.
constexpr int batchLines = 100;

int objectsUnder(QObject *o)
{
    return 1 + int(o->findChildren<QObject *>().size());
}

// Mean objects per row over the delegates the list holds.
double objectsPerRow(QQuickItem *root)
{
    QQuickItem *list = root->inherits("QQuickListView") ? root : root->findChild<QQuickItem *>("transcriptList");
    if (!list)
        return 0;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    int rows = 0;
    int objects = 0;
    for (QQuickItem *delegate : content->childItems()) {
        if (!delegate->isVisible())
            continue;
        ++rows;
        objects += objectsUnder(delegate);
    }
    return rows ? double(objects) / rows : 0;
}

// One run: a list of one kind in one mode; prints "key value" lines.
int runOne(QGuiApplication &app, const QString &kind, bool frames, int lines)
{
    const bool real = kind == QLatin1String("real");
    QTemporaryDir dir;
    AppState::create(StoreOptions{dir.path(), dir.path(), false, 0});

    RoomTranscript transcript;
    transcript.setContentBase(QStringLiteral("none:")); // no content host: panels show their stills
    transcript.setOwnUid([] { return QStringLiteral("1000"); });
    BareRows bare;

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("roomTranscript"), &transcript);
    view.rootContext()->setContextProperty(QStringLiteral("bareRows"), &bare);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    const QByteArray source = real ? QByteArray("import QtQuick\nimport Zavri.Transcript\n"
                                                "TranscriptView { transcript: roomTranscript }")
                                   : bareListQml(kind == QLatin1String("bare-roboto"));
    view.setSource(QUrl(QStringLiteral("data:text/plain,") + QUrl::toPercentEncoding(QString::fromUtf8(source))));
    if (view.status() != QQuickView::Ready) {
        for (const auto &e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    int swapped = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&swapped] { ++swapped; });
    view.resize(360, 560);
    view.show();
    while (swapped == 0)
        app.processEvents(QEventLoop::WaitForMoreEvents);

    const auto add = [&](int i) {
        if (real) {
            const QString uid = QString::number(2000 + i % 5);
            const bool mood = i % 17 == 0;
            transcript.addLine(ChatLine::fromRoomTexts(
                1, i,
                {QStringLiteral("77"), QStringLiteral("0"),
                 QStringLiteral("21:40:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                 i % 9 == 0 ? QStringLiteral("1000") : uid, QStringLiteral("U"), names()[i % 5],
                 QString::number(i % 2), QString(), QString(), QString(),
                 i % 7 == 0 ? names()[(i + 1) % 5] : QString(), QStringLiteral("1"), QString(),
                 QStringLiteral("0"), lineText(i), mood ? QString::number(i % 32 + 1) : QString(),
                 i % 101 == 0 ? QStringLiteral("GIFT_100") : QString(), QString(), QStringLiteral("0x333333"),
                 QStringLiteral("12")}));
            if (i % 50 == 0)
                transcript.addSystemMessage(QStringLiteral("system %1").arg(i));
        } else {
            bare.append(lineText(i));
            if (i % 50 == 0)
                bare.append(QStringLiteral("system %1").arg(i));
        }
    };

    QQuickItem *list = view.rootObject()->inherits("QQuickListView")
        ? view.rootObject()
        : view.rootObject()->findChild<QQuickItem *>("transcriptList");
    // One rendered frame; the bare list is first brought to its newest row
    // (the transcript follows its newest row on its own).
    const auto frame = [&] {
        if (!real)
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
        const int before = swapped;
        view.update();
        while (swapped == before)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        app.processEvents(); // deferred work due now (the transcript's trim)
        // Objects let go of are deleted as a running event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    QElapsedTimer timer;
    qint64 busyNs = 0;
    qint64 addNs = 0;
    double objects = 0;
    for (int i = 1; i <= lines; ++i) {
        timer.start();
        add(i);
        addNs += timer.nsecsElapsed();
        if (frames || i % batchLines == 0)
            frame();
        busyNs += timer.nsecsElapsed();
        if (i == 1000 || i == 10000 || i == lines)
            std::printf("rss%d %ld\n", i, rssKb());
        if (i == 1000)
            objects = objectsPerRow(view.rootObject());
    }
    std::printf("usPerLine %.2f\n", busyNs / 1000.0 / lines);
    std::printf("addUsPerLine %.2f\n", addNs / 1000.0 / lines);
    std::printf("objectsPerRow %.1f\n", objects);
    std::fflush(stdout);
    AppState::destroy();
    return 0;
}

struct Figures {
    QList<double> us, addUs;
    QList<double> rss1000, rss10000, objects;
};

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();

    if (args.size() >= 5 && args.at(1) == QLatin1String("--run"))
        return runOne(app, args.at(2), args.at(3) == QLatin1String("frame"), args.at(4).toInt());

    const int lines = args.size() > 1 ? args.at(1).toInt() : 10000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 2;
    const QStringList lists = {QStringLiteral("real"), QStringLiteral("bare"), QStringLiteral("bare-roboto")};
    const QStringList modes = {QStringLiteral("batched"), QStringLiteral("frame")};
    QHash<QString, Figures> figures;

    for (int round = 0; round < rounds; ++round) {
        for (const QString &mode : modes) {
            for (const QString &list : lists) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(app.applicationFilePath(),
                            {QStringLiteral("--run"), list, mode, QString::number(lines)});
                if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                    std::fprintf(stderr, "the %s %s run failed\n", qPrintable(list), qPrintable(mode));
                    return 1;
                }
                Figures &f = figures[list + QLatin1Char(' ') + mode];
                for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                    const QList<QByteArray> kv = line.split(' ');
                    if (kv.size() != 2)
                        continue;
                    const double v = kv.at(1).toDouble();
                    if (kv.at(0) == "usPerLine")
                        f.us << v;
                    else if (kv.at(0) == "addUsPerLine")
                        f.addUs << v;
                    else if (kv.at(0) == "rss1000")
                        f.rss1000 << v;
                    else if (kv.at(0) == "rss10000")
                        f.rss10000 << v;
                    else if (kv.at(0) == "objectsPerRow")
                        f.objects << v;
                }
                std::fprintf(stderr, "round %d %s %s: %.1f us/line\n", round + 1, qPrintable(list),
                             qPrintable(mode), f.us.isEmpty() ? 0.0 : f.us.last());
            }
        }
    }

    std::printf("%d lines, %d rounds, medians; window 360 x 560, %d message rows kept\n\n", lines, rounds,
                int(TranscriptBase::MessageLimit));
    // "lines in": the part spent handing the lines to the list (for the
    // transcript: making its rows), the rest is the view's.
    // "bare Roboto": the bare list in the transcript's font (the ratio the
    // rows' own work makes, apart from what the font costs to lay out).
    std::printf("%-8s %14s %14s %8s %18s %18s %18s %8s\n", "mode", "real us/line", "bare us/line", "ratio",
                "real lines in", "bare lines in", "bare Roboto us", "ratio");
    for (const QString &mode : modes) {
        const double real = median(figures[QStringLiteral("real ") + mode].us);
        const double bare = median(figures[QStringLiteral("bare ") + mode].us);
        const double roboto = median(figures[QStringLiteral("bare-roboto ") + mode].us);
        std::printf("%-8s %14.1f %14.1f %7.1fx %18.1f %18.1f %18.1f %7.1fx\n", qPrintable(mode), real, bare,
                    bare > 0 ? real / bare : 0.0, median(figures[QStringLiteral("real ") + mode].addUs),
                    median(figures[QStringLiteral("bare ") + mode].addUs), roboto,
                    roboto > 0 ? real / roboto : 0.0);
    }
    std::printf("\n%-20s %12s %12s %12s %14s\n", "list, mode", "rss@1000 KiB", "rss@10000", "growth KiB",
                "objects/row");
    for (const QString &mode : modes) {
        for (const QString &list : lists) {
            const Figures &f = figures[list + QLatin1Char(' ') + mode];
            const double a = median(f.rss1000);
            const double b = median(f.rss10000);
            std::printf("%-20s %12.0f %12.0f %12.0f %14.1f\n", qPrintable(list + QLatin1Char(' ') + mode), a, b,
                        b > 0 ? b - a : 0.0, median(f.objects));
        }
    }
    return 0;
}
