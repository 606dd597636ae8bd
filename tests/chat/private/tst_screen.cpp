// The conversation view's rules (member gate, length rule, leaving, sizing,
// badge) and the partner menu, against the test service's private web API.

#include "private_world.h"

#include "model/AppConfig.h"
#include "platform/core/SoftKeyboard.h"
#include "support/DeadPort.h"

#include <QtTest>

using namespace privateview;

namespace {

const QString kSay = QStringLiteral("/API/say.phtml");
const QString kGood = QStringLiteral("/API/up_good.phtml");

// Builds a service member whose account equals the name. The password must match the one the test
// signs in with.
ServiceMember member(const QString &id, const QString &password, const QString &name)
{
    ServiceMember m;
    m.id = id;
    m.idType = QStringLiteral("U");
    m.account = name;
    m.password = password;
    m.name = name;
    m.sex = QStringLiteral("1");
    return m;
}

} // namespace

// Drives the conversation view and the partner menu through their C++ methods, without QML, and
// reads the outcome from three places: the view's own state, the person lists and the requests the
// test service received. The usual path is to open a view with openBob, act on it or on the menu,
// then check. Effects inside the app are mostly compared at once, while posts, error rows and
// relayouts are polled because they need the event loop. Init signs amy in again for each test, so
// a test may change the user or the service address freely.
class TestConversationScreen : public QObject {
    Q_OBJECT

private:
    ConversationWorld w;
    // Parent of the partner records passed to openConversation, so a record outlives the call that
    // made it.
    QObject holder;

    // A view with bob, opened by amy from the lists.
    ConversationScreen *openBob(int relation = -99, Page back = Page::Default)
    {
        // Makes a new record on each call, but the page finds views by partner id, so a second
        // call leads back to the same view.
        w.page->openConversation(ConversationWorld::person(QStringLiteral("10002"), QStringLiteral("Bob"), &holder, relation),
                                 back, QVariant());
        return w.page->screenFor(QStringLiteral("10002"));
    }
    ConversationScreen *openCat()
    {
        w.page->openConversation(ConversationWorld::person(QStringLiteral("10003"), QStringLiteral("Cat"), &holder));
        return w.page->screenFor(QStringLiteral("10003"));
    }
    QList<TestWebService::Request> posts(const QString &path) const { return w.base.web->requests(path); }
    PartnerMenu *menu() const { return w.root->menu.get(); }

private slots:
    void init()
    {
        w.setUp();
        // Ids and passwords here must agree with those in signIn, in openBob and in openCat.
        QVERIFY(w.base.startService({member("10001", "amy123", "Amy"), member("10002", "bob123", "Bob"),
                                     member("10003", "cat123", "Cat")}));
        ConversationWorld::signIn(QStringLiteral("10001"), QStringLiteral("amy123"), QStringLiteral("Amy"));
    }
    void cleanup()
    {
        w.tearDown();
        qDeleteAll(holder.children());
    }

    // ---- Opening ------------------------------------------------------------

    void openingNeedsAPartnerId()
    {
        // Neither a null record nor one with an empty id makes a view. The current page in the
        // lists stays empty as well, so the refusal comes before the lists are told of a
        // conversation.
        w.page->openConversation(nullptr);
        w.page->openConversation(ConversationWorld::person(QString(""), QStringLiteral("Nobody"), &holder));
        QCOMPARE(w.page->conversationCount(), 0);
        QCOMPARE(PersonLists::currentPage(), QString());
    }

    void openingSizesTheViewOnce()
    {
        ConversationScreen *v = openBob();
        QVERIFY(v);
        // The page measures 320.7 by 480.4 and the view gets 320 by 480: fractions are cut, not
        // rounded, as rounding would give 321. The transcript's 390 is what remains of 480 after
        // 90 for the bars above and below it.
        QCOMPARE(v->width(), 320.0);
        QCOMPARE(v->height(), 480.0);
        QCOMPARE(v->mainHeight(), 390);
        QCOMPARE(v->currentState(), ConversationScreen::State::Default);
        // A later size of the page is not the view's.
        w.page->setSize(QSizeF(400, 700));
        // Reopening leads to the view already made, which keeps its 480 although the page is now
        // 700 high.
        openBob();
        QCOMPARE(v->height(), 480.0);
        QCOMPARE(v->mainHeight(), 390);
    }

