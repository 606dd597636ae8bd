// Transcripts against the test service's content host and in a live view:
// shared sender photos and animations (one fetch per key, the failure road,
// the wait limits), the emoticon pictures, and the rows as drawn.
#include "ManualScheduler.h"

#include "chat/transcript/Emoticons.h"
#include "chat/transcript/PrivateTranscript.h"
#include "support/PrivateLines.h"
#include "chat/transcript/RoomTranscript.h"
#include "model/ChatLine.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/anim/AnimationLoader.h"
#include "support/AppQml.h"
#include "support/ContentHost.h"
#include "support/TestWebService.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace zavri;
using namespace zavri::transcript;
using zavri::test::ContentHost;
using zavri::test::TestWebService;

namespace {

void say(RoomTranscript &t, qint32 id, const QString &uid, const QString &name, const QString &sex,
         const QString &photo, const QString &text, const QString &mood = {}, const QString &gift = {},
         const QString &toName = {}, const QString &color = QStringLiteral("0"))
{
    t.addLine(ChatLine::fromRoomTexts(1, id, {QStringLiteral("77"), QStringLiteral("0"), QStringLiteral("21:40:0%1").arg(id % 10), uid,
          QStringLiteral("U"), name, sex, photo, toName.isEmpty() ? QString() : QStringLiteral("3001"),
          QStringLiteral("U"), toName, QStringLiteral("1"), QString(), QStringLiteral("0"), text, mood, gift,
          QString(), color, QStringLiteral("12")}));
}

bool imageHasColor(const QImage &image, QRgb rgb)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (rgb & 0xFFFFFF))
                return true;
    }
    return false;
}

// The room transcript's own view of t, white, in a shown window of size.
bool showRoomView(QQuickView &view, RoomTranscript &t, const QSize &size)
{
    zavri::test::addAppQmlImportPath(*view.engine());
    view.rootContext()->setContextProperty(QStringLiteral("roomTranscript"), &t);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::white);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding("import QtQuick\nimport Zavri.Transcript\n"
                                                "TranscriptView { transcript: roomTranscript }")));
    if (view.status() != QQuickView::Ready) {
        qWarning() << view.errors();
        return false;
    }
    view.resize(size);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}


// A transcript's view in a window with room below it, so that whatever a row
// draws outside its place stays in the picture; returns the view's list.
QQuickItem *showSpaciousView(QQuickView &view, TranscriptBase &t, const QSize &size)
{
    zavri::test::addAppQmlImportPath(*view.engine());
    view.rootContext()->setContextProperty(QStringLiteral("shownTranscript"), &t);
    view.setColor(Qt::white);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding(QStringLiteral("import QtQuick\nimport Zavri.Transcript\n"
                                                               "Item { TranscriptView { width: %1; height: %2; "
                                                               "transcript: shownTranscript } }")
                                                    .arg(size.width())
                                                    .arg(size.height()))));
    if (view.status() != QQuickView::Ready) {
        qWarning() << view.errors();
        return nullptr;
    }
    view.resize(size.width(), size.height() + 80);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return nullptr;
    return view.rootObject()->findChild<QQuickItem *>("transcriptList");
}

QList<QQuickItem *> shownRows(QQuickItem *list)
{
    QList<QQuickItem *> rows;
    const auto delegates = list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *look : delegates)
        if (look->isVisible() && !look->property("pooled").toBool() && look->property("model").value<QObject *>())
            rows << look;
    return rows;
}

// The items named name that item draws (a repeater's items included).
QList<QQuickItem *> drawnItems(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            found << child;
        found << drawnItems(child, name);
    }
    return found;
}

// Where the picture with the texts differs from the one without them: the
// texts' ink. Returns the ink pixels that do not lie on a pixel that
// painted(colour without the texts) accepts, and the number of ink pixels.
QPair<QList<QPoint>, int> inkOutside(const QImage &withText, const QImage &withoutText,
                                     const std::function<bool(QRgb)> &painted)
{
    const QImage a = withText.convertToFormat(QImage::Format_RGB32);
    const QImage b = withoutText.convertToFormat(QImage::Format_RGB32);
    QList<QPoint> outside;
    int ink = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((la[x] & 0xFFFFFF) == (lb[x] & 0xFFFFFF))
                continue;
            ++ink;
            if (!painted(lb[x] & 0xFFFFFF))
                outside << QPoint(x, y);
        }
    }
    return {outside, ink};
}

// Grabs view with and without the texts named textName in rows, and fails
// when any ink lies off the painted area.
void checkInkInside(QQuickView &view, const QList<QQuickItem *> &rows, const char *textName,
                    const std::function<bool(QRgb)> &painted, const QString &what)
{
    QList<QQuickItem *> texts;
    for (QQuickItem *row : rows)
        texts << drawnItems(row, QString::fromLatin1(textName));
    QVERIFY2(!texts.isEmpty(), qPrintable(what));
    const QImage withText = view.grabWindow();
    for (QQuickItem *text : std::as_const(texts))
        text->setOpacity(0);
    const QImage withoutText = view.grabWindow();
    for (QQuickItem *text : std::as_const(texts))
        text->setOpacity(1);
    const auto [outside, ink] = inkOutside(withText, withoutText, painted);
    if (!outside.isEmpty() && qEnvironmentVariableIsSet("ZAVRI_TRANSCRIPT_SHOT"))
        withText.save(qEnvironmentVariable("ZAVRI_TRANSCRIPT_SHOT"));
    QVERIFY2(ink > 0, qPrintable(what + QStringLiteral(": no text drawn")));
    QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("%1: %2 of %3 ink pixels off the painted area, first at %4,%5")
                                               .arg(what)
                                               .arg(outside.size())
                                               .arg(ink)
                                               .arg(outside.value(0).x())
                                               .arg(outside.value(0).y())));
}

// The shown delegate of row index, or null.
QQuickItem *shownRow(QQuickItem *list, int index)
{
    for (QQuickItem *row : shownRows(list))
        if (row->property("index").toInt() == index)
            return row;
    return nullptr;
}

// The columns of the pixels of colour rgb in the scene rectangle area of
// image: the first and the last, or -1 and -1.
QPair<int, int> columnsOf(const QImage &image, const QRectF &area, QRgb rgb)
{
    const QImage rgb32 = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.toAlignedRect() & rgb32.rect();
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((rgb32.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) {
                first = first < 0 ? x : qMin(first, x);
                last = qMax(last, x);
            }
    return {first, last};
}

// The list's scroll bar, which lies over the rows' right edge.
QQuickItem *scrollBarOf(QQuickItem *list)
{
    const auto items = list->findChildren<QQuickItem *>();
    for (QQuickItem *item : items)
        if (item->inherits("QQuickScrollBar"))
            return item;
    return nullptr;
}

} // namespace

class TranscriptViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { AppState::destroy(); }
    void init();

    void photoSharedByKey();
    void photoFailureRetries();
    void photoLateRowsGiveUp();
    void photoRefusedAddress();
    void animationsByFileName();
    void emoticonSets_data();
    void emoticonSets();
    void emoticonPictures();
    void emoticonItem();
    void liveView();
    void livePrivateView();
    void liveViewTaps();
    void plainBubbleDrawsAsRich_data();
    void plainBubbleDrawsAsRich();
    void roomTimeLabelOneLine_data();
    void roomTimeLabelOneLine();
    void rowsHoldTheirText_data();
    void rowsHoldTheirText();
    void newestRowShownWhole_data();
    void newestRowShownWhole();
    void noticeGroupPictures_data();
    void noticeGroupPictures();
    void narrowerViewKeepsRowsInside();
    void bubbleWidths_data();
    void bubbleWidths();
    void reusedRowsKeepTheirLook();
    void nextRoomOpensAtItsNewestLine();

private:
    template<class T>
    void setUp(T &t)
    {
        t.setScheduler(&m_clock);
        t.setLoader(m_loader.get());
        t.setContentBase(m_web.baseUrl() + QStringLiteral("/mood"));
        t.setOwnUid([] { return QStringLiteral("1000"); });
    }
    // For a transcript in a live view: real timers, pictures from loader.
    template<class T>
    void setUpLive(T &t, AnimationLoader *loader)
    {
        setUp(t);
        t.setScheduler(Scheduler::system());
        t.setLoader(loader);
    }
    QString photo(const QString &member) const { return ContentHost::photoUrl(m_web, member); }

    QTemporaryDir m_dir;
    TestWebService m_web;
    ManualScheduler m_clock;
    std::unique_ptr<AnimationLoader> m_loader;
};

void TranscriptViewTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppState::create(StoreOptions{m_dir.path(), m_dir.path(), false, 0});
    QVERIFY(m_web.start());
    ContentHost::install(m_web);
}

void TranscriptViewTest::init()
{
    m_loader = std::make_unique<AnimationLoader>();
    m_web.clearRequests();
}

void TranscriptViewTest::photoSharedByKey()
{
    RoomTranscript t;
    setUp(t);
    say(t, 1, "1001", "Ann", "0", photo("1001"), "one");
    say(t, 2, "1001", "Ann", "0", photo("1001"), "two");
    say(t, 3, "1001", "Ann", "1", photo("1001"), "other key: sex differs");
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(0).photo.ready && t.rows()->at(1).photo.ready && t.rows()->at(2).photo.ready,
                             10000);
    // Two keys, one fetch each, of the larger picture.
    QCOMPARE(m_loader->fetchCount(), 2);
    QCOMPARE(m_web.requests("/photo/1001-135x135.png").size(), 2);
    QCOMPARE(m_web.requests("/photo/1001-35x35.png").size(), 0);
    // Rows made after the load show it at once, without a fetch.
    say(t, 4, "1001", "Ann", "0", photo("1001"), "three");
    QVERIFY(t.rows()->at(3).photo.ready);
    QCOMPARE(m_loader->fetchCount(), 2);
    // The same cache serves the private transcript.
    PrivateTranscript p;
    setUp(p);
    p.addLine(test::privateLine(9, {"2026-12-16 21:40", "0", "Ann", "1001", "#000000", "hi", "Me", "1000", "1", "0", "",
              photo("1001").replace("-35x35.", "-135x135."), "", "", "", "", "", "1"}));
    QVERIFY(p.rows()->at(0).photo.ready);
    QCOMPARE(m_loader->fetchCount(), 2);
}

void TranscriptViewTest::photoFailureRetries()
{
    RoomTranscript t;
    setUp(t);
    QSignalSpy failed(m_loader.get(), &AnimationLoader::failed);
    const QString bad = m_web.baseUrl() + "/photo/missing-35x35.png";
    say(t, 1, "1002", "Bo", "1", bad, "one");
    say(t, 2, "1002", "Bo", "1", bad, "two (waits for the first fetch)");
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QVERIFY(!t.rows()->at(0).photo.ready);
    QVERIFY(!t.rows()->at(1).photo.ready);
    QVERIFY(!t.rows()->at(1).photo.waiting);

    // The picture appears later on the host: the next row fetches again.
    m_web.setReply("/photo/missing-135x135.png", ContentHost::photoPng("late"));
    say(t, 3, "1002", "Bo", "1", bad, "three");
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(2).photo.ready, 10000);
    QCOMPARE(m_web.requests("/photo/missing-135x135.png").size(), 2);
}

void TranscriptViewTest::photoLateRowsGiveUp()
{
    RoomTranscript t;
    setUp(t);
    QSignalSpy loaded(m_loader.get(), &AnimationLoader::loaded);
    say(t, 1, "1003", "Cy", "1", photo("1003"), "first: fetches");
    say(t, 2, "1003", "Cy", "1", photo("1003"), "second: waits up to 30 s");
    m_clock.advance(31 * 1000); // the load takes longer than the wait
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
    QVERIFY(t.rows()->at(0).photo.ready);
    QVERIFY(!t.rows()->at(1).photo.ready);
    say(t, 3, "1003", "Cy", "1", photo("1003"), "third: after the load");
    QVERIFY(t.rows()->at(2).photo.ready);
}

void TranscriptViewTest::photoRefusedAddress()
{
    RoomTranscript t;
    setUp(t);
    say(t, 1, "1004", "Di", "0", "file:///etc/passwd", "x");
    say(t, 2, "1004", "Di", "0", "", "y");
    QCOMPARE(m_loader->fetchCount(), 0);
    QVERIFY(!t.rows()->at(0).photo.ready && !t.rows()->at(0).photo.waiting);
}

void TranscriptViewTest::animationsByFileName()
{
    RoomTranscript t;
    setUp(t);
    say(t, 1, "1005", "Ed", "1", "", "mood", "5");
    say(t, 2, "1005", "Ed", "1", "", "mood again", "5");
    say(t, 3, "1005", "Ed", "1", "", "gift", {}, "GIFT_100");
    say(t, 4, "1005", "Ed", "1", "", "same file", {}, "GIFT_10");
    say(t, 5, "1005", "Ed", "1", "", "unknown gift", {}, "GIFT_20");
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(1).mood.ready && t.rows()->at(3).gift.ready && t.rows()->at(4).gift.ready,
                             10000);
    QVERIFY(t.rows()->at(0).mood.ready);
    QVERIFY(t.rows()->at(2).gift.ready);
    QCOMPARE(m_web.requests("/mood/005.swf").size(), 1);
    QCOMPARE(m_web.requests("/mood/GIFT_10.swf").size(), 1);
    QCOMPARE(m_web.requests("/mood/001.swf").size(), 1);
    QCOMPARE(m_loader->fetchCount(), 3);
    QVERIFY(m_loader->animation("005.swf")->animated());
}

