// The list rows: texts and colours of the room, person and conversation
// rows, and their shared pictures (one fetch per address, later rows take
// the same pixels, failures show the default picture).

#include "chat/lists/RoomDirectoryRow.h"
#include "chat/comps/PersonRow.h"
#include "chat/comps/RowPhoto.h"
#include "model/BuiltinPictures.h"
#include "model/AppState.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/anim/AnimationLoader.h"
#include "support/TestWebService.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace zavri;
using namespace zavri::test;

namespace {

// Encodes an 8 by 8 red picture as PNG in memory. The test web service sends these bytes as its
// answer, so a loader gets a real image to decode.
QByteArray png()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format has to be named here, since a buffer has no file suffix from which Qt could pick
    // one.
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

// QtTest runs init() and cleanup() around each data row as well, so no row sees the application
// state, the loader or the fetch count of the one before. Tests without a picture address need no
// web service; the picture tests start their own.
class TestRows : public QObject {
    Q_OBJECT

private:
    // Owned here; RowPhoto is given only the bare pointer. It is new for each run, so
    // sharedPicture() can compare its fetch count with an absolute number.
    std::unique_ptr<AnimationLoader> loader;

private slots:
    void init()
    {
        AppState::create();
        loader = std::make_unique<AnimationLoader>();
        RowPhoto::setLoader(loader.get());
    }
    void cleanup()
    {
        // The pointer is taken back before the loader is destroyed, otherwise RowPhoto would be
        // left with the address of a deleted object.
        RowPhoto::setLoader(nullptr);
        loader.reset();
        AppState::destroy();
    }

    // Room row: count and host-name colours, texts in full.
    void roomRow_data()
    {
        QTest::addColumn<int>("nu");
        QTest::addColumn<int>("online");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("nuText");
        QTest::addColumn<QString>("nuColor");
        QTest::addColumn<QString>("nameColor");
        // A count of 0 has the grey of an empty room. The host is online, so the sex picks the
        // name colour: "0" pink here, "1" blue in the next row.
        QTest::newRow("empty room") << 0 << 1 << "0" << "0" << "#666666" << "#CC0099";
        QTest::newRow("negative count") << -2 << 1 << "1" << "-2" << "#666666" << "#0000CC";
        // Online alone does not colour the host name: sex "2" is neither "0" nor "1" and gets the
        // same grey as an offline host.
        QTest::newRow("one") << 1 << 1 << "2" << "1" << "#770077" << "#666666";
        // Room counts have no upper limit in their text, unlike the unread badge of the person
        // rows, which stops at "99+".
        QTest::newRow("large, in full") << 2500 << 0 << "0" << "2500" << "#770077" << "#666666";
        QTest::newRow("offline male host") << 3 << 0 << "1" << "3" << "#770077" << "#666666";
    }
    void roomRow()
    {
        QFETCH(int, nu);
        QFETCH(int, online);
        QFETCH(QString, sex);
        QFETCH(QString, nuText);
        QFETCH(QString, nuColor);
        QFETCH(QString, nameColor);
        RoomDirectoryRow row;
        // Colours before any record is set. The host name's #777777 occurs in no data row, so a
        // later match shows that setRecord() chose the colour.
        QCOMPARE(row.countColor(), QStringLiteral("#770077"));
        QCOMPARE(row.hostNameColor(), QStringLiteral("#777777"));
        RoomModel r;
        r.roomId = QStringLiteral("1001");
        r.setTitle(QStringLiteral("午後咖啡"));
        r.hostName = QStringLiteral("咖啡版主");
        r.memberCount = nu;
        r.online = online;
        r.hostSex = sex;
        row.setRecord(&r);
        QCOMPARE(row.roomNumberText(), QStringLiteral("1001"));
        QCOMPARE(row.titleText(), QStringLiteral("午後咖啡"));
        QCOMPARE(row.hostNameText(), QStringLiteral("咖啡版主"));
        QCOMPARE(row.countText(), nuText);
        QCOMPARE(row.countColor(), nuColor);
        QCOMPARE(row.hostNameColor(), nameColor);
        // No picture address: the group picture, without a fetch.
        QVERIFY(row.photo()->showFallback());
        QCOMPARE(row.photo()->fallback(), BuiltinPictures::noRoomPhoto());
        // A null record leaves everything as it is.
        row.setRecord(nullptr);
        QCOMPARE(row.countText(), nuText);
        // The row gives back the address of the record it was handed before, so the null call did
        // not clear it.
        QCOMPARE(row.record(), &r);
    }

