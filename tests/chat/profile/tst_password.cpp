// The two password-change forms against the test service: the checks, the
// request, every answer (inputs emptied on each outcome), the credential
// kept and remembered after a change so the next automatic login works, and
// the second form's sign-out.
#include "chat/account/LoginRootPort.h"
#include "chat/account/LoginScreen.h"
#include "chat/profile/PasswordChangeScreen.h"
#include "chat/profile/SecondPasswordForm.h"
#include "model/LoginStore.h"
#include "ProfileFixture.h"
#include "support/DeadPort.h"

#include <QSignalSpy>

using namespace zavri;
using namespace zavri::test;

namespace {

// The address both forms post to. The tests use it to plant a reply and to pick the password
// requests out of what the web service received.
const QString kPassword = QStringLiteral("/API/u_mpassword.phtml");

// The root view of the login screen in nextAutomaticLoginWorks. It keeps page names without
// titles, so that test can tell whether the login page was asked for; the other calls are
// swallowed or get a fixed answer.
struct LoginRoot : LoginRootPort {
    QStringList pages;
    ContactListPort *contactList() const override { return nullptr; }
    void showPage(Page page, const QString &) override { pages << pageName(page); }
    void openConversation(UserModel *, Page, const QVariant &) override {}
    void enterRoom(RoomModel *) override {}
    void roomInFrontTakesAccount() override {}
    bool roomOpen() const override { return true; }
    void reportInFront(const QString &) override {}
    void connectPrivateMessages(const QString &, const QString &, const QString &, const QString &) override {}
};

} // namespace

// One world serves the whole class: its two services start once, while the registries, the member
// and the login store are made anew for each test. Both forms are driven through their base
// PasswordForm, so the helpers work on either one, and a "second" column chooses the form where a
// test covers both.
class TestPassword : public QObject {
    Q_OBJECT

    ProfileWorld world;
    std::unique_ptr<PasswordForm> screen;
    QStringList focus;

    // Builds a form in place of any earlier one, which lets a test call it twice. The focus signal
    // is connected after initialize(), so the list holds just the requests made from then on; the
    // list itself is not emptied here.
    void make(bool second = false)
    {
        if (second)
            screen = std::make_unique<SecondPasswordForm>();
        else
            screen = std::make_unique<PasswordChangeScreen>();
        screen->setRootView(&world.root);
        screen->initialize();
        connect(screen.get(), &PasswordForm::focusRequested, this, [this](const QString &f) { focus << f; });
    }
    void type(const QString &current, const QString &fresh, const QString &confirm)
    {
        screen->setCurrentPassword(current);
        screen->setNewPassword(fresh);
        screen->setConfirmPassword(confirm);
    }
    QStringList inputs() const
    {
        return {screen->currentPassword(), screen->newPassword(), screen->confirmPassword()};
    }
    // Works because submit() raises busy before it returns: the wait cannot end before the request
    // has begun. Input refused by the form's own checks never raises busy, and the wait then ends
    // at once. A timeout is reported as a failure but returns from this helper alone, so the
    // caller's next checks still run.
    void submitAndWait()
    {
        screen->submit(QStringLiteral("PASSWORD"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
    }

private slots:
    void initTestCase() { QVERIFY(world.start()); }
    void init()
    {
        // Must come before the login is stored: reset() brings a new, empty folder for the store
        // and signs amy in, and the store then takes her login from that record.
        world.reset();
        // The login amy's last sign-in remembered.
        AppState::loginStore()->create(AppState::user());
        focus.clear();
    }
    void cleanup()
    {
        // The form goes first, because it follows the user record (its account name changes with
        // the nickname) and finish() destroys the registries holding that record.
        screen.reset();
        world.finish();
    }

    void startsInItsTitle()
    {
        make();
        QCOMPARE(screen->message(), QStringLiteral("修改密碼"));
        QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
        QCOMPARE(screen->accountName(), QStringLiteral("amy"));
        // The account name is no copy taken at the start: a new nickname in the record reaches the
        // form with one signal.
        QSignalSpy renamed(screen.get(), &PasswordForm::accountNameChanged);
        AppState::user()->setNickname(QStringLiteral("amy2"));
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(screen->accountName(), QStringLiteral("amy2"));
    }

    // Rows with an empty message are the ones that pass the checks and go out. The order of the
    // checks can be read from the rows: new against confirmation first, then empty input, then the
    // length of the new password.
    void checks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message"); // "" when sent
        QTest::addColumn<QString>("focus");
        // Tells whether a refusal clears the inputs: a bad length does, a mismatch or an empty
        // input does not. It is compared for refused rows; a sent request is expected to clear
        // them in any case.
        QTest::addColumn<bool>("emptied");

        // One text serves both ends of the range: 5 and 25 characters are refused with it, 6 and
        // 24 are sent.
        const QString tooShort = QStringLiteral("會員密碼必須大於6個字元");
        // The mismatch is found before the empty input.
        QTest::newRow("mismatch first") << "" << "abcdef" << "" << "請輸入您的會員密碼錯誤" << "current" << false;
        QTest::newRow("mismatch") << "amy123" << "abcdef" << "abcdeg" << "請輸入您的會員密碼錯誤" << "current"
                                  << false;
        // Two empty new passwords are equal, so this row gets past the mismatch check and is
        // stopped by the empty one.
        QTest::newRow("all empty") << "" << "" << "" << "請輸入您的會員密碼" << "current" << false;
        QTest::newRow("current empty") << "" << "abcdef" << "abcdef" << "請輸入您的會員密碼" << "current" << false;
        QTest::newRow("new of 5") << "amy123" << "abcde" << "abcde" << tooShort << "new" << true;
        QTest::newRow("new of 25") << "amy123" << QString(25, 'a') << QString(25, 'a') << tooShort << "new" << true;
        QTest::newRow("new of 6") << "amy123" << "abcdef" << "abcdef" << "" << "" << true;
        QTest::newRow("new of 24") << "amy123" << QString(24, 'a') << QString(24, 'a') << "" << "" << true;
        // The form puts no length rule on the current password. A single character goes out and
        // the judgement is left to the service.
        QTest::newRow("current of 1 is not checked") << "a" << "abcdef" << "abcdef" << "" << "" << true;
    }
    void checks()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, emptied);

