// The room's chat road end to end (post -> "SAY1" -> "OK" shown once ->
// broadcast dropped as a duplicate), the refusals of the room connection's
// line, gift and rank calls, over the real web and RTMP layers against the
// test service.

#include "tst_room_fakes.h"
#include "model/ChatLine.h"

#include <QtTest>

using namespace roomtest;

namespace {
// The line "hi" to everyone, as the room's web API hands an accepted line on;
// the fields it leaves out stay null texts.
zavri::ChatLine outgoingLine(const QString &fontColor)
{
    zavri::ChatLine l;
    l.text = QStringLiteral("hi");
    // These are set to null by hand, whatever ChatLine's own defaults are. The addressee's name is
    // not set here at all.
    l.addresseeId = l.addresseeIdType = l.mood = l.data = l.dataType = QString();
    l.privateMark = QStringLiteral("0");
    l.fontColor = fontColor;
    l.fontSize = QStringLiteral("15");
    return l;
}
} // namespace

// The tests enter at two heights. Posting through http() takes the whole road, web service
// included, while calling fms() directly starts at the room connection, so a test can set level,
// rank or state just before the call. Results are read from the calls the media server recorded
// and from the view's transcript.
class TestRoomChat : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for each test and each data row, so recorded calls count from zero and a
    // test can expect exactly one.
    std::unique_ptr<RoomWorld> w;

    QList<TestRtmpServer::Call> calls(const QString &name) const { return w->media()->calls(name); }
    // Sets the answer to a later call, so it must run before the call is made. The values are
    // wrapped in one array because the room server's answers come as a list with the result code
    // first.
    void setResult(const QString &method, const amf::Values &result)
    {
        w->media()->setCallResult(method, amf::Value::strictArray(result));
    }
    // Signing in comes before entering, because the logon settles who the visitor is: without
    // signIn() the same steps give a guest of level -1. A failed check here ends only this helper,
    // and the calling test runs on.
    void memberInRoom()
    {
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->enter();
        QVERIFY(w->waitLoggedOn());
    }

