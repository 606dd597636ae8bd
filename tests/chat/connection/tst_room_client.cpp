// The room connection's client object: what the room media server invokes
// on it, sent by the test service over the real RTMP layer, and what each
// push does to the room view, its transcript, its panels and the connection.

#include "tst_room_fakes.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace roomtest;

// Checks the client methods by making the service call them and comparing what they leave behind.
// init logs the member amy into room 1001 before each slot and each data row, so a slot starts
// with a finished member list that holds her alone. Slots then call push, which comes back once
// the client has answered, so its effects can be compared directly; effects that reach the client
// through a second connection or a reconnect are waited for with QTRY_ macros. The world w and the
// server-side session are shared by the slots but rebuilt each time, so no state carries over in
// them.
class TestRoomClient : public QObject {
    Q_OBJECT

private:
    // Owns the service, the view and the connection under test. Replaced in init and destroyed in
    // cleanup, so counters such as stops or showInitialPage start from zero in every slot.
    std::unique_ptr<RoomWorld> w;
    // The server's end of amy's link, not owned here; the QPointer turns null if the session is
    // destroyed. After a reconnect it must be taken again from lastSession(), or push would still
    // address the old link.
    QPointer<TestRtmpSession> session;

    // Invokes a client method and waits for its answer (so it has run).
    amf::Value push(const QString &method, const amf::Values &args)
    {
        // Empty until the answer arrives. An optional is needed because an undefined value can
        // itself be a valid answer.
        std::optional<amf::Value> answer;
        session->invoke(method, args, [&answer](const amf::Value &result, bool) { answer = result; });
        // qWaitFor runs the event loop, which the client and the service both need in order to
        // exchange the call and its answer. The limit is 10 seconds.
        if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000))
            qWarning("no answer to %s", qPrintable(method));
        // After a time-out the caller gets a default, undefined value and carries on; the warning
        // above names the method that stayed silent.
        return answer.value_or(amf::Value());
    }
    // Member ids in list order, so comparing the result with a QStringList checks the order of the
    // entries as well as their presence.
    QStringList ids(UserList *list) const
    {
        QStringList out;
        for (int i = 0; i < list->length(); ++i)
            out << list->at(i)->memberId;
        return out;
    }
    // Bob enters room 1001 through a second connection of the service,
    // shown in view.
    static std::unique_ptr<RoomSession> enterAsBob(FakeView &view)
    {
        // The record is filled before the session is made and connected, because the connection
        // works on this view from then on.
        view.roomRecord.roomId = QStringLiteral("1001");
        view.roomRecord.setTitle(QStringLiteral("午後咖啡"));
        // AppState::user() is one object for the whole process, so this replaces amy's sign-in for
        // any later logon. A test that lets amy's link reconnect must sign her in again first.
        AppState::user()->setNickname(QStringLiteral("bob"));
        AppState::user()->credential = QStringLiteral("bob123");
        // The session is given the addresses of the view and its transcript, so the view has to
        // outlive it. Callers get this by declaring the view before the returned session: locals
        // are destroyed in reverse order.
        auto bob = std::make_unique<RoomSession>(AppState::user(), &view, &view.transcript);
        RoomConnection &fms = *bob->openConnection();
        // Room and host are set by hand and the RTMP attempt is started directly, without the HTTP
        // room login that would otherwise come first. Both must be set before connectToRoom(),
        // which builds the address from them.
        fms.roomId = QStringLiteral("1001");
        fms.serverHost = QStringLiteral("127.0.0.1");
        fms.connectToRoom();
        return bob;
    }