        make();
        type(current, fresh, confirm);
        screen->submit(QStringLiteral("PASSWORD"));
        if (!message.isEmpty()) {
            QVERIFY(!screen->busy());
            QCOMPARE(screen->message(), message);
            // The fetched column hides the member of the same name, hence this->focus for the
            // recorded requests.
            QCOMPARE(this->focus, QStringList{focus});
            QCOMPARE(inputs(), (emptied ? QStringList{"", "", ""} : QStringList{current, fresh, confirm}));
            QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
            // Gives the event loop time to deliver a request sent by mistake. Without the pause
            // the empty list below would prove nothing, since the service lives on the same loop
            // or gets its data later.
            QTest::qWait(50);
            QVERIFY(world.web.requests(kPassword).isEmpty());
            return;
        }
        // Looked at before the event loop runs again, while the answer cannot have been handled
        // yet.
        QVERIFY(screen->busy());
        QCOMPARE(screen->currentState(), QStringLiteral("LOADING"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        const QList<TestWebService::Request> sent = world.web.requests(kPassword);
        QCOMPARE(sent.size(), 1);
        // Compares the field names as a list, so a missing, added or reordered field fails the
        // test.
        QCOMPARE(sent[0].names(), (QStringList{"PUT", "UID", "PASSWORD", "PASSWORD1", "PASSWORD2"}));
        QCOMPARE(sent[0].field("PUT"), QStringLiteral("PASSWORD"));
        QCOMPARE(sent[0].field("UID"), QStringLiteral("10001"));
        QCOMPARE(sent[0].field("PASSWORD"), current);
        QCOMPARE(sent[0].field("PASSWORD1"), fresh);
        QCOMPARE(sent[0].field("PASSWORD2"), confirm);
        QCOMPARE(inputs(), (QStringList{"", "", ""}));
    }

    // The answers that matter to the form: ERR has to be there and empty before RESULT counts, and
    // RESULT 1, as text or number, is success. The credential column shows what the record and the
    // remembered login must hold afterwards.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // "" keeps the title
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("credential");

        const QString kept = QStringLiteral("amy123");
        // The credential comes from the answer and not from the input: "newpass1" is typed, yet
        // "sealed-new" is kept.
        QTest::newRow("success") << json({{"ERR", ""}, {"RESULT", "1"}, {"PASSWORD", "sealed-new"}}) << ""
                                 << "UP_MENU|會員功能選單" << "sealed-new";
        QTest::newRow("success as a number") << json({{"ERR", ""}, {"RESULT", 1}, {"PASSWORD", "p2"}}) << ""
                                             << "UP_MENU|會員功能選單" << "p2";
        // Without a credential in the answer the one in use stays.
        QTest::newRow("success without PASSWORD") << json({{"ERR", ""}, {"RESULT", "1"}}) << ""
                                                  << "UP_MENU|會員功能選單" << kept;
        QTest::newRow("failed") << json({{"ERR", ""}, {"RESULT", "3"}}) << "[修改失敗]" << "" << kept;
        // A result that is neither 1 nor 3 has no text of its own, so the title stays, no page
        // opens and the credential is untouched.
        QTest::newRow("other result") << json({{"ERR", ""}, {"RESULT", "2"}}) << "" << "" << kept;
        // RESULT 1 and a new PASSWORD are ignored here because ERR is missing, so "x" must not
        // reach the record.
        QTest::newRow("no ERR") << json({{"RESULT", "1"}, {"PASSWORD", "x"}}) << "" << "" << kept;
        QTest::newRow("PASSWORD") << json({{"ERR", "PASSWORD"}}) << "[密碼錯誤]" << "" << kept;
        QTest::newRow("PASSWORD_R") << json({{"ERR", "PASSWORD_R"}}) << "[新舊密碼不可相同]" << "" << kept;
        QTest::newRow("PASSWORD1")
            << json({{"ERR", "PASSWORD1"}})
            << "[密碼 必需 填入 6-20 個字元的英文字母、數字，不可包含中文字或其他符號。]" << "" << kept;
        QTest::newRow("SYS") << json({{"ERR", "SYS"}}) << "[系統錯誤]" << "" << kept;
        QTest::newRow("unknown ERR") << json({{"ERR", "NICKNAME"}}) << "" << "" << kept;
        // An answer nobody can read says the change was not made.
        QTest::newRow("not JSON") << QByteArray("<html>") << "修改密碼未完成~請檢查網路連線" << "" << kept;
        QTest::newRow("JSON null") << QByteArray("null") << "修改密碼未完成~請檢查網路連線" << "" << kept;
    }
    void answers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, page);
        QFETCH(QString, credential);

        make();
        world.web.setReply(kPassword, reply);
        type(QStringLiteral("amy123"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
        submitAndWait();
        QCOMPARE(screen->message(), message.isEmpty() ? QStringLiteral("修改密碼") : message);
        // The column holds "page|title" and the fake root writes "PAGE " in front. An empty list
        // proves that no page was asked for.
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{"PAGE " + page});
        QCOMPARE(AppState::user()->credential, credential);
        // Every outcome empties the three inputs and ends the request.
        QCOMPARE(inputs(), (QStringList{"", "", ""}));
        QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
        // The remembered login holds the credential in use.
        const std::optional<LoginStore::Row> stored = AppState::loginStore()->getItem();
        // Has to come before the row is read, as getItem() may return an empty optional.
        QVERIFY(stored);
        // The test stored "amy123" in init() and does not write to the store again, so a row now
        // holding "sealed-new" was updated by the form.
        QCOMPARE(stored->credential, credential);
    }

    // No answer at all (no network): the typed passwords stay for another
    // try, and the member is told the change was not made.
    void failedExchangeKeepsTheInputs()
    {
        make();
        // From here the exchange itself fails. This differs from the "not JSON" row of
        // answers_data: the message is the same, but there an answer came and the inputs were
        // emptied.
        AppState::config()->webApiBases = QStringList{QStringLiteral("http://127.0.0.1:%1").arg(deadPort())};
        type(QStringLiteral("amy123"), QStringLiteral("newpass1"), QStringLiteral("newpass1"));
        submitAndWait();
        QCOMPARE(inputs(), (QStringList{"amy123", "newpass1", "newpass1"}));
        QCOMPARE(screen->currentState(), QStringLiteral("UPDATE"));
        QCOMPARE(screen->message(), QStringLiteral("修改密碼未完成~請檢查網路連線"));
        QVERIFY(world.root.calls.isEmpty());
        QCOMPARE(AppState::user()->credential, QStringLiteral("amy123"));
    }

    // The whole road: the change at the service, the remembered login
    // updated, and the automatic login of the next start succeeding with it.
    void nextAutomaticLoginWorks_data()
    {
        QTest::addColumn<bool>("second");
        QTest::newRow("password change screen") << false;
        QTest::newRow("second form") << true;
    }
    void nextAutomaticLoginWorks()
    {
        QFETCH(bool, second);
        make(second);
        type(QStringLiteral("amy123"), QStringLiteral("fresh99"), QStringLiteral("fresh99"));
        submitAndWait();
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_MENU|會員功能選單"});
        // The change shows up in world.data itself, so the service works on the same data the
        // tests look at.
        QCOMPARE(world.data.memberById(QStringLiteral("10001"))->password, QStringLiteral("fresh99"));
        QCOMPARE(AppState::user()->credential, QStringLiteral("fresh99"));

        // The next start: the remembered login goes out by itself.
        const std::optional<LoginStore::Row> stored = AppState::loginStore()->getItem();
        QVERIFY(stored);
        // The store keeps the member id as a number, while the record holds it as text.
        QCOMPARE(stored->memberId, qint64(10001));
        // Plays the part of a program start with nobody signed in. Once the id is empty, the
        // "10001" checked below can come only from the login's answer.
        AppState::user()->memberId.clear();
        AppState::user()->credential.clear();
        LoginRoot loginRoot;
        LoginScreen login;
        login.setRootView(&loginRoot);
        login.storedAccount = stored->nickname;
        login.storedPassword = stored->credential;
        login.submit();
        QTRY_VERIFY_WITH_TIMEOUT(!login.busy(), 10000);
        QCOMPARE(AppState::user()->memberId, QStringLiteral("10001"));
        // Asking for the login page would mean that the remembered login had been turned down.
        QVERIFY(!loginRoot.pages.contains(QStringLiteral("UP_LOGON")));

        // The old password is refused now.
        make(second);
        // The service now holds "fresh99", so "amy123" is out of date. The new password passes the
        // form's checks (equal, 7 characters), which leaves the refusal to the service.
        type(QStringLiteral("amy123"), QStringLiteral("other99"), QStringLiteral("other99"));
        submitAndWait();
        QCOMPARE(screen->message(), QStringLiteral("[密碼錯誤]"));
    }

    // Both forms close to the same page but with different titles, and neither title is the one
    // used after a successful change.
    void closeAndKeys_data()
    {
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("page");
        QTest::newRow("password change screen") << false << "PAGE UP_MENU|聊天室列表";
        QTest::newRow("second form") << true << "PAGE UP_MENU|會員設定";
    }
    void closeAndKeys()
    {
        QFETCH(bool, second);
        QFETCH(QString, page);
        make(second);
        // "b" and "c" differ and are too short, so any check run by close() would show up as a new
        // message or as emptied inputs.
        type(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        screen->setMessage(QStringLiteral("[密碼錯誤]"));
        screen->close();
        QCOMPARE(world.root.take(), QStringList{page});
        // Left as it was.
        QCOMPARE(inputs(), (QStringList{"a", "b", "c"}));
        QCOMPARE(screen->message(), QStringLiteral("[密碼錯誤]"));
        screen->inputAccepted(QStringLiteral("current"));
        screen->inputAccepted(QStringLiteral("new"));
        screen->inputAccepted(QStringLiteral("confirm"));
        // Accepting an input moves the focus on: current to new, new to confirm. The last one asks
        // for an empty name and does not submit, as the empty request list shows.
        QCOMPARE(focus, (QStringList{"new", "confirm", ""}));
        QVERIFY(world.web.requests().isEmpty());
    }

    // The second form's sign-out is the member menu's full logout, then the
    // login page; the identity is gone from the record either way.
    void secondFormSignsOut()
    {
        make(true);
        // The cast holds because make(true) built this very type. It gives access to logOut() and
        // showRules().
        auto *form = static_cast<SecondPasswordForm *>(screen.get());
        UserModel *user = AppState::user();
        form->logOut();
        // The order counts: the root view is told to log out before the login page is asked for.
        // The fake root merely notes the logout, so the emptied record checked below is the form's
        // own work.
        QCOMPARE(world.root.take(), (QStringList{"LOGOUT", "PAGE UP_LOGON|會員登入"}));
        QCOMPARE(user->memberId, QStringLiteral(""));
        QCOMPARE(user->nickname(), QStringLiteral(""));
        QCOMPARE(user->credential, QStringLiteral(""));
        QCOMPARE(user->memberLevel, 0);
        QCOMPARE(user->phone(), QStringLiteral(""));
        QCOMPARE(user->email(), QStringLiteral(""));
        QCOMPARE(form->accountName(), QStringLiteral(""));
        form->showRules();
        QVERIFY(world.root.calls.isEmpty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