    // ---- Sending --------------------------------------------------------------

    void typedLineLengthRule_data()
    {
        // Column names must match the QFETCH names in the test, and the row order must match the
        // column order. The rows sit on both edges of the accepted range, 1 to 511 characters.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("softKeyboard");
        QTest::newRow("empty") << 0 << false << true;
        QTest::newRow("one") << 1 << true << true;
        QTest::newRow("511") << 511 << true << true;
        // Same length as the row before, with the soft keyboard off, so the two differ just in
        // whether the focus is cleared.
        QTest::newRow("511, real keyboard") << 511 << true << false;
        QTest::newRow("512") << 512 << false << true;
    }
    void typedLineLengthRule()
    {
        QFETCH(int, length);
        QFETCH(bool, sent);
        QFETCH(bool, softKeyboard);
        setSoftKeyboardForTesting(softKeyboard);
        // A failed QCOMPARE returns from the test at once. The guard still takes the override
        // back, which would otherwise leak into later tests, as it is not part of the world.
        const auto restore = qScopeGuard([] { setSoftKeyboardForTesting(std::nullopt); });
        ConversationScreen *v = openBob();
        const QString text(length, QLatin1Char('a'));
        v->setInputText(text);
        v->sendTypedLine();
        if (sent) {
            // The field is emptied before the request has reached the service, so this needs no
            // wait, unlike the post below.
            QCOMPARE(v->inputText(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(posts(kSay).size(), 1, 10000);
            QCOMPARE(posts(kSay).first().field(QStringLiteral("SAY")), text);
            QCOMPARE(posts(kSay).first().field(QStringLiteral("UID1")), QStringLiteral("10002"));
            // The focus goes only to close a soft keyboard.
            QCOMPARE(v->focusClears(), softKeyboard ? 1 : 0);
        } else {
            // Refused in silence: the text stays for another try.
            QCOMPARE(v->inputText(), text);
            // Both refused rows run with the soft keyboard on, so a count of 0 shows that a
            // refused line does not close it.
            QCOMPARE(v->focusClears(), 0);
        }
    }

    // The gate has two conditions. Level 0 passes and -1 does not, and an empty id fails even with
    // level 0.
    void sendingNeedsASignedInMember_data()
    {
        QTest::addColumn<QString>("memberId");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("sent");
        QTest::newRow("member") << "10001" << 0 << true;
        QTest::newRow("guest level") << "10001" << -1 << false;
        QTest::newRow("signed out") << "" << 0 << false;
    }
    void sendingNeedsASignedInMember()
    {
        QFETCH(QString, memberId);
        QFETCH(int, level);
        QFETCH(bool, sent);
        zavri::test::fillTestFaces();
        ConversationScreen *v = openBob();
        // The user changes after the view is open, so the gate has to look at the user when
        // sending and not when opening.
        AppState::user()->memberId = memberId;
        AppState::user()->memberLevel = level;
        v->setInputText(QStringLiteral("hi"));
        v->sendTypedLine();
        v->chooseEmoticon(1);
        // An emptied field stands for a sent line: when the gate refuses, "hi" stays in it.
        QCOMPARE(v->inputText().isEmpty(), sent);
        QCOMPARE(v->lastEmoticonLine(), sent ? QStringLiteral("傳大笑的表情") : QString());
        // The typed line and the emoticon are one say request each, hence two. Refused rows are
        // judged by the field and the emoticon line above.
        if (sent)
            QTRY_COMPARE_WITH_TIMEOUT(posts(kSay).size(), 2, 10000);
    }

    void sendFailureShowsInTheConversation()
    {
        ConversationScreen *v = openBob();
        // Redirects a client that already exists, which works because the base address is read
        // from the config at the time of sending.
        AppState::config()->webApiBases[0] = QStringLiteral("http://127.0.0.1:") + QString::number(deadPort());
        v->setInputText(QStringLiteral("hi"));
        v->sendTypedLine();
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(v, PrivateWebApi::kSendIoErrorMessage), 1, 10000);
    }

    // ---- Leaving ----------------------------------------------------------------

    void leavingReturnsToTheBackPage_data()
    {
        // Leaving leads to the room only when the conversation was opened from there. With no back
        // page, or with the lists as back page, it leads to the list page.
        QTest::addColumn<Page>("back");
        QTest::addColumn<QString>("page");
        QTest::newRow("room") << Page::Room << "A_CHAT";
        QTest::newRow("none") << Page::Default << "U_LIST";
        QTest::newRow("lists") << Page::Conversations << "U_LIST";
    }
    void leavingReturnsToTheBackPage()
    {
        QFETCH(Page, back);
        QFETCH(QString, page);
        ConversationScreen *v = openBob(-99, back);
        // The menu is opened first so that leaving has something to hide. The menu belongs to the
        // root view, so it would not vanish with the conversation view by itself.
        v->toggleMenu(true);
        QVERIFY(menu()->isVisible());
        v->leave();
        // Comparing the whole list also catches a page asked for twice.
        QCOMPARE(w.root->pages, QStringList{page});
        QVERIFY(!v->isVisible());
        QVERIFY(!menu()->isVisible());
        QCOMPARE(PersonLists::currentPage(), QString());
        QVERIFY(PersonLists::currentPageData().isNull());
    }

    // A relayout still pending when the member leaves does not bring the view back.
    void pendingRelayoutKeepsALeftViewHidden()
    {
        ConversationScreen *v = openBob();
        v->toggleEmoticonPicker();
        v->leave();
        // Toggling the picker only schedules the relayout. Reaching 210, which is 390 less the
        // picker's 180, proves it ran after the view was left, and only then does the visibility
        // check below mean something.
        QTRY_COMPARE(v->mainHeight(), 210);
        QVERIFY(!v->isVisible());
    }

    // ---- Sizing, keyboard and picker ----------------------------------------

    void pickerTakesItsHeightFromTheTranscript()
    {
        ConversationScreen *v = openBob();
        // The spy is connected before the first toggle and counts over the whole test. One signal
        // at the end therefore shows that only the second press of the button asks for the input
        // focus, and the tap on the transcript does not.
        QSignalSpy focusToInput(v, &ConversationScreen::inputFocusRequested);
        QCOMPARE(v->mainHeight(), 390);
        v->toggleEmoticonPicker();
        QVERIFY(v->pickerOpen());
        QCOMPARE(v->pickerHeight(), 180);
        QCOMPARE(v->focusClears(), 1);
        // The picker is open at once but the transcript shrinks later, from 390 to 210, so the
        // height is polled.
        QTRY_COMPARE(v->mainHeight(), 210);
        // The tap on the transcript closes it again.
        v->tapChatArea();
        QVERIFY(!v->pickerOpen());
        QTRY_COMPARE(v->mainHeight(), 390);
        // The emoticon button twice: picker, then the text field.
        v->toggleEmoticonPicker();
        v->toggleEmoticonPicker();
        QVERIFY(!v->pickerOpen());
        QCOMPARE(focusToInput.size(), 1);
        QTRY_COMPARE(v->mainHeight(), 390);
    }

    void keyboardClosesPickerAndMenu()
    {
        ConversationScreen *v = openBob();
        v->toggleEmoticonPicker();
        v->toggleMenu(true);
        // Called directly to stand in for a keyboard coming up, with both the picker and the menu
        // open beforehand.
        v->keyboardOpened();
        QVERIFY(!v->pickerOpen());
        QVERIFY(!menu()->isVisible());
        QVERIFY(v->keyboardOpen());
        // A tap on the transcript while typing only lowers the keyboard.
        const int clears = v->focusClears();
        v->tapChatArea();
        QCOMPARE(v->focusClears(), clears + 1);
    }

    // ---- Badge ------------------------------------------------------------------

    void badgeCountsUnreadConversations_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "(1)";
        QTest::newRow("hundred") << 100 << "(100)";
    }
    // The badge shows the sum of unread messages, not the number of conversations: a single row
    // with 100 unread gives "(100)". At zero the text is empty, and large totals are not capped.
    void badgeCountsUnreadConversations()
    {
        QFETCH(int, total);
        QFETCH(QString, badge);
        ConversationScreen *v = openBob();
        auto *other = ConversationWorld::person(QStringLiteral("10009"), QStringLiteral("Zed"), nullptr);
        other->unreadCount = 0;
        PersonLists::putPerson(PersonLists::conversations(), other);
        // The count changes after the view is open, so the badge has to follow the lists without a
        // reopening.
        PersonLists::setUnreadCount(PersonLists::conversations(), QStringLiteral("10009"), total);
        QCOMPARE(v->unreadBadge(), badge);
    }

