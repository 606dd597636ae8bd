// Transcript logic: repetition tests, marks, own and other rows, colours,
// notice groups, trimming, follow and touch lock, system messages.
#include "ManualScheduler.h"

#include "chat/transcript/PrivateTranscript.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptText.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/anim/AnimationLoader.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zavri;
using namespace zavri::transcript;

namespace {

// A room line with the fields these cases vary set to ordinary values.
struct Line : ChatLine {
    Line()
    {
        roomKey = QStringLiteral("77");
        roomId = QStringLiteral("0");
        time = QStringLiteral("12:00:01");
        senderId = QStringLiteral("2001");
        senderIdType = QStringLiteral("U");
        senderName = QStringLiteral("Amy");
        senderSex = QStringLiteral("0");
        senderPhoto = QString();
        addresseeIdType = QStringLiteral("U");
        addresseeId = addresseeName = addresseeSex = addresseePhoto = QString();
        privateMark = QStringLiteral("0");
        text = QStringLiteral("hello");
        mood = data = dataType = QString();
        fontColor = QStringLiteral("0");
        fontSize = QStringLiteral("12");
        status = 1;
    }
};

bool say(RoomTranscript &t, const ChatLine &l)
{
    return t.showLine(l);
}

// A private line with the fields these cases vary set to ordinary values.
struct PLine : ChatLine {
    PLine()
    {
        time = QStringLiteral("2026-12-16 12:00");
        senderId = QStringLiteral("2001");
        senderName = QStringLiteral("Amy");
        senderSex = QStringLiteral("0");
        fontColor = QStringLiteral("#000000");
        text = QStringLiteral("hi");
        addresseeName = QStringLiteral("Me");
        addresseeId = QStringLiteral("1000");
        addresseeSex = QStringLiteral("1");
        privateMark = QStringLiteral("1");
        senderPhoto = mood = roomKey = roomId = roomAppId = QString();
    }
};

bool padd(PrivateTranscript &t, const ChatLine &l)
{
    return t.showLine(l);
}

// A transcript on a hand-run clock, with no network: pictures are refused
// because the loader is given no address it accepts.
template<class T>
struct Fixture {
    ManualScheduler clock;
    AnimationLoader loader;
    T t;
    QString own = QStringLiteral("1000");
    Fixture()
    {
        t.setScheduler(&clock);
        t.setLoader(&loader);
        t.setContentBase(QStringLiteral("none:"));
        t.setOwnUid([this] { return own; });
        t.setViewWidth(360);
    }
    QList<int> kinds() const
    {
        QList<int> out;
        for (int i = 0; i < t.rows()->size(); ++i)
            out << int(t.rows()->at(i).kind);
        return out;
    }
};

UserModel *member(QObject *parent, const QString &uid, const QString &name, const QString &sex)
{
    auto *u = new UserModel(parent);
    u->memberId = uid;
    u->setName(name);
    u->setSex(sex);
    return u;
}

// The row serials as a view sees them: it follows only the list's signals.
struct RowMirror {
    QList<quint64> serials;
    explicit RowMirror(const TranscriptRows *rows)
    {
        for (int i = 0; i < rows->size(); ++i)
            serials << rows->at(i).serial;
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, rows, [this, rows](const QModelIndex &, int a, int b) {
            for (int i = a; i <= b; ++i)
                serials.insert(i, rows->at(i).serial);
        });
        QObject::connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, rows,
                         [this, rows](const QModelIndex &, int a, int b) {
                             for (int i = b; i >= a; --i) {
                                 // The row leaving is the one the view has there.
                                 QCOMPARE(serials.at(i), rows->at(i).serial);
                                 serials.removeAt(i);
                             }
                         });
        QObject::connect(rows, &QAbstractItemModel::modelReset, rows, [this] { serials.clear(); });
    }
};

QList<quint64> serialsOf(const TranscriptRows *rows)
{
    QList<quint64> out;
    for (int i = 0; i < rows->size(); ++i)
        out << rows->at(i).serial;
    return out;
}

} // namespace

class TranscriptTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppState::create(StoreOptions{m_dir.path(), m_dir.path(), false, 0});
    }
    void cleanupTestCase() { AppState::destroy(); }

    void decode_data();
    void decode();
    void date();
    void colors_data();
    void colors();
    void emoticonTokens_data();
    void emoticonTokens();
    void peerTextIsNeverMarkup();
    void hugeLineIsCut_data();
    void hugeLineIsCut();
    void animationFiles_data();
    void animationFiles();

    void roomRepetitions_data();
    void roomRepetitions();
    void roomRepetitionStoreIsBounded();
    void roomRowKinds_data();
    void roomRowKinds();
    void roomPanels();
    void privateRepetitions_data();
    void privateRepetitions();
    void privateRepetitionStoreIsBounded();
    void privateRows();
    void privateLinesInTheOrderSaid_data();
    void privateLinesInTheOrderSaid();

    void noticeGrouping_data();
    void noticeGrouping();
    void noticeColours();
    void noticeFlow_data();
    void noticeFlow();
    void noticeLayoutTicks_data();
    void noticeLayoutTicks();
    void noticeLayoutNeedsWidth();

    void alert();
    void rowsKeepTheirMadeWidth();

    void roomTrim();
    void roomTrimBurst();
    void roomTrimSkipsGroupsAtTheFront();
    void roomTrimGroups();
    void trimRemovesOldestAsTheListSeesIt_data();
    void trimRemovesOldestAsTheListSeesIt();
    void privateTrim();
    void reset();

    void followAndGrow();
    void touchLock();
    void resizeScrollsWhenFull();
    void trimFollowUp();
    void taps();

private:
    QTemporaryDir m_dir;
};

void TranscriptTest::decode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("latin1") << "%E4" << QStringLiteral("ä");
    QTest::newRow("unicode") << "%u4E2D%u6587" << QStringLiteral("中文");
    QTest::newRow("space and ensp") << "a%20b&ensp;c" << "a b c";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("malformed stays") << "100% %ZZ %u12 %u" << "100% %ZZ %u12 %u";
    QTest::newRow("escaped ensp is decoded first") << "%26ensp;" << " ";
    QTest::newRow("plain") << "hello" << "hello";
}

void TranscriptTest::decode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(decodeText(in), out);
}

void TranscriptTest::date()
{
    const qint64 at = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7, 800)).toMSecsSinceEpoch();
    QCOMPARE(clockTime(0, at), QStringLiteral("09:05:07"));
    QCOMPARE(clockTime(at / 1000, 0), QStringLiteral("09:05:07"));
}

