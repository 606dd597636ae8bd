// The login screen against the test service's member login: the form checks,
// the request, every road of the reply (identity, remembered login, person
// lists, announcement, hand-off, private-message connection), refusals,
// errors and the automatic login at start.
#include "chat/account/LoginScreen.h"
#include "chat/account/LoginRootPort.h"
#include "chat/connection/ports/ContactListPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "model/LoginStore.h"
#include "support/AccountService.h"
#include "support/DeadPort.h"
#include "support/TestWebService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace zavri;
using zavri::test::AccountService;
using zavri::test::ServiceData;
using zavri::test::TestWebService;

namespace {

// Stubbed replies, the hanging reply and the recorded requests are all looked up by this path, so
// what a test sets up and what it counts concern the same endpoint.
const QString kLogon = QStringLiteral("/API/u_logon.phtml");

// The root view as the login screen sees it: every call is written down in
// the order it came.
struct FakeRoot : LoginRootPort, ContactListPort {
    // Each entry is a tag followed by its arguments, parted by bars, as in "PAGE UP_LOGON|會員登入".
    // The announcement handler connected in init() appends here as well, so one comparison checks
    // the order across both sources.
    QStringList calls;
    // False makes contactList() answer null, as if there were no such screen.
    bool hasContactList = true;
    // Kept apart from the call text because it holds an object pointer, which handOff() compares
    // by identity. Neither take() nor init() clears it.
    QVariant lastBackPageData;

    // The method is const but has to hand out a port whose methods change the log, hence the cast.
    // It is well defined because the one FakeRoot in use is not a const object.
    ContactListPort *contactList() const override
    {
        return hasContactList ? const_cast<FakeRoot *>(this) : nullptr;
    }
    // An empty title leaves nothing after the bar, so entering a room page reads "PAGE A_CHAT|".
    void showPage(Page page, const QString &title) override
    {
        calls << QStringLiteral("PAGE %1|%2").arg(pageName(page), title);
    }
    // A null person is written as "null" instead of being dereferenced, so a wrong call shows up
    // as a failed comparison and not as a crash.
    void openConversation(UserModel *person, Page backPage, const QVariant &backPageData) override
    {
        calls << QStringLiteral("CONVERSATION %1|%2")
                     .arg(person ? person->memberId : QStringLiteral("null"), pageName(backPage));
        lastBackPageData = backPageData;
    }
    // Logged as an entry of its own, so a test can tell that the page was shown first and the room
    // entered after it.
    void enterRoom(RoomModel *room) override
    {
        calls << QStringLiteral("ROOM %1").arg(room ? room->roomId : QStringLiteral("null"));
    }
    // The page in front: none kept unless a test sets one.
    std::optional<Page> front;
    std::optional<Page> frontPage() const override { return front; }
    void roomInFrontTakesAccount() override { calls << QStringLiteral("ROOM TAKES ACCOUNT"); }
    // The answer roomOpen() gives. A test sets it to false to play a room that was left while the
    // login page was showing.
    bool roomIsOpen = true;
    bool roomOpen() const override { return roomIsOpen; }
    void reportInFront(const QString &text) override { calls << QStringLiteral("REPORT %1").arg(text); }
    // The mid comes last, so an empty one leaves a closing bar, as in "CONNECT 10001|U|amy123|".
    // All four arguments go into one arg() call, which replaces them in a single pass, so a
    // percent sign in a password is not taken for a placeholder.
    void connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                       const QString &mid) override
    {
        calls << QStringLiteral("CONNECT %1|%2|%3|%4").arg(uid, uidType, password, mid);
    }
    void refreshConversationsTab() override { calls << QStringLiteral("TAB conversations"); }
    void refreshFriendsTab() override { calls << QStringLiteral("TAB friends"); }
    void refreshInvitationsTab() override { calls << QStringLiteral("TAB invitations"); }

    // Hands over the log and empties it, so that a test with several steps can check each step
    // without the entries of the one before.
    QStringList take()
    {
        const QStringList out = calls;
        calls.clear();
        return out;
    }
};

// The order of the list is kept, so comparing the result checks positions as well as membership.
QStringList ids(UserList *list)
{
    QStringList out;
    for (int i = 0; i < list->length(); ++i)
        out << list->at(i)->memberId;
    return out;
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A successful answer for member 20001 with the given record sets.
QJsonObject success(const QJsonValue &si = QJsonArray(), const QJsonValue &u = QJsonArray())
{
    // CHK must be "UID_LOGON" for the login to count: the refusal tests change just that field.
    // The PHOTO name holds a small size mark on purpose, to show that the member's own picture is
    // not rewritten as those in the records are.
    return QJsonObject{{"CHK", "UID_LOGON"}, {"U_ID", "20001"},     {"U_ID_TYPE", "U"},  {"NICKNAME", "eve"},
                       {"PASSWORD", "eve123"}, {"NAME", "小夏"},      {"PHOTO", "p-35x35.jpg"},
                       {"LEVEL", 3},          {"SEX", "0"},          {"TEL", "0912"},     {"EMAIL", "e@x.test"},
                       {"AC", 12.5},          {"AC_R", 2},           {"SI", si},          {"U", u}};
}

// S carries the relation: the tests expect 1 for a friend, 9 for an invitation and -9 for a
// blocked person. The default name is not empty because a record with an empty name is expected to
// be skipped.
QJsonObject record(const QString &uid, int s, const QString &name = QStringLiteral("某人"))
{
    return QJsonObject{{"UID", uid}, {"UID_TYPE", "U"}, {"NAME", name}, {"PHOTO", ""}, {"SEX", "1"},
                       {"S", s},     {"O", 1},          {"L", 5}};
}

// The name starts with "舊的" so that a test can tell a person put in beforehand from one refreshed
// by a record of the reply, which is named "某人" by default.
UserModel *person(const QString &uid)
{
    auto *user = new UserModel;
    user->memberId = uid;
    user->setName(QStringLiteral("舊的 ") + uid);
    return user;
}

} // namespace

// Qt Test runs each private slot as a test between init() and cleanup(), once for every row of the
// slot's _data function if it has one. The web service and the root live for the whole run; the
// state, the account service, the directory and the screen are built anew for each test. Most
// tests set up a reply, submit, wait for the busy state to end and then compare the root's log,
// the user, the lists and the login store.
class TestLogin : public QObject {
    Q_OBJECT