void TranscriptViewTest::emoticonSets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("name");
    QTest::newRow("320") << 1 << 320 << "FACE_320_001";
    QTest::newRow("240") << 32 << 240 << "FACE_240_032";
    QTest::newRow("160") << 7 << 160 << "FACE_160_007";
    QTest::newRow("120") << 7 << 120 << "FACE_160_007";
    QTest::newRow("480") << 7 << 480 << "FACE_160_007";
    QTest::newRow("640") << 7 << 640 << "FACE_160_007";
    QTest::newRow("0") << 0 << 320 << "FACE_320_001";
    QTest::newRow("33") << 33 << 240 << "FACE_240_001";
}

void TranscriptViewTest::emoticonSets()
{
    QFETCH(int, id);
    QFETCH(int, dpi);
    QFETCH(QString, name);
    QCOMPARE(Emoticons::faceName(id, dpi), name);
}

void TranscriptViewTest::emoticonPictures()
{
    EmoticonImageProvider provider;
    QSize size;
    const QImage img320 = provider.requestImage("FACE_320_007", &size, QSize());
    QCOMPARE(size, QSize(70, 70));
    const QImage img240 = provider.requestImage("FACE_240_007", &size, QSize());
    QCOMPARE(size, QSize(52, 52));
    const QImage img160 = provider.requestImage("FACE_160_032", &size, QSize());
    QCOMPARE(size, QSize(35, 35));
    // Drawn, not blank: the centre of the face is opaque.
    QCOMPARE(qAlpha(img320.pixel(35, 35)), 255);
    QCOMPARE(qAlpha(img160.pixel(17, 17)), 255);
    // Every face differs from the others.
    QSet<QByteArray> seen;
    for (int n = 1; n <= 32; ++n) {
        const QImage img = EmoticonImageProvider::render(320, n);
        seen.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    }
    QCOMPARE(seen.size(), 32);
}

void TranscriptViewTest::emoticonItem()
{
    QQuickView view;
    zavri::test::addAppQmlImportPath(*view.engine());
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding("import QtQuick\nimport Zavri.Transcript\n"
                                                "EmoticonItem { faceId: 7; dpiClass: 320; title: \"微笑微笑微笑微笑\" }")));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QQuickItem *item = view.rootObject();
    auto *picture = item->findChild<QQuickItem *>("facePicture");
    auto *title = item->findChild<QQuickItem *>("faceTitle");
    QVERIFY(picture && title);
    QCOMPARE(picture->property("source").toUrl().toString(), QStringLiteral("image://zavri-emoticon/FACE_320_007"));
    QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(picture->width(), 35.0);
    QVERIFY(title->property("truncated").toBool()); // a long title ends in "..."
    item->setProperty("faceId", 33);
    item->setProperty("dpiClass", 480);
    QCOMPARE(picture->property("source").toUrl().toString(), QStringLiteral("image://zavri-emoticon/FACE_160_001"));
}

void TranscriptViewTest::liveView()
{
    RoomTranscript t;
    AnimationLoader::shared()->clear();
    setUpLive(t, AnimationLoader::shared()); // the view's pictures read the shared loader

    QQuickView view;
    QVERIFY(showRoomView(view, t, QSize(360, 560)));

    QObject owner;
    auto *in = new UserModel(&owner);
    in->memberId = "1006";
    in->setName("小美");
    in->setSex("0");
    t.addEntryNotice(in);
    auto *in2 = new UserModel(&owner);
    in2->memberId = "1007";
    in2->setName("Jason");
    in2->setSex("1");
    t.addEntryNotice(in2);
    say(t, 1, "1001", "Ann", "0", photo("1001"), "大家好 (|1|) hello <b>not bold</b>", {}, {}, {}, "#CC0000");
    say(t, 2, "1000", "Me", "1", "", "我的訊息", {}, {}, "Bob");
    say(t, 3, "1002", "Bob", "1", photo("1002"), "A gift for everybody", {}, "GIFT_100");
    t.addSystemMessage("連線完成");
    auto *out = new UserModel(&owner);
    out->memberId = "1007";
    out->setName("Jason");
    out->setSex("1");
    t.addExitNotice(out);
    say(t, 4, "1003", "Cy", "2", photo("1003"),
        "A longer line that has to wrap inside its bubble because it is wider than the transcript less one hundred",
        "7");

    auto *list = view.rootObject()->findChild<QQuickItem *>("transcriptList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), t.rows()->size());
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(1).photo.ready && t.rows()->at(3).gift.ready, 10000);
    QTest::qWait(300);

    // Each row is drawn by the look of its kind.
    const QHash<int, QByteArray> looks{{TranscriptRows::RoomOther, "RoomMessageRow_QMLTYPE"},
                                       {TranscriptRows::RoomOwn, "RoomOwnRow_QMLTYPE"},
                                       {TranscriptRows::System, "SystemRow_QMLTYPE"},
                                       {TranscriptRows::NoticeGroup, "NoticeGroupRow_QMLTYPE"}};
    QSet<int> kindsSeen;
    const auto delegates = list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *look : delegates) {
        auto *row = look->property("row").value<QObject *>();
        if (!row)
            continue;
        const int kind = row->property("kind").toInt();
        QVERIFY2(QByteArray(look->metaObject()->className()).startsWith(looks.value(kind)),
                 look->metaObject()->className());
        kindsSeen << kind;
    }
    QCOMPARE(kindsSeen, (QSet<int>{TranscriptRows::RoomOther, TranscriptRows::RoomOwn, TranscriptRows::System,
                                   TranscriptRows::NoticeGroup}));

    const QImage shot = view.grabWindow();
    if (qEnvironmentVariableIsSet("ZAVRI_TRANSCRIPT_SHOT"))
        shot.save(qEnvironmentVariable("ZAVRI_TRANSCRIPT_SHOT"));
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    QVERIFY(imageHasColor(rgb, 0xFFFF99)); // own bubble
    QVERIFY(imageHasColor(rgb, 0xFEFEFE)); // other bubble
    QVERIFY(imageHasColor(rgb, 0xEEFFEE)); // system message
    QVERIFY(imageHasColor(rgb, 0x992299)); // entry tag of a woman
    QVERIFY(imageHasColor(rgb, 0xEEEEEE)); // transcript background

    // The rows stand on the bottom edge while they do not fill the area.
    const qreal listBottom = list->mapToScene(QPointF(0, list->height())).y();
    QCOMPARE(qRound(listBottom), view.height() - 1);
}