void TranscriptTest::colors_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("zero") << "0" << "#000000";
    QTest::newRow("empty") << "" << "#000000";
    QTest::newRow("null") << QString() << "#000000";
    QTest::newRow("0x") << "0xFF0000" << "#FF0000";
    QTest::newRow("hash") << "#CC0099" << "#CC0099";
    QTest::newRow("backslash") << "\\#123456" << "#123456";
    QTest::newRow("not hex") << "red" << "#000000";
    QTest::newRow("five digits") << "#12345" << "#000000";
    QTest::newRow("markup") << "#000000\" onload=\"x" << "#000000";
}

void TranscriptTest::colors()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(normalizeColor(stripBackslashes(in)), out);
}

void TranscriptTest::emoticonTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces"); // "#n" for emoticon n
    QTest::newRow("none") << "plain text" << QStringList{"plain text"};
    QTest::newRow("middle") << "a(|5|)b" << QStringList{"a", "#5", "b"};
    QTest::newRow("every piece once, in order")
        << "x(|1|)y(|32|)z" << QStringList{"x", "#1", "y", "#32", "z"};
    QTest::newRow("unknown code stays literal") << "a(|33|)b(|xyz|)c" << QStringList{"a(|33|)b(|xyz|)c"};
    QTest::newRow("mixed") << "(|7|)(|0|)!" << QStringList{"#7", "(|0|)!"};
    QTest::newRow("only tokens") << "(|2|)(|2|)" << QStringList{"#2", "#2"};
    QTest::newRow("unclosed") << "(|5| and more" << QStringList{"(|5| and more"};
}

void TranscriptTest::emoticonTokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QStringList got;
    for (const Segment &s : splitEmoticons(text))
        got << (s.emoticon ? QStringLiteral("#%1").arg(s.emoticon) : s.text);
    QCOMPARE(got, pieces);
}

// A line far longer than any member may send is shown cut at a generous
// bound with an ellipsis, in rooms and private conversations; the rest of
// the row is as for any line.
void TranscriptTest::hugeLineIsCut_data()
{
    QTest::addColumn<bool>("room");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString bound(MaxShownTextLength, QLatin1Char('a'));
    const QString ellipsis(QChar(0x2026));
    const QString huge(200000, QLatin1Char('z'));
    const QString cutHuge = huge.left(MaxShownTextLength) + ellipsis;
    // A character outside the basic plane across the bound is not split.
    const QString pair = QString(MaxShownTextLength - 1, QLatin1Char('b')) + QStringLiteral("\U0001F600") + "tail";
    const QString cutPair = QString(MaxShownTextLength - 1, QLatin1Char('b')) + ellipsis;
    for (const bool room : {true, false}) {
        const char *where = room ? "room" : "private";
        QTest::addRow("%s: longest a member sends", where) << room << QString(511, QLatin1Char('m'))
                                                           << QString(511, QLatin1Char('m'));
        QTest::addRow("%s: at the bound", where) << room << bound << bound;
        QTest::addRow("%s: one past the bound", where) << room << bound + "a" << bound + ellipsis;
        QTest::addRow("%s: 200 000 characters", where) << room << huge << cutHuge;
        QTest::addRow("%s: escaped, cut once decoded", where) << room << huge.left(10) + "%41" + huge
                                                              << (huge.left(10) + "A" + huge).left(MaxShownTextLength)
                + ellipsis;
        QTest::addRow("%s: pair across the bound", where) << room << pair << cutPair;
    }
}

void TranscriptTest::hugeLineIsCut()
{
    QFETCH(bool, room);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownText(decodeText(text)), shown);
    Fixture<RoomTranscript> r;
    Fixture<PrivateTranscript> p;
    const TranscriptRows *rows = room ? r.t.rows() : p.t.rows();
    if (room) {
        Line l;
        l.text = text;
        QVERIFY(say(r.t, l));
    } else {
        PLine l;
        l.text = text;
        QVERIFY(padd(p.t, l));
    }
    QCOMPARE(rows->size(), 1);
    const Row &row = rows->at(0);
    QCOMPARE(row.plainCandidate, shown);
    QCOMPARE(row.name, QStringLiteral("Amy"));
    QVERIFY(row.html.size() < shown.size() + 1000);
}

void TranscriptTest::peerTextIsNeverMarkup()
{
    const QString html = runsToHtml({Run{QStringLiteral("<b>x</b> & <img src=a>"), QStringLiteral("#FF0000"), 14}}, true);
    QVERIFY(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=a&gt;")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY(!html.contains(QStringLiteral("<img src=a")));
    // A colour that is not six hex digits cannot reach the markup.
    const QString bad = runsToHtml({Run{QStringLiteral("t"), QStringLiteral("red;background:url(x)"), 14}}, false);
    QVERIFY(bad.contains(QStringLiteral("color:#000000")));
    QVERIFY(!bad.contains(QStringLiteral("url(")));
    // Emoticon tokens become inline pictures of our own set.
    const QString face = runsToHtml({Run{QStringLiteral("a(|7|)"), QStringLiteral("#000000"), 14}}, true);
    QVERIFY(face.contains(QStringLiteral("image://zavri-emoticon/FACE_160_007")));
}

void TranscriptTest::animationFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    QTest::newRow("7") << "7" << "007.swf";
    QTest::newRow("1") << "1" << "001.swf";
    QTest::newRow("32") << "32" << "032.swf";
    QTest::newRow("33") << "33" << "001.swf";
    QTest::newRow("0") << "0" << "001.swf";
    QTest::newRow("07 is not 7") << "07" << "001.swf";
    QTest::newRow("empty") << "" << "001.swf";
    QTest::newRow("GIFT_1") << "GIFT_1" << "GIFT_1.swf";
    QTest::newRow("GIFT_10") << "GIFT_10" << "GIFT_10.swf";
    QTest::newRow("GIFT_20") << "GIFT_20" << "001.swf";
    QTest::newRow("GIFT_50") << "GIFT_50" << "GIFT_50.swf";
    QTest::newRow("GIFT_100") << "GIFT_100" << "GIFT_10.swf";
    QTest::newRow("GIFT_150") << "GIFT_150" << "GIFT_150.swf";
    QTest::newRow("GIFT_200") << "GIFT_200" << "GIFT_200.swf";
    QTest::newRow("GIFT_300") << "GIFT_300" << "GIFT_300.swf";
    QTest::newRow("GIFT_500") << "GIFT_500" << "GIFT_50.swf";
    QTest::newRow("GIFT_1000") << "GIFT_1000" << "GIFT_100.swf";
    QTest::newRow("GIFT_1500") << "GIFT_1500" << "GIFT_150.swf";
    QTest::newRow("GIFT_2000") << "GIFT_2000" << "GIFT_200.swf";
    QTest::newRow("GIFT_3000") << "GIFT_3000" << "GIFT_300.swf";
    QTest::newRow("GIFT_4000") << "GIFT_4000" << "GIFT_4000.swf";
    QTest::newRow("GIFT_5000") << "GIFT_5000" << "GIFT_500.swf";
    QTest::newRow("GIFT_10000") << "GIFT_10000" << "GIFT_1000.swf";
    QTest::newRow("lower case") << "gift_10" << "001.swf";
}