    void enteringClearsThePartnersUnreadCounts()
    {
        // A partner can be in both lists, and each list gets a record of its own, so opening has
        // to clear the count in two places.
        for (UserList *list : {PersonLists::conversations(), PersonLists::friends()}) {
            auto *bob = ConversationWorld::person(QStringLiteral("10002"), QStringLiteral("Bob"), nullptr);
            bob->unreadCount = 4;
            PersonLists::putPerson(list, bob);
        }
        openBob();
        for (UserList *list : {PersonLists::conversations(), PersonLists::friends()})
            QCOMPARE(list->at(PersonLists::indexOfPerson(list, QStringLiteral("10002")))->unreadCount, 0);
    }

    // The record the lists get on a send is their own, not the view's.
    void sentConversationGetsAListRecordOfItsOwn()
    {
        ConversationScreen *v = openBob();
        v->setInputText(QStringLiteral("hi"));
        v->sendTypedLine();
        // Read right after the send without a wait: the row is added on sending, not when the
        // service replies.
        const int i = PersonLists::indexOfPerson(PersonLists::conversations(), QStringLiteral("10002"));
        QVERIFY(i >= 0);
        UserModel *entry = PersonLists::conversations()->at(i);
        QVERIFY(entry != v->partner());
        QCOMPARE(entry->name(), QStringLiteral("Bob"));
        // A pushed update replacing the entry leaves the view's partner whole.
        PersonLists::putPerson(PersonLists::conversations(),
                               ConversationWorld::person(QStringLiteral("10002"), QStringLiteral("Bobby"), nullptr));
        // Objects released with deleteLater go only when this event is delivered. Forcing it here
        // makes sure the replaced entry is gone before the view's partner is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(v->partner()->name(), QStringLiteral("Bob"));
    }