void TranscriptViewTest::livePrivateView()
{
    PrivateTranscript t;
    setUpLive(t, AnimationLoader::shared());

    QQuickView view;
    zavri::test::addAppQmlImportPath(*view.engine());
    view.rootContext()->setContextProperty(QStringLiteral("privateTranscript"), &t);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding("import QtQuick\nimport Zavri.Transcript\n"
                                                "TranscriptView { transcript: privateTranscript }")));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(360, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QString partnerPhoto = photo("1008");
    t.addLine(test::privateLine(1, {"2026-12-16 21:40", "0", "小美", "1008", "#000000", "%u4F60%u597D (|3|)", "Me", "1000", "1",
              "0", "", partnerPhoto, "", "", "", "", "", "1"}));
    t.addLine(test::privateLine(2, {"2026-12-16 21:41", "1", "Me", "1000", "0x0000FF", "hi&ensp;there", "小美", "1008", "0", "1",
              "", "", "", "12", "", "", "", "0"}));
    t.addLine(test::privateLine(0, {"0", "", "", "", "", "發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!3", "", "", "", "",
              "", "", "", "", "", "", "", ""}));
    auto *list = view.rootObject()->findChild<QQuickItem *>("transcriptList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(0).photo.ready && t.rows()->at(1).mood.ready, 10000);
    QTest::qWait(300);
    const QImage shot = view.grabWindow();
    if (qEnvironmentVariableIsSet("ZAVRI_TRANSCRIPT_SHOT_PRIVATE"))
        shot.save(qEnvironmentVariable("ZAVRI_TRANSCRIPT_SHOT_PRIVATE"));
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    QVERIFY(imageHasColor(rgb, 0xFFFF99));
    QVERIFY(imageHasColor(rgb, 0xFEFEFE));
}

// Taps on the drawn rows: a sender's photo, name and bubble name the sender,
// an addressee label names the addressee, in the member's rows and the own.
void TranscriptViewTest::liveViewTaps()
{
    RoomTranscript t;
    setUpLive(t, AnimationLoader::shared());

    QQuickView view;
    QVERIFY(showRoomView(view, t, QSize(360, 560)));

    say(t, 1, "1001", "Ann", "0", photo("1001"), "hello", {}, {}, "Bob");
    say(t, 2, "1000", "Me", "1", "", "mine", {}, {}, "Cy");
    auto *list = view.rootObject()->findChild<QQuickItem *>("transcriptList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(t.rows()->at(0).photo.ready, 10000);
    QTest::qWait(300);

    // The items of a row, by name, from the delegate of row `index`.
    auto find = [&](int index, const char *name) -> QQuickItem * {
        const auto delegates = list->property("contentItem").value<QQuickItem *>()->childItems();
        for (QQuickItem *delegate : delegates) {
            if (!delegate->isVisible() || delegate->property("index").toInt() != index)
                continue;
            const auto items = delegate->findChildren<QQuickItem *>(QString::fromLatin1(name));
            for (QQuickItem *item : items)
                if (item->isVisible())
                    return item;
        }
        return nullptr;
    };
    struct Tap {
        int index;
        const char *item;
        QStringList named; // uid, name, sex
    };
    const QList<Tap> taps = {
        {0, "photo", {"1001", "Ann", "0"}},
        {0, "nameLabel", {"1001", "Ann", "0"}},
        {0, "rowText", {"1001", "Ann", "0"}},
        {0, "toNameLabel", {"3001", "Bob", "1"}},
        {1, "toNameLabel", {"3001", "Cy", "1"}},
    };
    QSignalSpy tapped(&t, &TranscriptBase::memberTapped);
    for (const Tap &tap : taps) {
        QQuickItem *item = find(tap.index, tap.item);
        QVERIFY2(item, tap.item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(tapped.count(), 1);
        const QList<QVariant> args = tapped.takeFirst();
        QCOMPARE((QStringList{args.at(0).toString(), args.at(1).toString(), args.at(2).toString()}), tap.named);
    }
    // The own row's bubble reacts to nothing.
    QQuickItem *own = find(1, "rowText");
    QVERIFY(own);
    QTest::mouseClick(&view, Qt::LeftButton, {},
                      own->mapToScene(QPointF(own->width() / 2, own->height() / 2)).toPoint());
    QTest::qWait(100);
    QCOMPARE(tapped.count(), 0);
}

// A line drawn as plain text looks exactly as its rich text: the same
// pixels in the bubble, at every text size, on one line and wrapped; a line
// that needs rich text (emoticon, characters of a fallback font, markup-
// sensitive spaces) is not drawn as plain text.
void TranscriptViewTest::plainBubbleDrawsAsRich_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("short") << "hi" << true;
    QTest::newRow("wraps") << "A longer line that has to wrap inside its bubble because it is wider than that" << true;
    QTest::newRow("markup characters") << "<b>not bold</b> & \"quoted\" 'text'" << true;
    QTest::newRow("accents, greek, cyrillic") << "Ünïcödé ťëxť Ελληνικά кириллица Tiếng Việt" << true;
    QTest::newRow("chinese") << "大家好 hello" << false;
    QTest::newRow("emoticon") << "hi (|3|) there" << false;
    QTest::newRow("two spaces") << "hi  there" << false;
    QTest::newRow("end space") << "hi there " << false;
}

void TranscriptViewTest::plainBubbleDrawsAsRich()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QQuickView view;
    zavri::test::addAppQmlImportPath(*view.engine());
    view.setSource(QUrl(QStringLiteral("data:text/plain,") +
                        QUrl::toPercentEncoding("import QtQuick\nimport Zavri.Transcript\n"
                                                "Rectangle { id: root; color: \"#EEEEEE\"\n"
                                                "property var row: ({ html: '', plainText: '', fill: '#FEFEFE', fontSize: 14,\n"
                                                "  giftKey: '', moodKey: '', moodHeight: 50 })\n"
                                                "MessageBubble { x: 5; y: 5; maxTextWidth: 260; row: root.row } }")));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(330, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    for (int size : {9, 12, 14, 17, 20, 24, 30}) {
        RoomTranscript t;
        t.setOwnUid([] { return QStringLiteral("1000"); });
        t.setLoader(nullptr);
        t.fontSize = size;
        say(t, 1, "1001", "Ann", "0", {}, text, {}, {}, {}, QStringLiteral("0x3366CC"));
        QCOMPARE(t.rows()->size(), 1);
        const QModelIndex index = t.rows()->index(0);
        QVariantMap row;
        const QHash<int, QByteArray> roles = t.rows()->roleNames();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            row.insert(QString::fromLatin1(it.value()), index.data(it.key()));
        QCOMPARE(!row.value("plainText").toString().isEmpty(), plain);
        if (!plain)
            continue;
        QCOMPARE(row.value("plainText").toString(), text);

        view.rootObject()->setProperty("row", row);
        const QImage asPlain = view.grabWindow();
        row.insert(QStringLiteral("plainText"), QString());
        view.rootObject()->setProperty("row", row);
        const QImage asRich = view.grabWindow();
        QVERIFY2(asPlain == asRich, qPrintable(QStringLiteral("size %1").arg(size)));
    }
}

// The time label of a room row keeps one line: a clock time shows whole, a
// longer time text is cut short instead of wrapping into a second line; both
// in another member's row and in the user's own.
void TranscriptViewTest::roomTimeLabelOneLine_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("cut");
    QTest::newRow("clock time, member") << "1001" << "21:40:05" << false;
    QTest::newRow("clock time, own") << "1000" << "21:40:05" << false;
    QTest::newRow("date and time, member") << "1001" << "2026-12-16 20:00:00.00 0" << true;
    QTest::newRow("date and time, own") << "1000" << "2026-12-16 20:00:00.00 0" << true;
    QTest::newRow("line break, member") << "1001" << "21:40\n05" << true;
}

void TranscriptViewTest::roomTimeLabelOneLine()
{
    QFETCH(QString, uid);
    QFETCH(QString, time);
    QFETCH(bool, cut);
    RoomTranscript t;
    setUpLive(t, nullptr);

    QQuickView view;
    QVERIFY(showRoomView(view, t, QSize(360, 560)));

    t.addLine(ChatLine::fromRoomTexts(1, 1, {QStringLiteral("77"), QStringLiteral("0"), time, uid, QStringLiteral("U"),
                                             QStringLiteral("Ann"), QStringLiteral("0"), QString(), QString(), QString(),
                                             QString(), QStringLiteral("1"), QString(), QStringLiteral("0"),
                                             QStringLiteral("hello"), QString(), QString(), QString(),
                                             QStringLiteral("0"), QStringLiteral("12")}));
    auto *list = view.rootObject()->findChild<QQuickItem *>("transcriptList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 1);
    const auto timeLabel = [list]() -> QQuickItem * {
        const auto delegates = list->property("contentItem").value<QQuickItem *>()->childItems();
        for (QQuickItem *delegate : delegates)
            if (auto *label = delegate->findChild<QQuickItem *>(QStringLiteral("timeLabel")))
                return label;
        return nullptr;
    };
    QQuickItem *label = nullptr;
    QTRY_VERIFY((label = timeLabel()) != nullptr);
    QCOMPARE(label->property("text").toString(), time);
    QCOMPARE(label->property("lineCount").toInt(), 1);
    QCOMPARE(label->property("truncated").toBool(), cut);
    // One line of the 9-pixel font, standing at the foot of the bubble-high box.
    QVERIFY(label->property("contentHeight").toReal() < 15);
    QVERIFY(label->height() > 20);
    QCOMPARE(label->property("verticalAlignment").toInt(), int(Qt::AlignBottom));
}

// Every row look draws its whole text inside its bubble: the text's ink lies
// on the bubble's fill, at every text size, for Latin, Chinese and mixed
// text, on one line and wrapped. The list does not clip here, so a text
// hanging out of its bubble shows.
void TranscriptViewTest::rowsHoldTheirText_data()
{
    QTest::addColumn<QString>("kind"); // room "other", "own", "system"; "private other", "private own"
    QTest::addColumn<QString>("text");
    const QList<QPair<const char *, QString>> texts{
        {"latin", QStringLiteral("Hey gjpqy")},
        {"latin wrapped", QStringLiteral("A longer line, just quickly typed, that has to wrap inside its bubble "
                                         "because it is wider than the transcript")},
        {"chinese", QStringLiteral("我的訊息")},
        {"chinese wrapped", QStringLiteral("大家好，今天的天氣很好，我們一起去公園散步吧，然後去吃晚飯，"
                                           "好不好呢？我覺得這樣很好")},
        {"mixed", QStringLiteral("大家好 hey gjpq")},
        {"mixed wrapped", QStringLiteral("大家好 everybody, 今天 the weather is 很好 and we go 散步 in the "
                                         "park 然後 dinner")},
    };
    for (const char *kind : {"other", "own", "system", "private other", "private own"})
        for (const auto &[name, text] : texts)
            QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << text;
}

void TranscriptViewTest::rowsHoldTheirText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const bool priv = kind.startsWith(QLatin1String("private"));
    const bool own = kind.endsWith(QLatin1String("own"));
    RoomTranscript room;
    PrivateTranscript conversation;
    TranscriptBase &t = priv ? static_cast<TranscriptBase &>(conversation) : room;
    setUpLive(room, nullptr);
    setUpLive(conversation, nullptr);

    QQuickView view;
    auto *list = showSpaciousView(view, t, QSize(360, 400));
    QVERIFY(list);
    list->setClip(false);

    const QRgb fill = kind == QLatin1String("system") ? 0xEEFFEE : own ? 0xFFFF99 : 0xFEFEFE;
    // A private conversation's lines are always of size 17.
    const QList<int> sizes = priv ? QList<int>{17} : QList<int>{9, 12, 14, 17, 20, 24, 30};
    for (int size : sizes) {
        t.clear();
        t.fontSize = size;
        const QString uid = own ? QStringLiteral("1000") : QStringLiteral("1001");
        if (kind == QLatin1String("system"))
            t.addSystemMessage(text);
        else if (priv)
            conversation.addLine(test::privateLine(size, {"2026-12-16 21:40", "0", "Ann", uid, "#3366CC", text,
                                                          "Me", "1000", "1", "0", "", "", "", "", "", "", "", "1"}));
        else
            say(room, size, uid, "Ann", "0", {}, text, {}, {}, {}, QStringLiteral("#3366CC"));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QTRY_VERIFY(!shownRows(list).isEmpty() && shownRows(list).first()->findChild<QQuickItem *>("rowText"));
        QTest::qWait(20);
        checkInkInside(view, shownRows(list), "rowText", [fill](QRgb c) { return c == fill; },
                       QStringLiteral("size %1").arg(size));
        if (QTest::currentTestFailed())
            return;
    }
}

// After the list has followed a new line, the newest row lies whole inside
// the chat area: its bubble and text above the area's lower edge, with the
// list's bottom padding under it.
void TranscriptViewTest::newestRowShownWhole_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("size");
    QTest::newRow("own, 14") << true << 14;
    QTest::newRow("own, 30") << true << 30;
    QTest::newRow("member, 14") << false << 14;
    QTest::newRow("member, 30") << false << 30;
}