void TranscriptTest::animationFiles()
{
    QFETCH(QString, code);
    QFETCH(QString, file);
    QCOMPARE(animationFile(code), file);
}

// Each step: a line (id, mid, ltime) and the answer; then the row count.
void TranscriptTest::roomRepetitions_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("mids");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("rows");

    QTest::newRow("mark is skipped, later line drawn")
        << QList<int>{5, 5} << QStringList{"77", "77"} << QStringList{"2", "12:00:01"} << QList<bool>{true, true} << 1;
    QTest::newRow("all seven marks")
        << QList<int>{1, 2, 3, 4, 5, 6, 7} << QStringList(7, "77")
        << QStringList{"0", "1", "2", "3", "-1", "-2", "-3"} << QList<bool>(7, true) << 0;
    QTest::newRow("own copy then broadcast")
        << QList<int>{9, 9} << QStringList{"77", "77"} << QStringList{"12:00:01", "12:00:01"}
        << QList<bool>{true, false} << 1;
    QTest::newRow("broadcast with another time")
        << QList<int>{9, 9} << QStringList{"77", "77"} << QStringList{"12:00:01", "12:00:02"}
        << QList<bool>{true, true} << 2;
    QTest::newRow("another room")
        << QList<int>{9, 9} << QStringList{"77", "78"} << QStringList{"12:00:01", "12:00:01"}
        << QList<bool>{true, true} << 2;
    QTest::newRow("number 0 is never a repetition")
        << QList<int>{0, 0} << QStringList{"77", "77"} << QStringList{"12:00:01", "12:00:01"}
        << QList<bool>{true, true} << 2;
    QTest::newRow("separator cannot fake a match")
        << QList<int>{9, 9} << QStringList{"7", "77"} << QStringList{"712:00", "12:00"}
        << QList<bool>{true, true} << 2;
}

void TranscriptTest::roomRepetitions()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, mids);
    QFETCH(QStringList, times);
    QFETCH(QList<bool>, answers);
    QFETCH(int, rows);
    Fixture<RoomTranscript> f;
    for (int i = 0; i < ids.size(); ++i) {
        Line l;
        l.id = ids[i];
        l.roomKey = mids[i];
        l.time = times[i];
        QCOMPARE(say(f.t, l), answers[i]);
    }
    QCOMPARE(f.t.rows()->size(), rows);
    QCOMPARE(f.t.messageCount, rows);
}

// The repetition test remembers the most recent lines only: the store stops
// growing at its limit, a recent line is still taken for a repetition, and
// the oldest, forgotten, would be drawn again.
void TranscriptTest::roomRepetitionStoreIsBounded()
{
    Fixture<RoomTranscript> f;
    const int limit = RoomTranscript::RecentLineLimit;
    auto line = [](int n) {
        Line l;
        l.id = 9;
        l.roomKey = QStringLiteral("77");
        l.time = QStringLiteral("12:%1").arg(n, 6, 10, QLatin1Char('0'));
        return l;
    };
    for (int n = 1; n <= limit + 500; ++n)
        QVERIFY(say(f.t, line(n)));
    QCOMPARE(f.t.storedLines(), limit);
    QVERIFY(!say(f.t, line(limit + 500)));     // the newest
    QVERIFY(!say(f.t, line(500 + 1)));         // the oldest still kept
    QCOMPARE(f.t.storedLines(), limit);
    QVERIFY(say(f.t, line(500)));              // forgotten: drawn again
    QCOMPARE(f.t.storedLines(), limit);
}

void TranscriptTest::roomRowKinds_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("ltime");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("nameColor");
    QTest::addColumn<QString>("time");

    QTest::newRow("other, female") << "1000" << "2001" << "0" << "12:00:01" << int(Row::RoomOther) << "#FEFEFE" << "#CC0099" << "12:00:01";
    QTest::newRow("other, male") << "1000" << "2001" << "1" << "12:00:01" << int(Row::RoomOther) << "#FEFEFE" << "#0000CC" << "12:00:01";
    QTest::newRow("other, sex 2") << "1000" << "2001" << "2" << "1234" << int(Row::RoomOther) << "#FEFEFE" << "#CC0099" << "1234";
    QTest::newRow("other, no sex") << "1000" << "2001" << "" << "123" << int(Row::RoomOther) << "#FEFEFE" << "#CC0099" << "";
    QTest::newRow("own") << "1000" << "1000" << "1" << "12:00:01" << int(Row::RoomOwn) << "#FFFF99" << "#0000CC" << "12:00:01";
    QTest::newRow("nobody signed in") << "" << "" << "1" << "12:00:01" << int(Row::RoomOther) << "#FEFEFE" << "#0000CC" << "12:00:01";
    QTest::newRow("empty sender") << "1000" << "" << "1" << "12:00:01" << int(Row::RoomOther) << "#FEFEFE" << "#0000CC" << "12:00:01";
}

void TranscriptTest::roomRowKinds()
{
    QFETCH(QString, own);
    QFETCH(QString, uid);
    QFETCH(QString, sex);
    QFETCH(QString, ltime);
    QFETCH(int, kind);
    QFETCH(QString, fill);
    QFETCH(QString, nameColor);
    QFETCH(QString, time);
    Fixture<RoomTranscript> f;
    f.own = own;
    Line l;
    l.senderId = uid;
    l.senderSex = sex;
    l.time = ltime;
    l.fontColor = QStringLiteral("0xFF0000");
    l.senderPhoto = QStringLiteral("ftp://host/p/2001-35x35.jpg"); // refused: no fetch
    QVERIFY(say(f.t, l));
    const Row &r = f.t.rows()->at(0);
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.fill, fill);
    QCOMPARE(r.time, time);
    const QModelIndex idx = f.t.rows()->index(0);
    QCOMPARE(idx.data(TranscriptRows::NameColorRole).toString(), nameColor);
    QVERIFY(r.html.contains(QStringLiteral("color:#FF0000")));
    QCOMPARE(r.photoUrl, QStringLiteral("ftp://host/p/2001-135x135.jpg"));
    if (kind == int(Row::RoomOther)) {
        const QString keySex = sex == QLatin1String("1") ? "1" : "0";
        QCOMPARE(r.photo.key, photoKey(uid, keySex, QStringLiteral("Amy")));
        QCOMPARE(r.photo.key, QStringLiteral("event::_:0:_:%1:_:%2:_:Amy").arg(uid, keySex));
    } else {
        QVERIFY(r.photo.key.isEmpty());
    }
}

