// The profile update screen against the test service: the profile re-read
// and what it writes, the form checks, the update and every answer to it,
// the sex bar, and the re-read when another member has signed in.
#include "chat/profile/ProfileScreen.h"
#include "ProfileFixture.h"
#include "support/DeadPort.h"

#include <QSignalSpy>

#include <cmath>

using namespace zavri;
using namespace zavri::test;

namespace {

// The login address also serves the profile read: the screen posts the member's login there and
// takes the profile from the answer.
const QString kLogon = QStringLiteral("/API/u_logon.phtml");
const QString kUpdate = QStringLiteral("/API/u_update.phtml");

// A web host where the exchange fails at once.
QString deadBase()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(zavri::test::deadPort());
}

} // namespace

// Drives one ProfileScreen per test through its two exchanges: the read, started when the screen
// is displayed, and the update, started by submit(). A test displays the screen with enter() or by
// giving it a parent item, and hides it by setting the parent to null. The member record in
// AppState is shared by screen and tests, so what an answer writes is checked there as well as on
// the form.
class TestProfile : public QObject {
    Q_OBJECT

    ProfileWorld world;
    std::unique_ptr<ProfileScreen> screen;
    QStringList focus;

    // Call it after enter(), submit() or a display that starts a read; those raise busy before
    // they return, so the wait cannot end too early. It returns at once when nothing is running.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000); }
    // The screen made and shown: its first display reads the profile.
    void makeScreen()
    {
        // Leaves a screen whose first read is over, with the noted pages, requests and focus
        // emptied, so a test sees just what it causes itself. A reply meant for that first read
        // has to be planted before this call, and a dead host set after it.
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        connect(screen.get(), &ProfileScreen::focusRequested, this, [this](const QString &f) { focus << f; });
        screen->enter();
        waitIdle();
        world.root.calls.clear();
        world.web.clearRequests();
        focus.clear();
    }
    // Covers the three typed fields. The sex is not among them, because pickSex() writes it
    // straight to the member record.
    void fill(const QString &email, const QString &phone, const QString &name)
    {
        screen->setEmail(email);
        screen->setPhone(phone);
        screen->setName(name);
    }
    // Puts the sex bar into one text for comparing, such as "女生 female-chosen-16.svg,男生
    // male-16.svg". Of each icon address only the part after the last slash is kept, so the folder
    // does not matter.
    QString sexIcons() const
    {
        QStringList icons;
        for (const QVariant &entry : screen->sexEntries())
            icons << entry.toMap().value(QStringLiteral("label")).toString() + QLatin1Char(' ')
                         + entry.toMap().value(QStringLiteral("icon")).toString().section(QLatin1Char('/'), -1);
        return icons.join(QLatin1Char(','));
    }

private slots:
    void initTestCase() { QVERIFY(world.start()); }
    void init()
    {
        world.reset();
        focus.clear();
    }
    void cleanup()
    {
        // The screen is destroyed while the registries it works on still exist; finish() removes
        // them.
        screen.reset();
        // The web service lives through all tests of the class. If failedReadIsReadAgain stops at
        // a failed check, its override would otherwise still answer the reads of the tests that
        // follow.
        world.web.clearOverride(kLogon);
        world.finish();
    }