    TestWebService service;
    // The members the service answers for. The tests rely on amy being 10001 with "amy123" and bob
    // being 10002 with "bob123".
    ServiceData data;
    std::unique_ptr<AccountService> account;
    // Holds the files of the login store. Assigning a new directory in init() removes the previous
    // one, so no remembered login reaches the next test.
    std::unique_ptr<QTemporaryDir> dir;
    // A plain member, so it outlives the screen that points to it. As it is not rebuilt, init()
    // has to reset its fields by hand.
    FakeRoot root;
    std::unique_ptr<LoginScreen> screen;

    // Posts the form and waits for the reply (or the refusal) to be handled.
    void submit(const QString &nickname, const QString &password)
    {
        // Both fields are written each time, so submit("", "") really empties the form.
        screen->setNickname(nickname);
        screen->setPassword(password);
        submitNow();
    }
    // For logins that come from the stored pair: the form is left as it is.
    void submitNow()
    {
        // A request raises the busy state before submit() returns, so the wait below cannot end
        // before the login has begun. A form refused by the checks sends nothing, and the wait
        // then ends at once.
        screen->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
    }
    // Serves one fixed answer to the member login.
    void answer(const QJsonObject &reply) { service.setReply(kLogon, json(reply)); }

private slots:
    void initTestCase()
    {
        // The service is started once and its address is passed to each new configuration in
        // init(). If the start fails, Qt Test runs none of the tests.
        QVERIFY(service.start());
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Both folders lie in the temporary directory and the keychain is off, so a login
        // remembered by one test is kept within that test.
        StoreOptions store;
        store.documentsDir = dir->path();
        store.dataDir = dir->path();
        store.useKeychain = false;
        // The state has to exist before the configuration and the model are asked for further
        // down.
        AppState::create(store);
        // The list is replaced, not extended, so the test service is the one address left in it.
        AppState::config()->webApiBases = QStringList{service.baseUrl()};

        data = AccountService::members();
        account = std::make_unique<AccountService>(data);
        // An earlier test may have left a fixed reply or a hanging one on the login path.
        // Installing again gives the path back its ordinary answer.
        account->install(service);
        // The service records requests for as long as it runs, so without this the counts would
        // include those of earlier tests.
        service.clearRequests();

        root.calls.clear();
        root.hasContactList = true;
        root.front.reset();
        root.roomIsOpen = true;
        screen = std::make_unique<LoginScreen>();
        screen->setRootView(&root);
        screen->initialize();
        // Connected after initialize(), so the log begins with what the test itself causes. The
        // handler writes into the root's log, which is how tests can check that the announcement
        // comes before the page change.
        connect(AppState::getModel(), &AppState::announced, this,
                [this](const QString &key, const QVariant &) { root.calls << QStringLiteral("ANNOUNCE ") + key; });
    }