void TranscriptTest::roomPanels()
{
    Fixture<RoomTranscript> f;
    Line l;
    l.data = QStringLiteral("GIFT_100");
    l.mood = QStringLiteral("5");
    l.addresseeId = QStringLiteral("3001");
    l.addresseeName = QStringLiteral("Bob");
    l.addresseeSex = QStringLiteral("1");
    QVERIFY(say(f.t, l));
    const Row &r = f.t.rows()->at(0);
    QCOMPARE(r.gift.key, QStringLiteral("GIFT_10.swf"));
    QCOMPARE(r.mood.key, QStringLiteral("005.swf"));
    QCOMPARE(r.moodHeight, 50);
    QCOMPARE(r.toName, QStringLiteral("Bob"));
    QCOMPARE(f.t.rows()->index(0).data(TranscriptRows::ToNameColorRole).toString(), QStringLiteral("#0000CC"));

    Line plain;
    QVERIFY(say(f.t, plain));
    QVERIFY(f.t.rows()->at(1).gift.key.isEmpty());
    QVERIFY(f.t.rows()->at(1).mood.key.isEmpty());
}

void TranscriptTest::privateRepetitions_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("stored");

    QTest::newRow("same number twice") << QList<int>{5, 5} << QStringList{"2026-12-16 12:00", "2026-12-16 12:01"}
                                       << QList<bool>{true, false} << 1 << 1;
    QTest::newRow("number 0 is never a repetition")
        << QList<int>{0, 0} << QStringList{"2026-12-16 12:00", "2026-12-16 12:00"} << QList<bool>{true, true} << 2 << 2;
    QTest::newRow("marks are drawn, never stored")
        << QList<int>{0, 0, 7} << QStringList{"0", "0", "-3"} << QList<bool>{true, true, true} << 3 << 0;
    QTest::newRow("a mark does not block the real message")
        << QList<int>{7, 7} << QStringList{"1", "2026-12-16 12:00"} << QList<bool>{true, true} << 2 << 1;
}

void TranscriptTest::privateRepetitions()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, times);
    QFETCH(QList<bool>, answers);
    QFETCH(int, rows);
    QFETCH(int, stored);
    Fixture<PrivateTranscript> f;
    for (int i = 0; i < ids.size(); ++i) {
        PLine l;
        l.id = ids[i];
        l.time = times[i];
        QCOMPARE(padd(f.t, l), answers[i]);
    }
    QCOMPARE(f.t.rows()->size(), rows);
    QCOMPARE(f.t.storedMessages(), stored);
}

// The private key is (ID, MID): a conversation that runs for days keeps
// only its most recent keys, yet a recent repetition is still dropped.
void TranscriptTest::privateRepetitionStoreIsBounded()
{
    Fixture<PrivateTranscript> f;
    const int limit = PrivateTranscript::RecentMessageLimit;
    auto message = [](int n) {
        PLine l;
        l.id = n;
        l.roomKey = QStringLiteral("77");
        l.time = QStringLiteral("12:00:00");
        return l;
    };
    for (int n = 1; n <= limit + 500; ++n)
        QVERIFY(padd(f.t, message(n)));
    QCOMPARE(f.t.rememberedKeys(), limit);
    QVERIFY(!padd(f.t, message(limit + 500))); // the newest
    QVERIFY(!padd(f.t, message(500 + 1)));     // the oldest still kept
    QVERIFY(padd(f.t, message(500)));          // forgotten: drawn again
    QCOMPARE(f.t.rememberedKeys(), limit);
}

void TranscriptTest::privateRows()
{
    Fixture<PrivateTranscript> f;
    QCOMPARE(f.t.fontSize, 14);
    PLine own;
    own.id = 1;
    own.senderId = QStringLiteral("1000");
    own.mood = QStringLiteral("5");
    QVERIFY(padd(f.t, own));
    PLine partner;
    partner.id = 2;
    partner.senderSex = QStringLiteral("2");
    partner.fontColor = QStringLiteral("\\0xFF0000");
    QVERIFY(padd(f.t, partner));
    // The send-failure notice: no sender, a mark as time.
    ChatLine notice;
    notice.time = QStringLiteral("0");
    notice.text = QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!3");
    notice.senderSex = notice.senderName = notice.senderId = notice.fontColor = QString();
    notice.addresseeName = notice.addresseeId = notice.addresseeSex = notice.privateMark = QString();
    notice.senderPhoto = notice.mood = notice.roomKey = notice.roomId = notice.roomAppId = QString();
    f.t.addLine(notice);

    QCOMPARE(f.t.fontSize, 17);
    QCOMPARE(f.kinds(), (QList<int>{Row::PrivateOwn, Row::PrivateOther, Row::PrivateOther}));
    const Row &o = f.t.rows()->at(0);
    QCOMPARE(o.fill, QStringLiteral("#FFFF99"));
    QCOMPARE(o.mood.key, QStringLiteral("005.swf"));
    QCOMPARE(o.moodHeight, 55);
    QCOMPARE(o.fontSize, 17);
    const Row &p = f.t.rows()->at(1);
    QCOMPARE(p.sex, QStringLiteral("0"));
    QVERIFY(p.html.contains(QStringLiteral("color:#FF0000")));
    QCOMPARE(p.photo.key, QStringLiteral("event::_:0:_:2001:_:0:_:Amy"));
    const Row &n = f.t.rows()->at(2);
    QCOMPARE(n.time, QString());
    QCOMPARE(n.name, QString());
    QCOMPARE(n.fill, QStringLiteral("#FEFEFE"));
    QVERIFY(n.html.contains(QStringLiteral("color:#000000")));
    QVERIFY(n.html.contains(QStringLiteral("請檢查您的電腦網路")));
    QCOMPARE(f.t.storedMessages(), 2);
}

