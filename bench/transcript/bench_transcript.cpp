// The room transcript against two bare ListViews (written here) in the same
// window, fed the same lines and trimmed to the same number of rows:
//   bare   one plain Text a row in the system's default font: the floor the
//          stack sets;
//   three  the three texts a message row must show, in the rows' font
//          (Roboto) and sizes: the name line (13 px), the paragraph (14 px,
//          wrapped at the bubble's text width, 25 px fixed line height) and
//          the time (9 px, one line on the paragraph's lower edge): what the
//          rows' text alone costs, without photo, bubble or panels.
//
// Two modes:
//   batched  lines arrive back to back (a history replay, a busy room): a
//            frame is drawn (and deferred work runs) after every batchLines;
//   frame    one rendered frame per line.
// Every list does the same work for a frame: each, the transcript too, is
// brought to its newest row before the frame (the transcript's own follow,
// 50 ms after a line, would otherwise leave it behind for most frames, and
// the rows it builds would be others). Each frame is checked when it is
// drawn: the newest row must have its delegate, its lower edge inside the
// view. A run in which a list was not at its end fails.
// QT_QPA_UPDATE_IDLE_TIME=0 is set so that the window's update timer does not
// hide the work of drawing.
//
// Each (list, mode) run is a child process of its own, so that its memory is
// its own; the runs are interleaved, the lists in turn, for the given number
// of rounds. Printed: microseconds per line of each list, the ratios of the
// transcript against both anchors (and of the three texts against the one),
// the part spent handing the lines to the list, the resident memory at lines
// 1 000 and 10 000, and the objects of an average row's delegate tree (the
// delegate and every object under it).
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
#include <QSGRendererInterface>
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

// The anchors' model: a row's paragraph, name and time, oldest first; above
// the limit the oldest row goes, as the transcript trims its message rows.
class BareRows : public QAbstractListModel {
public:
    enum Role { LineRole = Qt::UserRole + 1, NameRole, TimeRole };
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.row() < 0 || index.row() >= m_rows.size())
            return {};
        const Texts &r = m_rows.at(index.row());
        switch (role) {
        case LineRole: return r.line;
        case NameRole: return r.name;
        case TimeRole: return r.time;
        default: return {};
        }
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return {{LineRole, "line"}, {NameRole, "name"}, {TimeRole, "time"}};
    }
    void append(const QString &line, const QString &name = QString(), const QString &time = QString())
    {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
        m_rows.append({line, name, time});
        endInsertRows();
        if (m_rows.size() > TranscriptBase::MessageLimit) {
            beginRemoveRows({}, 0, 0);
            m_rows.removeFirst();
            endRemoveRows();
        }
    }

private:
    struct Texts {
        QString line, name, time;
    };
    QList<Texts> m_rows;
};

// The one-text anchor: the row's line in the system's default font.
const char bareListQml[] = R"(import QtQuick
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
    }
}
)";

// The three-text anchor: what a message row of another member must show,
// placed where the row places it (RoomMessageRow.qml, MessageBubble.qml: the
// name at 35, the paragraph 6 px into the bubble at 15 below and as wide as
// its text up to the bubble's text width, the time 6 px right of the bubble),
// with the row's fonts, sizes, line height and paddings. The bubble's text
// width is the transcript's width less 100, less the text's 6 px and the
// bubble's right padding of 3.
const char threeListQml[] = R"(import QtQuick
ListView {
    id: list
    model: bareRows
    spacing: 10
    clip: true
    delegate: Item {
        required property string line
        required property string name
        required property string time
        width: ListView.view.width - 15
        height: Math.max(45, 15 + paragraph.height)
        Text {
            x: 35
            text: parent.name
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 13
            color: "#333333"
        }
        Text {
            id: paragraph
            x: 35 + 6
            y: 15
            text: parent.line
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: 25
            topPadding: 3
            bottomPadding: 2
            width: Math.min(implicitWidth, Math.max(20, list.width - 100) - 6 - 3)
        }
        Text {
            x: 35 + Math.max(60, 6 + paragraph.width + 3) + 6
            y: 15
            width: 50
            height: paragraph.height
            verticalAlignment: Text.AlignBottom
            text: parent.time
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: "Roboto"
            font.pixelSize: 9
            color: "#333333"
        }
    }
}
)";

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