    // The first display posts the member's own login back and fills the
    // form and the record from the answer.
    void firstDisplayReadsTheProfile()
    {
        // A value the service does not hold, so the check further down can tell an overwritten
        // e-mail from an untouched one.
        AppState::user()->setEmail(QStringLiteral("old@example.test"));
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        // The title before the read. It changes to 修改個人資料 once the profile has come, which lets
        // other tests tell the two situations apart.
        QCOMPARE(screen->message(), QStringLiteral("修改帳號資料"));
        screen->enter();
        // The read starts inside enter(), without waiting for the event loop.
        QVERIFY(screen->busy());
        waitIdle();

        const QList<TestWebService::Request> sent = world.web.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        // The names are compared in order. PUT is sent although it is empty.
        QCOMPARE(sent[0].names(), (QStringList{"UID", "NICKNAME", "PASSWORD", "ACTION", "PUT"}));
        QCOMPARE(sent[0].field("UID"), QStringLiteral("10001"));
        QCOMPARE(sent[0].field("PASSWORD"), QStringLiteral("amy123"));
        QCOMPARE(sent[0].field("ACTION"), QStringLiteral("UID_LOGON"));
        QCOMPARE(sent[0].field("PUT"), QStringLiteral(""));

        QCOMPARE(screen->message(), QStringLiteral("修改個人資料"));
        QCOMPARE(screen->email(), QStringLiteral("amy@example.test"));
        QCOMPARE(screen->phone(), QStringLiteral("0912000001"));
        QCOMPARE(screen->name(), QStringLiteral("小美"));
        QCOMPARE(screen->sexIndex(), 0);
        QCOMPARE(sexIcons(), QStringLiteral("女生 female-chosen-16.svg,男生 male-16.svg"));
        UserModel *user = AppState::user();
        QCOMPARE(user->email(), QStringLiteral("amy@example.test"));
        // The picture address is kept exactly as sent.
        QCOMPARE(user->photo, QStringLiteral("http://127.0.0.1/photo/10001-35x35.jpg"));
        // signIn() sets neither the picture nor the balance, so both values must have come from
        // the answer.
        QCOMPARE(user->accountBalance, 100.5);
        // Names the member whose profile is on the form. It is checked after a successful read,
        // here and in failedReadIsReadAgain.
        QCOMPARE(screen->filledFor(), QStringLiteral("10001"));
        QVERIFY(world.root.calls.isEmpty());
    }

    // Three kinds of answer: a refusal opens the login page and leaves the title as it was, a
    // success changes the title and fills the form, and an unreadable answer gives a message and
    // opens nothing. The member id stays "10001" in every row, and formName is empty wherever the
    // form was not filled.
    void rereadAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("page");    // page asked for ("" none)
        QTest::addColumn<QString>("message"); // title line afterwards
        QTest::addColumn<QString>("uid");     // member id afterwards
        QTest::addColumn<QString>("email");   // record's e-mail afterwards
        QTest::addColumn<QString>("formName");