// A line fetched late (missed while the link was down, or a history reply
// after live lines) stands among the lines said before and after it; lines
// without a number (a send-failure notice, 0 here) stay where they came.
void TranscriptTest::privateLinesInTheOrderSaid_data()
{
    QTest::addColumn<QList<int>>("arrivals");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("in order") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("a missed line after a later live one") << QList<int>{1, 3, 2} << QList<int>{1, 2, 3};
    QTest::newRow("history after live lines") << QList<int>{7, 8, 1, 2, 7, 3} << QList<int>{1, 2, 3, 7, 8};
    QTest::newRow("oldest of all") << QList<int>{4, 5, 2} << QList<int>{2, 4, 5};
    QTest::newRow("past a notice among later lines") << QList<int>{1, 5, 0, 7, 3} << QList<int>{1, 3, 5, 0, 7};
    QTest::newRow("a notice stays last") << QList<int>{1, 5, 0, 3} << QList<int>{1, 3, 5, 0};
}

void TranscriptTest::privateLinesInTheOrderSaid()
{
    QFETCH(QList<int>, arrivals);
    QFETCH(QList<int>, shown);
    Fixture<PrivateTranscript> f;
    RowMirror mirror(f.t.rows());
    for (int id : arrivals) {
        PLine l;
        l.id = id;
        l.text = QStringLiteral("line %1").arg(id);
        if (id == 0)
            l.time = QStringLiteral("0"); // a notice
        f.t.addLine(l);
    }
    QList<int> rows;
    for (int i = 0; i < f.t.rows()->size(); ++i)
        rows << f.t.rows()->at(i).lineId;
    QCOMPARE(rows, shown);
    for (int i = 0; i < f.t.rows()->size(); ++i)
        QVERIFY(f.t.rows()->at(i).html.contains(QStringLiteral("line %1").arg(shown.at(i))));
    // A view following the list's signals holds the same rows in the same order.
    QCOMPARE(mirror.serials, serialsOf(f.t.rows()));
}

// Steps: "I" entry, "O" exit, "S" chat line. Then the notice counts of the
// groups in row order and the expected noticeGroupCount.
void TranscriptTest::noticeGrouping_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("groups");

    QTest::newRow("join over one line") << "ISI" << QList<int>{2};
    QTest::newRow("three lines later: new group") << "ISSSI" << QList<int>{1, 1};
    QTest::newRow("two lines later: joins") << "ISSI" << QList<int>{2};
    QTest::newRow("twenty entries fill a group") << QString(21, 'I') << QList<int>{20, 1};
    QTest::newRow("exit opens a new group at 15") << QString(15, 'I') + "O" << QList<int>{15, 1};
    QTest::newRow("entry still joins at 15") << QString(15, 'I') + "I" << QList<int>{16};
    QTest::newRow("exit joins at 14") << QString(14, 'I') + "O" << QList<int>{15};
    QTest::newRow("only the newest group counts")
        << QString(15, 'I') + "O" + QString(19, 'I') + "I" << QList<int>{15, 20, 1};
}

void TranscriptTest::noticeGrouping()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, groups);
    Fixture<RoomTranscript> f;
    QObject owner;
    int n = 0;
    for (QChar c : steps) {
        if (c == QLatin1Char('S')) {
            say(f.t, Line{});
        } else {
            UserModel *u = member(&owner, QString::number(3000 + n), QStringLiteral("M%1").arg(n), "1");
            ++n;
            if (c == QLatin1Char('I'))
                f.t.addEntryNotice(u);
            else
                f.t.addExitNotice(u);
        }
    }
    QList<int> got;
    for (int i = 0; i < f.t.rows()->size(); ++i)
        if (f.t.rows()->at(i).kind == Row::NoticeGroup)
            got << int(f.t.rows()->at(i).notices.size());
    QCOMPARE(got, groups);
    QCOMPARE(f.t.noticeGroupCount, int(groups.size()));
}

void TranscriptTest::noticeColours()
{
    Fixture<RoomTranscript> f;
    QObject owner;
    UserModel *odd = member(&owner, "1", "Odd", "2");
    f.t.addEntryNotice(odd);
    QCOMPARE(odd->sex(), QStringLiteral("0")); // the member record itself is corrected
    f.t.addEntryNotice(member(&owner, "2", "Man", "1"));
    f.t.addExitNotice(member(&owner, "3", "Woman", "0"));
    f.t.addExitNotice(member(&owner, "4", "Man", "1"));
    f.t.addEntryNotice(nullptr);
    const auto &notices = f.t.rows()->at(0).notices;
    QCOMPARE(notices.size(), 4);
    QCOMPARE(notices[0].color, QStringLiteral("#992299"));
    QCOMPARE(notices[1].color, QStringLiteral("#222299"));
    QCOMPARE(notices[2].color, QStringLiteral("#888888"));
    QCOMPARE(notices[3].color, QStringLiteral("#888888"));
    QVERIFY(notices[2].out);
    QCOMPARE(f.t.rowWidth, 352);
}

// The flow of a group's tags, from their widths and the handed row width:
// the block's width, left edge and height, each tag's place and corner type.
// Widths: the tags' measured widths, 0 for a notice without a name.
void TranscriptTest::noticeFlow_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("handed");
    QTest::addColumn<QList<int>>("block"); // left, width, height
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("ys");
    QTest::addColumn<QStringList>("corners");

    QTest::newRow("one tag") << QList<int>{50} << 200 << QList<int>{75, 50, 23} << QList<int>{0} << QList<int>{0}
                             << QStringList{"1234"};
    QTest::newRow("one line") << QList<int>{40, 50, 60} << 200 << QList<int>{25, 150, 23} << QList<int>{0, 40, 90}
                              << QList<int>{0, 0, 0} << QStringList{"13", "0", "24"};
    QTest::newRow("one line, just fits") << QList<int>{95, 95} << 200 << QList<int>{5, 190, 23}
                                         << QList<int>{0, 95} << QList<int>{0, 0} << QStringList{"13", "24"};
    QTest::newRow("two lines") << QList<int>{80, 80, 80} << 200 << QList<int>{5, 190, 46} << QList<int>{0, 80, 0}
                               << QList<int>{0, 0, 23} << QStringList{"1", "0", "3"};
    QTest::newRow("two lines, first ends at the edge")
        << QList<int>{95, 95, 50, 40} << 200 << QList<int>{5, 190, 46} << QList<int>{0, 95, 0, 50}
        << QList<int>{0, 0, 23, 23} << QStringList{"1", "2", "3", "0"};
    QTest::newRow("three lines") << QList<int>{100, 100, 60, 100} << 200 << QList<int>{5, 190, 69}
                                 << QList<int>{0, 0, 100, 0} << QList<int>{0, 23, 23, 46}
                                 << QStringList{"1", "0", "0", "3"};
    QTest::newRow("unnamed notices take no room")
        << QList<int>{0, 40, 0, 60} << 300 << QList<int>{100, 100, 23} << QList<int>{0, 0, 0, 40}
        << QList<int>{0, 0, 0, 0} << QStringList{"0", "13", "0", "24"};
}