    // The label widths take the row's first width and keep it.
    void roomRowWidth()
    {
        RoomDirectoryRow row;
        QCOMPARE(row.baseWidth(), 100);
        // The fraction is cut off, not rounded: 300.7 gives 300, where rounding would give 301.
        row.setWidth(300.7);
        QCOMPARE(row.baseWidth(), 300);
        row.setWidth(500);
        QCOMPARE(row.baseWidth(), 300);
    }

    // Person rows: badge, background, name colour and the conversation's
    // last line.
    void personRow_data()
    {
        QTest::addColumn<int>("nu");
        QTest::addColumn<int>("good");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("nameColor");
        // The badge is empty for 0 and below, the number itself from 1 to 99, and "99+" from 100
        // on. The background depends on the relation alone: 9 is yellow, -9 dark grey, and 1, 0
        // and -99 share the light grey.
        QTest::newRow("no unread friend") << 0 << 1 << "阿明" << "1" << "" << "#E4E4E4" << "#0000CC";
        QTest::newRow("negative") << -1 << 0 << "阿明" << "0" << "" << "#E4E4E4" << "#BB0099";
        QTest::newRow("one invitation") << 1 << 9 << "阿明" << "2" << "1" << "#FFFFAA" << "#BB0099";
        QTest::newRow("99 blocked") << 99 << -9 << "阿明" << "" << "99" << "#BBBBBB" << "#BB0099";
        QTest::newRow("100") << 100 << -99 << "阿明" << "1" << "99+" << "#E4E4E4" << "#0000CC";
        // The name equals the user's own, set in personRow(). Its colour wins over the blue that
        // sex "1" gives in the first row.
        QTest::newRow("own record") << 2500 << 1 << "小美" << "1" << "99+" << "#E4E4E4" << "#333322";
    }
    void personRow()
    {
        QFETCH(int, nu);
        QFETCH(int, good);
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QString, badge);
        QFETCH(QString, background);
        QFETCH(QString, nameColor);
        AppState::user()->setName(QStringLiteral("小美"));
        UserModel u;
        u.memberId = QStringLiteral("10002");
        u.setName(name);
        u.setSex(sex);
        u.unreadCount = nu;
        u.relation = good;
        PersonRow row;
        ConversationRow conversation;
        // Both row types must treat a record alike, so they run through the same checks by their
        // base. The casts give the braced list one element type; with two different pointer types
        // the loop would not compile.
        for (PersonRowBase *r : {static_cast<PersonRowBase *>(&row), static_cast<PersonRowBase *>(&conversation)}) {
            r->setRecord(&u);
            QCOMPARE(r->memberIdText(), QStringLiteral("10002"));
            QCOMPARE(r->nameText(), name);
            QCOMPARE(r->badgeText(), badge);
            QCOMPARE(r->backgroundColor(), background);
            QCOMPARE(r->nameTextColor(), nameColor);
            // Only "0" selects the female picture. Sex "2" and an empty sex get the male one,
            // although their name colour is the pink of "0".
            QCOMPARE(r->photo()->fallback(), sex == QLatin1String("0") ? BuiltinPictures::femaleNoPhoto() : BuiltinPictures::maleNoPhoto());
            QVERIFY(r->photo()->showFallback());
            r->setRecord(nullptr);
            QCOMPARE(r->badgeText(), badge);
        }
        QCOMPARE(row.memoText(), QString());
    }

