// The room view's states against the real room connection and web client
// and the test service: entry from the directory, the loading notice, a lost
// connection, leaving, re-entry and the login hand-off.

#include "room_world.h"

#include "chat/transcript/TranscriptRows.h"

#include <QtTest>

#include <optional>

using namespace roomview;

class TestRoomView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RoomViewWorld> w;

    TestRtmpSession *sessionOf(const QString &room) const
    {
        for (TestRtmpSession *s : w->rooms->server()->sessions())
            if (s->isOpen() && s->app() == RoomService::kAppPrefix + room)
                return s;
        return nullptr;
    }
    // The names the room server took the room's open links for.
    QStringList loggedOnNames(const QString &room) const
    {
        QStringList names;
        for (TestRtmpSession *s : w->rooms->server()->sessions())
            if (s->isOpen() && s->app() == RoomService::kAppPrefix + room && s->userData.contains(QStringLiteral("name")))
                names << s->userData.value(QStringLiteral("name")).toString();
        return names;
    }
    // The names in the view's member list.
    static QStringList shownMembers(RoomScreen *v)
    {
        QStringList names;
        for (int i = 0; i < v->memberList()->length(); ++i)
            names << v->memberList()->at(i)->name();
        return names;
    }
    static int rowsContaining(RoomScreen *v, const QString &text)
    {
        int n = 0;
        const transcript::TranscriptRows *rows = v->transcript()->rows();
        for (int i = 0; i < rows->size(); ++i)
            n += rows->at(i).html.contains(text) ? 1 : 0;
        return n;
    }