void TranscriptTest::noticeFlow()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, handed);
    QFETCH(QList<int>, block);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, ys);
    QFETCH(QStringList, corners);
    QList<Notice> notices;
    for (int w : widths) {
        Notice n;
        n.name = w ? QStringLiteral("N") : QString();
        n.width = w;
        notices << n;
    }
    NoticeBlock b;
    QVERIFY(sizeNoticeBlock(b, notices, handed));
    QVERIFY(flowNotices(b, notices));
    QCOMPARE((QList<int>{b.left, b.width, b.height}), block);
    QList<int> gotX, gotY;
    QStringList gotCorners;
    for (const Notice &n : std::as_const(notices)) {
        gotX << n.x;
        gotY << n.y;
        gotCorners << n.corners;
        QCOMPARE(n.shown, n.named());
    }
    QCOMPARE(gotX, xs);
    QCOMPARE(gotY, ys);
    QCOMPARE(gotCorners, corners);
}

// A group is laid out 100 ms after a notice joins it, once for a burst of
// notices; a tag not measured yet (12 wide or less) postpones the layout to
// the next of the timer's three ticks, and after them to the next notice.
void TranscriptTest::noticeLayoutTicks_data()
{
    QTest::addColumn<int>("unmeasured"); // how often the tag reads "not measured" first
    QTest::addColumn<int>("shownAt");    // ms after the notice; 0: not within the timer
    QTest::newRow("measured") << 0 << 100;
    QTest::newRow("measured at the second tick") << 1 << 200;
    QTest::newRow("measured at the third tick") << 2 << 300;
    QTest::newRow("not within the timer") << 3 << 0;
}

void TranscriptTest::noticeLayoutTicks()
{
    QFETCH(int, unmeasured);
    QFETCH(int, shownAt);
    Fixture<RoomTranscript> f;
    QHash<QString, int> reads;
    f.t.setTagMeasure([&](const QString &name) { return reads[name]++ < unmeasured ? 0 : noticeTagWidth(name); });
    QObject owner;
    f.t.addEntryNotice(member(&owner, "1", "Ann", "0"));
    f.clock.advance(50);
    f.t.addExitNotice(member(&owner, "2", "Bob", "1")); // in the same burst
    const auto shown = [&f] {
        const Row &g = f.t.rows()->at(0);
        return g.block.laidOut && g.notices.at(0).shown && g.notices.at(1).shown;
    };
    for (int at = 50; at <= 350; at += 50) {
        QVERIFY2(shown() == (shownAt > 0 && at >= shownAt), qPrintable(QString::number(at)));
        f.clock.advance(50);
    }
    const Row &g = f.t.rows()->at(0);
    if (shownAt == 0) {
        // Unshown, with no block yet; the next notice starts the timer again.
        QCOMPARE(g.block.width, 0);
        QCOMPARE(g.block.height, 23);
        f.clock.advance(1000);
        QVERIFY(!shown());
        unmeasured = 0; // the tags have been measured meanwhile
        f.t.addEntryNotice(member(&owner, "3", "Cy", "1"));
        f.clock.advance(100);
        QVERIFY(shown());
    }
    const int tags = noticeTagWidth("Ann") + noticeTagWidth("Bob") + (shownAt ? 0 : noticeTagWidth("Cy"));
    QCOMPARE(f.t.rows()->at(0).block.width, tags);
    QCOMPARE(f.t.rows()->at(0).block.left, (352 - tags) / 2);
}

// A row width below 200 adds the tag but lays nothing out; the group is laid
// out once the transcript has a width to lay it out in.
void TranscriptTest::noticeLayoutNeedsWidth()
{
    Fixture<RoomTranscript> f;
    f.t.setViewWidth(150);
    QObject owner;
    f.t.addEntryNotice(member(&owner, "1", "Ann", "0"));
    f.clock.advance(1000);
    const Row &g = f.t.rows()->at(0);
    QCOMPARE(g.notices.size(), 1);
    QVERIFY(!g.notices.at(0).shown);
    QCOMPARE(g.block.handedWidth, 0);
    QCOMPARE(g.block.width, 0);

    f.t.setViewWidth(400);
    f.clock.advance(99);
    QVERIFY(!f.t.rows()->at(0).notices.at(0).shown);
    f.clock.advance(1);
    QVERIFY(f.t.rows()->at(0).notices.at(0).shown);
    QCOMPARE(f.t.rows()->at(0).block.handedWidth, 392);
    // Tags of short names still make a block wide enough to lay out.
    QVERIFY(noticeTagWidth(QStringLiteral("i")) > 20);
    QCOMPARE(noticeTagWidth(QString()), 0);
}

void TranscriptTest::alert()
{
    Fixture<RoomTranscript> f;
    f.clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)).toMSecsSinceEpoch());
    f.t.addSystemMessage(QStringLiteral("0"));
    QCOMPARE(f.t.rows()->size(), 0);
    QCOMPARE(f.t.messageCount, 0);
    f.t.addSystemMessage(QStringLiteral("連線完成 <b>x</b>"));
    f.t.addSystemMessage(QString());
    QCOMPARE(f.t.messageCount, 2);
    const Row &r = f.t.rows()->at(0);
    QCOMPARE(int(r.kind), int(Row::System));
    QCOMPARE(r.rowType(), QString());
    QCOMPARE(r.fill, QStringLiteral("#EEFFEE"));
    QCOMPARE(r.border, QStringLiteral("#334F33"));
    QVERIFY(r.html.contains(QStringLiteral("系統訊息 : 連線完成 &lt;b&gt;x&lt;/b&gt;")));
    QVERIFY(r.html.contains(QStringLiteral("color:#660066")));
    QVERIFY(r.html.contains(QStringLiteral("color:#777777; font-size:9px")));
    QVERIFY(r.html.contains(QStringLiteral(" 09:05:07")));
    QVERIFY(f.t.rows()->at(1).html.contains(QStringLiteral("系統訊息 : </span>")));
    QCOMPARE(f.t.rowWidth, 348);
    f.t.setColorStyle(QStringLiteral("x"));
    f.t.addSystemMessage(QStringLiteral("plain"));
    QCOMPARE(f.t.rows()->at(2).fill, QStringLiteral("#EEEEEE"));
}