private slots:
    void init()
    {
        w = std::make_unique<RoomWorld>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    void chatRoad()
    {
        memberInRoom();
        // Counted after the logon, so that alerts from entering the room are not charged to the
        // line. The same count at the end shows that sending raised none.
        const int alerts = int(w->transcript().alerts.size());
        w->http()->postChatLine(QStringLiteral("大家好"), QString(), QString(), QString(), QString(), 0);
        QTRY_COMPARE(calls(QStringLiteral("SAY1")).size(), 1);
        QStringList sent;
        const amf::Values args = calls(QStringLiteral("SAY1")).first().args;
        for (const amf::Value &v : args)
            sent << v.toText();
        // The order is fixed by position: text at 0, addressee id and type at 1 and 2, private
        // mark at 3, mood at 4, font colour at 7 and size at 8. Fields left null read back as
        // empty texts.
        QCOMPARE(sent, (QStringList{"大家好", "", "", "0", "", "", "", "0x000000", "15"}));

        // The answer shows the stored line; the broadcast copy is a duplicate.
        QTRY_COMPARE(w->transcript().says.size(), 2);
        // says holds both arrivals, the answer and the broadcast, while shown holds only what was
        // displayed. Waiting for two arrivals first matters: checked earlier, a count of 1 would
        // prove nothing about the duplicate.
        QCOMPARE(w->transcript().shown.size(), 1);
        const QStringList line = w->transcript().shown.first();
        QCOMPARE(line.at(0), QStringLiteral("1"));
        QVERIFY(line.at(1).toInt() > 0);
        QCOMPARE(line.at(2), QStringLiteral("1001"));
        QCOMPARE(line.at(5), QStringLiteral("10001"));
        QCOMPARE(line.at(7), QStringLiteral("小美"));
        QCOMPARE(line.at(16), QStringLiteral("大家好"));
        // Field 0 is left out of the comparison; from field 1, the line's positive number, onwards
        // both copies must agree.
        QCOMPARE(w->transcript().says.at(1).mid(1), line.mid(1));
        QCOMPARE(w->transcript().alerts.size(), alerts);

        // The service keeps it: the next room login replays it once.
        QCOMPARE(w->data.roomHistory.value(QStringLiteral("1001")).size(), 1);
    }

    // Nothing is shown before the server's answer.
    void nothingBeforeOk()
    {
        memberInRoom();
        // The call is still recorded but never answered, which holds the line in the state between
        // sending and showing.
        w->media()->setCallHandler(QStringLiteral("SAY1"), [](TestRtmpSession *, const amf::Values &) {
            return TestRtmpServer::CallReply::none();
        });
        w->http()->postChatLine(QStringLiteral("hi"), QString(), QString(), QString(), QString(), 0);
        QTRY_COMPARE(calls(QStringLiteral("SAY1")).size(), 1);
        // There is no event to wait for when nothing should happen, so a fixed pause gives a
        // wrongly shown line time to appear.
        QTest::qWait(100);
        QVERIFY(w->transcript().says.isEmpty());
    }

    // The service may rewrite the line and its addressee: what it returns is sent.
    void acceptedLineIsSent()
    {
        memberInRoom();
        // The reply differs from what is posted below in text, addressee id (10009 becomes 10002)
        // and addressee type ("1" becomes "U"), so each value checked can only have come from the
        // reply. It carries no name, and the offline alert therefore still names the addressee as
        // posted.
        w->web.setReply(QStringLiteral("/API/sent.phtml"),
                        R"({"SAY":"***","TO_UID":"10002","TO_UID_TYPE":"U","WORD_MOOD":"5"})");
        w->http()->postChatLine(QStringLiteral("bad word"), QStringLiteral("阿明"), QStringLiteral("10009"),
                                 QStringLiteral("1"), QString(), 0);
        QTRY_COMPARE(calls(QStringLiteral("SAY1")).size(), 1);
        const amf::Values args = calls(QStringLiteral("SAY1")).first().args;
        QCOMPARE(args.at(0).toText(), QStringLiteral("***"));
        QCOMPARE(args.at(1).toText(), QStringLiteral("10002"));
        QCOMPARE(args.at(2).toText(), QStringLiteral("U"));
        QCOMPARE(args.at(4).toText(), QStringLiteral("5"));
        // The addressee is not in the room.
        QTRY_COMPARE(w->transcript().alerts.last(), QStringLiteral("訊息傳送失敗~[阿明]離線"));
    }

    // Level and rank refusals, with the value appended; while down, the line
    // is not sent and the member is told so.
    void refusals_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("clevel");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::newRow("guest level") << -1 << 0 << true << "訊息傳送失敗~會員才能傳送訊息-1";
        // Both values would refuse the line. The message ends in -3, the level, and not in -2, the
        // rank, which proves the order of the two checks.
        QTest::newRow("rank looked at only after level") << -3 << -2 << true << "訊息傳送失敗~會員才能傳送訊息-3";
        QTest::newRow("negative rank") << 0 << -2 << true << "訊息傳送失敗~您沒有傳送訊息的權限-2";
        QTest::newRow("blacklisted") << 1 << -9 << true << "訊息傳送失敗~您沒有傳送訊息的權限-9";
        // Level and rank 0 both pass, so only the missing connection can refuse this line.
        QTest::newRow("down") << 0 << 0 << false
                              << "發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!";
    }
    void refusals()
    {
        QFETCH(int, level);
        QFETCH(int, clevel);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        // The "down" row never enters the room, which is what leaves it without a connection.
        if (connected)
            memberInRoom();
        const int alerts = int(w->transcript().alerts.size());
        // Set after the logon, which brings values of its own and would overwrite earlier ones.
        w->fms()->level = level;
        w->fms()->rank = clevel;
        w->fms()->sendLine(outgoingLine(QStringLiteral("#000000")));
        QTest::qWait(100);
        // mid() cuts off the alerts from before the call, so the row's message must be the one
        // alert added.
        QCOMPARE(w->transcript().alerts.mid(alerts), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(calls(QStringLiteral("SAY1")).isEmpty());
    }

    // A guest's line is refused with the level the logon gave (-1).
    void guestCannotSpeak()
    {
        w->enter();
        QVERIFY(w->waitLoggedOn());
        w->fms()->sendLine(outgoingLine(QStringLiteral("#000000")));
        // Checked without waiting: the refusal is raised inside sendLine() itself, with no trip to
        // the server.
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("訊息傳送失敗~會員才能傳送訊息-1"));
    }

    void fontColour_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("hash") << "#000000" << "0x000000";
        QTest::newRow("0x kept") << "0x00ff00" << "0x00ff00";
        // The prefix is put on even when there is no colour to follow it.
        QTest::newRow("empty") << "" << "0x";
        // Swapping "#" for "0x" alone would give "0x0x12"; the mark has to go without a second
        // prefix being added.
        QTest::newRow("both") << "#0x12" << "0x12";
    }
    void fontColour()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        memberInRoom();
        w->fms()->sendLine(outgoingLine(in));
        QTRY_COMPARE(calls(QStringLiteral("SAY1")).size(), 1);
        QCOMPARE(calls(QStringLiteral("SAY1")).first().args.at(7).toText(), out);
    }

    // The server's refusal codes of a line.
    void sayResults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("ERR_CONNECT_ID") << "ERR_CONNECT_ID" << "訊息傳送失敗~連線失敗";
        QTest::newRow("ERR_NAME") << "ERR_NAME" << "訊息傳送失敗~網名錯誤";
        QTest::newRow("ERR_KNAME") << "ERR_KNAME" << "訊息傳送失敗~您使用的網名被禁止傳送訊息";
        QTest::newRow("ERR_KUID") << "ERR_KUID" << "訊息傳送失敗~您使用的會員帳號被禁止傳送訊息";
        QTest::newRow("ERR_KIP") << "ERR_KIP" << "訊息傳送失敗~您使用的IP被禁止傳送訊息";
        QTest::newRow("ERR_LEVEL") << "ERR_LEVEL" << "訊息傳送失敗~會員才能傳送訊息";
        // The brackets are empty because outgoingLine() names no addressee.
        QTest::newRow("ERR_TONAME") << "ERR_TONAME" << "訊息傳送失敗~[]離線";
        QTest::newRow("ERR_RE") << "ERR_RE" << "訊息傳送失敗~訊息重覆";
        QTest::newRow("ERR_S1") << "ERR_S1" << "訊息傳送失敗~每1秒不可超過1則訊息";
        QTest::newRow("ERR_S3") << "ERR_S3" << "訊息傳送失敗~每3秒不可超過3則訊息";
        QTest::newRow("ERR_S10") << "ERR_S10" << "訊息傳送失敗~每10秒不可超5過則訊息";
        QTest::newRow("ERR_S30") << "ERR_S30" << "訊息傳送失敗~每30秒不可超10過則訊息";
        QTest::newRow("ERR_S60") << "ERR_S60" << "訊息傳送失敗~每60秒不可超過15則訊息";
        QTest::newRow("ERR_SYS") << "ERR_SYS" << "訊息傳送失敗~系統異常1";
        // A code that is not known raises no alert, and the line is still not shown.
        QTest::newRow("unknown") << "ERR_S100" << "";
        // An empty code makes the handler below answer with a call error instead of a result. Its
        // message ends in 2, which tells it apart from ERR_SYS, ending in 1.
        QTest::newRow("call error") << "" << "訊息傳送失敗~系統異常2";
    }
    void sayResults()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        memberInRoom();
        const int alerts = int(w->transcript().alerts.size());
        // The code is captured by value because the handler belongs to the server, which lives
        // until cleanup(), after this function's locals are gone.
        w->media()->setCallHandler(QStringLiteral("SAY1"), [code](TestRtmpSession *, const amf::Values &) {
            if (code.isEmpty())
                return TestRtmpServer::CallReply::error(amf::Value::object());
            return TestRtmpServer::CallReply::result(amf::Value::strictArray({amf::Value(code)}));
        });
        w->fms()->sendLine(outgoingLine(QStringLiteral("#000000")));
        QTRY_COMPARE(calls(QStringLiteral("SAY1")).size(), 1);
        // The call's arrival at the server does not mean that its answer is back, so the pause
        // covers the return trip.
        QTest::qWait(100);
        QCOMPARE(w->transcript().alerts.mid(alerts), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(w->transcript().says.isEmpty());
    }

    // Rank changes: only to ranks below one's own; titles of the confirmation.
    void setClevel_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        // The target must be strictly lower: with an own rank of 200, 200 is refused and 199 is
        // sent.
        QTest::newRow("same rank refused") << 200 << 200 << false << "你沒有使用此功能的權限";
        QTest::newRow("below: sent") << 200 << 199 << true << "你已經把 [ 阿明 ] 等級調為~守麥";
        QTest::newRow("to guest") << 200 << 0 << true << "你已經把 [ 阿明 ] 等級調為~訪客";
        QTest::newRow("blacklist") << 200 << -9 << true << "你已經把 [ 阿明 ] 等級調為~黑名單";
        QTest::newRow("member refused") << 1 << 150 << false << "你沒有使用此功能的權限";
    }
    void setClevel()
    {
        QFETCH(int, own);
        QFETCH(int, target);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        memberInRoom();
        setResult(QStringLiteral("SET_CLEVEL"), {amf::Value(QStringLiteral("OK"))});
        w->fms()->rank = own;
        w->fms()->setMemberRank(QStringLiteral("阿明"), target);
        // A refusal appears at once, but a confirmation only after the server's "OK", hence the
        // retrying comparison. Once it holds, the call count below is final.
        QTRY_COMPARE(w->transcript().alerts.last(), message);
        QCOMPARE(calls(QStringLiteral("SET_CLEVEL")).size(), sent ? 1 : 0);
        if (sent) {
            const amf::Values args = calls(QStringLiteral("SET_CLEVEL")).first().args;
            QCOMPARE(args.at(0).toText(), QStringLiteral("1001"));
            QCOMPARE(args.at(1).toText(), QStringLiteral("阿明"));
            QCOMPARE(args.at(2).toInt32(), target);
        }
    }

    void rankTitles_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("title");
        // The rows sit on the edges of the bands: 249 and 200 share a title, as do 149 and 100,
        // and 99 and 1. Both 0 and -1 are guests, while -9 has a title of its own.
        QTest::newRow("250") << 250 << "版主";
        QTest::newRow("249") << 249 << "副版";
        QTest::newRow("200") << 200 << "副版";
        QTest::newRow("150") << 150 << "守麥";
        QTest::newRow("149") << 149 << "管理";
        QTest::newRow("100") << 100 << "管理";
        QTest::newRow("99") << 99 << "會員";
        QTest::newRow("1") << 1 << "會員";
        QTest::newRow("0") << 0 << "訪客";
        QTest::newRow("-1") << -1 << "訪客";
        QTest::newRow("-9") << -9 << "黑名單";
    }
    void rankTitles()
    {
        QFETCH(int, rank);
        // The title function needs no room or logon; QTEST compares its result with the row's
        // "title" column.
        QTEST(RoomConnection::rankTitle(rank), "title");
    }

    // Consent to a guest's public video needs rank 150; asking for it needs
    // non-negative level and rank.
    void publicVideoRights()
    {
        memberInRoom();
        setResult(QStringLiteral("CAM_STAT_CONFORM"), {amf::Value(QStringLiteral("OK")), amf::Value(QStringLiteral("阿明"))});
        w->fms()->rank = 149;
        w->fms()->answerCameraRequest(QStringLiteral("1"), QStringLiteral("阿明"));
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("你沒有使用此功能的權限"));
        w->fms()->rank = 150;
        w->fms()->answerCameraRequest(QStringLiteral("1"), QStringLiteral("阿明"));
        QTRY_COMPARE(w->transcript().alerts.last(), QStringLiteral("同意阿明上公訊"));
        // One call after two attempts: the one at rank 149 stopped before reaching the server.
        QCOMPARE(calls(QStringLiteral("CAM_STAT_CONFORM")).size(), 1);

        setResult(QStringLiteral("CHANGE_CAM_STAT"), {amf::Value(QStringLiteral("OK_AUTO"))});
        const int alerts = int(w->transcript().alerts.size());
        // The rank is still 150 from above, so the level alone stops this request. Unlike the
        // consent, it is refused without an alert.
        w->fms()->level = -1;
        w->fms()->requestCameraState(9);
        QTest::qWait(100);
        QCOMPARE(w->transcript().alerts.size(), alerts);
        QVERIFY(calls(QStringLiteral("CHANGE_CAM_STAT")).isEmpty());
        w->fms()->level = 0;
        w->fms()->requestCameraState(9);
        QTRY_COMPARE(w->transcript().alerts.last(), QStringLiteral("開始上公訊"));
        QCOMPARE(calls(QStringLiteral("CHANGE_CAM_STAT")).first().args.at(2).toInt32(), 9);
    }

    // The live state: flags follow the switches; the call only when the
    // server state is known.
    void setLive()
    {
        memberInRoom();
        AppState::user()->camera = QStringLiteral("1");
        AppState::user()->microphone = QStringLiteral("1");
        w->view->camStat = QStringLiteral("1");
        w->view->micStat = QStringLiteral("0");
        // Both view flags start opposite to their switches, so each has to change. The user's
        // microphone flag is "1", yet the switch at "0" decides.
        w->view->cam = QStringLiteral("0");
        w->view->mic = QStringLiteral("1");
        // An empty state counts as not known: the flags are still updated, but no call goes out.
        // "0" further down is a known state and lets the call through.
        w->fms()->videoState = QStringLiteral("");
        w->fms()->sendLiveState();
        QCOMPARE(w->view->cam, QStringLiteral("1"));
        QCOMPARE(w->view->mic, QStringLiteral("0"));
        QCOMPARE(w->fms()->liveStateReady(), 0.0);
        QTest::qWait(100);
        QVERIFY(calls(QStringLiteral("SET_LIVE")).isEmpty());
        w->fms()->videoState = QStringLiteral("0");
        w->fms()->sendLiveState();
        QTRY_COMPARE(calls(QStringLiteral("SET_LIVE")).size(), 1);
    }

    // Gifts: the checks before the call.
    void giftChecks()
    {
        // The room is never entered here, yet the gift and balance messages still appear, so the
        // connection is checked last. Gifts 1 and 11 are refused, while 10 gets past this check.
        w->fms()->sendGift(QStringLiteral("阿明"), 1, 1);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("送禮失敗~請選擇您要送的禮物"));
        w->fms()->sendGift(QStringLiteral("阿明"), 11, 1);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("送禮失敗~請選擇您要送的禮物"));
        // Two of gift 10 need 20000 points: 19999 is one short, and exactly 20000 is enough to
        // reach the connection check.
        AppState::user()->accountBalance = 19999;
        w->fms()->sendGift(QStringLiteral("阿明"), 10, 2);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("送禮失敗點數不足"));
        AppState::user()->accountBalance = 20000;
        w->fms()->sendGift(QStringLiteral("阿明"), 10, 2);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("尚未連線不可送禮"));
    }
};

QTEST_MAIN(TestRoomChat)
#include "tst_room_chat.moc"
