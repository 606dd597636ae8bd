// The password reset: the lookup checks and the confirmation checks in their
// order, both requests' fields in order, the two steps against the test
// service, the reply tables with the service's loose values, and what stays
// and what goes between the two forms.
#include "AccountFixture.h"

#include "chat/account/PasswordResetScreen.h"
#include "support/AccountService.h"
#include "support/ServiceData.h"
#include "support/TestWebService.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace zavri;
using zavri::test::AccountService;
using zavri::test::FakeAccountRoot;
using zavri::test::ServiceData;
using zavri::test::TestWebService;

namespace {

// Both steps post to this one path. The PUT field tells them apart: it holds the lookup kind in
// the first step and PASSWORD_CONFORM in the second, so a test that runs both steps reads the last
// request.
const QString kReset = QStringLiteral("/API/u_password.phtml");

} // namespace

// One service runs for the whole class, while the registries, the member data and the screen are
// set up anew before every test function and data row. The tests drive the screen through its
// setters and submit methods, then read the outcome in three places: the screen's own properties,
// the service's request log and the calls noted by the fake root view.
class TestPasswordReset : public QObject {
    Q_OBJECT

    TestWebService service;
    // The forms installed in init() work on this object, so a test can read what the service
    // stored, such as a reset code, right after a reply. init() assigns new contents to it; the
    // object itself stays in place.
    ServiceData data;
    // QTemporaryDir removes its folder when it is destroyed, so it is held here for the length of
    // a test and replaced by the next init().
    std::unique_ptr<QTemporaryDir> dir;
    // Declared before holder and so destroyed after it, because the screen is given a pointer to
    // this object. take() hands out the noted calls and empties the list, while reading calls
    // leaves them there.
    FakeAccountRoot root;
    // Parent and owner of the screen: resetting it deletes the screen too.
    std::unique_ptr<QQuickItem> holder;
    // Not an owner. Between cleanup() and the next init() it points at a deleted screen, so it may
    // be used only while a test runs.
    PasswordResetScreen *screen = nullptr;