// A row keeps the transcript's width of the moment it was made; rows made
// before the transcript had a width take the first one it gets.
void TranscriptTest::rowsKeepTheirMadeWidth()
{
    Fixture<RoomTranscript> f;
    f.t.setViewWidth(0);
    say(f.t, Line{});
    f.t.addSystemMessage(QStringLiteral("before"));
    QCOMPARE(f.t.rows()->at(0).madeWidth, 0);
    QSignalSpy changed(f.t.rows(), &QAbstractItemModel::dataChanged);
    f.t.setViewWidth(300.7);
    QCOMPARE(f.t.rows()->at(0).madeWidth, 300);
    QCOMPARE(f.t.rows()->at(1).madeWidth, 300);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{TranscriptRows::MadeWidthRole});
    f.t.setViewWidth(420);
    say(f.t, Line{});
    QCOMPARE(f.t.rows()->at(0).madeWidth, 300);
    QCOMPARE(f.t.rows()->at(2).madeWidth, 420);
    QCOMPARE(f.t.rows()->index(2).data(TranscriptRows::MadeWidthRole).toInt(), 420);
}

void TranscriptTest::roomTrim()
{
    Fixture<RoomTranscript> f;
    for (int i = 0; i < 49; ++i) {
        say(f.t, Line{});
        f.clock.frame();
    }
    QCOMPARE(f.t.rows()->size(), 49);
    say(f.t, Line{});
    QCOMPARE(f.t.rows()->size(), 50); // the trim waits for the next frame
    f.clock.frame();
    QCOMPARE(f.t.rows()->size(), 44);
    QCOMPARE(f.t.messageCount, 44);
}

void TranscriptTest::roomTrimBurst()
{
    Fixture<RoomTranscript> f;
    for (int i = 0; i < 120; ++i)
        say(f.t, Line{});
    f.clock.frame();
    QVERIFY(f.t.rows()->size() < 50);
    QCOMPARE(f.t.messageCount, f.t.rows()->size());
    // Every run removes six, so the burst ends just below the limit.
    QCOMPARE(f.t.messageCount, 48);
}

void TranscriptTest::roomTrimSkipsGroupsAtTheFront()
{
    // Six notice groups lead; message rows behind them still go, so a busy
    // room's rows stay bounded.
    Fixture<RoomTranscript> f;
    QObject owner;
    for (int g = 0; g < 6; ++g) {
        f.t.addEntryNotice(member(&owner, QString::number(g), "G", "1"));
        for (int s = 0; s < 3; ++s)
            say(f.t, Line{});
    }
    f.clock.frame();
    for (int i = 0; i < 200; ++i) {
        say(f.t, Line{});
        f.clock.frame();
    }
    QVERIFY(f.t.messageCount < 50);
    QCOMPARE(f.t.noticeGroupCount, 6);
    int groups = 0;
    for (int i = 0; i < f.t.rows()->size(); ++i)
        groups += f.t.rows()->at(i).kind == Row::NoticeGroup;
    QCOMPARE(groups, 6);
    QCOMPARE(f.t.rows()->size(), f.t.messageCount + 6);
}

void TranscriptTest::roomTrimGroups()
{
    Fixture<RoomTranscript> f;
    QObject owner;
    for (int g = 0; g < 8; ++g) {
        f.t.addEntryNotice(member(&owner, QString::number(g), QStringLiteral("G%1").arg(g), "1"));
        for (int s = 0; s < 3; ++s)
            say(f.t, Line{});
    }
    QCOMPARE(f.t.noticeGroupCount, 8);
    f.clock.frame();
    QCOMPARE(f.t.noticeGroupCount, 5);
    QCOMPARE(f.t.messageCount, 24); // no message row goes in that run
    QCOMPARE(f.t.rows()->size(), 29);
    // The oldest three groups went.
    int firstGroup = -1;
    for (int i = 0; i < f.t.rows()->size() && firstGroup < 0; ++i)
        if (f.t.rows()->at(i).kind == Row::NoticeGroup)
            firstGroup = i;
    QCOMPARE(f.t.rows()->at(firstGroup).notices.first().name, QStringLiteral("G3"));
}

// A trim takes the oldest rows of the kind it trims, wherever they stand
// among the others, and tells the list exactly which rows left: a view that
// follows the list's changes holds the same rows as the transcript.
// Layout: 'M' a member's line, 'G' an entry notice (it joins a group among
// the three newest rows), 'S' a system message; the lines needed to reach the limit
// follow the layout.
void TranscriptTest::trimRemovesOldestAsTheListSeesIt_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("groups"); // the trim takes notice groups
    QTest::newRow("messages only") << "" << false;
    QTest::newRow("groups between the oldest messages") << "MGMMMGMMMSGM" << false;
    QTest::newRow("groups at the front") << "GSSSGMMMG" << false;
    QTest::newRow("a group right after the six oldest") << "MMMMMMGMM" << false;
    QTest::newRow("too many groups, messages between")
        << "GMMMGMMMSGMMMGMMMGMMMGMMMGMMMGMM" << true;
}

void TranscriptTest::trimRemovesOldestAsTheListSeesIt()
{
    QFETCH(QString, layout);
    QFETCH(bool, groups);
    Fixture<RoomTranscript> f;
    QObject owner;
    RowMirror mirror(f.t.rows());
    int uid = 0;
    for (const QChar c : layout) {
        if (c == QLatin1Char('G'))
            f.t.addEntryNotice(member(&owner, QString::number(++uid), QStringLiteral("G"), "1"));
        else if (c == QLatin1Char('S'))
            f.t.addSystemMessage(QStringLiteral("note"));
        else
            say(f.t, Line{});
    }
    while (!groups && f.t.messageCount < TranscriptBase::MessageLimit)
        say(f.t, Line{});
    QVERIFY(groups == (f.t.noticeGroupCount > TranscriptBase::NoticeGroupLimit));

    // What should stay: all but the oldest rows of the trimmed kind.
    QList<quint64> expected;
    int toGo = groups ? 3 : TranscriptBase::MessageLimit / 10 + 1;
    for (int i = 0; i < f.t.rows()->size(); ++i) {
        const Row &row = f.t.rows()->at(i);
        if (toGo > 0 && (row.kind == Row::NoticeGroup) == groups) {
            --toGo;
            continue;
        }
        expected << row.serial;
    }
    const int messages = f.t.messageCount;
    const int groupCount = f.t.noticeGroupCount;
    f.t.trimToLimit();
    QCOMPARE(serialsOf(f.t.rows()), expected);
    QCOMPARE(mirror.serials, expected);
    QCOMPARE(f.t.messageCount, groups ? messages : messages - (TranscriptBase::MessageLimit / 10 + 1));
    QCOMPARE(f.t.noticeGroupCount, groups ? groupCount - 3 : groupCount);
}