private slots:
    // Signing in comes before entering because the logon sends the account and password. Waiting
    // for the logon here lets slots rely on a link that is up; if a check fails, Qt Test skips the
    // slot.
    void init()
    {
        w = std::make_unique<RoomWorld>();
        QVERIFY(w->start());
        RoomWorld::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        w->enter();
        QVERIFY(w->waitLoggedOn());
        session = w->media()->lastSession();
        QVERIFY(session);
    }
    void cleanup()
    {
        // Let go of the session before the world that contains its server is torn down.
        session = nullptr;
        w.reset();
    }

    // The service's own start: the members present without notices, then
    // "連線完成"; later arrivals and departures with notices.
    void initialListThenNotices()
    {
        // 10001 is the id the service gives amy; her own entry comes with the initial list and
        // gives no notice either.
        QCOMPARE(ids(&w->view->users), QStringList{QStringLiteral("10001")});
        // Compared with last() because the welcome line of the logon is already in the transcript
        // before this one.
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("連線完成"));
        QVERIFY(w->transcript().ins.isEmpty());
        QCOMPARE(w->view->label, QStringLiteral("在線名單(1)"));

        // A second member enters through a second connection of the service.
        FakeView view2;
        // Declared after view2, so the session goes first when the slot ends.
        const std::unique_ptr<RoomSession> session2 = enterAsBob(view2);
        RoomConnection &fms2 = *session2->connection();
        // The notice carries the member's name from the service, 阿明, not the nickname "bob" set
        // locally. It arrives over amy's own link some time after bob's logon, hence the waiting
        // compare.
        QTRY_COMPARE(w->transcript().ins, QStringList{QStringLiteral("阿明")});
        QCOMPARE(w->view->label, QStringLiteral("在線名單(2)"));
        // The newcomer's initial list names both members. Waiting until it is filled gives the
        // next check its meaning: the entries are there, yet none was announced.
        QTRY_COMPARE(ids(&view2.users).size(), 2);
        QVERIFY(view2.transcript.ins.isEmpty());

        // Leaving closes bob's link; the service then tells amy, whose label goes from 2 back to
        // 1.
        fms2.reset();
        QTRY_COMPARE(w->transcript().outs, QStringList{QStringLiteral("阿明")});
        QCOMPARE(w->view->label, QStringLiteral("在線名單(1)"));
    }

    // The link drops and the connection logs on anew: the lists hold exactly
    // the members the server names, as after entering, without notices. A
    // member on camera and a member who both left while the link was down
    // go, and so does the user's own entry when the new logon lists the
    // user under another id (a member who signed out: a guest now).
    void reconnectionRebuildsTheLists_data()
    {
        // The flag decides who signs in before the reconnect: amy again, or nobody, which makes
        // the new logon a guest's.
        QTest::addColumn<bool>("asGuest");
        QTest::newRow("same member") << false;
        QTest::newRow("now a guest") << true;
    }
    void reconnectionRebuildsTheLists()
    {
        QFETCH(bool, asGuest);
        // This member exists only through the push; the service has no session for c1. The list
        // sent after the reconnect therefore cannot name it, and the entry has to vanish from both
        // lists.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("cam"), QStringLiteral("1"), QStringLiteral("c1"),
                                                QStringLiteral("1"), QStringLiteral("9")));
        FakeView view2;
        const std::unique_ptr<RoomSession> session2 = enterAsBob(view2);
        RoomConnection &fms2 = *session2->connection();
        // Entries stand in order of arrival: amy from the logon, then the pushed c1, then bob as
        // 10002.
        QTRY_COMPARE(ids(&w->view->users), (QStringList{"10001", "c1", "10002"}));
        QCOMPARE(w->transcript().ins, (QStringList{"cam", "阿明"}));
        // Needed in both rows, since enterAsBob left bob's name and password in the shared user.
        // Empty strings stand for a guest.
        RoomWorld::signIn(asGuest ? QString() : QStringLiteral("amy"), asGuest ? QString() : QStringLiteral("amy123"));

        session->close();
        // The client must have noticed the loss before the re-check fires: a tick on a link still
        // up would only check it, not log on again.
        QTRY_COMPARE(w->fms()->linkState(), RoomConnection::LinkState::Down);
        // With amy's link down, no departure message for bob can reach her. Only the rebuilt list
        // can remove him.
        fms2.reset(); // told to the others only
        // Wait until the service has forgotten both members; otherwise the new logon's list could
        // still name one of them.
        QTRY_VERIFY(w->rooms->members(QStringLiteral("1001")).size() == 0);
        // Fires the re-check by hand. With the link down it logs into the room over HTTP, which
        // then connects again.
        w->recheck()->fire();
        // One "連線完成" came from init, so the second marks the end of the new initial list.
        QTRY_COMPARE(w->transcript().alerts.count(QStringLiteral("連線完成")), 2);

        const QList<TestRtmpSession *> present = w->rooms->members(QStringLiteral("1001"));
        QCOMPARE(present.size(), 1);
        // A guest's id is not known beforehand, so it is read from the service's own record of the
        // session.
        const QString ownId = present.first()->userData.value(QStringLiteral("uid")).toString();
        // Compares two truth values: the id must be 10001 in the member row and must differ from
        // it in the guest row.
        QCOMPARE(ownId == QLatin1String("10001"), !asGuest);
        QCOMPARE(ids(&w->view->users), QStringList{ownId});
        QVERIFY(ids(&w->view->broadcasters).isEmpty());
        QCOMPARE(w->view->label, QStringLiteral("在線名單(1)"));
        // Still the two notices from before the drop: refilling the list announced nobody, and the
        // entries that went gave no departure notice.
        QCOMPARE(w->transcript().ins, (QStringList{"cam", "阿明"}));
        QVERIFY(w->transcript().outs.isEmpty());

        // The list is complete: arrivals are announced again.
        session = w->media()->lastSession();
        // Sent over the new session taken just above. One member plus this arrival gives the label
        // its 2.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m4"), QStringLiteral("1"), QStringLiteral("u4")));
        QCOMPARE(w->transcript().ins.last(), QStringLiteral("m4"));
        QCOMPARE(w->view->label, QStringLiteral("在線名單(2)"));
    }

    // `read` before the end of the initial list fills the lists silently;
    // after "999" an arrival gives an entry notice.
    void readBeforeAndAfter999()
    {
        // Puts the list state back to "0", as while an initial list is running, because init has
        // already gone through "999".
        push(QStringLiteral("CHAT_STAT"), {amf::Value(QStringLiteral("-111"))});
        QCOMPARE(w->fms()->memberListState, QStringLiteral("0"));
        // Remembers how many alerts the logon left, so that mid() below looks only at what this
        // test adds.
        const int alertsBefore = int(w->transcript().alerts.size());
        // u1 to u3 join amy's entry, which makes 4.
        for (const char *id : {"1", "2", "3"})
            push(QStringLiteral("read"), memberArgs(QStringLiteral("m") + QLatin1String(id), QStringLiteral("1"),
                                                    QStringLiteral("u") + QLatin1String(id)));
        QCOMPARE(w->view->users.length(), 4);
        QCOMPARE(w->view->label, QStringLiteral("在線名單(4)"));
        QVERIFY(w->transcript().ins.isEmpty());

        // The code is also the answer, so the service gets "999" back.
        QCOMPARE(push(QStringLiteral("CHAT_STAT"), {amf::Value(QStringLiteral("999"))}).toText(), QStringLiteral("999"));
        QCOMPARE(w->transcript().alerts.mid(alertsBefore), QStringList{QStringLiteral("連線完成")});
        // State "11" counts as present just as "1" does; being the first arrival after "999", it
        // is announced.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m4"), QStringLiteral("11"), QStringLiteral("u4")));
        QCOMPARE(w->transcript().ins, QStringList{QStringLiteral("m4")});
        QCOMPARE(w->view->label, QStringLiteral("在線名單(5)"));

        // The same member again: replaced in place, no notice.
        UserModel *before = w->view->users.at(2);
        // The list is 10001, u1, u2, u3, u4, so u2 stands at index 2 and must stay there.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m2 new"), QStringLiteral("1"), QStringLiteral("u2")));
        QCOMPARE(w->view->users.at(2)->name(), QStringLiteral("m2 new"));
        // Only the addresses are compared. A repeated `read` puts a new record in the list, so a
        // pointer taken earlier no longer refers to the listed one.
        QVERIFY(w->view->users.at(2) != before);
        QCOMPARE(w->transcript().ins.size(), 1);

        // Leaving: "00" for a member not present removes nothing, no notice,
        // but the label is refreshed; "0" for one present gives the notice.
        w->view->label.clear();
        push(QStringLiteral("read"), memberArgs(QStringLiteral("x"), QStringLiteral("00"), QStringLiteral("nobody")));
        QVERIFY(w->transcript().outs.isEmpty());
        QCOMPARE(w->view->label, QStringLiteral("在線名單(5)"));
        // The level is left null here: a departure is handled without one, whereas an arrival
        // without it is dropped, as the end of this test shows.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m1"), QStringLiteral("0"), QStringLiteral("u1"), QString()));
        QCOMPARE(w->transcript().outs, QStringList{QStringLiteral("m1")});
        QCOMPARE(w->view->users.length(), 4);

        // Another state only refreshes the label.
        w->view->label.clear();
        // "2" is neither present nor gone, so u9 is not added and the count stays at 4.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m9"), QStringLiteral("2"), QStringLiteral("u9")));
        QCOMPARE(w->view->users.length(), 4);
        QCOMPARE(w->view->label, QStringLiteral("在線名單(4)"));

        // Present without a level: dropped, only the read clock is reset.
        w->fms()->secondsSinceRead = 40;
        w->view->label.clear();
        // The label was cleared first; its staying empty shows that the push ended before the
        // refresh, while the clock went from 40 to 0.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("m8"), QStringLiteral("1"), QStringLiteral("u8"), QString()));
        QCOMPARE(w->fms()->secondsSinceRead, 0u);
        QCOMPARE(w->view->users.length(), 4);
        QVERIFY(w->view->label.isEmpty());
    }

    // Camera state "9"/"99": in both lists as one record; leaving the camera
    // takes the member out of the broadcaster list only.
    void broadcasters()
    {
        push(QStringLiteral("read"), memberArgs(QStringLiteral("cam"), QStringLiteral("1"), QStringLiteral("c1"),
                                                QStringLiteral("1"), QStringLiteral("9"),
                                                QStringLiteral("http://p/a-35x35.jpg")));
        QCOMPARE(ids(&w->view->broadcasters), QStringList{QStringLiteral("c1")});
        // Looked up by id, since amy's entry comes first in the user list.
        const int at = PersonLists::indexOfPerson(&w->view->users, QStringLiteral("c1"));
        // Compares pointers: both lists must hold the same record, not two equal ones.
        QCOMPARE(w->view->users.at(at), w->view->broadcasters.at(0));
        // The size in the picture's name is rewritten from 35x35 to 135x135; the rest of the
        // address stays.
        QCOMPARE(w->view->users.at(at)->photo, QStringLiteral("http://p/a-135x135.jpg"));
        QCOMPARE(w->view->users.at(at)->hostId, QStringLiteral("S-c1"));

        // The same member again with camera state "0". The picture name also covers the underscore
        // case: "x-35x35_a" becomes "x-135x135.a", the underscore after the size turning into a
        // dot.
        push(QStringLiteral("read"), memberArgs(QStringLiteral("cam"), QStringLiteral("1"), QStringLiteral("c1"),
                                                QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x-35x35_a")));
        QVERIFY(ids(&w->view->broadcasters).isEmpty());
        const int again = PersonLists::indexOfPerson(&w->view->users, QStringLiteral("c1"));
        // Still among the users; checked before the index is used on the next line.
        QVERIFY(again >= 0);
        QCOMPARE(w->view->users.at(again)->photo, QStringLiteral("x-135x135.a"));
    }

    // `read_array`: parallel lists, a missing level counts as 0, the label
    // refreshed once, also for an empty list.
    void readArray()
    {
        amf::Values lists;
        // Two arrivals, the second on camera with state "99" and with a null level.
        const QList<amf::Values> members{memberArgs("a", "1", "ua"), memberArgs("b", "1", "ub", QString(), "99")};
        // Turns rows into columns: `read_array` takes 20 lists, and list p holds value p of each
        // member, so entry 0 of every list belongs to ua and entry 1 to ub.
        for (int p = 0; p < 20; ++p) {
            amf::Values column;
            for (const amf::Values &m : members)
                column << m.at(p);
            // List 18 keeps one entry for two members, so ub has nothing at that position and the
            // reader must not run past its end.
            if (p == 18)
                column.removeLast(); // a shorter list: the element is absent
            lists << amf::Value::strictArray(column);
        }
        push(QStringLiteral("read_array"), lists);
        QCOMPARE(w->view->users.length(), 3);
        const int b = PersonLists::indexOfPerson(&w->view->users, QStringLiteral("ub"));
        // Unlike a single `read`, which drops a present member without a level, the array form
        // keeps ub and gives it level 0.
        QCOMPARE(w->view->users.at(b)->memberLevel, 0);
        QVERIFY(w->view->users.at(b)->photo.isNull());
        QCOMPARE(ids(&w->view->broadcasters), QStringList{QStringLiteral("ub")});
        QCOMPARE(w->transcript().ins, (QStringList{"a", "b"})); // after "999"

        // Cleared so that a refresh made by the empty push can be seen.
        w->view->label.clear();
        amf::Values empty;
        for (int p = 0; p < 20; ++p)
            empty << amf::Value::strictArray({});
        push(QStringLiteral("read_array"), empty);
        QCOMPARE(w->view->label, QStringLiteral("在線名單(3)"));
    }

    // A pushed line goes to the transcript unchanged.
    void say()
    {
        // Two numbers and twenty texts make the 22 values of a full line. The numbers reach the
        // transcript as text, 7 as "7" and 42 as "42".
        amf::Values args{amf::Value(7), amf::Value(42)};
        for (int i = 0; i < 20; ++i)
            args << amf::Value(QStringLiteral("v%1").arg(i));
        push(QStringLiteral("SAY"), args);
        QCOMPARE(w->transcript().says.size(), 1);
        QStringList expected{"7", "42"};
        for (int i = 0; i < 20; ++i)
            expected << QStringLiteral("v%1").arg(i);
        QCOMPARE(w->transcript().says.first(), expected);
        // Short of its values the push does nothing.
        args.removeLast();
        // Now 21 values: the line is ignored as a whole, not shown with a gap, so the count stays
        // at 1.
        push(QStringLiteral("SAY"), args);
        QCOMPARE(w->transcript().says.size(), 1);
    }

    // List state codes and refusals: message, list state, answer.
    void chatStat_data()
    {
        // Each row gives the code sent, the line shown, the list state afterwards, the answer, and
        // whether the user is put out of the room.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("listStat");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaves");
        // A null code makes the test send no argument at all; the answer is then "0".
        QTest::newRow("none") << QString() << "" << "1" << "0" << false;
        QTest::newRow("999") << "999" << "連線完成" << "1" << "999" << false;
        QTest::newRow("111") << "111" << "" << "1" << "111" << false;
        // The list state is "1" after init, so "0" here is a change made by the code itself,
        // without leaving the room.
        QTest::newRow("-111") << "-111" << "" << "0" << "-111" << false;
        QTest::newRow("-101") << "-101" << "您發言太頻繁~每一秒鐘只能送出一句發言" << "1" << "-101" << false;
        QTest::newRow("-406") << "-406" << "您必需付費啟動包廂會員才可以發言" << "1" << "-406" << false;
        QTest::newRow("-405") << "-405" << "您必需付費包廂會員才可以發言" << "1" << "-405" << false;
        QTest::newRow("-4040") << "-4040" << "您必需等版主同意你邀請並開始計費才可以發言" << "1" << "-4040" << false;
        QTest::newRow("-404") << "-404" << "您必需付費VIP會員才可以發言" << "1" << "-404" << false;
        QTest::newRow("-403") << "-403" << "您必需付費VIP會員才可以發言" << "1" << "-403" << false;
        QTest::newRow("-402") << "-402" << "您必需[購買過點數會員]才可以發言" << "1" << "-402" << false;
        QTest::newRow("-401") << "-401" << "您必需是[會員]才可以發言" << "1" << "-401" << false;
        QTest::newRow("-660") << "-660" << "不可以對自己發言" << "1" << "-660" << false;
        QTest::newRow("-666") << "-666" << "您的對象不在線上" << "1" << "-666" << false;
        // This row and the next two are the ones that put the user out: list state back to "0" and
        // the initial page shown. The text of this one contains the room's title.
        QTest::newRow("-777") << "-777" << "發言不當被請出午後咖啡" << "0" << "-777" << true;
        QTest::newRow("-880") << "-880" << "您的網名和版主的網名相同~請更改網名再重新登入" << "0" << "-880" << true;
        QTest::newRow("-888") << "-888" << "名字重覆~請更改名字重新登入" << "0" << "-888" << true;
        // A code not known to the client is answered with itself and changes nothing else.
        QTest::newRow("unknown") << "12345" << "" << "1" << "12345" << false;
    }
    void chatStat()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, leaves);
        const int alerts = int(w->transcript().alerts.size());
        // isNull(), not isEmpty(), tells the row without an argument from one with an empty code.
        const amf::Values args = code.isNull() ? amf::Values() : amf::Values{amf::Value(code)};
        const amf::Value answer = push(QStringLiteral("CHAT_STAT"), args);
        QTEST(answer.toText(), "answer");
        // Only alerts added by this push are compared; a row without a message must add none.
        QCOMPARE(w->transcript().alerts.mid(alerts), message.isEmpty() ? QStringList() : QStringList{message});
        QTEST(w->fms()->memberListState, "listStat");
        // The view is new for each row, so the count is exactly what this code caused.
        QCOMPARE(w->view->count(QStringLiteral("showInitialPage")), leaves ? 1 : 0);
    }

    // Show state: answers and state fields.
    void fcsStat()
    {
        // Start values chosen so that both a change and the lack of one can be seen below.
        w->fms()->totalPaid = 3;
        w->fms()->videoTitleChanged = 0;
        // State "0" is answered with the number 100 and leaves the title flag at 0.
        QCOMPARE(push(QStringLiteral("FCS_STAT"), {amf::Value(QStringLiteral("0")), amf::Value(QStringLiteral(""))})
                     .toDouble(),
                 100.0);
        QCOMPARE(w->fms()->videoState, QStringLiteral("0"));
        QCOMPARE(w->fms()->videoTitleChanged, 0.0);

        amf::Values values;
        // Fifteen empty values, of which the test fills positions 10 and 14, counted from 0.
        for (int i = 0; i < 15; ++i)
            values << amf::Value(QStringLiteral(""));
        // The text "undefined" must not overwrite the amount: totalPaid stays 3.
        values[10] = amf::Value(QStringLiteral("undefined"));
        // Values arrive percent-encoded: %2D is a hyphen, so the publisher's name becomes
        // "show-1".
        values[14] = amf::Value(QStringLiteral("show%2D1"));
        QCOMPARE(push(QStringLiteral("FCS_STAT"), {amf::Value(QStringLiteral("100")), amf::Value(QStringLiteral("")),
                                                   amf::Value::strictArray(values)})
                     .toDouble(),
                 1.0);
        QCOMPARE(w->fms()->totalPaid, 3.0);
        QCOMPARE(w->fms()->publisherName, QStringLiteral("show-1"));
        // The state kept is "110", not the "100" that was sent.
        QCOMPARE(w->fms()->videoState, QStringLiteral("110"));
        QCOMPARE(w->fms()->showMessageState, 1.0);
        QCOMPARE(w->fms()->videoTitleChanged, 1.0);
        // Decodes to "12", and this time the amount is taken over as the number 12.
        values[10] = amf::Value(QStringLiteral("%31%32"));
        push(QStringLiteral("FCS_STAT"), {amf::Value(QStringLiteral("100")), amf::Value(QStringLiteral("")),
                                          amf::Value::strictArray(values)});
        QCOMPARE(w->fms()->totalPaid, 12.0);

        // "200" stops panel 1.
        w->panels[1]->shownMember = QStringLiteral("m");
        // With a member and a stream set, the panel has something to stop.
        w->panels[1]->streamName = QStringLiteral("s");
        w->fms()->viewMode = 3;
        // Besides stopping the panel and clearing its member, "200" brings the view mode from 3
        // back to 1.
        push(QStringLiteral("FCS_STAT"), {amf::Value(QStringLiteral("200")), amf::Value(QStringLiteral(""))});
        QCOMPARE(w->panels[1]->stops, 1);
        QCOMPARE(w->panels[1]->shownMember, QString(QStringLiteral("")));
        QCOMPARE(w->fms()->viewMode, 1.0);
        QCOMPARE(w->fms()->videoState, QStringLiteral("200"));

        push(QStringLiteral("FCS_STAT"), {amf::Value(QStringLiteral("-2000")), amf::Value(QStringLiteral(""))});
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("版主不同意啟動視訊"));
    }

    // Traffic figures and the show clock. A first value of "-1" sets both figures to "0", even
    // though 500 is sent as the second. "NaN" shows as "---" while the other figure, 12, is kept.
    void liveBytes()
    {
        w->fms()->showTime = 7;
        push(QStringLiteral("LIVE_BYTES"), {amf::Value(QStringLiteral("-1")), amf::Value(500), amf::Value(QStringLiteral("00:00"))});
        QCOMPARE(w->fms()->bytesIn, QStringLiteral("0"));
        QCOMPARE(w->fms()->bytesOut, QStringLiteral("0"));
        QCOMPARE(w->fms()->showTime, 0u);
        w->fms()->showTime = 7;
        // Sent with neither "-1" nor the time "00:00" of the first push, so the show clock keeps
        // its 7.
        push(QStringLiteral("LIVE_BYTES"), {amf::Value(QStringLiteral("NaN")), amf::Value(12)});
        QCOMPARE(w->fms()->bytesIn, QStringLiteral("---"));
        QCOMPARE(w->fms()->bytesOut, QStringLiteral("12"));
        QCOMPARE(w->fms()->showTime, 7u);
    }

    // Video orders: panel numbers from the server are checked.
    void videoOrders()
    {
        // The room number is handed on to the panel's play call, where it is checked below.
        w->fms()->roomId = QStringLiteral("1001");
        // No panel with that number: nothing at all.
        push(QStringLiteral("U_PLAY"), {amf::Value(7), amf::Value(QStringLiteral("m")), amf::Value(QStringLiteral("s")),
                                        amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("1")),
                                        amf::Value(QStringLiteral("1")), amf::Value(QStringLiteral("2")),
                                        amf::Value(QStringLiteral("127.0.0.1"))});
        // 4294967295 is the largest unsigned 32-bit number and would be -1 in a signed int; either
        // way it must match no panel.
        push(QStringLiteral("U_PLAY_STOP"), {amf::Value(4294967295.0), amf::Value(QStringLiteral("m"))});
        for (const auto &p : w->panels) {
            QVERIFY(p->plays.isEmpty());
            QCOMPARE(p->stops, 0);
        }

        // Without a server address only the state is reset.
        w->panels[2]->streamState = QStringLiteral("1");
        // Only three values, so there is no address: the panel's state goes from "1" to "0", its
        // member stays empty and nothing plays.
        push(QStringLiteral("U_PLAY"), {amf::Value(2), amf::Value(QStringLiteral("m")), amf::Value(QStringLiteral("s"))});
        QCOMPARE(w->panels[2]->streamState, QStringLiteral("0"));
        QCOMPARE(w->panels[2]->shownMember, QString(QStringLiteral("")));
        QVERIFY(w->panels[2]->plays.isEmpty());

        // The full order: panel, member, stream, then after an unused-looking empty value the
        // video and sound flags, a number and the server address.
        push(QStringLiteral("U_PLAY"), {amf::Value(2), amf::Value(QStringLiteral("m")), amf::Value(QStringLiteral("s")),
                                        amf::Value(QStringLiteral("")), amf::Value(QStringLiteral("1")),
                                        amf::Value(QStringLiteral("0")), amf::Value(QStringLiteral("3.7")),
                                        amf::Value(QStringLiteral("127.0.0.1"))});
        QCOMPARE(w->panels[2]->shownMember, QStringLiteral("m"));
        QCOMPARE(w->panels[2]->streamName, QStringLiteral("s"));
        QCOMPARE(w->panels[2]->sendsVideo, QStringLiteral("1"));
        QCOMPARE(w->panels[2]->sendsSound, QStringLiteral("0"));
        // "3.7" is cut to 3, not rounded.
        QCOMPARE(w->panels[2]->streamMx, 3);
        // Exactly one play call, with room, member, stream and server in that order.
        QCOMPARE(w->panels[2]->plays, (QList<QStringList>{{"1001", "m", "s", "127.0.0.1"}}));

        // A stop names its member. One for somebody else leaves the panel running, so a late stop
        // cannot end the stream of the member shown now.
        push(QStringLiteral("U_PLAY_STOP"), {amf::Value(2), amf::Value(QStringLiteral("other"))});
        QCOMPARE(w->panels[2]->stops, 0);
        push(QStringLiteral("U_PLAY_STOP"), {amf::Value(2), amf::Value(QStringLiteral("m"))});
        QCOMPARE(w->panels[2]->stops, 1);
        QCOMPARE(w->panels[2]->shownMember, QString(QStringLiteral("")));
    }

    // Rank, public video, gift and balance pushes.
    void notices()
    {
        // The fourth value, 150, becomes the user's rank and is shown as 守麥; 250, sent with the
        // name 主, is shown as 版主.
        push(QStringLiteral("SET_CLEVEL"), {amf::Value(QStringLiteral("主")), amf::Value(250), amf::Value(QStringLiteral("小美")),
                                            amf::Value(150), amf::Value(0)});
        QCOMPARE(w->fms()->rank, 150);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("版主 [ 主 ] ~把 [ 小美 ] 等級調為~守麥"));

        push(QStringLiteral("CHANGE_CAM_STAT"), {amf::Value(99)});
        QCOMPARE(w->fms()->cameraState, 99);
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("狀態改為上公訊~(版主/副版主/守麥員)同意上公訊~開始上公訊"));
        // 99 is stored as it is, but 1 is stored as 0.
        push(QStringLiteral("CHANGE_CAM_STAT"), {amf::Value(1)});
        QCOMPARE(w->fms()->cameraState, 0);

        // For 250 points the line names only the receiver; the 1000-point gift below also gives
        // the count and the points.
        push(QStringLiteral("GIFT_SENT"), {amf::Value(QStringLiteral("1")), amf::Value(QStringLiteral("阿明")), amf::Value(250),
                                           amf::Value(2), amf::Value(QStringLiteral("0")), amf::Value(0), amf::Value(0)});
        QCOMPARE(w->view->alertR1.last(), (QStringList{"0", "", "", "送禮完成 :  給 [ 阿明 ]"}));
        push(QStringLiteral("GIFT_SENT"), {amf::Value(QStringLiteral("1")), amf::Value(QStringLiteral("阿明")), amf::Value(1000),
                                           amf::Value(3), amf::Value(QStringLiteral("0")), amf::Value(0), amf::Value(0)});
        QCOMPARE(w->view->alertR1.last().last(), QStringLiteral("送禮完成 : 送 3個 鮮花(1000)點 給 [ 阿明 ]"));
        // "RESEND" in place of "1" reports a refused gift, and it goes to the transcript rather
        // than to the view's alert.
        push(QStringLiteral("GIFT_SENT"), {amf::Value(QStringLiteral("RESEND")), amf::Value(QStringLiteral("x")), amf::Value(1),
                                           amf::Value(1), amf::Value(QStringLiteral("0")), amf::Value(0), amf::Value(0)});
        QCOMPARE(w->transcript().alerts.last(), QStringLiteral("送禮失敗 : 每3分鐘只能送一次禮物"));

        // The first two numbers go to the shared user's two balances.
        push(QStringLiteral("AC_UPDATE"), {amf::Value(12.5), amf::Value(3), amf::Value(9)});
        QCOMPARE(AppState::user()->accountBalance, 12.5);
        QCOMPARE(AppState::user()->accountBalanceR, 3.0);

        // The server's logout changes nothing here.
        push(QStringLiteral("close"), {});
        // push has waited for the answer, so the method has already run when the link is found
        // still up.
        QCOMPARE(w->fms()->linkState(), RoomConnection::LinkState::Up);
    }
};

// Supplies main(). The .moc file has to be included after it because a class with Q_OBJECT is
// defined in this .cpp and not in a header.
QTEST_MAIN(TestRoomClient)
#include "tst_room_client.moc"
