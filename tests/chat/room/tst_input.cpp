// The room view's input bar, login gate, tabs, person menu, badge and
// sizing. Lines go to the test service's web API, where the posted fields
// are checked.

#include "room_world.h"

#include "chat/transcript/TranscriptRows.h"
#include "model/BuiltinPictures.h"
#include "platform/core/SoftKeyboard.h"
#include "support/TestFaces.h"

#include <QtTest>

using namespace roomview;

class TestRoomInput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RoomViewWorld> w;
    RoomScreen *v = nullptr;

    // A view in room 1001, made by the host as the first entry does.
    void makeView()
    {
        RoomModel *room = DirectoryRooms::rooms()->at(RoomViewWorld::indexOf(QStringLiteral("1001")));
        w->host->openRoomInNewScreen(room);
        v = w->view();
        QVERIFY(v);
    }
    // True once the room link is up and the member is logged on in the room
    // (the logon clears the member id until its answer arrives).
    bool loggedOn() const
    {
        return v->roomLinkUp() && v->session()->connection()->logonState == RoomConnection::LogonState::Done
               && !AppState::user()->memberId.isEmpty();
    }
    // A view whose room link is up, so that lines can go out.
    void makeLinkedView()
    {
        makeView();
        QVERIFY(v);
        QTRY_VERIFY_WITH_TIMEOUT(loggedOn(), 15000);
    }
    qsizetype lines() const { return w->posts(QStringLiteral("/API/sent.phtml")).size(); }
    QString lastRowHtml() const
    {
        const transcript::TranscriptRows *rows = v->transcript()->rows();
        return rows->data(rows->index(rows->rowCount() - 1), transcript::TranscriptRows::HtmlRole).toString();
    }
    static UserModel *person(const QString &uid, const QString &name, const QString &sex, QObject *parent)
    {
        auto *u = new UserModel(parent);
        u->memberId = uid;
        u->setName(name);
        u->setSex(sex);
        return u;
    }