void TranscriptTest::privateTrim()
{
    Fixture<PrivateTranscript> f;
    RowMirror mirror(f.t.rows());
    for (int i = 0; i < 48; ++i)
        padd(f.t, PLine{});
    f.t.addSystemMessage(QStringLiteral("note")); // system rows count too
    padd(f.t, PLine{});
    const QList<quint64> expected = serialsOf(f.t.rows()).mid(6); // the six oldest go
    f.clock.frame();
    QCOMPARE(f.t.rows()->size(), 44);
    QCOMPARE(serialsOf(f.t.rows()), expected);
    QCOMPARE(mirror.serials, expected);
    QCOMPARE(f.t.messageCount, 44);
    QCOMPARE(f.t.storedMessages(), 49); // the store keeps everything
}

void TranscriptTest::reset()
{
    Fixture<RoomTranscript> f;
    QObject owner;
    Line l;
    l.id = 4;
    say(f.t, l);
    f.t.addEntryNotice(member(&owner, "1", "A", "1"));
    f.t.setViewHeight(50);
    f.t.setContentHeight(100);
    QVERIFY(f.t.filled());
    f.t.followLatest = false;
    f.t.reset();
    QCOMPARE(f.t.rows()->size(), 0);
    QCOMPARE(f.t.messageCount, 0);
    QCOMPARE(f.t.noticeGroupCount, 0);
    QVERIFY(!f.t.filled());
    QVERIFY(f.t.followLatest); // what comes next is followed again
    QCOMPARE(f.t.storedLines(), 0);
    QVERIFY(say(f.t, l)); // forgotten: drawn again
}

void TranscriptTest::followAndGrow()
{
    Fixture<RoomTranscript> f;
    QSignalSpy scrolls(&f.t, &TranscriptBase::scrollToEnd);
    f.t.setViewHeight(200);
    f.t.setContentHeight(120); // still growing on the bottom edge
    f.clock.advance(1000);
    QCOMPARE(scrolls.count(), 0);
    QVERIFY(!f.t.filled());

    f.t.setContentHeight(198); // reaches the view height less 2: filled
    QVERIFY(f.t.filled());
    QVERIFY(f.t.followPending);
    f.t.requestFollow();
    f.t.setContentHeight(260);
    f.clock.advance(49);
    QCOMPARE(scrolls.count(), 0);
    f.clock.advance(1);
    QCOMPARE(scrolls.count(), 1); // the window's requests fold into one
    QVERIFY(!f.t.followPending);
}

void TranscriptTest::touchLock()
{
    Fixture<RoomTranscript> f;
    QSignalSpy scrolls(&f.t, &TranscriptBase::scrollToEnd);
    f.t.setViewHeight(200);
    f.t.setContentHeight(400);
    f.clock.advance(100);
    scrolls.clear();

    // A press holds the list still until the release.
    f.t.touchPressed();
    f.t.requestFollow();
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 0);
    f.t.touchReleased();
    f.t.requestFollow();
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 1);

    // A touch scroll that ends away from the end: no more following.
    f.t.touchPressed();
    f.t.touchScrollStarted();
    f.t.touchReleased(); // after a touch scroll the release changes nothing
    QVERIFY(f.t.touchLocked);
    f.t.touchScrollEnded(100, 198, 400);
    QVERIFY(!f.t.followLatest);
    f.clock.advance(499);
    QVERIFY(f.t.touchLocked);
    f.clock.advance(1);
    QVERIFY(!f.t.touchLocked);
    f.t.requestFollow();
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 1);

    // Ending within 5 of the end follows again.
    f.t.touchScrollStarted();
    f.t.touchScrollEnded(198, 198, 400);
    QVERIFY(f.t.followLatest);
    f.t.requestFollow(); // still locked for 500 ms
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 1);
    f.clock.advance(400);
    f.t.requestFollow();
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 2);
}

void TranscriptTest::resizeScrollsWhenFull()
{
    Fixture<RoomTranscript> f;
    QSignalSpy scrolls(&f.t, &TranscriptBase::scrollToEnd);
    f.t.setViewHeight(200);
    f.t.setContentHeight(100);
    f.t.setViewWidth(300); // growing: a resize does not scroll
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 0);
    QCOMPARE(f.t.rowWidth, 288);
    f.t.setContentHeight(400);
    f.clock.advance(100);
    scrolls.clear();
    f.t.followLatest = false;
    f.t.setViewHeight(150);
    f.clock.advance(100);
    QCOMPARE(scrolls.count(), 1);
}

void TranscriptTest::trimFollowUp()
{
    Fixture<RoomTranscript> f;
    f.t.setViewHeight(200);
    f.t.setContentHeight(400);
    f.clock.advance(100);
    QSignalSpy scrolls(&f.t, &TranscriptBase::scrollToEnd);
    for (int i = 0; i < 50; ++i)
        say(f.t, Line{});
    f.clock.frame();
    QCOMPARE(f.t.rows()->size(), 44);
    f.clock.advance(549);
    QCOMPARE(scrolls.count(), 0);
    f.clock.advance(1);
    QCOMPARE(scrolls.count(), 1);
    f.clock.advance(500);
    QCOMPARE(scrolls.count(), 2);
}

void TranscriptTest::taps()
{
    Fixture<RoomTranscript> room;
    QSignalSpy tapped(&room.t, &TranscriptBase::memberTapped);
    room.t.nameClicked("7", "Ann", "0");
    QCOMPARE(tapped.count(), 1);
    QCOMPARE(tapped.first().value(0).toString(), QStringLiteral("7"));
    Fixture<PrivateTranscript> priv;
    QSignalSpy ptapped(&priv.t, &TranscriptBase::memberTapped);
    priv.t.nameClicked("7", "Ann", "0");
    QCOMPARE(ptapped.count(), 0);
}

QTEST_MAIN(TranscriptTest)
#include "tst_transcript.moc"