    // ---- Partner menu ----------------------------------------------------------

    void menuShowsThePartnersStatus_data()
    {
        // The lighter colour #707C8D marks the relation already in force: 1 lights the friend
        // button, -9 the block button. In the other rows, including an open invitation (9), both
        // stay #394353.
        QTest::addColumn<int>("relation");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("friendColor");
        QTest::addColumn<QString>("blockColor");
        QTest::newRow("invitation") << 9 << "邀請中等待你同意" << "#394353" << "#394353";
        QTest::newRow("friend") << 1 << "好友" << "#707C8D" << "#394353";
        QTest::newRow("blocked") << -9 << "黑名單" << "#394353" << "#707C8D";
        QTest::newRow("none") << 0 << "" << "#394353" << "#394353";
        QTest::newRow("unknown") << -99 << "" << "#394353" << "#394353";
    }
    void menuShowsThePartnersStatus()
    {
        QFETCH(int, relation);
        QFETCH(QString, status);
        QFETCH(QString, friendColor);
        QFETCH(QString, blockColor);
        ConversationScreen *v = openBob(relation);
        v->toggleMenu(true);
        QVERIFY(menu()->isVisible());
        QVERIFY(v->menuArrowUp());
        QCOMPARE(menu()->partnerName(), QStringLiteral("Bob"));
        QCOMPARE(menu()->statusText(), status);
        // The menu writes a zero as "0", where the view's badge would be empty.
        QCOMPARE(menu()->unreadText(), QStringLiteral("0"));
        QCOMPARE(menu()->friendButtonColor(), friendColor);
        QCOMPARE(menu()->blockButtonColor(), blockColor);
        // The arrow again closes it.
        v->toggleMenu(true);
        QVERIFY(!menu()->isVisible());
        QVERIFY(!v->menuArrowUp());
    }