void TranscriptViewTest::newestRowShownWhole()
{
    QFETCH(bool, own);
    QFETCH(int, size);
    RoomTranscript t;
    setUpLive(t, nullptr);
    QQuickView view;
    auto *list = showSpaciousView(view, t, QSize(360, 300));
    QVERIFY(list);
    t.fontSize = size;
    for (int id = 1; id <= 12; ++id)
        say(t, id, "1001", "Ann", "0", {}, QStringLiteral("line %1 gjpq").arg(id));
    QTRY_VERIFY(t.filled());
    say(t, 13, own ? "1000" : "1001", "Ann", "0", {}, QStringLiteral("我的訊息 gjpq"), {}, {}, {}, "#3366CC");
    QTRY_COMPARE(list->property("count").toInt(), 13);
    QQuickItem *newest = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        newest = nullptr;
        for (QQuickItem *row : shownRows(list))
            if (row->property("index").toInt() == 12)
                newest = row;
        return newest && !t.followPending && !list->property("moving").toBool();
    }()), 5000);
    QTest::qWait(150);

    // The row's place lies within the list's height, its lower edge 3 above
    // the list's: the list's bottom padding shows under it.
    const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF place = newest->mapRectToScene(QRectF(0, 0, newest->width(), newest->height()));
    QVERIFY2(place.top() >= area.top(), qPrintable(QStringLiteral("row %1..%2, area %3..%4")
                                                       .arg(place.top()).arg(place.bottom())
                                                       .arg(area.top()).arg(area.bottom())));
    QCOMPARE(place.bottom(), area.bottom() - 3);
    // So does its bubble, with the text on it: the fill ends 1 inside the
    // outline, and under the outline the padding shows the background.
    const QRgb fill = own ? 0xFFFF99 : 0xFEFEFE;
    const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    int bubbleBottom = -1, bubbleColumn = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) == fill && y >= place.top()) {
                bubbleBottom = y;
                bubbleColumn = x;
            }
    QVERIFY(bubbleBottom >= 0);
    const int listBottom = int(area.bottom()); // the first pixel line below the list
    QCOMPARE(bubbleBottom, listBottom - 5);
    for (int y = listBottom - 3; y < listBottom; ++y)
        QCOMPARE(shot.pixel(bubbleColumn, y) & 0xFFFFFF, QRgb(0xEEEEEE));
    checkInkInside(view, {newest}, "rowText", [fill](QRgb c) { return c == fill; }, QStringLiteral("newest"));
}