    // The sender of the last message decides the line: the user's own message stands alone, the
    // partner's gets the partner's name and a phrase in front, and a sender who is neither leaves
    // the line empty.
    void lastLine_data()
    {
        QTest::addColumn<QString>("luid");
        QTest::addColumn<QString>("memo");
        QTest::newRow("own line") << "10001" << "晚安";
        QTest::newRow("partner's line") << "10002" << "阿明向您傳送晚安";
        QTest::newRow("someone else") << "10009" << "";
        QTest::newRow("none") << "" << "";
    }
    void lastLine()
    {
        QFETCH(QString, luid);
        QFETCH(QString, memo);
        // The sender id is compared with this id and with the record's 10002, so the two must
        // differ for the cases to be told apart.
        AppState::user()->memberId = QStringLiteral("10001");
        UserModel u;
        u.memberId = QStringLiteral("10002");
        u.setName(QStringLiteral("阿明"));
        u.lastSenderId = luid;
        u.lastMessage = QStringLiteral("晚安");
        ConversationRow row;
        row.setRecord(&u);
        QCOMPARE(row.memoText(), memo);
    }

    // One fetch per address: the first row fetches, a row filled while it
    // loads shows the same pixels when they arrive, a later row at once.
    void sharedPicture()
    {
        TestWebService web;
        QVERIFY(web.start());
        web.setHandler(QStringLiteral("/p/a.png"), [](const TestWebService::Request &) { return png(); });
        const QString url = web.baseUrl() + QStringLiteral("/p/a.png");
        UserModel u;
        u.memberId = QStringLiteral("10002");
        u.photo = url;
        PersonRow first;
        ConversationRow second;
        first.setRecord(&u);
        // No event loop runs between the two setRecord() calls, so the second row asks while the
        // first fetch is still under way.
        second.setRecord(&u);
        QCOMPARE(first.photo()->key(), QStringLiteral("event::_:0:_:") + url + QLatin1Char(':'));
        QVERIFY(first.photo()->waiting());
        QVERIFY(second.photo()->waiting());
        // While it loads the box stays empty.
        QVERIFY(!first.photo()->showFallback() && !second.photo()->showFallback());
        QTRY_VERIFY(first.photo()->ready());
        QTRY_VERIFY(second.photo()->ready());
        PersonRow third;
        third.setRecord(&u);
        // A plain QVERIFY, without waiting: the third row must have the picture as soon as its
        // record is set.
        QVERIFY(third.photo()->ready());
        // Three rows, one fetch. This is checked before the room rows, whose picture has a
        // different key.
        QCOMPARE(loader->fetchCount(), 1);

        // A room's picture is kept per room number: another address for the
        // same room shows the picture first loaded.
        RoomModel r;
        r.roomId = QStringLiteral("1001");
        r.photo = url;
        RoomDirectoryRow roomRow;
        roomRow.setRecord(&r);
        QTRY_VERIFY(roomRow.photo()->ready());
        // No handler is registered for this address. The row is ready at once because the key ends
        // in the room number 1001 and does not contain the address.
        r.photo = web.baseUrl() + QStringLiteral("/p/other.png");
        RoomDirectoryRow again;
        again.setRecord(&r);
        QVERIFY(again.photo()->ready());
        QCOMPARE(again.photo()->key(), QStringLiteral("event::_:0:_:1001"));
    }

    // A picture that cannot be had leaves the box empty: no default picture
    // takes its place.
    void failedPicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not an image") << "/p/text";
        QTest::newRow("no such file") << "/p/missing.png";
        QTest::newRow("refused address") << "file:///etc/passwd";
    }
    // Each case must end the wait without a picture: bytes that do not decode, a path without a
    // handler, and a file address.
    void failedPicture()
    {
        QFETCH(QString, path);
        TestWebService web;
        QVERIFY(web.start());
        web.setHandler(QStringLiteral("/p/text"), [](const TestWebService::Request &) { return QByteArray("hello"); });
        UserModel u;
        u.setSex(QStringLiteral("0"));
        // Paths that begin with a slash are put behind the test service's address; the file
        // address goes to the row unchanged.
        u.photo = path.startsWith(QLatin1Char('/')) ? web.baseUrl() + path : path;
        PersonRow row;
        row.setRecord(&u);
        QTRY_VERIFY(!row.photo()->waiting());
        QVERIFY(!row.photo()->ready());
        QVERIFY(!row.photo()->showFallback());
        // With sex "0" and no address the fallback would be the female picture, as personRow()
        // checks. Here an address is set, so the fallback stays an empty URL even after the
        // failure.
        QCOMPARE(row.photo()->fallback(), QUrl());
    }
};

QTEST_MAIN(TestRows)
#include "tst_rows.moc"