    void menuMarksThePartner()
    {
        // Bob is already a friend (1), and the friend button still sends its mark.
        ConversationScreen *v = openBob(1);
        v->toggleMenu(true);
        menu()->addFriend();
        QVERIFY(!menu()->isVisible());
        QVERIFY(!v->menuArrowUp());
        QTRY_COMPARE_WITH_TIMEOUT(posts(kGood).size(), 1, 10000);
        QCOMPARE(posts(kGood).at(0).field(QStringLiteral("STAT1")), QStringLiteral("1"));
        // In this request UID1 is the signed-in member and UID2 the partner. In a say request UID1
        // is the partner, so the two must not be mixed up.
        QCOMPARE(posts(kGood).at(0).field(QStringLiteral("UID1")), QStringLiteral("10001"));
        QCOMPARE(posts(kGood).at(0).field(QStringLiteral("UID2")), QStringLiteral("10002"));

        // Block: asked, cancelled (the menu stays), asked, confirmed.
        v->toggleMenu(true);
        menu()->askBlock();
        QVERIFY(menu()->confirmVisible());
        menu()->cancelBlock();
        QVERIFY(!menu()->confirmVisible());
        QVERIFY(menu()->isVisible());
        menu()->askBlock();
        menu()->confirmBlock();
        QVERIFY(!menu()->isVisible());
        QVERIFY(!menu()->confirmVisible());
        // Only the confirmed block leaves for the list page. Adding a friend asked for no page, or
        // there would be two entries.
        QCOMPARE(w.root->pages, QStringList{"U_LIST"});
        // One friend mark and one block make two posts, so the cancelled question sent nothing.
        QTRY_COMPARE_WITH_TIMEOUT(posts(kGood).size(), 2, 10000);
        QCOMPARE(posts(kGood).at(1).field(QStringLiteral("STAT1")), QStringLiteral("-9"));
        QCOMPARE(posts(kGood).at(1).field(QStringLiteral("UID2")), QStringLiteral("10002"));
    }

    void menuConfirmationGoesWithCloseAndFill()
    {
        ConversationScreen *bob = openBob();
        bob->toggleMenu(true);
        menu()->askBlock();
        menu()->close();
        QVERIFY(!menu()->confirmVisible());
        QVERIFY(!menu()->isVisible());
        bob->toggleMenu(true);
        menu()->askBlock();
        // Filling the menu again drops an open question even when it is for the same conversation,
        // so a confirmation cannot carry over to a new filling.
        menu()->setConversation(bob);
        QVERIFY(!menu()->confirmVisible());
    }