// Entry and exit notices drawn in one, two and three lines: the block is as
// high as its lines, its outer corners are rounded over the tags, a tag
// between others keeps square corners, and every name lies on its tag.
void TranscriptViewTest::noticeGroupPictures_data()
{
    QTest::addColumn<int>("tags");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << 3 << 1;
    QTest::newRow("two lines") << 9 << 2;
    QTest::newRow("three lines") << 16 << 3;
}

void TranscriptViewTest::noticeGroupPictures()
{
    QFETCH(int, tags);
    QFETCH(int, lines);
    RoomTranscript t;
    setUpLive(t, nullptr);
    QQuickView view;
    auto *list = showSpaciousView(view, t, QSize(360, 300));
    QVERIFY(list);

    QObject owner;
    for (int i = 0; i < tags; ++i) {
        auto *u = new UserModel(&owner);
        u->memberId = QString::number(4000 + i);
        u->setName(i % 3 == 1 ? QStringLiteral("小美%1").arg(i) : QStringLiteral("Member %1").arg(i));
        u->setSex(i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        if (i % 5 == 2)
            t.addExitNotice(u);
        else
            t.addEntryNotice(u);
    }
    QCOMPARE(t.rows()->size(), 1);
    QTRY_VERIFY(t.rows()->at(0).block.laidOut);
    const NoticeBlock block = t.rows()->at(0).block;
    QCOMPARE(block.height, lines * 23);
    QQuickItem *group = nullptr;
    QTRY_VERIFY((group = shownRows(list).value(0)) != nullptr && qRound(group->height()) == lines * 23);
    QTRY_COMPARE(int(std::ranges::count_if(drawnItems(group, "noticeTag"),
                                           [](QQuickItem *tag) { return tag->isVisible(); })),
                 tags);
    QTest::qWait(50);

    const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("ZAVRI_NOTICE_SHOT"))
        shot.save(qEnvironmentVariable("ZAVRI_NOTICE_SHOT").arg(lines));
    const QPoint origin = group->mapToScene(QPointF(block.left, 0)).toPoint();
    const auto at = [&](int x, int y) { return shot.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF; };
    const QRgb background = 0xEEEEEE;
    // The block's outer corners are rounded; inside them it is drawn.
    for (const QPoint corner : {QPoint(0, 0), QPoint(block.width - 1, 0), QPoint(0, block.height - 1),
                                QPoint(block.width - 1, block.height - 1)}) {
        QCOMPARE(at(corner.x(), corner.y()), background);
        const int inX = corner.x() ? corner.x() - 7 : 7, inY = corner.y() ? corner.y() - 7 : 7;
        QVERIFY(at(inX, inY) != background);
    }
    // Where the first line's second tag meets the first, both are square.
    const Notice &second = t.rows()->at(0).notices.at(1);
    QCOMPARE(second.corners, QStringLiteral("0"));
    QCOMPARE(at(second.x, 0), QColor(second.color).rgb() & 0xFFFFFF);
    QCOMPARE(at(second.x - 1, 0), QColor(t.rows()->at(0).notices.at(0).color).rgb() & 0xFFFFFF);

    const QSet<QRgb> painted{0x992299, 0x222299, 0x888888};
    checkInkInside(view, {group}, "noticeLabel", [&painted](QRgb c) { return painted.contains(c); },
                   QStringLiteral("%1 lines").arg(lines));
}