    void cleanup()
    {
        // The screen goes first because it works on the shared state destroyed in the next step.
        screen.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    void startsWithTheLoginTitle()
    {
        QCOMPARE(screen->message(), QStringLiteral("會員登入"));
        QVERIFY(!screen->busy());
        QCOMPARE(screen->currentState(), QStringLiteral("LOGON"));
    }

    // The limits are tried from both sides: a name of 24 characters passes and one of 25 fails;
    // passwords of 6 and 32 pass, those of 5 and 33 fail. A bad name leaves the password in the
    // form, while a bad password is emptied.
    void formChecks_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: the login is sent
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("passwordAfter");

        // One underscore, dot or hyphen is accepted if it stands between other characters: "ab_cd"
        // passes, while "_ab", "ab." and "ab__cd" fail. A second mark fails too, even when apart
        // from the first, as in "a_b_c".
        const QString rule = QStringLiteral("系統僅接受英文、數字、下劃線、連接字符");
        QTest::newRow("no account") << "" << "amy123" << "請輸入您的會員帳號" << "nickname" << "amy123";
        // A single letter gets the message about permitted characters, not one about length.
        QTest::newRow("account of one letter") << "a" << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("account longer than 24")
            << QString(25, QLatin1Char('a')) << "amy123" << "會員帳號必須大於3個字元" << "nickname" << "amy123";
        QTest::newRow("doubled underscore") << "ab__cd" << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("leading underscore") << "_ab" << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("trailing dot") << "ab." << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("comma") << "a,b" << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("two marks") << "a_b_c" << "amy123" << rule << "nickname" << "amy123";
        QTest::newRow("chinese") << "小美" << "amy123" << rule << "nickname" << "amy123";
        // The name is valid in this row and the next two, so the checks get as far as the password
        // and the focus goes there.
        QTest::newRow("no password") << "amy" << "" << "請輸入您的會員密碼" << "password" << "";
        QTest::newRow("password of five") << "amy" << "12345" << "會員密碼必須大於6個字元" << "password" << "";
        QTest::newRow("password of 33")
            << "amy" << QString(33, QLatin1Char('x')) << "會員密碼必須大於6個字元" << "password" << "";
        QTest::newRow("underscore between") << "ab_cd" << "abcdef" << "" << "" << "abcdef";
        QTest::newRow("dot between") << "a.b" << "abcdef" << "" << "" << "abcdef";
        QTest::newRow("hyphen between") << "a-b" << "abcdef" << "" << "" << "abcdef";
        QTest::newRow("24 characters and 32")
            << QString(24, QLatin1Char('z')) << QString(32, QLatin1Char('y')) << "" << "" << QString(32, QLatin1Char('y'));
        // The password is six characters: a space, "a", a comma, "b", "1" and a space. Spaces
        // count and are not trimmed, the comma is fine because the character rule is for names,
        // and the capital in "Amy" is kept.
        QTest::newRow("password of six, as typed") << "Amy" << " a,b1 " << "" << "" << " a,b1 ";
    }
    void formChecks()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, passwordAfter);

        // Set up before the submission because a refused form asks for the focus while submit() is
        // still running.
        QSignalSpy focusSpy(screen.get(), &LoginScreen::focusRequested);
        submit(nickname, password);
        QCOMPARE(screen->password(), passwordAfter);
        QCOMPARE(screen->nickname(), nickname);
        const auto sent = service.requests(kLogon);
        // A row with a message expects a refusal and ends in this branch; the rows without one go
        // on to the checks of the request.
        if (!message.isEmpty()) {
            QCOMPARE(screen->message(), message);
            // Comparing the whole log shows that the refusal brings up the login page once and
            // does nothing else.
            QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
            QCOMPARE(focusSpy.count(), 1);
            QCOMPARE(focusSpy.first().first().toString(), focus);
            QVERIFY(sent.isEmpty());
            return;
        }
        // Sent as typed, in the field order the service expects.
        QCOMPARE(sent.size(), 1);
        // A list of pairs and not a map, so the order of the fields is compared too, and a field
        // too many would fail the test.
        const QList<QPair<QString, QString>> expected{
            {"ROOM", "0"}, {"NICKNAME", nickname}, {"PASSWORD", password}, {"ACTION", "UID_LOGON"}};
        QCOMPARE(sent.first().fields, expected);
        QCOMPARE(focusSpy.count(), 0);
    }

    void busyMaskCoversTheRequestOnly()
    {
        // With a reply that never arrives, the busy state can be looked at without racing against
        // its end.
        service.setHang(kLogon);
        screen->setNickname("amy");
        screen->setPassword("amy123");
        screen->submit();
        QVERIFY(screen->busy());
        // Waiting until the service has the request shows that the mask stays up while the answer
        // is awaited, and not just while the request is being sent.
        QTRY_COMPARE(service.requests(kLogon).size(), 1);
        QVERIFY(screen->busy());
        // Tapping the mask's text hides it; the request goes on.
        screen->showBusyMask(false);
        QVERIFY(!screen->busy());
        // Hiding the mask must not change the page or report anything.
        QVERIFY(root.calls.isEmpty());
    }

    void replyAfterTheMaskWasDismissedIsStillHandled()
    {
        screen->setNickname("amy");
        screen->setPassword("amy123");
        screen->submit();
        // The mask is down from here on, so busy() no longer tells when the reply has been
        // handled. That is why the test waits for the signed-in id instead.
        screen->showBusyMask(false);
        QTRY_COMPARE_WITH_TIMEOUT(AppState::user()->memberId, QStringLiteral("10001"), 10000);
        QVERIFY(!screen->busy());
    }

    void storedLoginIsSentWithoutTheForm()
    {
        screen->storedAccount = "amy";
        screen->storedPassword = "amy123";
        // Whatever the form holds, even nothing, is neither checked nor sent.
        submit("", "");
        // Requests add up within a test: one is expected here and two after bob's login, when
        // last() is bob's.
        const auto sent = service.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().field("NICKNAME"), QStringLiteral("amy"));
        QCOMPARE(sent.first().field("PASSWORD"), QStringLiteral("amy123"));
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
        // The stored pair served that one login: a later press of the button
        // sends what was typed.
        QVERIFY(screen->storedAccount.isEmpty());
        QVERIFY(screen->storedPassword.isEmpty());
        submit("bob", "bob123");
        QCOMPARE(service.requests(kLogon).size(), 2);
        QCOMPARE(service.requests(kLogon).last().field("NICKNAME"), QStringLiteral("bob"));
        QCOMPARE(service.requests(kLogon).last().field("PASSWORD"), QStringLiteral("bob123"));
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10002"));
    }

    // The stored pair counts only when both halves are filled. With the password missing, the
    // empty form is checked instead and refused for its name, and nothing is sent.
    void halfAStoredLoginChecksTheForm()
    {
        screen->storedAccount = "amy";
        screen->storedPassword = "";
        submit("", "");
        QCOMPARE(screen->message(), QStringLiteral("請輸入您的會員帳號"));
        QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
        QVERIFY(service.requests(kLogon).isEmpty());
    }

    // Uses the account service's own answer instead of a fixed reply, so the reading of the
    // identity, the sorting into lists, the storing and the order of the calls are tested
    // together.
    void memberLoginSignsIn()
    {
        PersonLists::setAfterLoginPage("A_LIST");
        screen->backPage = Page::RoomDirectory;
        submit("amy", "amy123");

        UserModel *user = AppState::user();
        QCOMPARE(user->memberId, QStringLiteral("10001"));
        QCOMPARE(user->memberIdType, QStringLiteral("U"));
        QCOMPARE(user->nickname(), QStringLiteral("amy"));
        QCOMPARE(user->credential, QStringLiteral("amy123"));
        QCOMPARE(user->name(), QStringLiteral("小美"));
        // The member's own picture is stored as sent.
        QCOMPARE(user->photo, QStringLiteral("http://127.0.0.1/photo/10001-35x35.jpg"));
        QCOMPARE(user->memberLevel, 1);
        QCOMPARE(user->sex(), QStringLiteral("0"));
        QCOMPARE(user->phone(), QStringLiteral("0912000001"));
        QCOMPARE(user->email(), QStringLiteral("amy@example.test"));
        QCOMPARE(user->accountBalance, 100.5);
        QCOMPARE(user->accountBalanceR, 7.0);

        // Conversations with bob (friend) and cat (invitation); dan is
        // blocked and in no other list.
        QCOMPARE(ids(PersonLists::conversations()), (QStringList{"10002", "10003"}));
        QCOMPARE(ids(PersonLists::friends()), QStringList{"10002"});
        QCOMPARE(ids(PersonLists::invitations()), QStringList{"10003"});
        QCOMPARE(ids(PersonLists::blockList()), QStringList{"10004"});
        // dan's line is unread on the service; the block list counts nothing.
        QCOMPARE(PersonLists::blockList()->at(0)->unreadCount, 0);
        // Bob's line is the full example of a conversation record: unread count, relation, last
        // sender, text and time all come from the reply.
        UserModel *bob = PersonLists::conversations()->at(0);
        QCOMPARE(bob->unreadCount, 2);
        QCOMPARE(bob->relation, 1);
        QCOMPARE(bob->lastSenderId, QStringLiteral("10002"));
        QCOMPARE(bob->lastMessage, QStringLiteral("晚安"));
        QCOMPARE(bob->lastMessageTime, 1700000200.0);
        // Bob's picture comes out in the "_135.png" form and cat's in the "-135x135" form, so both
        // rewriting rules for record pictures are met here.
        QCOMPARE(bob->photo, QStringLiteral("http://127.0.0.1/photo/10002_135.png"));
        QCOMPARE(PersonLists::invitations()->at(0)->photo, QStringLiteral("http://127.0.0.1/photo/10003-135x135.png"));

        // Remembered, announced, on to the directory, then connected.
        const auto row = AppState::loginStore()->getItem();
        QVERIFY(row.has_value());
        // The stored row keeps the id as a number, while the user model keeps it as text.
        QCOMPARE(row->memberId, 10001);
        QCOMPARE(row->nickname, QStringLiteral("amy"));
        QCOMPARE(row->credential, QStringLiteral("amy123"));
        // The announcement comes first, so the lists are filled before the page opens, and the
        // connection comes last. The exact match also shows that loading these records refreshed
        // no tab.
        QCOMPARE(root.calls, (QStringList{"ANNOUNCE EVENT_U3_LIST_DATA", "PAGE A_LIST|會員登入",
                                          "CONNECT 10001|U|amy123|"}));
        QCOMPARE(screen->message(), QStringLiteral("進入閒聊列表"));
        QVERIFY(!screen->busy());
        // The typed form stays as it was.
        QCOMPARE(screen->nickname(), QStringLiteral("amy"));
    }

    // The action names where the login should lead. An action that needs a person or a room falls
    // back to the room list when none was given, and an empty action ends in the member menu just
    // as "SETUP" does.
    void handOff_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("data"); // "person", "room" or "" for null
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("pages");

        QTest::newRow("conversation") << "UP_CHAT" << "person" << "進入閒聊" << QStringList{"CONVERSATION 30001|A_CHAT"};
        QTest::newRow("conversation without person")
            << "UP_CHAT" << "" << "進入閒聊列表" << QStringList{"PAGE A_LIST|會員登入"};
        // Two calls are expected, the page and then the room, with an empty page title. The
        // screen's message stays at the login title, unlike in the other rows.
        QTest::newRow("room") << "A_CHAT" << "room" << "會員登入" << QStringList{"PAGE A_CHAT|", "ROOM 1001"};
        QTest::newRow("room without room") << "A_CHAT" << "" << "進入閒聊列表" << QStringList{"PAGE A_LIST|會員登入"};
        QTest::newRow("conversations") << "U3_LIST" << "" << "進入好友" << QStringList{"PAGE U3_LIST|會員登入"};
        QTest::newRow("friends") << "U4_LIST" << "" << "進入閒聊列表" << QStringList{"PAGE U4_LIST|會員登入"};
        QTest::newRow("directory") << "A_LIST" << "" << "進入閒聊列表" << QStringList{"PAGE A_LIST|會員登入"};
        QTest::newRow("member menu") << "SETUP" << "" << "進入設定選單" << QStringList{"PAGE UP_MENU|會員登入"};
        QTest::newRow("nothing asked") << "" << "" << "進入設定選單" << QStringList{"PAGE UP_MENU|會員登入"};
    }
    void handOff()
    {
        QFETCH(QString, action);
        QFETCH(QString, data);
        QFETCH(QString, message);
        QFETCH(QStringList, pages);

        // The test object is the parent of both records, so they are still freed if a failed
        // comparison leaves the function before the deletes at the end.
        auto *partner = new UserModel(this);
        partner->memberId = "30001";
        auto *room = new RoomModel(this);
        room->roomId = "1001";
        PersonLists::setAfterLoginPage(action);
        if (data == "person") {
            // Wrapped as a plain QObject pointer for both kinds of data. The check at the end
            // reads the back page data with that same type.
            PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(partner));
            // The visitor came from a room. Page and room must be passed along to the
            // conversation, so that its own way back leads there.
            screen->backPage = Page::Room;
            screen->backPageData = QVariant::fromValue<QObject *>(room);
        } else if (data == "room") {
            PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(room));
            screen->backPage = Page::Room;
            screen->backPageData = QVariant::fromValue<QObject *>(room);
        } else {
            PersonLists::setAfterLoginData(QVariant());
            // An action that is not the name of a page yields no value, and the room directory
            // stands in for it.
            screen->backPage = pageFromName(action).value_or(Page::RoomDirectory);
            screen->backPageData = QVariant();
        }

        submit("bob", "bob123");
        // Each row begins with the announcement and ends with the connection; only the middle
        // differs. The "conversation" row thus expects "CONVERSATION 30001|A_CHAT" between the
        // two.
        QStringList expected{"ANNOUNCE EVENT_U3_LIST_DATA"};
        expected << pages << "CONNECT 10002|U|bob123|";
        QCOMPARE(root.calls, expected);
        QCOMPARE(screen->message(), message);
        if (data == "person")
            QCOMPARE(root.lastBackPageData.value<QObject *>(), room);
        // The hand-off is left as it was.
        QCOMPARE(PersonLists::afterLoginPage(), action);
        delete partner;
        delete room;
    }

    // Records of the SI set always count as conversations unless the person is blocked, and the
    // relation adds a second list: 1 for friends and 9 for invitations. With -9 the person ends up
    // in no list, not even the block list, which the U set fills.
    void siRecordsByRelation_data()
    {
        QTest::addColumn<QJsonValue>("s");
        QTest::addColumn<QStringList>("lists");
        QTest::newRow("invitation") << QJsonValue(9) << QStringList{"conversations", "invitations"};
        QTest::newRow("friend") << QJsonValue(1) << QStringList{"conversations", "friends"};
        QTest::newRow("blocked") << QJsonValue(-9) << QStringList{};
        QTest::newRow("none") << QJsonValue(0) << QStringList{"conversations"};
        QTest::newRow("other value") << QJsonValue(5) << QStringList{"conversations"};
        // The relation may arrive as text: "1" has the same effect as the number 1.
        QTest::newRow("friend sent as text") << QJsonValue("1") << QStringList{"conversations", "friends"};
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QStringList{"conversations"};
    }
    void siRecordsByRelation()
    {
        QFETCH(QJsonValue, s);
        QFETCH(QStringList, lists);
        QJsonObject rec = record("40001", 0);
        // The field is taken out and put back only if the row has a value, so the "missing" row
        // really sends a record without it.
        rec.remove("S");
        if (!s.isUndefined())
            rec.insert("S", s);
        // The unread count is sent as text and is expected to be read as the number 3.
        rec.insert("N", "3");
        rec.insert("LU", "40001");
        rec.insert("LS", "嗨");
        // The set is an object keyed by id here and an array in other tests; both forms must be
        // read.
        answer(success(QJsonObject{{"40001", rec}}));
        PersonLists::setAfterLoginPage("A_LIST");
        submit("eve", "eve123");

        // Names are gathered in the fixed order of the table below, so the expected lists in the
        // rows have to follow that order as well.
        QStringList in;
        const QList<QPair<QString, UserList *>> all{{"conversations", PersonLists::conversations()},
                                                    {"friends", PersonLists::friends()},
                                                    {"invitations", PersonLists::invitations()},
                                                    {"block list", PersonLists::blockList()}};
        for (const auto &[name, list] : all)
            if (ids(list).contains("40001"))
                in << name;
        QCOMPARE(in, lists);
        // A blocked person is in no list, so there is no first conversation to look at.
        if (!lists.isEmpty()) {
            UserModel *p = PersonLists::conversations()->at(0);
            QCOMPARE(p->unreadCount, 3);
            QCOMPARE(p->lastMessage, QStringLiteral("嗨"));
        }
        // Conversation records leave the tab labels alone.
        QVERIFY(!root.calls.join(',').contains("TAB "));
    }

    // Unlike in the SI set, a relation of 0 makes a friend here, just as 1 does. Any of these
    // records except a blocked one takes the person off the block list, and a blocked one takes
    // the person out of the conversations.
    void uRecordsByRelation_data()
    {
        QTest::addColumn<int>("s");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QStringList>("buttons");
        // The person starts in the conversation and block lists.
        QTest::newRow("none") << 0 << QStringList{"conversations", "friends"} << QStringList{"TAB friends"};
        QTest::newRow("friend") << 1 << QStringList{"conversations", "friends"} << QStringList{"TAB friends"};
        QTest::newRow("invitation") << 9 << QStringList{"conversations", "invitations"}
                                    << QStringList{"TAB invitations"};
        QTest::newRow("blocked") << -9 << QStringList{"block list"} << QStringList{"TAB conversations"};
        // An unknown relation still removes the person from the block list but adds no other list,
        // and no tab is refreshed.
        QTest::newRow("other value") << 4 << QStringList{"conversations"} << QStringList{};
    }
    void uRecordsByRelation()
    {
        QFETCH(int, s);
        QFETCH(QStringList, lists);
        QFETCH(QStringList, buttons);
        // Held lists of the same member: kept and changed in place.
        AppState::user()->memberId = "20001";
        // Each list gets a model of its own for the same person. The id set above equals the one
        // in the reply, which keeps the lists from being emptied as they would be for another
        // member.
        PersonLists::putPerson(PersonLists::conversations(), person("40001"));
        PersonLists::putPerson(PersonLists::blockList(), person("40001"));
        answer(success(QJsonArray(), QJsonArray{record("40001", s)}));
        PersonLists::setAfterLoginPage("A_LIST");
        submit("eve", "eve123");

        QStringList in;
        const QList<QPair<QString, UserList *>> all{{"conversations", PersonLists::conversations()},
                                                    {"friends", PersonLists::friends()},
                                                    {"invitations", PersonLists::invitations()},
                                                    {"block list", PersonLists::blockList()}};
        for (const auto &[name, list] : all)
            if (ids(list).contains("40001"))
                in << name;
        QCOMPARE(in, lists);
        // Only tab refreshes are of interest, so the page, announcement and connection entries are
        // left out.
        QStringList pressed;
        for (const QString &call : root.calls)
            if (call.startsWith("TAB "))
                pressed << call;
        QCOMPARE(pressed, buttons);
    }

    // One record replaces a friend already listed and the other adds a new one. Only the addition
    // refreshes the tab, so the count is 1 and not 2.
    void uRecordReplacingAFriendLeavesTheBadge()
    {
        AppState::user()->memberId = "20001";
        PersonLists::putPerson(PersonLists::friends(), person("40001"));
        QJsonObject fresh = record("40002", 1);
        answer(success(QJsonArray(), QJsonArray{record("40001", 1), fresh}));
        PersonLists::setAfterLoginPage("A_LIST");
        submit("eve", "eve123");
        // The replaced friend keeps the first place and the new one follows. The name checked next
        // shows that the first entry now holds the data of the reply.
        QCOMPARE(ids(PersonLists::friends()), (QStringList{"40001", "40002"}));
        QCOMPARE(PersonLists::friends()->at(0)->name(), QStringLiteral("某人"));
        QCOMPARE(root.calls.count("TAB friends"), 1);
    }

    // Without a contact-list screen nothing is refreshed and nothing breaks.
    void noContactListScreenIsHarmless()
    {
        root.hasContactList = false;
        // The relations 1, 9 and -9 are the three that refresh a tab, so each of those roads is
        // taken while the port is null.
        answer(success(QJsonArray(), QJsonArray{record("40001", 1), record("40002", 9), record("40003", -9)}));
        submit("eve", "eve123");
        QCOMPARE(ids(PersonLists::friends()), QStringList{"40001"});
        QCOMPARE(ids(PersonLists::blockList()), QStringList{"40003"});
    }

    // The id is tried as "0", as the number 0, as null and left out. The last row has a good id
    // but an empty name, which is enough to skip the record.
    void recordsThatNameNobodyAreSkipped_data()
    {
        QTest::addColumn<QJsonObject>("rec");
        QJsonObject zero = record("0", 1);
        QJsonObject zeroNumber = record("x", 1);
        zeroNumber.insert("UID", 0);
        QJsonObject missing = record("x", 1);
        missing.remove("UID");
        QJsonObject null = record("x", 1);
        null.insert("UID", QJsonValue::Null);
        QTest::newRow("id 0") << zero;
        QTest::newRow("id 0 as number") << zeroNumber;
        QTest::newRow("no id") << missing;
        QTest::newRow("null id") << null;
        QTest::newRow("empty name") << record("40001", 1, "");
    }
    void recordsThatNameNobodyAreSkipped()
    {
        QFETCH(QJsonObject, rec);
        // The same record goes into both sets, next to entries that are not objects at all. Here
        // SI is the array and U the object, the other way round from the relation tests.
        answer(success(QJsonArray{rec, QJsonValue("not a record"), 7},
                       QJsonObject{{"a", rec}}));
        submit("eve", "eve123");
        for (UserList *list : {PersonLists::conversations(), PersonLists::friends(),
                               PersonLists::invitations(), PersonLists::blockList()})
            QCOMPARE(list->length(), 0);
        // Bad records are dropped one by one; the login itself still succeeds.
        QCOMPARE(AppState::user()->memberId, QStringLiteral("20001"));
    }

    // Two rewrites are expected: "-35x35." becomes "-135x135." and "_30.gif" becomes "_135.png",
    // which changes the file type too. A name with neither mark is kept.
    void recordPhotosTakeTheLargeSize_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("stored");
        QTest::newRow("35x35") << "http://h/a/1-35x35.jpg" << "http://h/a/1-135x135.jpg";
        QTest::newRow("_30.gif") << "http://h/a/1_30.gif" << "http://h/a/1_135.png";
        // The dot in both patterns matches any character. In this row "-35x35_" turns into
        // "-135x135." and "_30Xgif" into "_135.png", which gives "x-135x135.y_135.png".
        QTest::newRow("any character for the dot") << "x-35x35_y_30Xgif" << "x-135x135.y_135.png";
        QTest::newRow("every match") << "-35x35.a-35x35.b" << "-135x135.a-135x135.b";
        QTest::newRow("other") << "http://h/a/1.png" << "http://h/a/1.png";
    }
    void recordPhotosTakeTheLargeSize()
    {
        QFETCH(QString, photo);
        QFETCH(QString, stored);
        QJsonObject rec = record("40001", 0);
        rec.insert("PHOTO", photo);
        answer(success(QJsonArray{rec}));
        submit("eve", "eve123");
        QCOMPARE(PersonLists::conversations()->length(), 1);
        QCOMPARE(PersonLists::conversations()->at(0)->photo, stored);
        // The member's own picture contains "-35x35." as well and must still come through
        // unchanged.
        QCOMPARE(AppState::user()->photo, QStringLiteral("p-35x35.jpg"));
    }

    // Values of the wrong type or missing ones must not stop the login: an id sent as a number
    // becomes text, and a level sent as text becomes a number.
    void looseValues()
    {
        QJsonObject reply = success();
        reply.insert("U_ID", 20001);
        reply.insert("LEVEL", "-1");
        reply.remove("AC");
        reply.insert("AC_R", QJsonValue::Null);
        reply.remove("NAME");
        answer(reply);
        submit("eve", "eve123");
        UserModel *user = AppState::user();
        QCOMPARE(user->memberId, QStringLiteral("20001"));
        QCOMPARE(user->memberLevel, -1);
        // A missing balance is read as NaN while one sent as null is read as 0, so the two cases
        // stay distinguishable. NaN does not equal itself, hence the question through isnan().
        QVERIFY(std::isnan(user->accountBalance));
        QCOMPARE(user->accountBalanceR, 0.0);
        // A missing name gives a null string, which isNull() tells apart from an empty one.
        QVERIFY(user->name().isNull());
    }

    // The typed password and the one in the reply differ on purpose. Both the stored login and the
    // private-message connection must use the one from the reply.
    void rememberedPasswordIsTheAnswers()
    {
        QJsonObject reply = success();
        reply.insert("PASSWORD", "token-from-service");
        answer(reply);
        submit("eve", "typed123");
        const auto row = AppState::loginStore()->getItem();
        QVERIFY(row.has_value());
        QCOMPARE(row->credential, QStringLiteral("token-from-service"));
        QVERIFY(root.calls.last().endsWith("|token-from-service|"));
    }

    void refusalForgetsTheLogin_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("wrong password") << QByteArray(); // from the service
        QTest::newRow("no CHK") << QByteArray(R"({"U_ID":"20001"})");
        QTest::newRow("other CHK") << QByteArray(R"({"CHK":"USER_LOGON","U_ID":"20001"})");
        QTest::newRow("null CHK") << QByteArray(R"({"CHK":null})");
        // An array can be parsed but has no CHK, so it counts as a refusal and the remembered
        // login is dropped. A bare null, number or text is treated as a failed exchange instead
        // and keeps it.
        QTest::newRow("array") << QByteArray(R"(["UID_LOGON"])");
    }
    void refusalForgetsTheLogin()
    {
        QFETCH(QByteArray, reply);
        if (!reply.isEmpty())
            service.setReply(kLogon, reply);
        // Someone was signed in and remembered before.
        AppState::user()->memberId = "10001";
        AppState::user()->credential = "old";
        // An earlier sign-in, its remembered login and a held conversation are set up, so the
        // checks can show exactly what a refusal touches: the remembered login and the stored
        // pair, nothing else.
        AppState::loginStore()->create(AppState::user());
        PersonLists::putPerson(PersonLists::conversations(), person("40001"));
        screen->storedAccount = "amy";
        // Differs from the typed "typed1". The stored pair is the one sent, and the form must
        // still hold what was typed afterwards.
        screen->storedPassword = "wrong1";

        submit("amy", "typed1");
        QCOMPARE(screen->message(), QStringLiteral("登入失敗"));
        QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
        QVERIFY(screen->storedAccount.isEmpty());
        QVERIFY(screen->storedPassword.isEmpty());
        QVERIFY(!AppState::loginStore()->getItem().has_value());
        // The earlier sign-in stays in force even though its remembered login is gone.
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
        QCOMPARE(ids(PersonLists::conversations()), QStringList{"40001"});
        QCOMPARE(screen->nickname(), QStringLiteral("amy"));
        QCOMPARE(screen->password(), QStringLiteral("typed1"));
    }

    void requestErrorsKeepTheRememberedLogin_data()
    {
        QTest::addColumn<QString>("base");
        // "closed" is a mark and not an address: the test puts a port without a listener in its
        // place.
        QTest::newRow("nobody listening") << "closed";
        QTest::newRow("address refused") << "ftp://127.0.0.1";
    }
    void requestErrorsKeepTheRememberedLogin()
    {
        QFETCH(QString, base);
        if (base == "closed") {
            // Looked up when the test runs, because a fixed number could be in use on some
            // machine. A 0 means that no port was found, and the test stops there.
            const quint16 port = zavri::test::deadPort();
            QVERIFY(port != 0);
            base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        }
        AppState::config()->webApiBases = QStringList{base};
        AppState::user()->memberId = "10001";
        AppState::user()->setNickname("amy");
        AppState::user()->credential = "amy123";
        AppState::loginStore()->create(AppState::user());
        screen->storedAccount = "amy";
        screen->storedPassword = "amy123";

        submitNow();
        QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
        QCOMPARE(screen->message(), QStringLiteral("登入未完成~請檢查網路連線"));
        // The stored pair is used up by a failed request too, so the next press of the button
        // checks the typed form. Only the row in the login store survives.
        QVERIFY(screen->storedAccount.isEmpty());
        QVERIFY(screen->storedPassword.isEmpty());
        // The next start can still log in by itself.
        const auto row = AppState::loginStore()->getItem();
        QVERIFY(row.has_value());
        QCOMPARE(row->credential, QStringLiteral("amy123"));
    }

    // A reply that cannot be read is handled like a failed exchange, typed
    // or automatic: the login page saying the login did not go through,
    // nobody signed in, the remembered login kept for the next start.
    void unreadableRepliesKeepTheRememberedLogin_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("automatic");
        // Name, body and status of each reply. The seven replies are run twice, typed and at
        // start, which makes 14 rows.
        const QList<std::tuple<const char *, QByteArray, int>> replies{
            {"not json", QByteArray("<html>busy</html>"), 200},
            {"error page", QByteArray("<html><body>502 Bad Gateway</body></html>"), 502},
            {"json null", QByteArray("null"), 200},
            {"empty", QByteArray(), 200},
            {"number", QByteArray("5"), 200},
            {"text", QByteArray("\"UID_LOGON\""), 200},
            {"cut short", QByteArray("{\"CHK\":\"UID_LO"), 200},
        };
        for (const auto &[name, reply, status] : replies) {
            QTest::addRow("%s, typed", name) << reply << status << false;
            QTest::addRow("%s, at start", name) << reply << status << true;
        }
    }
    void unreadableRepliesKeepTheRememberedLogin()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, automatic);
        // Set without asking whether it is empty, since an empty body is one of the cases here.
        service.setReply(kLogon, reply, status);
        {
            // The remembered login is written from a local model and not from the shared user, who
            // therefore stays empty. The check that nobody is signed in depends on this.
            UserModel remembered;
            remembered.memberId = "10001";
            remembered.setNickname("amy");
            remembered.credential = "amy123";
            AppState::loginStore()->create(&remembered);
        }
        if (automatic) {
            screen->storedAccount = "amy";
            screen->storedPassword = "amy123";
            // Asks for the room list as the start-up does. The failure must lead to the login page
            // all the same.
            PersonLists::setAfterLoginPage("A_LIST");
            submitNow();
        } else {
            submit("amy", "amy123");
        }
        QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
        QCOMPARE(screen->message(), QStringLiteral("登入未完成~請檢查網路連線"));
        QVERIFY(AppState::user()->memberId.isEmpty());
        QVERIFY(screen->storedAccount.isEmpty());
        QVERIFY(screen->storedPassword.isEmpty());
        const auto row = AppState::loginStore()->getItem();
        QVERIFY(row.has_value());
        QCOMPARE(row->credential, QStringLiteral("amy123"));
    }

    void serverErrorPageWithAnswerIsHandled()
    {
        // The body decides and not the status: a readable answer signs the member in even with
        // status 500, whereas the HTML page sent with 502 counts as a failure.
        service.setReply(kLogon, json(success()), 500);
        PersonLists::setAfterLoginPage("U4_LIST");
        submit("eve", "eve123");
        QCOMPARE(AppState::user()->memberId, QStringLiteral("20001"));
        QVERIFY(root.calls.contains("PAGE U4_LIST|會員登入"));
    }

    // The lists are emptied for another member even when something else (a
    // failed room logon) has cleared the signed-in id in between.
    void anotherMemberGetsEmptiedLists_data()
    {
        QTest::addColumn<bool>("idClearedBetween");
        QTest::newRow("straight after") << false;
        QTest::newRow("id cleared in between") << true;
    }
    void anotherMemberGetsEmptiedLists()
    {
        QFETCH(bool, idClearedBetween);
        submit("amy", "amy123");
        QCOMPARE(ids(PersonLists::blockList()), QStringList{"10004"});
        // No record of the reply is expected in this list, so finding it empty afterwards shows
        // that it was cleared and not merely refilled.
        PersonLists::putPerson(PersonLists::otherPersons(), person("50000"));
        // With the id gone, comparing it with the new one cannot reveal that the lists belong to
        // amy. They must be emptied for bob nonetheless.
        if (idClearedBetween)
            AppState::user()->memberId.clear();
        // Drops the entries of amy's login, so that the log is about bob's alone.
        root.calls.clear();

        // Only bob's own contacts (amy, who invited him) may be listed.
        submit("bob", "bob123");
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10002"));
        QCOMPARE(PersonLists::otherPersons()->length(), 0);
        QCOMPARE(ids(PersonLists::conversations()), QStringList{"10001"});
        QCOMPARE(PersonLists::friends()->length(), 0);
        QCOMPARE(ids(PersonLists::invitations()), QStringList{"10001"});
        QCOMPARE(PersonLists::blockList()->length(), 0);
        QCOMPARE(root.calls.count("CONNECT 10002|U|bob123|"), 1);
    }

    void sameMemberAgainKeepsAndReconnects()
    {
        submit("amy", "amy123");
        // This person is not in amy's records, so finding the id after the second login proves
        // that the lists were kept. It comes last because the reply's own records are placed ahead
        // of it or updated where they stand.
        PersonLists::putPerson(PersonLists::conversations(), person("50000"));
        submit("amy", "amy123");
        QCOMPARE(ids(PersonLists::conversations()), (QStringList{"10002", "10003", "50000"}));
        // One (re)connection per login, on the one private-message client.
        QCOMPARE(root.calls.count("CONNECT 10001|U|amy123|"), 2);
    }

    // The second login is sent while the first is still unanswered. Each reply must lead to a
    // connection of its own, and the mask must be down after both.
    void twoSubmissionsAreBothHandled()
    {
        screen->setNickname("amy");
        screen->setPassword("amy123");
        screen->submit();
        screen->setNickname("bob");
        screen->setPassword("bob123");
        screen->submit();
        // The busy state is no guide to two replies, so the connections are counted instead.
        QTRY_COMPARE_WITH_TIMEOUT(root.calls.filter("CONNECT").size(), 2, 10000);
        QVERIFY(!screen->busy());
    }

    // The reply to a login sent from the login page, after the user went to
    // another page (a room, say) or came back: a user who has moved on stays
    // there, signed in (the room in front taking the member) or told of the
    // failure; one back on the login page goes on as usual.
    void replyAfterTheUserMovedOn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("reply"); // else the service's own answer
        QTest::addColumn<QList<Page>>("road"); // the pages shown before the reply
        QTest::addColumn<QStringList>("expected"); // of the calls: pages, the room's and reports
        const QList<Page> toRoom{Page::RoomDirectory, Page::Room};
        // Being signed in elsewhere must not change the page; the root is only told to let the
        // front page take the account. The room list row further down expects the same call.
        QTest::newRow("signed in, in a room") << "amy123" << QByteArray() << toRoom << QStringList{"ROOM TAKES ACCOUNT"};
        QTest::newRow("refused, in a room") << "wrong1" << QByteArray() << toRoom << QStringList{"REPORT 登入失敗"};
        QTest::newRow("unreadable, in a room")
            << "amy123" << QByteArray("<html>busy</html>") << toRoom << QStringList{"REPORT 登入未完成~請檢查網路連線"};
        QTest::newRow("signed in, on the room list")
            << "amy123" << QByteArray() << QList<Page>{Page::RoomDirectory} << QStringList{"ROOM TAKES ACCOUNT"};
        // No destination is set in this test, so a normal sign-in ends in the member menu.
        QTest::newRow("signed in, back on the login page")
            << "amy123" << QByteArray() << QList<Page>{Page::Room, Page::Login} << QStringList{"PAGE UP_MENU|會員登入"};
        QTest::newRow("refused, back on the login page")
            << "wrong1" << QByteArray() << QList<Page>{Page::Room, Page::Login} << QStringList{"PAGE UP_LOGON|會員登入"};
    }
    void replyAfterTheUserMovedOn()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, reply);
        QFETCH(QList<Page>, road);
        QFETCH(QStringList, expected);
        if (!reply.isEmpty())
            service.setReply(kLogon, reply);
        // The login page has to be in front when the request goes out, because these cases are
        // about leaving it afterwards.
        root.front = Page::Login;
        screen->setNickname("amy");
        screen->setPassword(password);
        screen->submit();
        // Only the last page is in front when the reply is handled: the loop does not return to
        // the event loop, so no reply can come in between.
        for (Page page : road)
            root.front = page;
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        // Leaves time for a late call to be logged, which the exact comparison would then catch.
        QTest::qWait(50);
        // Announcements and connections are dropped. "ROOM TAKES ACCOUNT" is kept because it
        // begins with "ROOM " like the entry for entering a room.
        const QStringList shown = root.calls.filter(QRegularExpression("^(PAGE|ROOM|REPORT) "));
        QCOMPARE(shown, expected);
    }

    // The root view's start-up with a remembered login, as it drives the
    // screen: fields set, then submit without a page change.
    void automaticLoginAtStart_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("remembered login works") << "amy123" << true;
        // "changed" is not amy's password, as if it had been altered since the login was
        // remembered.
        QTest::newRow("remembered login refused") << "changed" << false;
    }
    void automaticLoginAtStart()
    {
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        {
            UserModel remembered;
            remembered.memberId = "10001";
            remembered.setNickname("amy");
            remembered.credential = password;
            AppState::loginStore()->create(&remembered);
        }
        const auto row = AppState::loginStore()->getItem();
        QVERIFY(row.has_value());
        // Taken from the row read back and not from the local model, so the test also covers that
        // the store returns the name and password it was given.
        screen->storedAccount = row->nickname;
        screen->storedPassword = row->credential;
        PersonLists::setAfterLoginPage("A_LIST");
        screen->backPage = Page::RoomDirectory;
        screen->backPageData = QVariant();
        // The form is empty and no front page is set, so the stored pair alone carries the login
        // and success leads on to the requested page.
        submitNow();

        if (signedIn) {
            QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
            QCOMPARE(root.calls, (QStringList{"ANNOUNCE EVENT_U3_LIST_DATA", "PAGE A_LIST|會員登入",
                                              "CONNECT 10001|U|amy123|"}));
            QVERIFY(AppState::loginStore()->getItem().has_value());
        } else {
            QCOMPARE(root.calls, QStringList{"PAGE UP_LOGON|會員登入"});
            QCOMPARE(screen->message(), QStringLiteral("登入失敗"));
            // A refused login is forgotten, so the next start does not try it again. The signed-in
            // case above keeps its row.
            QVERIFY(!AppState::loginStore()->getItem().has_value());
            QVERIFY(AppState::user()->memberId.isEmpty());
        }
    }

    void exitReturnsWhereTheVisitorCameFrom()
    {
        // Set to a text other than the login title, to see which ways out reset it: going back to
        // the room leaves it, going to the room list restores the title.
        screen->setMessage("登入失敗");
        screen->backPage = Page::Room;
        screen->close();
        QCOMPARE(root.take(), QStringList{"PAGE A_CHAT|"});
        QCOMPARE(screen->message(), QStringLiteral("登入失敗"));

        // A back page other than the room also leads to the room list, here with the list's own
        // title.
        screen->backPage = Page::Conversations;
        screen->close();
        QCOMPARE(root.take(), QStringList{"PAGE A_LIST|聊天室列表"});
        QCOMPARE(screen->message(), QStringLiteral("會員登入"));

        // The room that sent the visitor here has been left since.
        screen->backPage = Page::Room;
        // Once the room is no longer open, the same back page leads to the room list instead.
        root.roomIsOpen = false;
        screen->close();
        QCOMPARE(root.take(), QStringList{"PAGE A_LIST|聊天室列表"});
    }

    void otherButtons()
    {
        screen->openRegistration();
        screen->openPasswordReset();
        QCOMPARE(root.take(), (QStringList{"PAGE UP_REG|聊天室列表", "PAGE UP_PASSWORD|忘記密碼"}));
        QSignalSpy focus(screen.get(), &LoginScreen::focusRequested);
        // Confirming the name moves the focus on to the password field and does not submit the
        // form.
        screen->nicknameAccepted();
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.first().first().toString(), QStringLiteral("password"));
    }

    void backPageDataReadsNullOnceTheRecordIsGone()
    {
        // Has no parent, because the test deletes it while the screen still refers to it.
        auto *room = new RoomModel;
        screen->backPageData = QVariant::fromValue<QObject *>(room);
        QCOMPARE(screen->backPageData.get().value<QObject *>(), room);
        delete room;
        // The screen must not hand out a dangling pointer: once the record is deleted, reading the
        // back page data gives null.
        QVERIFY(!screen->backPageData.get().value<QObject *>());
    }
};

// Generates the main function that runs the class. The moc output is included after it because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