private slots:
    void init()
    {
        w = std::make_unique<RoomViewWorld>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    // The first entry switches the page at once and makes the view one
    // delay later; the view shows the loading notice over the public chat
    // until the connection's room login succeeds.
    void firstEntry()
    {
        RoomViewWorld::signInAmy();
        // The view as it is right after the host made it, before any reply.
        std::optional<RoomScreen::State> stateAtStart;
        bool noticeAtStart = false;
        QString panesAtStart;
        connect(w->host.get(), &RoomPage::roomViewsChanged, this, [&] {
            QTimer::singleShot(0, this, [&] {
                stateAtStart = w->view()->currentState();
                noticeAtStart = w->view()->tabs()->loadingVisible();
                panesAtStart = w->view()->tabs()->paneSummary();
            });
        });
        w->choose(QStringLiteral("1001"));
        QCOMPARE(w->root->pages, QStringList{"A_CHAT"});
        QCOMPARE(w->host->roomViewCount(), 0);
        QTRY_COMPARE(w->host->roomViewCount(), 1);
        RoomScreen *v = w->view();
        QVERIFY(v->isVisible());
        QCOMPARE(v->parentItem(), w->host->container());
        QCOMPARE(v->width(), 320.0); // whole units of the host's 320.6
        QCOMPARE(v->height(), 480.0);
        QCOMPARE(v->room()->roomId, QStringLiteral("1001"));
        QCOMPARE(PersonLists::currentPage(), QStringLiteral("A_CHAT"));
        QCOMPARE(PersonLists::currentPageData().toString(), QStringLiteral("1001"));
        QVERIFY(v->initDone());
        QTRY_VERIFY(stateAtStart.has_value());
        QCOMPARE(*stateAtStart, RoomScreen::State::Loading);
        QVERIFY(noticeAtStart);
        QCOMPARE(panesAtStart, QStringLiteral("#394353/#222222/#222222 panes:01101"));
        QCOMPARE(w->directory->selectedIndex(), -1);

        QTRY_COMPARE_WITH_TIMEOUT(v->currentState(), RoomScreen::State::Chat, 15000);
        QVERIFY(!v->tabs()->loadingVisible());
        QCOMPARE(v->room()->title(), QStringLiteral("午後咖啡"));
        QVERIFY(v->screenTimer()->isActive());
        // The member list arrives from the server; the tab counts it.
        QTRY_VERIFY(v->memberList()->length() >= 1);
        QTRY_COMPARE(v->tabs()->membersTabText(), QStringLiteral("在線名單(%1)").arg(v->memberList()->length()));
    }

    // Later entries re-use the view, its web client and its connection at
    // once; a view still in another room leaves it first.
    void laterEntryReusesView()
    {
        RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        RoomConnection *fms = v->session()->connection();
        RoomWebApi *http = v->session()->webApi();
        QVERIFY(v->memberList()->length() >= 1);
        v->transcript()->addSystemMessage(QStringLiteral("舊房間"));
        w->root->pages.clear();

        w->choose(QStringLiteral("1002"));
        QCOMPARE(w->host->roomViewCount(), 1);
        QCOMPARE(w->view(), v);
        QCOMPARE(w->root->pages, QStringList{"A_CHAT"});
        QCOMPARE(v->room()->roomId, QStringLiteral("1002"));
        QCOMPARE(v->currentState(), RoomScreen::State::Loading);
        // Left the old room: lists, tab count and transcript emptied.
        QCOMPARE(v->memberList()->length(), 0);
        QCOMPARE(v->tabs()->membersTabText(), QStringLiteral("在線名單(0)"));
        QCOMPARE(v->transcript()->rows()->rowCount(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(v->currentState(), RoomScreen::State::Chat, 15000);
        QCOMPARE(v->session()->connection(), fms);
        QCOMPARE(v->session()->webApi(), http);
        QTRY_VERIFY(sessionOf(QStringLiteral("1002")));
        QTRY_VERIFY(!sessionOf(QStringLiteral("1001")));
        QCOMPARE(v->room()->title(), QStringLiteral("夜貓子"));
    }

    // The room already shown, chosen again by the same user: shown as it
    // is, with no new room login, the same link to the room, the chat page,
    // the transcript and the typed text kept.
    void sameRoomAgain()
    {
        RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        QPointer<TestRtmpSession> link = sessionOf(QStringLiteral("1001"));
        QVERIFY(link);
        v->transcript()->addSystemMessage(QStringLiteral("留著"));
        v->inputBar()->setText(QStringLiteral("打了一半"));
        const int rows = v->transcript()->rows()->rowCount();
        const qsizetype logins = w->posts(QStringLiteral("/API/u_logon.phtml")).size();
        w->choose(QStringLiteral("1001"));
        QCOMPARE(w->view(), v);
        QCOMPARE(v->currentState(), RoomScreen::State::Chat);
        QTest::qWait(300);
        QCOMPARE(w->posts(QStringLiteral("/API/u_logon.phtml")).size(), logins);
        QCOMPARE(v->transcript()->rows()->rowCount(), rows);
        QCOMPARE(v->inputBar()->text(), QStringLiteral("打了一半"));
        QCOMPARE(v->currentState(), RoomScreen::State::Chat);
        QVERIFY(link && link->isOpen());
        QCOMPARE(sessionOf(QStringLiteral("1001")), link.data());
    }

    // The room already shown, chosen again after the user signed in or out
    // elsewhere (the tab bar's member menu) while it stayed open: the view
    // leaves the room and enters it again under the account signed in now,
    // so the room lists and hears that user, not the earlier one.
    void sameRoomUnderAnotherAccount_data()
    {
        QTest::addColumn<bool>("memberFirst");
        QTest::addColumn<QString>("logonLine");
        QTest::newRow("visitor signs in") << false << "會員登入[午後咖啡]生活圈";
        QTest::newRow("member signs out") << true << "訪客登入[午後咖啡]生活圈";
    }
    void sameRoomUnderAnotherAccount()
    {
        QFETCH(bool, memberFirst);
        QFETCH(QString, logonLine);
        if (memberFirst)
            RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        QTRY_COMPARE(shownMembers(v).size(), 1);
        QCOMPARE(shownMembers(v).first() == QStringLiteral("小美"), memberFirst);

        if (memberFirst)
            RoomViewWorld::signOut();
        else
            RoomViewWorld::signInAmy();
        w->choose(QStringLiteral("1001"));
        QCOMPARE(w->view(), v);
        QTRY_VERIFY_WITH_TIMEOUT(rowsContaining(v, logonLine) == 1 && v->currentState() == RoomScreen::State::Chat,
                                 15000);
        // One user in the room, the one signed in now, on both sides.
        QTRY_COMPARE(loggedOnNames(QStringLiteral("1001")).size(), 1);
        const QString name = loggedOnNames(QStringLiteral("1001")).first();
        QCOMPARE(name == QStringLiteral("小美"), !memberFirst);
        QTRY_COMPARE(shownMembers(v), QStringList{name});
        QCOMPARE(v->session()->connection()->level >= 0, !memberFirst);
    }

    // A lost connection takes the view back to the loading notice over the
    // public chat, from any tab.
    void lostConnection()
    {
        RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        v->showMembersTab();
        QCOMPARE(v->tabs()->paneSummary(), QStringLiteral("#222222/#222222/#394353 panes:10000"));
        TestRtmpSession *s = sessionOf(QStringLiteral("1001"));
        QVERIFY(s);
        s->close();
        QTRY_COMPARE(v->currentState(), RoomScreen::State::Loading);
        QVERIFY(v->tabs()->loadingVisible());
        QCOMPARE(v->tabs()->paneSummary(), QStringLiteral("#394353/#222222/#222222 panes:01101"));
        // The chat page's delayed second step does not hide the notice again.
        QTest::qWait(600);
        QVERIFY(v->tabs()->loadingVisible());
    }

    // Sent out by the room server: the re-check does not log the member back
    // in after the server drops the link; entering again from the directory
    // does.
    void kickedStaysOut_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("bad words") << "-777";
        QTest::newRow("name of the host") << "-880";
        QTest::newRow("name taken") << "-888";
    }
    void kickedStaysOut()
    {
        QFETCH(QString, code);
        RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        const auto roomLogins = [this] {
            qsizetype n = 0;
            for (const TestWebService::Request &r : w->posts(QStringLiteral("/API/u_logon.phtml")))
                n += RoomService::isRoomLogin(r) ? 1 : 0;
            return n;
        };
        const qsizetype loginsBefore = roomLogins();
        const qsizetype sessionsBefore = w->rooms->server()->sessions().size();

        TestRtmpSession *s = sessionOf(QStringLiteral("1001"));
        QVERIFY(s);
        s->invoke(QStringLiteral("CHAT_STAT"), {amf::Value(code)});
        QTRY_COMPARE(v->currentState(), RoomScreen::State::Loading);
        s->close();
        QTRY_COMPARE(v->session()->connection()->linkState(), RoomConnection::LinkState::Down);
        // Re-check ticks, as the timer would give them.
        for (int i = 0; i < 3; ++i)
            v->session()->connection()->recheckLink();
        QTest::qWait(300);
        QCOMPARE(roomLogins(), loginsBefore);
        QCOMPARE(w->rooms->server()->sessions().size(), sessionsBefore);
        QCOMPARE(v->currentState(), RoomScreen::State::Loading);

        // The member's own choice brings them back in.
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        QCOMPARE(roomLogins(), loginsBefore + 1);
    }

    // Leaving: connection reset, lists, addressee and transcript emptied,
    // screen timer stopped, the directory shown.
    void exitRoom()
    {
        RoomViewWorld::signInAmy();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        QTRY_VERIFY(v->memberList()->length() >= 1);
        v->addressTo(v->memberList()->at(0));
        v->transcript()->addSystemMessage(QStringLiteral("訊息"));
        QVERIFY(v->transcript()->rows()->rowCount() > 0);

        v->leaveRoom();
        QCOMPARE(w->root->pages.last(), QStringLiteral("A_LIST"));
        QCOMPARE(v->memberList()->length(), 0);
        QCOMPARE(v->cameraMemberList()->length(), 0);
        QCOMPARE(v->tabs()->membersTabText(), QStringLiteral("在線名單(0)"));
        QCOMPARE(v->inputBar()->addresseeName(), QStringLiteral("對所有人發言"));
        QVERIFY(!v->inputBar()->addressee());
        QCOMPARE(v->inputBar()->addresseeBarHeight(), 0);
        QCOMPARE(v->transcript()->rows()->rowCount(), 0);
        QVERIFY(!v->screenTimer()->isActive());
        QCOMPARE(v->currentState(), RoomScreen::State::Loading);
        QCOMPARE(v->room()->roomId, QStringLiteral("1001"));
        QTRY_VERIFY(!sessionOf(QStringLiteral("1001")));

        // Chosen again after leaving, the room is entered anew.
        const qsizetype logins = w->posts(QStringLiteral("/API/u_logon.phtml")).size();
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        QCOMPARE(w->posts(QStringLiteral("/API/u_logon.phtml")).size(), logins + 1);
        QTRY_VERIFY(sessionOf(QStringLiteral("1001")));
    }

    // The login reply's way back into the room: through the directory page
    // to the room page, with a new room login.
    void chatGoAfterLogin()
    {
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomScreen *v = w->view();
        AppState::user()->memberId.clear(); // a visitor
        v->inputPressed();
        QCOMPARE(w->root->pages.last(), QStringLiteral("UP_LOGON"));
        auto *room = qobject_cast<RoomModel *>(PersonLists::afterLoginData().value<QObject *>());
        QVERIFY(room);
        w->root->pages.clear();
        RoomViewWorld::signInAmy();
        w->host->switchToRoom(room);
        QCOMPARE(w->root->pages, (QStringList{"A_LIST", "A_CHAT"}));
        QCOMPARE(w->view(), v);
        QCOMPARE(v->room()->roomId, QStringLiteral("1001"));
        QTRY_COMPARE_WITH_TIMEOUT(v->currentState(), RoomScreen::State::Chat, 15000);
    }

    // Without a view yet, the hand-off switches the page at once and makes
    // the view a moment later.
    void chatGoWithoutView()
    {
        RoomModel *room = DirectoryRooms::rooms()->at(RoomViewWorld::indexOf(QStringLiteral("1002")));
        w->host->switchToRoom(room);
        QCOMPARE(w->root->pages, QStringList{"A_CHAT"});
        QCOMPARE(w->host->roomViewCount(), 0);
        QTRY_COMPARE(w->host->roomViewCount(), 1);
        QCOMPARE(w->view()->room()->roomId, QStringLiteral("1002"));
    }

    // A directory record replaced by a later push does not take the view's
    // room with it.
    void roomRecordReplaced()
    {
        QVERIFY(w->enterAndWait(QStringLiteral("1001")));
        RoomViewWorld::addRoom(QStringLiteral("1001"), QStringLiteral("新名字"), 3);
        ObjectListModel::flushOrphans();
        QTest::qWait(10);
        QVERIFY(w->view()->room());
        QCOMPARE(w->view()->room()->title(), QStringLiteral("午後咖啡"));
    }
};

QTEST_MAIN(TestRoomView)
#include "tst_view.moc"