// When the window, and with it the transcript, becomes narrower, rows made
// before wrap their text and size their bubbles and notice blocks for the
// new width, so that nothing is drawn past the transcript's edges.
void TranscriptViewTest::narrowerViewKeepsRowsInside()
{
    RoomTranscript t;
    setUpLive(t, nullptr);
    QQuickView view;
    auto *list = showSpaciousView(view, t, QSize(400, 400));
    QVERIFY(list);
    const QString longLine = QStringLiteral("A longer line that has to wrap inside its bubble because it is wide");
    say(t, 1, "1001", "Ann", "0", {}, longLine);
    say(t, 2, "1000", "Me", "1", {}, longLine + QStringLiteral(" 大家好"));
    t.addSystemMessage(longLine);
    QObject owner;
    for (int i = 0; i < 8; ++i) {
        auto *u = new UserModel(&owner);
        u->memberId = QString::number(4000 + i);
        u->setName(QStringLiteral("Member %1").arg(i));
        u->setSex(QStringLiteral("1"));
        t.addEntryNotice(u);
    }
    QTRY_VERIFY(t.rows()->at(3).block.laidOut);
    QCOMPARE(t.rows()->at(3).block.height, 23);

    auto *transcriptView = list->parentItem();
    transcriptView->setWidth(260);
    QTRY_COMPARE(t.rows()->at(3).block.handedWidth, 252);
    QTRY_COMPARE(t.rows()->at(3).block.height, 46);
    QTest::qWait(100);

    const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QCOMPARE(shownRows(list).size(), 4);
    for (QQuickItem *row : shownRows(list)) {
        const QList<QQuickItem *> parts = drawnItems(row, "rowText") + drawnItems(row, "noticeTag");
        QVERIFY(!parts.isEmpty());
        for (QQuickItem *part : parts) {
            const QRectF drawn = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
            QVERIFY2(drawn.left() >= area.left() && drawn.right() <= area.right(),
                     qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                    .arg(drawn.left()).arg(drawn.right()).arg(area.left()).arg(area.right())));
        }
    }
    const QSet<QRgb> fills{0xFEFEFE, 0xFFFF99, 0xEEFFEE};
    checkInkInside(view, shownRows(list), "rowText", [&fills](QRgb c) { return fills.contains(c); },
                   QStringLiteral("narrower"));
}

// The user's own bubbles stand 5 from the right edge of a row as wide as
// the transcript, which starts inside the list's padding of 3; a system
// bubble is as wide as the transcript less 12, centred in a row as wide as
// the list inside its padding; both with and without the scroll bar. When
// the transcript grows wider, an own bubble follows the right edge with its
// text wrapped as before and a system bubble keeps its width; when it grows
// narrower than it was, both narrow with it. The text stays on the bubble.
void TranscriptViewTest::bubbleWidths_data()
{
    QTest::addColumn<QString>("kind"); // "room own", "private own", "system"
    QTest::addColumn<bool>("filled");
    for (const char *kind : {"room own", "private own", "system"}) {
        QTest::addRow("%s, growing", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, with scroll bar", kind) << QString::fromLatin1(kind) << true;
    }
}

void TranscriptViewTest::bubbleWidths()
{
    QFETCH(QString, kind);
    QFETCH(bool, filled);
    const bool priv = kind.startsWith(QLatin1String("private"));
    const bool system = kind == QLatin1String("system");
    RoomTranscript room;
    PrivateTranscript conversation;
    TranscriptBase &t = priv ? static_cast<TranscriptBase &>(conversation) : room;
    setUpLive(room, nullptr);
    setUpLive(conversation, nullptr);
    QQuickView view;
    auto *list = showSpaciousView(view, t, QSize(360, 300));
    QVERIFY(list);
    auto *transcriptView = list->parentItem();
    view.resize(460, view.height()); // room for the wider transcript

    const auto add = [&](int id, const QString &uid, const QString &text) {
        if (priv)
            conversation.addLine(test::privateLine(id, {"2026-12-16 21:40", "0", "Ann", uid, "#3366CC", text, "Me",
                                                        "1000", "1", "0", "", "", "", "", "", "", "", "1"}));
        else
            say(room, id, uid, "Ann", "0", {}, text, {}, {}, {}, QStringLiteral("#3366CC"));
    };
    if (filled) {
        for (int id = 1; id <= 12; ++id)
            add(id, QStringLiteral("1001"), QStringLiteral("line %1").arg(id));
        QTRY_VERIFY(t.filled());
    }
    const QString text = QStringLiteral("A longer line that has to wrap inside its bubble because it is wider than "
                                        "the transcript less one hundred");
    if (system)
        t.addSystemMessage(text);
    else
        add(100, QStringLiteral("1000"), text);
    const int newest = t.rows()->size() - 1;
    const QRgb fill = system ? 0xEEFFEE : 0xFFFF99;

    int madeWidth = 0; // the own bubble's width as made
    for (const int width : {360, 440, 300}) {
        transcriptView->setWidth(width);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = shownRow(list, newest)) && row->findChild<QQuickItem *>("rowText") &&
                                     !t.followPending && !list->property("moving").toBool(),
                                 5000);
        QTest::qWait(150);
        QCOMPARE(scrollBarOf(list) && scrollBarOf(list)->property("policy").toInt() == 2, filled); // AlwaysOn
        const QString what = QStringLiteral("width %1").arg(width);
        if (qEnvironmentVariableIsSet("ZAVRI_BUBBLE_SHOT")) { // e.g. /tmp/%1-%2.png: case, width
            QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-"));
            tag.replace(QLatin1Char(' '), QLatin1Char('-'));
            view.grabWindow().save(qEnvironmentVariable("ZAVRI_BUBBLE_SHOT").arg(tag).arg(width));
        }
        checkInkInside(view, {row}, "rowText", [fill](QRgb c) { return c == fill; }, what);
        if (QTest::currentTestFailed())
            return;

        // The bubble's fill lies 1 inside its outline; the scroll bar, drawn
        // over the rows' right edge, is hidden to show the bubble under it.
        const QRectF place = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF rowArea(area.left(), place.top(), area.width(), place.height());
        if (QQuickItem *bar = scrollBarOf(list))
            bar->setVisible(false);
        const auto [first, last] = columnsOf(view.grabWindow(), rowArea, fill);
        if (QQuickItem *bar = scrollBarOf(list))
            bar->setVisible(true);
        QVERIFY2(first >= 0, qPrintable(what));
        const int left = first - 1 - int(area.left());
        const int right = last + 2 - int(area.left()); // the bubble's right edge
        const int bubble = right - left;
        if (system) {
            const int expected = qMin(360, width) - 12;
            QCOMPARE(bubble, expected);
            QCOMPARE(left, 3 + (width - 6 - expected) / 2);
        } else {
            QCOMPARE(right, 3 + width - 5);
            QVERIFY2(bubble <= qMin(360, width) - 100, qPrintable(QStringLiteral("%1: %2").arg(what).arg(bubble)));
            if (width == 360)
                madeWidth = bubble;
            else if (width > 360)
                QCOMPARE(bubble, madeWidth); // wrapped as it was made
        }
    }
}