    // Types the value into the field that belongs to the kind, submits that kind and waits until
    // the screen is idle. A kind other than NICKNAME or EMAIL goes to the phone field. A lookup
    // refused by the checks also ends idle, so the tests use this for both outcomes.
    void lookup(const QString &kind, const QString &value)
    {
        if (kind == QLatin1String("NICKNAME"))
            screen->setLookupNickname(value);
        else if (kind == QLatin1String("EMAIL"))
            screen->setLookupEmail(value);
        else
            screen->setLookupPhone(value);
        screen->submitLookup(kind);
        // The reply comes in through the event loop, which this macro keeps running while it
        // polls. On a timeout it records the failure and returns from this helper only; the
        // calling test goes on with its next line.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
    }
    // Sets all three fields, empty texts included, so nothing from an earlier call is left over,
    // then sends and waits. It needs no lookup before it: the kind and value sent are whatever the
    // screen last stored.
    void confirm(const QString &code, const QString &password, const QString &repeat)
    {
        screen->setCode(code);
        screen->setNewPassword(password);
        screen->setNewPasswordRepeat(repeat);
        screen->confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
    }

private slots:
    // Runs once before the first init(), which needs the base URL of the running service.
    void initTestCase() { QVERIFY(service.start()); }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The registries get the service's address before the screen is built, so that its
        // requests land on the test service.
        test::freshRegistries(*dir, service.baseUrl());
        data = AccountService::members();
        // Installed again for every test because several tests put a fixed reply on the same path
        // with setReply(), and the service outlives them.
        AccountService::installAccountForms(service, data);
        // The request log lives as long as the service. Without this the tests that expect exactly
        // one request, or none, would count those of earlier tests.
        service.clearRequests();
        root.calls.clear();
        holder = std::make_unique<QQuickItem>();
        screen = new PasswordResetScreen(holder.get());
        screen->setRootView(&root);
        screen->initialize();
    }

    void cleanup()
    {
        // The screen goes first, while the application state it was built on still exists; only
        // then is that state destroyed.
        holder.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    void startsOnTheLookupForm()
    {
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD"));
        QCOMPARE(screen->message(), QStringLiteral("忘記密碼"));
        // Kind and value stay empty until a lookup has passed its checks and been sent.
        QVERIFY(screen->lookupKind().isEmpty());
        QVERIFY(screen->lookupValue().isEmpty());
    }

    // Each row gives one lookup and its expected outcome. An empty message means the lookup must
    // reach the service, and an empty focus means that no focus request may be signalled. The
    // lengths sit on both sides of each limit.
    void lookupChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: sent
        QTest::addColumn<QString>("focus");

        const QString rule = QStringLiteral("系統僅接受英文、數字、下劃線、連接字符");
        const QString badEmail = QStringLiteral("電子郵件格式不正確");
        const QString badPhone = QStringLiteral("電話格式不正確");
        QTest::newRow("no account") << "NICKNAME" << "" << "請輸入您的會員帳號" << "lookupNickname";
        QTest::newRow("account of 1") << "NICKNAME" << "a" << "會員帳號必須大於2個字元" << "lookupNickname";
        QTest::newRow("account of 2") << "NICKNAME" << "ab" << "" << "";
        // Too long and too short share one message: 1 and 25 characters are refused, 2 is
        // accepted.
        QTest::newRow("account of 25") << "NICKNAME" << QString(25, QLatin1Char('a')) << "會員帳號必須大於2個字元"
                                       << "lookupNickname";
        // A single dot, hyphen or underscore between letters is accepted.
        for (const char *good : {"a.b", "a-b", "a_b"})
            QTest::addRow("account %s", good) << "NICKNAME" << good << "" << "";
        // Refused are two separators in a row, one at the start or the end, a second one later in
        // the name as in a.b.c, and a character outside the set. All of these are long enough, so
        // the rule message and not the length message must appear.
        for (const char *bad : {"a..b", "_ab", "ab_", "a.b.c", "a,b"})
            QTest::addRow("account %s", bad) << "NICKNAME" << bad << rule << "lookupNickname";
        QTest::newRow("no e-mail") << "EMAIL" << "" << "請輸入您的[電子郵件]" << "";
        QTest::newRow("e-mail of 5") << "EMAIL" << "a@b.c" << badEmail << "";
        QTest::newRow("e-mail of 6") << "EMAIL" << "a@b.cd" << "" << "";
        // The tail "@bbbbb.cc" has 9 characters, so 91 letters make exactly 100, the longest
        // address accepted here, and 92 in the next row make 101.
        QTest::newRow("e-mail of 100") << "EMAIL" << QString(91, QLatin1Char('a')) + "@bbbbb.cc" << "" << "";
        QTest::newRow("e-mail of 101") << "EMAIL" << QString(92, QLatin1Char('a')) + "@bbbbb.cc" << badEmail << "";
        // 2 + 97 + 1 gives 100 characters, which is within the length limit, so the refusal has to
        // come from the pattern and has to come before the wait in lookup() runs out.
        QTest::newRow("hostile e-mail") << "EMAIL" << "a@" + QString(97, QLatin1Char('a')) + "!" << badEmail << "";
        QTest::newRow("no phone") << "TEL" << "" << "請輸入您的[電話]" << "";
        QTest::newRow("phone of 5") << "TEL" << "09123" << badPhone << "";
        QTest::newRow("phone of 6") << "TEL" << "091234" << "" << "";
        QTest::newRow("phone of 15") << "TEL" << QString(15, QLatin1Char('1')) << "" << "";
        QTest::newRow("phone of 16") << "TEL" << QString(16, QLatin1Char('1')) << badPhone << "";
    }
    void lookupChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The spy must exist before the lookup, as it records only the signals sent after its
        // creation.
        QSignalSpy focusSpy(screen, &PasswordResetScreen::focusRequested);
        lookup(kind, value);
        // What the service answers does not matter for these rows. "ab" need not be a member, for
        // example: the request counts as soon as it is logged.
        if (message.isEmpty()) {
            const QList<TestWebService::Request> requests = service.requests(kReset);
            QCOMPARE(requests.size(), 1);
            // The field is named after the kind and comes first.
            const QList<QPair<QString, QString>> expected{{kind, value}, {"PUT", kind}};
            QCOMPARE(requests.first().fields, expected);
            QCOMPARE(screen->lookupKind(), kind);
            QCOMPARE(screen->lookupValue(), value);
            return;
        }
        // A refused lookup leaves no request behind, shows its message and stays on the lookup
        // form.
        QVERIFY(service.requests(kReset).isEmpty());
        QCOMPARE(screen->message(), message);
        QCOMPARE(focusSpy.size(), focus.isEmpty() ? 0 : 1);
        if (!focus.isEmpty())
            QCOMPARE(focusSpy.first().first().toString(), focus);
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD"));
    }

    // A lookup that fails its checks never changes what the confirmation
    // sends: kind and value stay those of the last lookup that was sent.
    void failedLookupKeepsTheLastPair()
    {
        lookup(QStringLiteral("EMAIL"), QStringLiteral("amy@example.test"));
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD_CODE"));
        // Going back does not forget the stored pair. The phone number that follows has 5 digits
        // and fails its check, so EMAIL and the address must still be there afterwards.
        screen->backToLookup();
        lookup(QStringLiteral("TEL"), QStringLiteral("09123"));
        QCOMPARE(screen->message(), QStringLiteral("電話格式不正確"));
        QCOMPARE(screen->lookupKind(), QStringLiteral("EMAIL"));
        QCOMPARE(screen->lookupValue(), QStringLiteral("amy@example.test"));
        // The code only has to be 8 characters long to be sent; whether the service accepts it is
        // not looked at. The request goes out although the lookup form is showing.
        confirm(QStringLiteral("12345678"), QStringLiteral("newpass"), QStringLiteral("newpass"));
        const TestWebService::Request sent = service.requests(kReset).last();
        QCOMPARE(sent.field(QStringLiteral("TYPE")), QStringLiteral("EMAIL"));
        QCOMPARE(sent.field(QStringLiteral("DATA")), QStringLiteral("amy@example.test"));
    }

    // The rows fix the order of the checks: length of the code, equality of the two passwords,
    // emptiness, then length of the password. A row with several faults must report the earliest
    // one. "emptied" says whether the screen itself clears both password fields.
    void confirmationChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message"); // empty: sent
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("emptied");

        // The passwords differ as well, yet the code's message is expected, because the code is
        // checked first.
        QTest::newRow("code of 7 first") << "1234567" << "" << "x" << "請輸入8碼的驗證碼" << "code" << false;
        QTest::newRow("code of 9") << "123456789" << "abcdef" << "abcdef" << "請輸入8碼的驗證碼" << "code" << false;
        // An empty password with a filled repeat counts as a difference, not as a missing
        // password; only two empty fields reach the emptiness check.
        QTest::newRow("differ before empty") << "12345678" << "" << "abcdef" << "請輸入您的會員密碼錯誤"
                                             << "newPassword" << false;
        QTest::newRow("differ") << "12345678" << "abcdef" << "abcdeg" << "請輸入您的會員密碼錯誤" << "newPassword"
                                << false;
        QTest::newRow("both empty") << "12345678" << "" << "" << "請輸入您的會員密碼" << "newPassword" << false;
        // A password length fault is the one fault here that clears both fields. After a
        // difference they keep their texts.
        QTest::newRow("equal of 5") << "12345678" << "abcde" << "abcde" << "會員密碼必須大於6個字元"
                                    << "newPassword" << true;
        QTest::newRow("equal of 25") << "12345678" << QString(25, QLatin1Char('a')) << QString(25, QLatin1Char('a'))
                                     << "會員密碼必須大於6個字元" << "newPassword" << true;
        QTest::newRow("equal of 6") << "12345678" << "abcdef" << "abcdef" << "" << "" << false;
    }
    void confirmationChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, emptied);
        // A fixed refusal keeps the member data out of it; only the row that passes the checks
        // ever gets this reply.
        service.setReply(kReset, R"({"RESULT":"3","ERR":"SYS"})");
        QSignalSpy focusSpy(screen, &PasswordResetScreen::focusRequested);
        confirm(code, password, repeat);
        if (message.isEmpty()) {
            QCOMPARE(service.requests(kReset).size(), 1);
            return;
        }
        QVERIFY(service.requests(kReset).isEmpty());
        QCOMPARE(screen->message(), message);
        QCOMPARE(focusSpy.size(), 1);
        QCOMPARE(focusSpy.first().first().toString(), focus);
        // A field is also empty when the row typed nothing. In "differ before empty" the password
        // is empty from the start, while the repeat must still hold "abcdef".
        QCOMPARE(screen->newPassword().isEmpty(), emptied || password.isEmpty());
        QCOMPARE(screen->newPasswordRepeat().isEmpty(), emptied || repeat.isEmpty());
        QCOMPARE(screen->code(), code);
    }

    // Both steps against the test service: the code that was sent sets the
    // new password, and the member logs in with it.
    void twoStepsResetThePassword_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sentMessage");
        // All three rows name the same member by different keys, which is why the test can look up
        // the code under one number. Account and e-mail lead to the mail message, the phone number
        // to the text message.
        QTest::newRow("by account") << "NICKNAME" << "amy" << "密碼重設的郵件已經寄至你的電子郵件信箱請至你的電子郵件信箱確認";
        QTest::newRow("by e-mail") << "EMAIL" << "amy@example.test"
                                   << "密碼重設的郵件已經寄至你的電子郵件信箱請至你的電子郵件信箱確認";
        QTest::newRow("by mobile") << "TEL" << "0912000001" << "密碼重設的簡訊已經寄至你的電話簡訊請至你的簡訊確認";
    }
    void twoStepsResetThePassword()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, sentMessage);
        lookup(kind, value);
        QCOMPARE(screen->message(), sentMessage);
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD_CODE"));
        // The lookup made the service store this code. Had it stored none, value() would give an
        // empty string and the size check below would fail.
        const QString code = data.resetCodes.value(QStringLiteral("10001"));
        QCOMPARE(code.size(), 8);

        // A wrong code first.
        const QString wrong = code == QLatin1String("11111111") ? QStringLiteral("22222222") : QStringLiteral("11111111");
        // The wrong code has 8 characters too, so it passes the check on the device and is refused
        // by the service. The refusal does not use up the real code, which is accepted next.
        confirm(wrong, QStringLiteral("fresh1"), QStringLiteral("fresh1"));
        QCOMPARE(screen->message(), QStringLiteral("驗證失敗[驗證碼錯誤~]"));
        QVERIFY(root.calls.isEmpty());

        confirm(code, QStringLiteral("fresh1"), QStringLiteral("fresh1"));
        const QList<QPair<QString, QString>> expected{{"PUT", "PASSWORD_CONFORM"}, {"TYPE", kind},
                                                      {"DATA", value},             {"PASSWORD", "fresh1"},
                                                      {"PASSWORDR", "fresh1"},     {"PASSWORD_CODE", code}};
        // The confirmation repeats the kind and value of the lookup, so the service can find the
        // member without any state kept on the connection. The order of the fields is compared as
        // well.
        QCOMPARE(service.requests(kReset).last().fields, expected);
        QCOMPARE(screen->message(), QStringLiteral("密碼重設完成"));
        QCOMPARE(root.take(), QStringList{"PAGE UP_LOGON|會員登入"});
        // Asks the member data directly, which shows that the password changed on the service and
        // not merely that the screen reported success.
        QVERIFY(data.login(QStringLiteral("amy"), QStringLiteral("fresh1")));
        // The used code and the new password are gone from the form; the
        // screen stays on the confirmation form.
        QVERIFY(screen->code().isEmpty());
        QVERIFY(screen->newPassword().isEmpty());
        QVERIFY(screen->newPasswordRepeat().isEmpty());
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD_CODE"));
        QCOMPARE(screen->lookupValue(), value);
    }

    // The values match no member, and the real lookup of the test service answers. Each kind has
    // its own message, and the form for the code must not open.
    void unknownAccountIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("account") << "NICKNAME" << "nobody" << "帳號不存在";
        QTest::newRow("e-mail") << "EMAIL" << "no@example.test" << "E-mail不存在";
        QTest::newRow("mobile") << "TEL" << "0999999999" << "電話不存在";
    }
    void unknownAccountIsReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        lookup(kind, value);
        QCOMPARE(screen->message(), message);
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD"));
    }

    // Two things are read from a reply: RESULT decides whether the code form opens, and ERR picks
    // the message. "-" stands for a message that must stay as it was.
    void lookupReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // "-": unchanged
        QTest::addColumn<bool>("toCode");
        const QString mail = QStringLiteral("密碼重設的郵件已經寄至你的電子郵件信箱請至你的電子郵件信箱確認");
        QTest::newRow("1 NICKNAME") << QByteArray(R"({"RESULT":"1","ERR":"NICKNAME"})") << mail << true;
        QTest::newRow("number 1 EMAIL") << QByteArray(R"({"RESULT":1,"ERR":"EMAIL"})") << mail << true;
        QTest::newRow("1 TEL") << QByteArray(R"({"RESULT":"1","ERR":"TEL"})")
                               << "密碼重設的簡訊已經寄至你的電話簡訊請至你的簡訊確認" << true;
        // Without a usable ERR there is no message to choose, but RESULT 1 still opens the code
        // form.
        QTest::newRow("1 empty ERR") << QByteArray(R"({"RESULT":"1","ERR":""})") << "-" << true;
        QTest::newRow("1 no ERR") << QByteArray(R"({"RESULT":"1"})") << "-" << true;
        // RESULT 2 opens the code form too, yet ERR is not turned into a message, although TEL has
        // one under 1 and under 3.
        QTest::newRow("2") << QByteArray(R"({"RESULT":"2","ERR":"TEL"})") << "-" << true;
        QTest::newRow("3 SYS") << QByteArray(R"({"RESULT":"3","ERR":"SYS"})") << "-" << false;
        QTest::newRow("number 3 TEL") << QByteArray(R"({"RESULT":3,"ERR":"TEL"})") << "電話不存在" << false;
        QTest::newRow("no RESULT") << QByteArray(R"({"ERR":"TEL"})") << "-" << false;
        // An answer nobody can read says the lookup did not go through.
        QTest::newRow("null") << QByteArray("null") << "密碼重設未完成~請檢查網路連線" << false;
        QTest::newRow("not JSON") << QByteArray("oops") << "密碼重設未完成~請檢查網路連線" << false;
    }
    void lookupReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, toCode);
        service.setReply(kReset, reply);
        // A text that no reply produces. If it is still there afterwards, the reply left the
        // message alone.
        screen->setMessage(QStringLiteral("舊的"));
        // The lookup is by account in every row, so a row such as "1 TEL" shows that the message
        // follows the ERR of the reply and not the kind that was asked for.
        lookup(QStringLiteral("NICKNAME"), QStringLiteral("amy"));
        QCOMPARE(screen->message(), message == QLatin1String("-") ? QStringLiteral("舊的") : message);
        QCOMPARE(screen->currentState(), toCode ? QStringLiteral("PASSWORD_CODE") : QStringLiteral("PASSWORD"));
        QVERIFY(root.calls.isEmpty());
    }

    // Here RESULT 1 is enough for success, whatever ERR says or if it is absent. Under 3, ERR
    // chooses the detail in brackets: CODE and TIME share one, and SYS or no ERR gives the bare
    // failure. RESULT 2 changes nothing, unlike in the lookup.
    void confirmationReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // "-": unchanged
        QTest::addColumn<bool>("toLogin");
        QTest::newRow("1") << QByteArray(R"({"RESULT":"1","ERR":"SYS"})") << "密碼重設完成" << true;
        QTest::newRow("number 1") << QByteArray(R"({"RESULT":1})") << "密碼重設完成" << true;
        QTest::newRow("3 PASSWORD_CODE") << QByteArray(R"({"RESULT":"3","ERR":"PASSWORD_CODE"})")
                                         << "驗證失敗[驗證碼錯誤~]" << false;
        QTest::newRow("3 CODE") << QByteArray(R"({"RESULT":"3","ERR":"CODE"})") << "驗證失敗[請重新傳送驗證碼]"
                                << false;
        QTest::newRow("3 TIME") << QByteArray(R"({"RESULT":"3","ERR":"TIME"})") << "驗證失敗[請重新傳送驗證碼]"
                                << false;
        QTest::newRow("3 PASSWORD") << QByteArray(R"({"RESULT":"3","ERR":"PASSWORD"})") << "驗證失敗[密碼格式錯誤]"
                                    << false;
        QTest::newRow("3 SYS") << QByteArray(R"({"RESULT":"3","ERR":"SYS"})") << "驗證失敗" << false;
        QTest::newRow("3 no ERR") << QByteArray(R"({"RESULT":3})") << "驗證失敗" << false;
        QTest::newRow("2") << QByteArray(R"({"RESULT":"2"})") << "-" << false;
        QTest::newRow("null") << QByteArray("null") << "密碼重設未完成~請檢查網路連線" << false;
    }
    void confirmationReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, toLogin);
        service.setReply(kReset, reply);
        screen->setMessage(QStringLiteral("舊的"));
        // No lookup has run in this test, so the stored kind and value are empty; the request is
        // sent all the same.
        confirm(QStringLiteral("12345678"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
        QCOMPARE(screen->message(), message == QLatin1String("-") ? QStringLiteral("舊的") : message);
        QCOMPARE(root.calls, toLogin ? QStringList{"PAGE UP_LOGON|會員登入"} : QStringList{});
        // Only success clears the code. After a refusal it stays for another try.
        QCOMPARE(screen->code().isEmpty(), toLogin);
    }

    // A visitor who has left the screen before the reply stays where they went.
    void lateConfirmationDoesNotNavigate()
    {
        service.setReply(kReset, R"({"RESULT":"1"})");
        screen->setCode(QStringLiteral("12345678"));
        screen->setNewPassword(QStringLiteral("abcdef"));
        screen->setNewPasswordRepeat(QStringLiteral("abcdef"));
        // Calls the screen directly, since the helper would wait for the reply and leave no moment
        // in which to detach the screen.
        screen->confirm();
        // This removes only the visual parent. holder still owns the screen, so the reply is
        // handled and cleanup() deletes it as usual.
        screen->setParentItem(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        QCOMPARE(screen->message(), QStringLiteral("密碼重設完成"));
        // Only the change of page is left out: the message is set and the passwords are cleared as
        // for a visitor who stayed.
        QVERIFY(root.calls.isEmpty());
        QVERIFY(screen->newPassword().isEmpty());
    }

    // Going back to the lookup form and forth keeps every typed text.
    void formsKeepTheirTexts()
    {
        service.setReply(kReset, R"({"RESULT":"1","ERR":"NICKNAME"})");
        // Typed but not submitted, to show that a lookup by account leaves the other fields alone.
        screen->setLookupEmail(QStringLiteral("x@y.zz"));
        lookup(QStringLiteral("NICKNAME"), QStringLiteral("amy"));
        screen->setCode(QStringLiteral("1234"));
        const QString msg = screen->message();
        screen->backToLookup();
        QCOMPARE(screen->currentState(), QStringLiteral("PASSWORD"));
        QCOMPARE(screen->message(), msg);
        QCOMPARE(screen->lookupNickname(), QStringLiteral("amy"));
        QCOMPARE(screen->lookupEmail(), QStringLiteral("x@y.zz"));
        QCOMPARE(screen->code(), QStringLiteral("1234"));
        screen->openRegistration();
        screen->close();
        // Both ways out go through the root view, noted in the order of the calls, each with the
        // page and the title it is given.
        QCOMPARE(root.take(), (QStringList{"PAGE UP_REG|聊天室列表", "PAGE UP_LOGON|聊天室列表"}));
    }

    // Enter either moves the focus on or releases it. Six fields give three moves and two
    // releases, so at least one field signals neither. None of them sends a request.
    void enterKeys()
    {
        QSignalSpy focus(screen, &PasswordResetScreen::focusRequested);
        QSignalSpy released(screen, &PasswordResetScreen::focusReleased);
        for (const char *field : {"lookupNickname", "lookupEmail", "lookupPhone", "code", "newPassword",
                                  "newPasswordRepeat"})
            screen->fieldAccepted(QLatin1String(field));
        QStringList moved;
        for (const QList<QVariant> &args : focus)
            moved << args.first().toString();
        QCOMPARE(moved, (QStringList{"nicknameLookupButton", "newPassword", "newPasswordRepeat"}));
        QCOMPARE(released.size(), 2);
        QCOMPARE(service.requests(kReset).size(), 0);
    }
};

// The class is declared in this .cpp, so the moc output has to be included below it; without that
// the program does not link.
QTEST_MAIN(TestPasswordReset)
#include "tst_passwordreset.moc"