// Whether the list shows its newest row: the row has its delegate and the
// delegate's lower edge is inside the view. (The list's own scroll to its
// end puts the row's edge on the view's, in its bottom margin.)
bool showsNewestRow(QQuickItem *list)
{
    const int count = list->property("count").toInt();
    if (count == 0)
        return true;
    QQuickItem *newest = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Qt::DirectConnection, Q_RETURN_ARG(QQuickItem *, newest),
                              Q_ARG(int, count - 1));
    if (!newest || !newest->isVisible())
        return false;
    const qreal viewBottom = list->property("contentY").toReal() + list->height();
    return newest->y() + newest->height() <= viewBottom + 1;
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
                                   : QByteArray(kind == QLatin1String("three") ? threeListQml : bareListQml);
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
            bare.append(lineText(i), names()[i % 5], QStringLiteral("21:40:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
            if (i % 50 == 0)
                bare.append(QStringLiteral("system %1").arg(i));
        }
    };

    QQuickItem *list = view.rootObject()->inherits("QQuickListView")
        ? view.rootObject()
        : view.rootObject()->findChild<QQuickItem *>("transcriptList");
    if (!list) {
        std::fprintf(stderr, "no list in the %s view\n", qPrintable(kind));
        return 1;
    }
    // Every list, the transcript too, is brought to its newest row as the
    // frame begins, after the events due (the transcript's trims) and
    // before the items are laid out for drawing; and whether it shows that
    // row is read when the frame's items are handed to the renderer (on the
    // render thread of a threaded loop, while this thread waits).
    bool measuring = false;
    bool shownAtEnd = false;
    int synced = 0;
    QObject::connect(&view, &QQuickWindow::afterAnimating, list, [&] {
        if (measuring)
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }, Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, list, [&] {
        if (!measuring)
            return;
        ++synced;
        shownAtEnd = showsNewestRow(list);
    }, Qt::DirectConnection);

    // One rendered frame, which must show the list's newest row.
    int drawn = 0;
    int notAtEnd = 0;
    const auto frame = [&] {
        const int before = swapped;
        const int syncedBefore = synced;
        measuring = true;
        view.update();
        while (swapped == before)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        measuring = false;
        ++drawn;
        if (synced == syncedBefore || !shownAtEnd)
            ++notAtEnd;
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
    std::printf("frames %d\n", drawn);
    // How the frames were drawn: the software scene graph paints every
    // rectangle, picture and glyph itself, a GPU one leaves that to the GPU.
    std::printf("software %d\n",
                view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? 1 : 0);
    std::fflush(stdout);
    AppState::destroy();
    if (notAtEnd > 0) {
        std::fprintf(stderr, "the %s list was not at its end in %d of %d frames\n", qPrintable(kind), notAtEnd,
                     drawn);
        return 2;
    }
    return 0;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

struct Figures {
    QList<double> us, addUs;
    QList<double> rss1000, rss10000, objects, frames;
};

// The median over the rounds of a over b, each round's runs taken together
// (the machine's speed drifts from round to round).
double medianRatio(const Figures &a, const Figures &b)
{
    QList<double> r;
    for (qsizetype i = 0; i < std::min(a.us.size(), b.us.size()); ++i)
        if (b.us.at(i) > 0)
            r << a.us.at(i) / b.us.at(i);
    return median(r);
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
    const QStringList lists = {QStringLiteral("real"), QStringLiteral("bare"), QStringLiteral("three")};
    const QStringList modes = {QStringLiteral("batched"), QStringLiteral("frame")};
    QHash<QString, Figures> figures;
    bool software = false;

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
                    else if (kv.at(0) == "frames")
                        f.frames << v;
                    else if (kv.at(0) == "software")
                        software = v > 0;
                }
                std::fprintf(stderr, "round %d %s %s: %.1f us/line\n", round + 1, qPrintable(list),
                             qPrintable(mode), f.us.isEmpty() ? 0.0 : f.us.last());
            }
        }
    }

    std::printf("%d lines, %d rounds, medians; window 360 x 560, %d message rows kept; drawn by the %s scene "
                "graph\n\n",
                lines, rounds, int(TranscriptBase::MessageLimit), software ? "software" : "GPU");
    // Ratios: the median of each round's ratio. "lines in": the part spent
    // handing the lines to the list (for the transcript: making its rows),
    // the rest is the view's.
    std::printf("%-8s %10s %10s %10s %10s %11s %11s %10s %10s %10s\n", "mode", "real us", "bare us", "three us",
                "real/bare", "real/three", "three/bare", "real in", "bare in", "three in");
    for (const QString &mode : modes) {
        const Figures &real = figures[QStringLiteral("real ") + mode];
        const Figures &bare = figures[QStringLiteral("bare ") + mode];
        const Figures &three = figures[QStringLiteral("three ") + mode];
        std::printf("%-8s %10.1f %10.1f %10.1f %9.2fx %10.2fx %10.2fx %10.1f %10.1f %10.1f\n", qPrintable(mode),
                    median(real.us), median(bare.us), median(three.us), medianRatio(real, bare),
                    medianRatio(real, three), medianRatio(three, bare), median(real.addUs), median(bare.addUs),
                    median(three.addUs));
    }
    std::printf("every list showed its newest row in every frame drawn (%.0f batched, %.0f one a line)\n",
                median(figures[QStringLiteral("real batched")].frames),
                median(figures[QStringLiteral("real frame")].frames));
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