private slots:
    void init()
    {
        w = std::make_unique<RoomViewWorld>();
        QVERIFY(w->start());
        zavri::test::fillTestFaces();
    }
    void cleanup()
    {
        v = nullptr;
        w.reset();
    }

    // Every member-only action passes the gate; a visitor (empty id or
    // negative level) is sent to the login page with this room to come back
    // to, and nothing is sent.
    void gate_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("pass");
        const QStringList actions{"inputPressed",   "sendTypedLine",        "toggleEmoticonPicker",
                                  "chooseEmoticon", "showConversationsTab", "openMemberPanel"};
        for (const QString &a : actions) {
            QTest::addRow("%s member", qPrintable(a)) << a << "10001" << 0 << true;
            QTest::addRow("%s no id", qPrintable(a)) << a << "" << 0 << false;
            QTest::addRow("%s negative level", qPrintable(a)) << a << "10001" << -1 << false;
        }
    }
    void gate()
    {
        QFETCH(QString, action);
        QFETCH(QString, uid);
        QFETCH(int, level);
        QFETCH(bool, pass);
        RoomViewWorld::signInAmy();
        AppState::user()->memberId = uid;
        AppState::user()->memberLevel = level;
        makeView();
        v->inputBar()->setText(QStringLiteral("你好"));
        w->root->pages.clear();
        const int clears = v->focusClears();
        UserModel *other = person(QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"), v);

        if (action == QLatin1String("inputPressed"))
            v->inputPressed();
        else if (action == QLatin1String("sendTypedLine"))
            v->sendTypedLine();
        else if (action == QLatin1String("toggleEmoticonPicker"))
            v->toggleEmoticonPicker();
        else if (action == QLatin1String("chooseEmoticon"))
            v->chooseEmoticon(0);
        else if (action == QLatin1String("showConversationsTab"))
            v->showConversationsTab();
        else
            v->openMemberPanel(other);

        if (pass) {
            QVERIFY(!w->root->pages.contains(QStringLiteral("UP_LOGON")));
            return;
        }
        QCOMPARE(w->root->pages, QStringList{"UP_LOGON"});
        QCOMPARE(w->root->backPage, QStringLiteral("A_CHAT"));
        QCOMPARE(w->root->backData.value<QObject *>(), static_cast<QObject *>(v->room()));
        QCOMPARE(PersonLists::afterLoginPage(), QStringLiteral("A_CHAT"));
        QCOMPARE(PersonLists::afterLoginData().value<QObject *>(), static_cast<QObject *>(v->room()));
        QCOMPARE(v->focusClears(), clears + 1);
        QVERIFY(!w->root->panelVisible);
        QVERIFY(!v->inputBar()->pickerOpen());
        QCOMPARE(v->inputBar()->text(), QStringLiteral("你好"));
        QTest::qWait(200);
        QCOMPARE(lines(), 0);
    }

    // The six values of a typed and of an emoticon line, with and without
    // an addressee; the connection number is not posted.
    void lineValues_data()
    {
        QTest::addColumn<bool>("emoticon");
        QTest::addColumn<bool>("addressee");
        QTest::addColumn<QString>("say");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<bool>("softKeyboard");
        QTest::newRow("typed, everyone") << false << false << "大家好" << "" << true;
        QTest::newRow("typed, to one") << false << true << "大家好" << "" << true;
        QTest::newRow("typed, real keyboard") << false << false << "大家好" << "" << false;
        QTest::newRow("emoticon, everyone") << true << false << "傳眨眼的表情" << "7" << true;
        QTest::newRow("emoticon, to one") << true << true << "傳眨眼的表情" << "7" << true;
    }
    void lineValues()
    {
        QFETCH(bool, emoticon);
        QFETCH(bool, addressee);
        QFETCH(QString, say);
        QFETCH(QString, mood);
        QFETCH(bool, softKeyboard);
        setSoftKeyboardForTesting(softKeyboard);
        const auto restore = qScopeGuard([] { setSoftKeyboardForTesting(std::nullopt); });
        RoomViewWorld::signInAmy();
        makeLinkedView();
        if (addressee)
            v->addressTo(person(QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"), v));
        v->inputBar()->setText(QStringLiteral("大家好"));
        const int clears = v->focusClears();
        if (emoticon) {
            v->toggleEmoticonPicker();
            v->chooseEmoticon(6);
        } else {
            v->sendTypedLine();
        }
        QTRY_COMPARE(lines(), 1);
        const TestWebService::Request r = w->posts(QStringLiteral("/API/sent.phtml")).first();
        QCOMPARE(r.field(QStringLiteral("SAY")), say);
        QCOMPARE(r.field(QStringLiteral("TO_NAME")), addressee ? QStringLiteral("阿明") : QString());
        QCOMPARE(r.field(QStringLiteral("TO_UID")), addressee ? QStringLiteral("10002") : QString());
        QCOMPARE(r.field(QStringLiteral("TO_SEX")), addressee ? QStringLiteral("1") : QString());
        QCOMPARE(r.field(QStringLiteral("WORD_MOOD")), mood);
        // The addressee stays for the next line.
        QCOMPARE(v->inputBar()->addresseeName(), addressee ? QStringLiteral("阿明") : QStringLiteral("對所有人發言"));
        QVERIFY(!w->root->partnerMenuVisible);
        if (emoticon) {
            QCOMPARE(v->inputBar()->lastEmoticonLine(), say);
            QCOMPARE(v->inputBar()->text(), QStringLiteral("大家好")); // input untouched
            QVERIFY(v->inputBar()->pickerOpen());                  // picker stays open
            // The same emoticon can be chosen again at once.
            v->chooseEmoticon(6);
            QTRY_COMPARE(lines(), 2);
        } else {
            QCOMPARE(v->inputBar()->text(), QString());
            // The focus goes only to close a soft keyboard.
            QCOMPARE(v->focusClears(), clears + (softKeyboard ? 1 : 0));
        }
    }

    // Lines of 1 to 511 characters may go; empty and longer ones do not.
    void lengthRule_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<quint32>("verdict");
        QTest::newRow("empty") << 0 << 0u;
        QTest::newRow("1") << 1 << 1u;
        QTest::newRow("200") << 200 << 1u;
        QTest::newRow("511") << 511 << 1u;
        QTest::newRow("512") << 512 << 0u;
    }
    void lengthRule()
    {
        QFETCH(int, length);
        QFETCH(quint32, verdict);
        RoomViewWorld::signInAmy();
        makeLinkedView();
        v->inputBar()->setText(QString(length, QChar(0x5B57)));
        QCOMPARE(v->canSendTypedLine(), verdict);
        v->sendTypedLine();
        if (verdict) {
            QTRY_COMPARE(lines(), 1);
        } else {
            QTest::qWait(200);
            QCOMPARE(lines(), 0);
            QCOMPARE(v->inputBar()->text().size(), length); // the input keeps its text
        }
    }

    // While the room link is down a typed line stays in the input and an
    // emoticon line is not posted; both say that nothing was sent.
    void lineWhileDisconnected_data()
    {
        QTest::addColumn<bool>("emoticon");
        QTest::newRow("typed") << false;
        QTest::newRow("emoticon") << true;
    }
    void lineWhileDisconnected()
    {
        QFETCH(bool, emoticon);
        RoomViewWorld::signInAmy();
        makeLinkedView();
        for (TestRtmpSession *s : w->rooms->server()->sessions())
            s->close();
        QTRY_VERIFY(!v->roomLinkUp());
        const int rows = v->transcript()->rows()->rowCount();
        v->inputBar()->setText(QStringLiteral("有人在嗎"));
        if (emoticon) {
            v->toggleEmoticonPicker();
            v->chooseEmoticon(6);
        } else {
            v->sendTypedLine();
        }
        QTest::qWait(200);
        QCOMPARE(lines(), 0);
        QCOMPARE(v->inputBar()->text(), QStringLiteral("有人在嗎"));
        // The transcript adds rows on its own schedule.
        QTRY_COMPARE(v->transcript()->rows()->rowCount(), rows + 1);
        QVERIFY2(lastRowHtml().contains(QStringLiteral("發言訊息未正常傳送")), qPrintable(lastRowHtml()));

        // Once the link is back the same line goes out.
        if (!emoticon) {
            // Re-check ticks, as the timer would give them, bring it back.
            for (int i = 0; i < 150 && !loggedOn(); ++i) {
                v->session()->connection()->recheckLink();
                QTest::qWait(100);
            }
            QVERIFY(loggedOn());
            v->sendTypedLine();
            QTRY_COMPARE(lines(), 1);
            QCOMPARE(w->posts(QStringLiteral("/API/sent.phtml")).first().field(QStringLiteral("SAY")),
                     QStringLiteral("有人在嗎"));
            QCOMPARE(v->inputBar()->text(), QString());
        }
    }

    // The picker toggle: icons, state and the chat pane's height.
    void picker()
    {
        RoomViewWorld::signInAmy();
        // The room logon clears the member id until it is answered, and the
        // picker is for members only: wait for it to settle.
        makeLinkedView();
        QCOMPARE(v->inputBar()->emoticonButtonIcon(), BuiltinPictures::emoticonIcon());
        QSignalSpy sayFocus(v, &RoomScreen::inputFocusRequested);
        v->toggleEmoticonPicker();
        QVERIFY(v->inputBar()->pickerOpen());
        QCOMPARE(v->inputBar()->pickerHeight(), 180);
        QCOMPARE(v->inputBar()->emoticonButtonIcon(), BuiltinPictures::keyboardIcon());
        QTRY_COMPARE(v->sizes()->chatAreaHeight(), 170);
        v->toggleEmoticonPicker();
        QVERIFY(!v->inputBar()->pickerOpen());
        QCOMPARE(v->inputBar()->pickerHeight(), 0);
        QCOMPARE(v->inputBar()->emoticonButtonIcon(), BuiltinPictures::emoticonIcon());
        QCOMPARE(sayFocus.size(), 1);
        QTRY_COMPARE(v->sizes()->chatAreaHeight(), 350);
        // The keyboard coming up closes an open picker.
        v->toggleEmoticonPicker();
        v->keyboardOpened();
        QVERIFY(!v->inputBar()->pickerOpen());
        QTRY_COMPARE(v->sizes()->chatAreaHeight(), 350);
        // A tap on the chat while the keyboard is up only takes the focus.
        const int clears = v->focusClears();
        v->tapChatArea();
        QCOMPARE(v->focusClears(), clears + 1);
    }

    // Heights from the size the host gave (320 x 480).
    void sizing_data()
    {
        QTest::addColumn<bool>("addressee");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<double>("video");
        QTest::addColumn<QList<int>>("heights"); // top bar, input area, chat area, conversations, members
        QTest::newRow("plain") << false << false << 45.0 << QList<int>{45, 45, 350, 395, 355};
        QTest::newRow("addressee") << true << false << 45.0 << QList<int>{45, 85, 310, 395, 355};
        QTest::newRow("picker") << false << true << 45.0 << QList<int>{45, 45, 170, 395, 355};
        QTest::newRow("fractional video") << false << false << 240.75 << QList<int>{45, 45, 154, 199, 159};
    }
    void sizing()
    {
        QFETCH(bool, addressee);
        QFETCH(bool, picker);
        QFETCH(double, video);
        QFETCH(QList<int>, heights);
        RoomViewWorld::signInAmy();
        makeView();
        v->sizes()->setVideoHeight(video);
        if (addressee)
            v->addressTo(person(QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"), v));
        if (picker) {
            v->toggleEmoticonPicker();
            QTest::qWait(100);
        }
        v->relayout();
        const RoomSizes *sizes = v->sizes();
        auto now = [sizes] {
            return QList<int>{sizes->topBarHeight(), sizes->inputAreaHeight(), sizes->chatAreaHeight(),
                              sizes->conversationPaneHeight(), sizes->memberPaneHeight()};
        };
        QCOMPARE(now(), heights);
        // A platform resize recomputes from the same basis.
        v->setHeight(300);
        QCOMPARE(now(), heights);
    }

    // Before any size: not-a-number basis gives 0.
    void sizingWithoutSize()
    {
        RoomScreen view;
        QCOMPARE(view.sizes()->inputAreaHeight(), 85);
        QCOMPARE(view.inputBar()->addresseeName(), QStringLiteral("對所有人發言"));
        QVERIFY(view.inputBar()->addresseeBarVisible());
        QVERIFY(!view.inputBar()->pickerVisible());
        QVERIFY(!view.tabs()->loadingVisible());
        QCOMPARE(view.tabs()->membersTabText(), QStringLiteral("在線名單(0)"));
        view.relayout();
        QCOMPARE(view.sizes()->chatAreaHeight(), 0);
        QCOMPARE(view.sizes()->conversationPaneHeight(), 0);
        QCOMPARE(view.sizes()->memberPaneHeight(), 0);
    }

    // The conversation tab's unread badge follows the announcements.
    void badge_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << "閒聊";
        QTest::newRow("0") << QList<int>{0} << "閒聊";
        QTest::newRow("1") << QList<int>{1} << "閒聊(1)";
        QTest::newRow("99") << QList<int>{90, 9} << "閒聊(99)";
        QTest::newRow("100") << QList<int>{100} << "閒聊(99+)";
        QTest::newRow("150 with a negative") << QList<int>{150, -7} << "閒聊(99+)";
        QTest::newRow("negative only") << QList<int>{-3} << "閒聊";
    }
    void badge()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, text);
        makeView();
        QCOMPARE(v->tabs()->conversationsTabText(), QStringLiteral("閒聊"));
        for (int i = 0; i < counts.size(); ++i) {
            auto *u = new UserModel;
            u->memberId = QString::number(20000 + i);
            u->unreadCount = counts.at(i);
            PersonLists::conversations()->addItem(u);
        }
        QCOMPARE(v->tabs()->conversationsTabText(), QStringLiteral("閒聊")); // not until announced
        AppState::setValue(AppState::ConversationsChanged);
        QCOMPARE(v->tabs()->conversationsTabText(), text);
    }

    // Tabs and the member pane's two lists.
    void tabs()
    {
        RoomViewWorld::signInAmy();
        makeView();
        v->showMembersTab();
        QCOMPARE(v->tabs()->paneSummary(), QStringLiteral("#222222/#222222/#394353 panes:10000"));
        QVERIFY(v->memberLists()->property("membersVisible").toBool());
        QVERIFY(!v->memberLists()->property("cameraMembersVisible").toBool());
        v->showMemberList(RoomMemberLists::CameraMembers);
        QCOMPARE(v->memberLists()->property("cameraMembersButtonColor").toString(), QStringLiteral("#707C8D"));
        QCOMPARE(v->memberLists()->property("membersButtonColor").toString(), QStringLiteral("#394353"));
        v->showMemberList(RoomMemberLists::List(7));
        QVERIFY(v->memberLists()->property("cameraMembersVisible").toBool());
        v->showMembersTab(); // always the present members first
        QVERIFY(v->memberLists()->property("membersVisible").toBool());
        QCOMPARE(v->memberLists()->property("membersButtonColor").toString(), QStringLiteral("#707C8D"));
        v->showConversationsTab();
        QCOMPARE(v->tabs()->paneSummary(), QStringLiteral("#222222/#394353/#222222 panes:01011"));
        v->showChatPage();
        QCOMPARE(v->tabs()->paneSummary(), QStringLiteral("#394353/#222222/#222222 panes:01101"));
        QCOMPARE(v->currentState(), RoomScreen::State::Chat);
    }

    // A member chosen in a list: the person panel at once, its person one
    // delay later; oneself opens nothing; the selection clears either way.
    void personMenu()
    {
        RoomViewWorld::signInAmy();
        makeView();
        // The room's own member list first: its end drops whom it did not name.
        QTRY_VERIFY_WITH_TIMEOUT(loggedOn() && v->session()->connection()->memberListState == QLatin1String("1"), 15000);
        PersonLists::putPerson(v->memberList(), person("10001", "小美", "0", nullptr));
        PersonLists::putPerson(v->memberList(), person("10002", "阿明", "1", nullptr));
        const int bob = PersonLists::indexOfPerson(v->memberList(), QStringLiteral("10002"));
        const int amy = PersonLists::indexOfPerson(v->memberList(), QStringLiteral("10001"));

        v->memberLists()->setProperty("memberSelected", bob);
        v->chooseMember(RoomMemberLists::Members, bob);
        QVERIFY(w->root->panelVisible);
        QVERIFY(w->root->panelPeople.isEmpty());
        QTRY_COMPARE(w->root->panelPeople.size(), 1);
        QCOMPARE(w->root->panelPeople.first()->memberId, QStringLiteral("10002"));
        QCOMPARE(w->root->panelBackPages.first(), QStringLiteral("A_CHAT"));
        QCOMPARE(w->root->panelBackData.first().value<QObject *>(), static_cast<QObject *>(v->room()));
        QTRY_COMPARE(v->memberLists()->selected(RoomMemberLists::Members), -1);

        w->root->panelVisible = false;
        v->memberLists()->setProperty("memberSelected", amy);
        v->chooseMember(RoomMemberLists::Members, amy);
        QTRY_COMPARE(v->memberLists()->selected(RoomMemberLists::Members), -1);
        QVERIFY(!w->root->panelVisible);
        QCOMPARE(w->root->panelPeople.size(), 1);

        // No choice, or a stale index: nothing.
        v->chooseMember(RoomMemberLists::Members, -1);
        v->chooseMember(RoomMemberLists::CameraMembers, 0);
        QTest::qWait(100);
        QVERIFY(!w->root->panelVisible);

        // A name tapped in the transcript.
        v->transcript()->nameClicked(QStringLiteral("10003"), QStringLiteral("阿華"), QStringLiteral("1"));
        QVERIFY(w->root->panelVisible);
        QTRY_COMPARE(w->root->panelPeople.size(), 2);
        QCOMPARE(w->root->panelPeople.last()->name(), QStringLiteral("阿華"));

        // Further taps leave no records behind in the view, each panel
        // getting its own member.
        const qsizetype records = v->findChildren<UserModel *>().size();
        for (int i = 0; i < 5; ++i)
            v->transcript()->nameClicked(QStringLiteral("1100%1").arg(i), QStringLiteral("路人%1").arg(i),
                                         QStringLiteral("0"));
        QTRY_COMPARE(w->root->panelPeople.size(), 7);
        QCOMPARE(v->findChildren<UserModel *>().size(), records);
        QCOMPARE(w->root->panelPeople.at(2)->memberId, QStringLiteral("11000"));
        QCOMPARE(w->root->panelPeople.last()->memberId, QStringLiteral("11004"));
        QCOMPARE(w->root->panelPeople.last()->name(), QStringLiteral("路人4"));
    }

    // A conversation chosen in the room: the contact list opens it and
    // brings the user back to the room page afterwards.
    void conversationChoice()
    {
        RoomViewWorld::signInAmy();
        makeView();
        auto *u = new UserModel;
        u->memberId = QStringLiteral("10002");
        PersonLists::conversations()->addItem(u);
        v->chooseConversation(0);
        QCOMPARE(w->root->chatGoPages, QStringList{"A_CHAT"});
        QCOMPARE(w->root->chatGoPeople.first().data(), u);
        v->chooseConversation(-1);
        QCOMPARE(w->root->chatGoPages.size(), 1);
    }

    // A post that fails shows a system message with the fourth text only.
    void alertR1()
    {
        makeView();
        const int rows = v->transcript()->rows()->rowCount();
        v->showSystemMessage(QStringLiteral("0"), QString(), QString(), QStringLiteral("發言訊息未正常傳送"));
        QCOMPARE(v->transcript()->rows()->rowCount(), rows + 1);
        v->showSystemMessage(QStringLiteral("0"), QString(), QString(), QStringLiteral("0"));
        QCOMPARE(v->transcript()->rows()->rowCount(), rows + 1);
    }
};

QTEST_MAIN(TestRoomInput)
#include "tst_input.moc"