// Rows of every look pass through a small view, trimmed and scrolled, so that
// the list hands its delegates on to later rows: each delegate shown draws
// its own row, in the look of the row's kind and text form.
void TranscriptViewTest::reusedRowsKeepTheirLook()
{
    RoomTranscript t;
    setUpLive(t, nullptr);

    QQuickView view;
    QVERIFY(showRoomView(view, t, QSize(360, 300)));
    auto *list = view.rootObject()->findChild<QQuickItem *>("transcriptList");
    QVERIFY(list);
    const auto delegates = [list] { return list->property("contentItem").value<QQuickItem *>()->childItems(); };
    // A delegate the list keeps for a later row still holds its last one.
    const auto shown = [](QQuickItem *look) { return look->isVisible() && !look->property("pooled").toBool(); };

    QObject owner;
    const QHash<int, QByteArray> looks{{TranscriptRows::RoomOther, "RoomMessageRow_QMLTYPE"},
                                       {TranscriptRows::RoomOwn, "RoomOwnRow_QMLTYPE"},
                                       {TranscriptRows::System, "SystemRow_QMLTYPE"},
                                       {TranscriptRows::NoticeGroup, "NoticeGroupRow_QMLTYPE"}};
    QList<QPair<QPointer<QQuickItem>, quint64>> earlier; // delegates and the rows they drew
    QSet<QQuickItem *> handedOn;
    int id = 0;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 12; ++i) {
            ++id;
            // Other members' plain and rich lines, own lines, addressees,
            // system messages and notice groups, in an uneven order.
            if (id % 11 == 0) {
                t.addSystemMessage(QStringLiteral("system %1").arg(id));
            } else if (id % 13 == 0) {
                auto *u = new UserModel(&owner);
                u->memberId = QString::number(5000 + id);
                u->setName(QStringLiteral("N%1").arg(id));
                u->setSex(QStringLiteral("1"));
                t.addEntryNotice(u);
            } else {
                const bool own = id % 4 == 0;
                const QString text = id % 3 == 0 ? QStringLiteral("大家好 %1 (|2|)").arg(id)
                                                 : QStringLiteral("plain line %1").arg(id);
                say(t, id, own ? QStringLiteral("1000") : QStringLiteral("1001"), QStringLiteral("P%1").arg(id),
                    QStringLiteral("0"), {}, text, {}, {}, id % 5 == 0 ? QStringLiteral("Bob") : QString());
            }
        }
        QTRY_COMPARE(list->property("count").toInt(), t.rows()->size());
        QTest::qWait(120); // the trim and the scroll to the newest row
        QTRY_COMPARE(list->property("count").toInt(), t.rows()->size());
        // A delegate the list is still making in the background (a busy
        // machine) has no text yet: wait until every shown line has one.
        QTRY_VERIFY(std::ranges::all_of(delegates(), [&](QQuickItem *look) {
            const QByteArray type = look->metaObject()->className();
            const bool line = type.startsWith("RoomMessageRow") || type.startsWith("RoomOwnRow");
            return !line || !shown(look) || !look->property("model").value<QObject *>() ||
                   look->findChild<QQuickItem *>(QStringLiteral("rowText"));
        }));

        for (QQuickItem *look : delegates()) {
            const int index = look->property("index").toInt();
            if (!shown(look) || !look->property("model").value<QObject *>() || index < 0 || index >= t.rows()->size())
                continue;
            const Row &row = t.rows()->at(index);
            const QByteArray type = look->metaObject()->className();
            QVERIFY2(type.startsWith(looks.value(row.kind)), type.constData());
            if (row.kind == Row::NoticeGroup || row.kind == Row::System)
                continue;
            const QString plain = TranscriptRows::plainTextOf(row);
            QCOMPARE(look->property("plain").toBool(), !plain.isEmpty());
            auto *text = look->findChild<QQuickItem *>(QStringLiteral("rowText"));
            QVERIFY(text);
            QCOMPARE(text->property("text").toString(), plain.isEmpty() ? row.html : plain);
            QCOMPARE(text->property("textFormat").toInt(), plain.isEmpty() ? int(Qt::RichText) : int(Qt::PlainText));
            if (row.kind == Row::RoomOther) {
                auto *name = look->findChild<QQuickItem *>(QStringLiteral("nameLabel"));
                QVERIFY(name);
                QCOMPARE(name->property("text").toString(), row.name);
            }
            auto *to = look->findChild<QQuickItem *>(QStringLiteral("toNameLabel"));
            QCOMPARE(to != nullptr && to->isVisible(), !row.toName.isEmpty());
        }
        // A delegate that drew another row before draws this one now.
        for (const auto &[look, serial] : std::as_const(earlier)) {
            const int index = look ? look->property("index").toInt() : -1;
            if (look && shown(look) && index >= 0 && index < t.rows()->size() &&
                t.rows()->at(index).serial != serial)
                handedOn.insert(look.data());
        }
        earlier.clear();
        for (QQuickItem *look : delegates()) {
            const int index = look->property("index").toInt();
            if (shown(look) && index >= 0 && index < t.rows()->size())
                earlier.append({QPointer<QQuickItem>(look), t.rows()->at(index).serial});
        }
    }
    // Delegates of earlier rows drew later ones.
    QVERIFY(!handedOn.isEmpty());
}

// A room's lines scrolled back to read older ones: new lines do not pull
// the reader down. The room is left (its transcript emptied) and another
// entered: that room opens at its newest line and follows new ones.
void TranscriptViewTest::nextRoomOpensAtItsNewestLine()
{
    RoomTranscript t;
    setUpLive(t, nullptr);
    QQuickView view;
    QQuickItem *list = showSpaciousView(view, t, QSize(360, 300));
    QVERIFY(list);
    const auto atNewest = [&](int count) {
        QQuickItem *newest = shownRow(list, count - 1);
        if (!newest || list->property("count").toInt() != count || t.followPending
            || list->property("moving").toBool())
            return false;
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF place = newest->mapRectToScene(QRectF(0, 0, newest->width(), newest->height()));
        return place.top() >= area.top() && place.bottom() <= area.bottom();
    };
    for (int id = 1; id <= 20; ++id)
        say(t, id, "1001", "Ann", "0", {}, QStringLiteral("午後 %1").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(atNewest(20), 5000);

    // A finger drags the lines down a little and lets go.
    QPoint at(180, 60);
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    for (int step = 0; step < 12; ++step) {
        at.ry() += 15;
        QTest::mouseMove(&view, at, 16);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at, 16);
    QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 5000);
    QVERIFY(!t.followLatest);
    QTest::qWait(600); // the touch lock ends
    say(t, 21, "1001", "Ann", "0", {}, QStringLiteral("午後 21"));
    QTest::qWait(300);
    QVERIFY(!atNewest(21));

    // The room is left; the next one's lines come.
    t.reset();
    for (int id = 101; id <= 120; ++id)
        say(t, id, "1002", "Dan", "1", {}, QStringLiteral("夜貓 %1").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(atNewest(20), 5000);
    say(t, 121, "1002", "Dan", "1", {}, QStringLiteral("夜貓 121"));
    QTRY_VERIFY_WITH_TIMEOUT(atNewest(21), 5000);
}

QTEST_MAIN(TranscriptViewTest)
#include "tst_transcript_view.moc"