    // No action of the menu ever reaches a person it was not filled for.
    void menuActsOnlyOnTheConversationItShows()
    {
        // Never filled: nothing goes out.
        menu()->setVisible(true);
        // With no conversation set, each of these calls must do nothing. A stray post would also
        // upset the count of one further down.
        menu()->addFriend();
        menu()->askBlock();
        menu()->confirmBlock();
        QVERIFY(!menu()->confirmVisible());
        QVERIFY(w.root->pages.isEmpty());

        // Bob's menu, then cat's: the mark is cat's.
        ConversationScreen *bob = openBob();
        bob->toggleMenu(true);
        QCOMPARE(menu()->partner(), bob->partner());
        ConversationScreen *cat = openCat();
        cat->toggleMenu(true);
        // Compares record addresses: opening the menu from cat's view replaces Bob's record,
        // although Bob's view still exists.
        QCOMPARE(menu()->partner(), cat->partner());
        menu()->addFriend();
        QTRY_COMPARE_WITH_TIMEOUT(posts(kGood).size(), 1, 10000);
        QCOMPARE(posts(kGood).at(0).field(QStringLiteral("UID2")), QStringLiteral("10003"));

        // Once the views are dropped the menu holds nobody.
        cat->toggleMenu(true);
        // The menu is showing cat when her view is destroyed, so it has to let go of her record or
        // it would keep a dangling one.
        w.page->dropConversations();
        QVERIFY(!menu()->partner());
        menu()->setVisible(true);
        menu()->addFriend();
        menu()->askBlock();
        QVERIFY(!menu()->confirmVisible());
        // Nothing can be polled for when no post is expected. The pause gives a wrong one time to
        // arrive before the count is compared.
        QTest::qWait(100);
        QCOMPARE(posts(kGood).size(), 1);
    }

    void markThatNeverArrivedShowsInTheConversation()
    {
        ConversationScreen *v = openBob();
        AppState::config()->webApiBases[0] = QStringLiteral("http://127.0.0.1:") + QString::number(deadPort());
        v->toggleMenu(true);
        menu()->addFriend();
        // The menu has already closed when the failure comes back, so the error is shown as a row
        // in the conversation it was filled from.
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(v, PrivateWebApi::kMarkIoErrorMessage), 1, 10000);
    }

    // ---- Logout ------------------------------------------------------------------

    void logoutDropsKeptConversations()
    {
        // A QPointer turns null when its object is destroyed, so these tell a deleted view from
        // one that is merely hidden. The check follows the call directly, so the views must be
        // deleted at once and not later.
        QPointer<ConversationScreen> bob = openBob();
        QPointer<ConversationScreen> cat = openCat();
        cat->toggleMenu(true);
        QCOMPARE(w.page->conversationViews().size(), 2);
        w.page->dropConversations();
        QVERIFY(!bob && !cat);
        QCOMPARE(w.page->conversationCount(), 0);
        QVERIFY(w.page->conversationViews().isEmpty());
        QVERIFY(!menu()->isVisible());
        QCOMPARE(PersonLists::currentPage(), QString());
        // The next member starts with a new, empty view.
        ConversationScreen *again = openBob();
        QVERIFY(again);
        QCOMPARE(again->privateTranscript()->rows()->rowCount(), 0);
    }

    // Views belong to the member who was signed in when they were opened. Two places enforce this:
    // keepFor at login, and openConversation itself.
    void anotherMemberNeverSeesTheConversations()
    {
        QPointer<ConversationScreen> bob = openBob();
        QVERIFY(bob);
        // The login of the same member keeps them.
        w.page->keepFor(QStringLiteral("10001"));
        QVERIFY(bob);
        // Another member's login drops them.
        w.page->keepFor(QStringLiteral("10003"));
        QVERIFY(!bob);
        // So does an opening by another member than the one who made them.
        ConversationWorld::signIn(QStringLiteral("10001"), QStringLiteral("amy123"), QStringLiteral("Amy"));
        bob = openBob();
        ConversationWorld::signIn(QStringLiteral("10003"), QStringLiteral("cat123"), QStringLiteral("Cat"));
        // No keepFor call comes before this, so the opening alone has to notice that the signed-in
        // member changed. The count of one is the new view.
        w.page->openConversation(ConversationWorld::person(QStringLiteral("10001"), QStringLiteral("Amy"), &holder));
        QVERIFY(!bob);
        QCOMPARE(w.page->conversationCount(), 1);
    }
};

QTEST_MAIN(TestConversationScreen)
#include "tst_screen.moc"