        const QString title = QStringLiteral("修改帳號資料");
        QTest::newRow("refused") << json({{"CHK", "ERR_PASSWORD"}}) << "UP_LOGON|會員登入" << title << "10001"
                                 << "amy@example.test" << "";
        // Without CHK the answer counts as a refusal, and the U_ID "99" it carries must not
        // replace the member's id.
        QTest::newRow("no CHK") << json({{"U_ID", "99"}}) << "UP_LOGON|會員登入" << title << "10001"
                                << "amy@example.test" << "";
        // Keys the answer lacks leave the member as they were: no sign-out.
        QTest::newRow("bare success") << json({{"CHK", "UID_LOGON"}}) << "" << "修改個人資料" << "10001"
                                      << "amy@example.test" << "小美";
        // A JSON null is treated like a key that is missing: id and e-mail keep the values they
        // had.
        QTest::newRow("null keys") << json({{"CHK", "UID_LOGON"}, {"U_ID", QJsonValue()}, {"EMAIL", QJsonValue()}})
                                   << "" << "修改個人資料" << "10001" << "amy@example.test" << "小美";
        // The id arrives as a number and must still end up as the text "10001"; LEVEL arrives the
        // other way round, as text.
        QTest::newRow("numbers as texts")
            << json({{"CHK", "UID_LOGON"}, {"U_ID", 10001}, {"NAME", "新名"}, {"EMAIL", "n@x.test"}, {"LEVEL", "5"}})
            << "" << "修改個人資料" << "10001" << "n@x.test" << "新名";
        // An answer nobody can read says so; the member stays signed in.
        const QString lost = QStringLiteral("讀取個人資料未完成~請檢查網路連線");
        QTest::newRow("not JSON") << QByteArray("<html>") << "" << lost << "10001" << "amy@example.test" << "";
        QTest::newRow("JSON null") << QByteArray("null") << "" << lost << "10001" << "amy@example.test" << "";
    }
    void rereadAnswers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, page);
        QFETCH(QString, message);
        QFETCH(QString, uid);
        QFETCH(QString, email);
        QFETCH(QString, formName);

        world.web.setReply(kLogon, reply);
        // Built by hand and not with makeScreen(), which would throw away the page request that
        // this test compares.
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        screen->enter();
        waitIdle();
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{"PAGE " + page});
        QCOMPARE(screen->message(), message);
        QCOMPARE(AppState::user()->memberId, uid);
        QCOMPARE(AppState::user()->email(), email);
        QCOMPARE(screen->name(), formName);
        // None of the replies carries a usable PASSWORD, and the credential must survive all of
        // them, since the next read or update sends it.
        QCOMPARE(AppState::user()->credential, QStringLiteral("amy123"));
    }

    // With nobody signed in there is nothing to read: no request, an
    // empty form.
    void nobodySignedInSendsNothing()
    {
        // init() has already signed amy in, so the world is made again with an empty account name,
        // which skips signIn() and leaves the member record blank.
        world.reset(QString());
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        screen->enter();
        QVERIFY(!screen->busy());
        // Time for a request sent by mistake to arrive before the lists are checked.
        QTest::qWait(50);
        QVERIFY(world.web.requests().isEmpty());
        QVERIFY(world.root.calls.isEmpty());
        QCOMPARE(screen->name(), QString());
    }

    void rereadFailureChangesNothing()
    {
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        // Has to be set before enter(), which starts the read at once.
        AppState::config()->webApiBases = QStringList{deadBase()};
        screen->enter();
        waitIdle();
        QVERIFY(world.root.calls.isEmpty());
        // Only the message line says the profile could not be read.
        QCOMPARE(screen->message(), QStringLiteral("讀取個人資料未完成~請檢查網路連線"));
        QCOMPARE(screen->name(), QString());
        QCOMPARE(screen->sexIndex(), 0); // amy's stored sex on the bar
    }

    // A display after a read that did not bring the profile reads it
    // again, and fills the form when it comes; a display while a read is on
    // its way, or once the profile has come, sends nothing.
    void failedReadIsReadAgain_data()
    {
        // Four ways for a read to bring no profile. For "no answer" the reply and status columns
        // are unused, because the host is not reached at all.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unreachable"); // else the host answers reply
        QTest::addColumn<QString>("page");     // page the failed read asked for ("" none)
        const QString loginPage = QStringLiteral("UP_LOGON|會員登入");
        QTest::newRow("error page") << QByteArray("<html><body>Error 500</body></html>") << 500 << false << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << false << "";
        QTest::newRow("refused") << json({{"CHK", "ERR_PASSWORD"}}) << 200 << false << loginPage;
        QTest::newRow("no answer") << QByteArray() << 200 << true << "";
    }
    void failedReadIsReadAgain()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, unreachable);
        QFETCH(QString, page);
        // A parent item does not own the items shown in it, so the unique_ptr remains the owner of
        // the screen.
        QQuickItem shown;
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        if (unreachable)
            AppState::config()->webApiBases = QStringList{deadBase()};
        else
            world.web.overrideReply(kLogon, reply, status);
        screen->setParentItem(&shown);
        screen->enter();
        waitIdle();
        // Only the refusal leads to the login page. The other failures must leave the member where
        // he is.
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{"PAGE " + page});
        QCOMPARE(screen->name(), QString());

        // The service answers again; the member closes the screen and opens it.
        AppState::config()->webApiBases = QStringList{world.web.baseUrl()};
        // Undoes both kinds of failure whatever the row was; the one that was not set up is simply
        // set to what it already is.
        world.web.clearOverride(kLogon);
        // Drops the failed read from the list, so the single request counted below is the repeated
        // one.
        world.web.clearRequests();
        // Taking the parent away and giving it back is the close and the new display. enter() is
        // not called again: the display alone must start the read.
        screen->setParentItem(nullptr);
        screen->setParentItem(&shown);
        QVERIFY(screen->busy());
        // Shown once more while the read is on its way: no second read.
        screen->setParentItem(nullptr);
        // This second display falls into the running read. If it started another one, two requests
        // would be counted below.
        screen->setParentItem(&shown);
        waitIdle();
        const QList<TestWebService::Request> sent = world.web.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field("UID"), QStringLiteral("10001"));
        QCOMPARE(screen->message(), QStringLiteral("修改個人資料"));
        QCOMPARE(screen->name(), QStringLiteral("小美"));
        QCOMPARE(screen->email(), QStringLiteral("amy@example.test"));
        QCOMPARE(screen->filledFor(), QStringLiteral("10001"));

        // Read now: shown again, the form stays as the member left it.
        screen->setName(QStringLiteral("打了一半"));
        // The profile has come by now, so a display must neither send a request nor replace the
        // half-typed name.
        screen->setParentItem(nullptr);
        screen->setParentItem(&shown);
        QTest::qWait(50);
        QCOMPARE(world.web.requests(kLogon).size(), 1);
        QCOMPARE(screen->name(), QStringLiteral("打了一半"));
        // Takes the screen out of the local item before that item is destroyed at the end of the
        // function.
        screen->setParentItem(nullptr);
    }

    // The checks run in the order e-mail, phone, name, and the first failure ends them. Empty
    // e-mail and phone are allowed and are sent empty, while the name is required. A refused name
    // also asks for the focus; a refused e-mail or phone does not.
    void formChecks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // "" when the update is sent
        QTest::addColumn<QString>("focus");

        const QString badEmail = QStringLiteral("電子郵件格式不正確");
        const QString badPhone = QStringLiteral("電話格式不正確");
        const QString shortName = QStringLiteral("會員網名必須大於2個字元");
        QTest::newRow("all fine") << "amy@example.test" << "0912000001" << "小美" << "" << "";
        QTest::newRow("empty e-mail and phone are sent") << "" << "" << "小美" << "" << "";
        QTest::newRow("e-mail of 5") << "a@b.c" << "" << "小美" << badEmail << "";
        QTest::newRow("e-mail of 6") << "a@b.cd" << "" << "小美" << "" << "";
        QTest::newRow("any character after a label") << "a@bbbbb" << "" << "小美" << "" << "";
        QTest::newRow("e-mail of 101") << QString(89, 'a') + "@example.test" << "" << "小美" << badEmail << "";
        QTest::newRow("e-mail without @") << "amy.example.test" << "" << "小美" << badEmail << "";
        QTest::newRow("phone of 5") << "" << "09120" << "小美" << badPhone << "";
        // The upper limit of the phone: 15 digits are sent, 16 are refused.
        QTest::newRow("phone of 15") << "" << "091200000000000" << "小美" << "" << "";
        QTest::newRow("phone of 16") << "" << "0912000000000000" << "小美" << badPhone << "";
        QTest::newRow("phone with a letter") << "" << "0912a00001" << "小美" << badPhone << "";
        QTest::newRow("no name") << "" << "" << "" << "請輸入您的會員網名" << "name";
        QTest::newRow("name of 1") << "" << "" << "A" << shortName << "name";
        QTest::newRow("name of 2") << "" << "" << "AB" << "" << "";
        QTest::newRow("name of 24") << "" << "" << QString(24, 'n') << "" << "";
        // A name that is too long gets the same text as one that is too short: 24 characters are
        // sent, 25 are refused.
        QTest::newRow("name of 25") << "" << "" << QString(25, 'n') << shortName << "name";
        // The first failing check alone reports.
        QTest::newRow("bad e-mail and no name") << "bad" << "" << "" << badEmail << "";
        QTest::newRow("bad phone and no name") << "" << "1" << "" << badPhone << "";
    }
    void formChecks()
    {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        makeScreen();
        // RESULT 3 ends an accepted row quietly: no page opens and the record stays as it was, so
        // the test can look at the request alone.
        world.web.setReply(kUpdate, json({{"ERR", ""}, {"RESULT", "3"}}));
        fill(email, phone, name);
        screen->submit(QStringLiteral("NAME"));
        if (!message.isEmpty()) {
            QVERIFY(!screen->busy());
            QCOMPARE(screen->message(), message);
            // The fetched column hides the member list of the same name, hence this->focus.
            QCOMPARE(this->focus, focus.isEmpty() ? QStringList() : QStringList{focus});
            QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
            QTest::qWait(50);
            QVERIFY(world.web.requests(kUpdate).isEmpty());
            // The typed values stay.
            QCOMPARE(screen->email(), email);
            QCOMPARE(screen->name(), name);
            return;
        }
        // Read before the event loop runs again, so the answer cannot have ended the request yet.
        QCOMPARE(screen->currentState(), QStringLiteral("LOADING"));
        waitIdle();
        const QList<TestWebService::Request> sent = world.web.requests(kUpdate);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].names(), (QStringList{"PUT", "PASSWORD", "UID", "EMAIL", "TEL", "NAME", "SEX"}));
        // The text given to submit() travels as PUT.
        QCOMPARE(sent[0].field("PUT"), QStringLiteral("NAME"));
        QCOMPARE(sent[0].field("PASSWORD"), QStringLiteral("amy123"));
        QCOMPARE(sent[0].field("UID"), QStringLiteral("10001"));
        QCOMPARE(sent[0].field("EMAIL"), email);
        QCOMPARE(sent[0].field("TEL"), phone);
        QCOMPARE(sent[0].field("NAME"), name);
        // The form was not given a sex; "0" is the one in amy's record.
        QCOMPARE(sent[0].field("SEX"), QStringLiteral("0"));
    }

    // RESULT counts only with an ERR that is there and empty. The state column separates two
    // endings: UPDATE after success, a failed result or an ERR without a text, and LOADING after
    // an ERR that the screen has a text for. busy has ended in both cases.
    void updateAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // "" keeps the title
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("recordName");

        const QString same = QStringLiteral("小美");
        // The record takes the name from the answer, 新名字, while the form still shows the typed 小美.
        // The two differ on purpose, so a mix-up would be seen.
        QTest::newRow("success") << json({{"ERR", ""}, {"RESULT", 1}, {"UID", "10001"}, {"NAME", "新名字"},
                                          {"NICKNAME", "amy"}, {"PASSWORD", "amy123"}, {"LEVEL", "1"}})
                                 << "" << "" << "UP_MENU|會員功能選單" << "UPDATE" << "新名字";
        QTest::newRow("failed") << json({{"ERR", ""}, {"RESULT", "3"}}) << "" << "" << "" << "UPDATE" << same;
        // RESULT 1 without ERR is no success: the name "x" must not get into the record.
        QTest::newRow("no ERR") << json({{"RESULT", "1"}, {"NAME", "x"}}) << "" << "" << "" << "UPDATE" << same;
        // The password forms have a text for SYS; this screen has none, so its title stays.
        QTest::newRow("unknown ERR") << json({{"ERR", "SYS"}}) << "" << "" << "" << "UPDATE" << same;
        QTest::newRow("NAME") << json({{"ERR", "NAME"}}) << "網名必需是3到24字元" << "name" << "" << "LOADING" << same;
        QTest::newRow("NAME_R") << json({{"ERR", "NAME_R"}}) << "網名重覆" << "name" << "" << "LOADING" << same;
        QTest::newRow("EMAIL") << json({{"ERR", "EMAIL"}}) << "[電子郵件]格式錯誤" << "email" << "" << "LOADING"
                               << same;
        QTest::newRow("EMAIL_R") << json({{"ERR", "EMAIL_R"}}) << "[電子郵件]重覆" << "email" << "" << "LOADING"
                                 << same;
        QTest::newRow("TEL") << json({{"ERR", "TEL"}}) << "電話格式錯誤" << "phone" << "" << "LOADING" << same;
        QTest::newRow("TEL_R") << json({{"ERR", "TEL_R"}}) << "電話重覆" << "phone" << "" << "LOADING" << same;
        // A refused credential leads to the login page but does not sign the member out: id and
        // credential are checked to be unchanged.
        QTest::newRow("PASSWORD") << json({{"ERR", "PASSWORD"}}) << "[會員帳號密碼錯誤]" << ""
                                  << "UP_LOGON|聊天室列表" << "LOADING" << same;
    }
    void updateAnswers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, page);
        QFETCH(QString, state);
        QFETCH(QString, recordName);

        makeScreen();
        // Planted after makeScreen(), just before the update it is meant for. The first read has
        // its own address and is answered by the service.
        world.web.setReply(kUpdate, reply);
        fill(QStringLiteral("amy@example.test"), QString(), QStringLiteral("小美"));
        screen->submit(QStringLiteral("NAME"));
        waitIdle();
        QCOMPARE(screen->message(), message.isEmpty() ? QStringLiteral("修改個人資料") : message);
        QCOMPARE(this->focus, focus.isEmpty() ? QStringList() : QStringList{focus});
        // Checking the list also catches a page that was asked for twice.
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{"PAGE " + page});
        QCOMPARE(screen->currentState(), state);
        QCOMPARE(AppState::user()->name(), recordName);
        // The member stays signed in whatever the answer lacked.
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
        QCOMPARE(AppState::user()->credential, QStringLiteral("amy123"));
        // The form keeps what was typed.
        QCOMPARE(screen->name(), QStringLiteral("小美"));
    }

    void updateFailureKeepsEverything()
    {
        makeScreen();
        // Changed only after makeScreen(), because the first read still needs a host that answers.
        AppState::config()->webApiBases = QStringList{deadBase()};
        fill(QString(), QString(), QStringLiteral("新名字"));
        screen->submit(QStringLiteral("NAME"));
        waitIdle();
        QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
        QCOMPARE(screen->message(), QStringLiteral("修改個人資料未完成~請檢查網路連線"));
        QVERIFY(world.root.calls.isEmpty());
        // The record keeps the old name and the form the new one: nothing is taken over before the
        // service has confirmed it, and the member can try again without typing.
        QCOMPARE(AppState::user()->name(), QStringLiteral("小美"));
        QCOMPARE(screen->name(), QStringLiteral("新名字"));
    }

    // The whole road against the service: the new values are stored there
    // and in the member record.
    void updateReachesTheService()
    {
        makeScreen();
        fill(QStringLiteral("amy2@example.test"), QStringLiteral("0933111222"), QStringLiteral("美美美"));
        // Goes into the member record at once; the update then sends it as SEX along with the
        // typed fields.
        screen->pickSex(1);
        screen->submit(QStringLiteral("NAME"));
        waitIdle();
        // take() also empties the list, so the second update further down starts with a clean one.
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_MENU|會員功能選單"});
        // The pointer leads into the data the service works on, so these checks see what the
        // service stored and not what the screen believes.
        const ServiceMember *m = world.data.memberById(QStringLiteral("10001"));
        QCOMPARE(m->name, QStringLiteral("美美美"));
        QCOMPARE(m->email, QStringLiteral("amy2@example.test"));
        QCOMPARE(m->sex, QStringLiteral("1"));
        UserModel *user = AppState::user();
        QCOMPARE(user->name(), QStringLiteral("美美美"));
        QCOMPARE(user->phone(), QStringLiteral("0933111222"));
        QCOMPARE(user->sex(), QStringLiteral("1"));

        // Another member's nickname is refused by the service.
        world.data.memberById(QStringLiteral("10002"))->name = QStringLiteral("阿明明");
        // E-mail and phone are left empty, so the name is the one value that can clash with the
        // other member. The message is the one for NAME_R.
        fill(QString(), QString(), QStringLiteral("阿明明"));
        screen->submit(QStringLiteral("NAME"));
        waitIdle();
        QCOMPARE(screen->message(), QStringLiteral("網名重覆"));
    }

    void sexBar()
    {
        makeScreen();
        // Watches the record and not the screen: a pick writes the record, and the bar is drawn
        // from it.
        QSignalSpy changes(AppState::user(), &UserModel::sexChanged);
        screen->pickSex(1);
        QCOMPARE(AppState::user()->sex(), QStringLiteral("1"));
        QCOMPARE(screen->sexIndex(), 1);
        QCOMPARE(sexIcons(), QStringLiteral("女生 female-16.svg,男生 male-chosen-16.svg"));
        screen->pickSex(0);
        QCOMPARE(AppState::user()->sex(), QStringLiteral("0"));
        QCOMPARE(sexIcons(), QStringLiteral("女生 female-chosen-16.svg,男生 male-16.svg"));
        // From "0" to "1" and back makes two changes, one signal for each.
        QCOMPARE(changes.size(), 2);
        // Nothing is sent for a pick.
        QVERIFY(world.web.requests().isEmpty());
    }

    // A sex that is neither "0" nor "1" shows as male and goes back as it is.
    void unknownSexIsSentUnchanged()
    {
        AppState::user()->setSex(QStringLiteral("2"));
        // The reply leaves the sex out on purpose. The service's own answer would bring amy's "0"
        // and overwrite the "2" set above.
        world.web.setReply(kLogon, json({{"CHK", "UID_LOGON"}, {"NAME", "小美"}}));
        makeScreen();
        // Any display as male must stay a matter of the bar. If the index were written back, the
        // update would send "1" and the last check would fail.
        QCOMPARE(screen->sexIndex(), 1);
        world.web.setReply(kUpdate, json({{"ERR", ""}, {"RESULT", "3"}}));
        screen->submit(QStringLiteral("NAME"));
        waitIdle();
        // value(0) gives an empty request when nothing was sent, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(world.web.requests(kUpdate).value(0).field("SEX"), QStringLiteral("2"));
    }

    // Shown again for the same member the form keeps its values; after
    // another member has signed in it is emptied and read for that member.
    void anotherMemberRereads()
    {
        // Two parents, so the screen is also displayed under a different item from the one it
        // left. That change alone must not count as a reason to read again.
        QQuickItem page1;
        QQuickItem page2;
        makeScreen();
        screen->setName(QStringLiteral("打了一半"));
        screen->setParentItem(&page1);
        screen->setParentItem(nullptr);
        screen->setParentItem(&page2);
        QCOMPARE(screen->name(), QStringLiteral("打了一半"));
        // makeScreen() emptied the request list after the first read, so any entry here would be a
        // needless second one.
        QVERIFY(world.web.requests(kLogon).isEmpty());

        screen->setParentItem(nullptr);
        // The member changes while the screen is hidden, so it is the next display that has to
        // find out.
        world.signIn(QStringLiteral("bob"));
        screen->setParentItem(&page1);
        // Emptied at once: amy's values are not on bob's form, even while
        // his answer is on its way.
        QCOMPARE(screen->email(), QString());
        QCOMPARE(screen->name(), QString());
        waitIdle();
        const QList<TestWebService::Request> sent = world.web.requests(kLogon);
        QCOMPARE(sent.size(), 1);
        // 10002 is bob's id: the read goes out with the login now in the record, not with the one
        // the form was filled for.
        QCOMPARE(sent[0].field("UID"), QStringLiteral("10002"));
        QCOMPARE(screen->email(), QStringLiteral("bob@example.test"));
        QCOMPARE(screen->name(), QStringLiteral("阿明"));
        QCOMPARE(screen->sexIndex(), 1);
        // Leaves the local parent items before they are destroyed.
        screen->setParentItem(nullptr);
    }

    // An answer about a member who has left meanwhile writes nothing.
    void answerForAnEarlierMemberIsDropped()
    {
        // makeScreen() would wait for the answer. Here the read has to be still on its way when
        // the member changes.
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        screen->enter();
        // Runs straight after enter() with no event loop in between, so amy's answer can only be
        // handled once bob is in the record.
        world.signIn(QStringLiteral("bob"));
        waitIdle();
        // Leaves time for a late write after busy has ended, which the checks below would then
        // catch.
        QTest::qWait(50);
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10002"));
        QCOMPARE(AppState::user()->email(), QStringLiteral("bob@example.test"));
        // The form stays empty: amy's answer is dropped, and no read for bob is expected before
        // the screen is displayed again.
        QCOMPARE(screen->name(), QString());
    }

    // An update answered after another member has signed in writes nothing
    // into the new member's record and opens no page.
    void updateForAnEarlierMemberIsDropped()
    {
        makeScreen();
        // A complete success for amy. Were it written into the record, bob's id would turn from
        // 10002 to 10001 and his credential from "bob123" to "amy123".
        world.web.setReply(kUpdate, json({{"ERR", ""}, {"RESULT", "1"}, {"UID", "10001"}, {"NICKNAME", "amy"},
                                          {"PASSWORD", "amy123"}, {"NAME", "小美"}}));
        screen->submit(QStringLiteral("NAME"));
        // Changes the member between the request and its answer, as in the test before.
        world.signIn(QStringLiteral("bob"));
        waitIdle();
        QTest::qWait(50);
        UserModel *user = AppState::user();
        QCOMPARE(user->memberId, QStringLiteral("10002"));
        QCOMPARE(user->nickname(), QStringLiteral("bob"));
        QCOMPARE(user->credential, QStringLiteral("bob123"));
        QVERIFY(world.root.calls.isEmpty());
        // Dropping the answer must still end the request; otherwise the form would stay in LOADING
        // for the new member.
        QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
    }

    // State 0 opens the matching verification page, and state 1 does nothing, as there is nothing
    // left to verify.
    void verificationEntries_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("page");
        QTest::newRow("e-mail unverified") << false << 0 << "UP_EMAIL|驗證電子郵件";
        QTest::newRow("e-mail verified") << false << 1 << "";
        QTest::newRow("phone unverified") << true << 0 << "UP_TEL|驗證電話";
        QTest::newRow("phone verified") << true << 1 << "";
    }
    void verificationEntries()
    {
        QFETCH(bool, phone);
        QFETCH(int, state);
        QFETCH(QString, page);
        // The screen is not displayed, so no read can replace the state that is set by hand below.
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        (phone ? AppState::user()->phoneState : AppState::user()->emailState) = state;
        phone ? screen->openPhoneVerification() : screen->openEmailVerification();
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{"PAGE " + page});
    }

    void closeAndKeys()
    {
        screen = std::make_unique<ProfileScreen>();
        screen->setRootView(&world.root);
        connect(screen.get(), &ProfileScreen::focusRequested, this, [this](const QString &f) { focus << f; });
        // Closing works without a display before it and asks for the member menu under a different
        // title from the one used after an update.
        screen->close();
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_MENU|聊天室列表"});
        screen->inputAccepted(QStringLiteral("email"));
        screen->inputAccepted(QStringLiteral("phone"));
        screen->inputAccepted(QStringLiteral("name"));
        // E-mail passes the focus on to the phone. Phone and name ask for an empty name, and
        // neither submits the form.
        QCOMPARE(focus, (QStringList{"phone", "", ""}));
        QVERIFY(world.web.requests().isEmpty());
    }
};

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
