// The room's web-API client: the shared request frame and reply conversion,
// the room login reply, the chat-line post. Against the test service's web
// API (canned answers where a reply shape matters) with a fake room view.

#include "chat/connection/WebApiFrame.h"
#include "tst_room_fakes.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace roomtest;

// Each test builds its own RoomWorld and drives the web client either through w->enter() or by
// calling w->http() directly. The web service in w->web records every form and can be given a
// fixed answer, the media server in w->media() records the connect attempts, and the fake view
// keeps the room record, the transcript calls and the alerts. Requests and replies travel through
// the event loop, so a test first waits for a request count or for loginPending to fall to 0 and
// then checks what the reply changed.
class TestRoomWebApi : public QObject {
    Q_OBJECT

private:
    // init() builds it and cleanup() destroys it around every row, so canned replies, request
    // counts and view state do not reach the next row. The signed-in user and the configuration
    // are reached through AppState instead, so tests set the fields they depend on.
    std::unique_ptr<RoomWorld> w;

    // The room login answers with this text (the test service's own room
    // login is replaced).
    void answerRoomLogin(const QByteArray &body) { w->web.setReply(QStringLiteral("/API/u_logon.phtml"), body); }
    // Counts requests the service has received, not replies the client has handled. A test that
    // looks at the outcome of a login has to wait for loginPending or for a visible effect as
    // well.
    int roomLogins() const { return int(w->web.requests(QStringLiteral("/API/u_logon.phtml")).size()); }
    // Looks at both the link state and the recorded connects: an attempt still under way shows in
    // the state, and one that has already ended and gone back to Down still shows in the media
    // server's call list.
    bool attemptStarted() const { return w->fms()->linkState() != RoomConnection::LinkState::Down || !w->media()->calls(QStringLiteral("connect")).isEmpty(); }

private slots:
    void init()
    {
        w = std::make_unique<RoomWorld>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs against a
        // world that did not start.
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    void jsonDecode_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("line feed") << "a\nb" << "a<BR>b";
        // The carriage return and the line feed each count as a break, so this one line ending
        // gives two marks.
        QTest::newRow("carriage return line feed") << "a\r\nb" << "a<BR><BR>b";
        // The longer rows follow from turning each break into a mark and then collapsing three
        // marks in a row into one until fewer than three are left. Four breaks give 1 + 1 = 2
        // marks; five give 1 + 2 = 3, which collapse again to 1.
        QTest::newRow("three") << "a\n\n\nb" << "a<BR>b";
        QTest::newRow("four") << "a\n\n\n\nb" << "a<BR><BR>b";
        QTest::newRow("five") << "a\n\n\n\n\nb" << "a<BR>b";
        // Nine needs the collapse twice: one pass over the marks leaves three, the second leaves
        // one.
        QTest::newRow("nine") << QString(QStringLiteral("a") + QString(9, QLatin1Char('\n')) + QStringLiteral("b"))
                              << "a<BR>b";
        QTest::newRow("none") << "{\"A\":1}" << "{\"A\":1}";
    }
    void jsonDecode()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The same rows go through the shared frame and through the room client, so the two entry
        // points cannot drift apart unnoticed.
        QCOMPARE(WebApiFrame::lineBreaksToMarks(in), out);
        QCOMPARE(RoomWebApi::lineBreaksToMarks(in), out);
    }

    // Not the reverse of lineBreaksToMarks: a run of three marks becomes one line feed, just as a
    // single mark does, so the number of breaks is not kept on a round trip.
    void jsonEncode() { QCOMPARE(WebApiFrame::marksToLineBreaks(QStringLiteral("a<BR><BR><BR>b<BR>c")), QStringLiteral("a\nb\nc")); }

    // The breaks are turned into marks before the JSON is parsed. That order lets a raw line feed
    // inside a string through, which strict JSON refuses, and it also spoils a reply that is laid
    // out over several lines.
    void parseReply()
    {
        // A line break between members becomes a mark outside a string: no parse.
        QVERIFY(!WebApiFrame::parseReply(QStringLiteral("{\"A\":\"x\",\n\"B\":1}")));
        // Inside a string it arrives as a mark.
        const auto ok = WebApiFrame::parseReply(QStringLiteral("{\"A\":\"x\ny\"}"));
        // Must hold before the next line dereferences the result; QVERIFY leaves the function when
        // it fails.
        QVERIFY(ok);
        QCOMPARE(ok->value(QStringLiteral("A")).toString(), QStringLiteral("x<BR>y"));
        // Valid JSON, but not an object, so it counts as no reply at all, just like text that is
        // not JSON.
        QVERIFY(!WebApiFrame::parseReply(QStringLiteral("[1,2]")));
        QVERIFY(!WebApiFrame::parseReply(QStringLiteral("<html>")));
    }

    void unescape_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("percent-u") << "%u5C0F%u7F8E" << "小美";
        // The short form takes two hex digits in either case: 41 is "A" and 2b is "+".
        QTest::newRow("two digits") << "%41%2b" << "A+";
        QTest::newRow("byte is a code, not utf-8") << "%E4" << QString(QChar(0xE4));
        // An escape is decoded whole or left alone. "zz" is not hex, and "%u12" has two of the
        // four digits it needs, so both come back unchanged.
        QTest::newRow("bad digits stay") << "%zz%u12" << "%zz%u12";
        // A percent sign at the very end has no digits after it; it stays, and nothing beyond the
        // end of the text may be read.
        QTest::newRow("trailing percent") << "100%" << "100%";
        QTest::newRow("plain") << "abc" << "abc";
    }
    void unescape()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(webjson::unescape(in), out);
    }

    void scriptConversions()
    {
        // One member for each kind of JSON value the helpers have to tell apart: fraction, zero,
        // empty text, digits, a word, null and a boolean. "absent" is left out on purpose, since a
        // missing key and a null behave differently below.
        const QJsonObject o = QJsonDocument::fromJson(
                                  R"({"n":12.5,"z":0,"e":"","s":"7","x":"x","nul":null,"t":true})")
                                  .object();
        QCOMPARE(webjson::text(o, QStringLiteral("n")), QStringLiteral("12.5"));
        // Absent and null both give a null QString, which callers can tell from the empty text of
        // a member that is present but empty.
        QVERIFY(webjson::text(o, QStringLiteral("absent")).isNull());
        QVERIFY(webjson::text(o, QStringLiteral("nul")).isNull());
        // Script rules for numbers: a missing key and a word give NaN, while null and the empty
        // text give 0. A caller that treats NaN and 0 alike loses the difference between "not
        // sent" and "sent empty".
        QVERIFY(std::isnan(webjson::number(o, QStringLiteral("absent"))));
        QVERIFY(std::isnan(webjson::number(o, QStringLiteral("x"))));
        QCOMPARE(webjson::number(o, QStringLiteral("nul")), 0.0);
        QCOMPARE(webjson::number(o, QStringLiteral("e")), 0.0);
        // The fraction is dropped, so 12.5 gives 12.
        QCOMPARE(webjson::int32(o, QStringLiteral("n")), 12);
        QVERIFY(!webjson::truthy(o, QStringLiteral("z")));
        QVERIFY(!webjson::truthy(o, QStringLiteral("e")));
        // Text counts as true when it is not empty, whereas the number 0 and the empty text above
        // count as false.
        QVERIFY(webjson::truthy(o, QStringLiteral("s")));
        // Loose equality with the empty text: 0 and "" are, null and absent are not.
        QVERIFY(webjson::equalsText(o, QStringLiteral("z"), QString()));
        QVERIFY(webjson::equalsText(o, QStringLiteral("e"), QString()));
        QVERIFY(!webjson::equalsText(o, QStringLiteral("nul"), QString()));
        QVERIFY(!webjson::equalsText(o, QStringLiteral("absent"), QString()));
    }

    // The form of the room login, field by field in order.
    void roomLoginForm()
    {
        // Name and password come from the sign-in; login type and session id are set on the user
        // afterwards and must turn up as LTYPE and SID.
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        AppState::user()->loginType = QStringLiteral("UU");
        AppState::user()->sessionId = QStringLiteral("sid-1");
        w->http()->logIntoRoom(QStringLiteral("1001"));
        QTRY_COMPARE(roomLogins(), 1);
        const TestWebService::Request r = w->web.requests(QStringLiteral("/API/u_logon.phtml")).first();
        // Compared as a whole list, so a missing, extra or moved field fails, not just a wrong
        // value.
        QCOMPARE(r.names(), (QStringList{"MID", "ROOM", "NICKNAME", "PASSWORD", "ACTION", "TYPE", "LTYPE", "SID"}));
        QCOMPARE(r.field("MID"), QStringLiteral("1001"));
        QCOMPARE(r.field("ROOM"), QStringLiteral("0"));
        QCOMPARE(r.field("NICKNAME"), QStringLiteral("amy"));
        QCOMPARE(r.field("PASSWORD"), QStringLiteral("amy123"));
        QCOMPARE(r.field("ACTION"), QStringLiteral("UID_LOGON"));
        QCOMPARE(r.field("TYPE"), QStringLiteral("ENTER"));
        QCOMPARE(r.field("LTYPE"), QStringLiteral("UU"));
        QCOMPARE(r.field("SID"), QStringLiteral("sid-1"));
    }

    // One room login outstanding at a time; each outcome ends it.
    void oneRoomLoginAtATime()
    {
        // A reply with ERR_AID ends the login without touching the room or opening a media
        // connection, so this test sees nothing but the pending count.
        answerRoomLogin(R"({"CHK":"ERR_AID"})");
        w->http()->logIntoRoom(QStringLiteral("1001"));
        w->http()->logIntoRoom(QStringLiteral("1001"));
        // The first call raises the count before it returns, without waiting for the event loop.
        // The second finds it raised and sends nothing, so it reads 1 and not 2.
        QCOMPARE(w->http()->loginPending, 1);
        QTRY_COMPARE(w->http()->loginPending, 0);
        // Checked after the first login has ended, so a second request that had merely been held
        // back until then would be in sight of the checks that follow.
        QCOMPARE(roomLogins(), 1);
        // A refused login has to release the count, or the user could not log into any room again.
        w->http()->logIntoRoom(QStringLiteral("1001"));
        QTRY_COMPARE(roomLogins(), 2);
        QTRY_COMPARE(w->http()->loginPending, 0);

        // An input-output error ends it too.
        AppState::config()->webApiBases[0] = QStringLiteral("http://127.0.0.1:1");
        // The base address now points at port 1 of the local machine, so the request fails without
        // any reply and the error path has to lower the count.
        w->http()->logIntoRoom(QStringLiteral("1001"));
        QTRY_COMPARE(w->http()->loginPending, 0);
    }

    // The reply's room limits, identity and connection, by reply shape.
    void roomLoginReply_data()
    {
        // After the reply come the four room limits, then the user's id, login type, level and
        // name, and last whether a media connection must follow.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("maxNumber");
        QTest::addColumn<int>("maxVideo");
        QTest::addColumn<int>("pmLevel");
        QTest::addColumn<int>("sentLevel");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("ltype");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("connects");

        // The id roomLoginReply() gives the user before the reply arrives. Rows that expect
        // "keep", "UU", 7 and 舊名 together say that the reply left the identity alone; 10000, 4, 0
        // and 0 are likewise the limits of an untouched room record.
        const QString keep = QStringLiteral("keep");
        // The reply also carries a limit of 5 and a media address. Both are ignored, so the
        // refusal has to be looked at before anything else is applied.
        QTest::newRow("ERR_AID changes nothing")
            << QByteArray(R"({"CHK":"ERR_AID","MAX_NUMBER":"5","FMS_FCS":"127.0.0.1"})") << 10000 << 4 << 0 << 0
            << keep << "UU" << 7 << "舊名" << false;
        // A limit is skipped when it loosely equals the empty text. The number 0 does, so the
        // video limit stays 4; the text "0" does not, so the member limit becomes 0. "12.9" is cut
        // to 12, and "x" is not a number and ends as 0.
        QTest::newRow("limits: text 0 is written, number 0 and empty are not, fractions cut, words give 0")
            << QByteArray(R"({"MAX_NUMBER":"0","MAX_VIDEO_NUMBER":0,"PM_LEVEL":"12.9","SENT_LEVEL":"x","INOUT_LEVEL":""})")
            << 0 << 4 << 12 << 0 << keep << "UU" << 7 << "舊名" << false;
        // The name arrives escaped and is decoded before it is stored, and the level 3 replaces
        // the 7 set beforehand.
        QTest::newRow("member")
            << QByteArray(R"({"CHK":"UID_LOGON","U_ID":"10001","U_ID_TYPE":"U","NAME":"%u5C0F%u7F8E","SEX":"0","LEVEL":"3","AC":"5","FMS_FCS":"127.0.0.1"})")
            << 10000 << 4 << 0 << 0 << "10001" << "UU" << 3 << "小美" << true;
        // An empty U_ID makes the user a visitor: the login type becomes "U" and the level 0,
        // although the reply says 5. The name is still taken, with %20 decoded to a space.
        QTest::newRow("visitor: empty U_ID")
            << QByteArray(R"({"CHK":"UID_LOGON","U_ID":"","NAME":"Guest%20A","LEVEL":"5","FMS_FCS":"127.0.0.1"})")
            << 10000 << 4 << 0 << 0 << "" << "U" << 0 << "Guest A" << true;
        // An empty A_ID wipes id, login type and level but leaves the name. The media address and
        // the history line in the same reply are not used.
        QTest::newRow("refused host login: empty A_ID")
            << QByteArray(R"({"CHK":"AID_LOGON","A_ID":"","FMS_FCS":"127.0.0.1","SAY":[{"ID":1,"SAY":"x"}]})")
            << 10000 << 4 << 0 << 0 << "" << "" << 0 << "舊名" << false;
        // A missing A_ID is not the same as an empty one: absent does not loosely equal the empty
        // text, so the login goes through with type "A" and level 9, only without an id.
        QTest::newRow("host login without A_ID: host branch, id cleared")
            << QByteArray(R"({"CHK":"AID_LOGON","LEVEL":"9","NAME":"%u7248%u4E3B","FMS_FCS":"127.0.0.1"})")
            << 10000 << 4 << 0 << 0 << "" << "A" << 9 << "版主" << true;
        // The limits and the id are applied before the media address is looked at. Without LEVEL
        // and NAME in the reply, the old level 7 and the old name stay.
        QTest::newRow("no media server: identity applied, no connection")
            << QByteArray(R"({"CHK":"UID_LOGON","U_ID":"10001","MAX_NUMBER":"50","FMS_FCS":""})") << 50 << 4 << 0
            << 0 << "10001" << "UU" << 7 << "舊名" << false;
        // The line feed between the members becomes a mark outside a string, so the reply does not
        // parse and even its limit of 50 is lost.
        QTest::newRow("line break between members: no effect")
            << QByteArray("{\"CHK\":\"UID_LOGON\",\n\"U_ID\":\"10001\",\"MAX_NUMBER\":\"50\",\"FMS_FCS\":\"127.0.0.1\"}")
            << 10000 << 4 << 0 << 0 << keep << "UU" << 7 << "舊名" << false;
    }
    void roomLoginReply()
    {
        QFETCH(QByteArray, reply);
        UserModel *user = AppState::user();
        // Known starting values, so that a field the reply must not touch can be told from one it
        // wrote.
        user->memberId = QStringLiteral("keep");
        user->loginType = QStringLiteral("UU");
        user->memberLevel = 7;
        user->setName(QStringLiteral("舊名"));
        answerRoomLogin(reply);
        // The attempt stays under way, so the room logon cannot change the
        // identity the reply wrote.
        w->media()->setConnectHandler([](TestRtmpSession *) {
            TestRtmpServer::ConnectReply r;
            r.hang = true;
            return r;
        });

        w->enter();
        QTRY_COMPARE(w->http()->loginPending, 0);
        // loginPending can reach 0 before a connect shows at the media server; the pause also
        // gives an unwanted connect time to appear in the rows that expect none.
        QTest::qWait(50);

        QTEST(w->view->roomRecord.maxMembers, "maxNumber");
        QTEST(w->view->roomRecord.maxVideos, "maxVideo");
        QTEST(w->view->roomRecord.privateMessageLevel, "pmLevel");
        QTEST(w->view->roomRecord.sendLevel, "sentLevel");
        // No row changes this one: the field is missing in most replies and empty in the limits
        // row, and an empty value is not written.
        QCOMPARE(w->view->roomRecord.entryNoticeLevel, -9);
        QTEST(user->memberId, "uid");
        QTEST(user->loginType, "ltype");
        QTEST(user->memberLevel, "level");
        QTEST(user->name(), "name");
        QFETCH(bool, connects);
        // The connection takes on the room id only when the reply leads to a connect, so a reply
        // that does not must leave it empty.
        QCOMPARE(w->fms()->roomId, connects ? QStringLiteral("1001") : QString(QStringLiteral("")));
        QCOMPARE(attemptStarted(), connects);
        if (!connects)
            QVERIFY(w->transcript().says.isEmpty());
    }

    // History: entries without a line are skipped; lines with an id are shown
    // once however often the login is repeated.
    void history()
    {
        // Three entries: id 5 with a line, id 6 without SAY, and id 0 with a line. The second is
        // dropped, which leaves two calls to the transcript.
        answerRoomLogin(R"({"CHK":"UID_LOGON","U_ID":"","FMS_FCS":"127.0.0.1","SAY":[)"
                        R"({"ID":5,"MID":"1001","LTIME":"t1","NAME":"a","SAY":"one","FONTSIZE":15},)"
                        R"({"ID":6,"MID":"1001","LTIME":"t2","NAME":"b"},)"
                        R"({"ID":0,"MID":"1001","LTIME":"t3","NAME":"c","SAY":"three"}]})");
        w->enter();
        QTRY_COMPARE(w->transcript().says.size(), 2);
        // Each recorded call is a flat list of texts addressed by position: 1 is the message id,
        // 16 the line and 21 the font size.
        const QStringList first = w->transcript().says.at(0);
        QCOMPARE(first.at(0), QStringLiteral("1"));
        QCOMPARE(first.at(1), QStringLiteral("5"));
        QCOMPARE(first.at(16), QStringLiteral("one"));
        QCOMPARE(first.at(21), QStringLiteral("15")); // numbers arrive as their text
        QVERIFY(first.at(10).isNull());                // absent keys as no text
        QCOMPARE(w->transcript().says.at(1).at(16), QStringLiteral("three"));

        // While a login is pending another one is ignored, so the repeat has to wait for the first
        // to end.
        QTRY_COMPARE(w->http()->loginPending, 0);
        w->http()->logIntoRoom(QStringLiteral("1001"));
        // The repeat hands over both lines again, 2 + 2 = 4 calls. The repeated id is dropped only
        // behind that call, so the shown list grows by the id 0 line alone.
        QTRY_COMPARE(w->transcript().says.size(), 4);
        // The line with id 5 is shown once, the one with id 0 twice.
        QCOMPARE(w->transcript().shown.size(), 3);
    }

    // A reply for a room the user has left, or for another room than the one
    // in front, is dropped; the room in front still gets its own login.
    void staleReplyDropped()
    {
        w->enter();
        // Runs before control returns to the event loop, so the login reply cannot have been
        // handled yet.
        w->fms()->reset(); // left before the reply came
        QTRY_COMPARE(roomLogins(), 1);
        // Entering again must not wait for the stale login.
        w->enter();
        QTRY_COMPARE(roomLogins(), 2);
        QVERIFY(w->waitLoggedOn());
        // One connect for two logins: the second reply opened it, and the first must not have
        // added its own.
        QCOMPARE(w->media()->calls(QStringLiteral("connect")).size(), 1);

        // Another room in front when the reply comes.
        w->fms()->reset();
        w->view->transcript = FakeTranscript();
        // The request goes out for 1002, and the next line puts 1001 in front before the reply can
        // be handled. The reply then no longer matches the room in the view's record.
        w->http()->logIntoRoom(QStringLiteral("1002"));
        w->view->roomRecord.roomId = QStringLiteral("1001");
        QTRY_COMPARE(roomLogins(), 3);
        QTRY_COMPARE(w->http()->loginPending, 0);
        QTest::qWait(50);
        QCOMPARE(w->fms()->roomId, QString(QStringLiteral("")));
        // Still the one connect from the first half; the dropped reply added none.
        QCOMPARE(w->media()->calls(QStringLiteral("connect")).size(), 1);
    }

    // The forms of the chat-line, settings and diagnostic posts, field by
    // field in order.
    void forms_data()
    {
        // The path picks the post to make, and names and values are matched by position. The texts
        // contain "&", "=" and "?", which would split or cut the form if they were not encoded.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("chat line")
            << "/API/sent.phtml"
            << QStringList{"MID", "UID", "UID_TYPE", "PASSWORD", "CLIENT_ID", "ACTION", "USER_LEVEL", "AID", "ROOM",
                           "LTYPE", "SEX", "NAME", "SAY", "COLOR", "PM", "TO_UID", "TO_NAME", "TO_SEX", "WORD_MOOD"}
            << QStringList{"1001", "10001", "U", "amy123", "c9", "V6UP_SENT", "1", "1001", "0", "UU", "0",
                           "小美", "哈囉 & =?", "#000000", "0", "10002", "阿明", "1", "3"};
        // Eleven settings, each followed by the separator, the last one too.
        const QString sep = QStringLiteral("+=+=+=+=+=+=+");
        // join() puts separators only between the settings, so the one after the last is added by
        // hand.
        const QString settings = QStringList{"mic", "cam", "50", "4", "320", "240", "327680", "90", "50", "50", "50"}
                                     .join(sep) + sep;
        QTest::newRow("settings") << "/API/setup.phtml"
                                  << QStringList{"DATA", "UID", "PASSWORD", "AID", "MID", "ROOM", "LTYPE"}
                                  << QStringList{settings, "10001", "amy123", "1001", "1001", "0", "UU"};
        QTest::newRow("diagnostic line")
            << "/API/debug.phtml"
            << QStringList{"DATA", "UID", "UID_TYPE", "PASSWORD", "AID", "MID", "ROOM", "LTYPE"}
            << QStringList{"1001\t10001[UU]hello & =?", "10001", "U", "amy123", "1001", "1001", "0", "UU"};
    }
    void forms()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        UserModel *user = AppState::user();
        user->memberId = QStringLiteral("10001");
        user->memberIdType = QStringLiteral("U");
        user->credential = QStringLiteral("amy123");
        user->connectionId = QStringLiteral("c9");
        user->memberLevel = 1;
        user->loginType = QStringLiteral("UU");
        user->setSex(QStringLiteral("0"));
        // Room id and name are set straight on the connection, so the forms can be checked without
        // a login or a media link. They end up as MID, AID and NAME, while the account fields come
        // from the user model.
        w->fms()->roomId = QStringLiteral("1001");
        w->fms()->memberName = QStringLiteral("小美");
        RoomWebApi *http = w->http();
        // These become the first two of the eleven settings in DATA.
        http->videoMicrophone = QStringLiteral("mic");
        http->videoCamera = QStringLiteral("cam");
        if (path == QLatin1String("/API/sent.phtml"))
            http->postChatLine(QStringLiteral("哈囉 & =?"), QStringLiteral("阿明"), QStringLiteral("10002"),
                               QStringLiteral("1"), QStringLiteral("3"), 0);
        else if (path == QLatin1String("/API/setup.phtml"))
            http->postSettings(QStringLiteral("ignored"));
        else
            http->postDebugLine(QStringLiteral("hello & =?"));
        // Exactly one request, so a post that went out twice would fail here too.
        QTRY_COMPARE(w->web.requests(path).size(), 1);
        const TestWebService::Request r = w->web.requests(path).first();
        QCOMPARE(r.names(), names);
        QStringList got;
        for (const auto &field : r.fields)
            got << field.second;
        QCOMPARE(got, values);
    }

    // What the chat-line reply shows when no line can be sent: every reply
    // that carries no line is reported, since the input is already empty.
    void chatLineFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        // The suffix tells the cases apart: "1" for a reply that arrived but held no line, "!3"
        // for a request that got no reply.
        const QString base = QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!");
        QTest::newRow("no line") << QByteArray(R"({"TO_UID":"1"})") << false << QString(base + QStringLiteral("1"));
        QTest::newRow("null line") << QByteArray(R"({"SAY":null})") << false << QString(base + QStringLiteral("1"));
        // An empty body still counts as a reply, so it gives "1" like the unreadable ones and not
        // "!3".
        QTest::newRow("empty reply") << QByteArray() << false << QString(base + QStringLiteral("1"));
        QTest::newRow("does not parse") << QByteArray("oops") << false << QString(base + QStringLiteral("1"));
        QTest::newRow("json array") << QByteArray("[\"hi\"]") << false << QString(base + QStringLiteral("1"));
        QTest::newRow("input-output error") << QByteArray() << true << QString(base + QStringLiteral("!3"));
    }
    void chatLineFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        w->web.setReply(QStringLiteral("/API/sent.phtml"), reply);
        if (unreachable)
            AppState::config()->webApiBases[0] = QStringLiteral("http://127.0.0.1:1");
        // Level and rank are fixed at 0, so the outcome does not hang on what the room connection
        // started with.
        w->fms()->level = 0;
        w->fms()->rank = 0;
        w->http()->postChatLine(QStringLiteral("hi"), QString(), QString(), QString(), QString(), 0);
        QTRY_COMPARE(w->view->alertR1.size(), 1);
        QCOMPARE(w->view->alertR1.first(), (QStringList{"0", "", "", message}));
        // The failure goes to the view's own alert and not into the transcript. SAY1 must not be
        // called either, because the reply gave no line to pass on to the room.
        QVERIFY(w->transcript().alerts.isEmpty());
        QVERIFY(w->media()->calls(QStringLiteral("SAY1")).isEmpty());
    }
};

// Runs the class under an application object, whose event loop carries the requests and replies.
// The moc file included after it is needed because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(TestRoomWebApi)
#include "tst_room_webapi.moc"
