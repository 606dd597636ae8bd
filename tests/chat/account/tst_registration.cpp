// The registration screen: the checks on the device in their order and with
// their bounds, the request's fields in order on the test service, the
// reply handling with the service's loose values, the sex that is sent, and
// a reply that arrives after the visitor has left.
#include "AccountFixture.h"

#include "chat/account/RegistrationScreen.h"
#include "model/UserModel.h"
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

// The path of the registration form, used both to fix replies and to pick the requests out of the
// log.
const QString kReg = QStringLiteral("/API/u_reg.phtml");

// A form that passes every check.
struct Form {
    // The account must be free in the fresh member data, or the service would refuse a form that
    // passes the checks on the device.
    QString nickname = QStringLiteral("newbie");
    // Six characters, the shortest password accepted, and the same as the repeat below.
    QString password = QStringLiteral("abc123");
    QString repeat = QStringLiteral("abc123");
    bool agreed = true;
    QString name = QStringLiteral("新朋友");
    QString email = QStringLiteral("new@example.test");
    QString phone = QStringLiteral("0912345678");
};

} // namespace

// QtTest carries the rows' values as QVariant, so a Form needs this to be used in addColumn() and
// QFETCH. It has to stand outside any namespace.
Q_DECLARE_METATYPE(Form)

class TestRegistration : public QObject {
    Q_OBJECT

    TestWebService service;
    // The installed forms write new members into this object, where the tests look them up after a
    // registration.
    ServiceData data;
    // Keeps the temporary folder alive during a test; the next init() replaces it.
    std::unique_ptr<QTemporaryDir> dir;
    // Outlives holder because it is declared earlier; the screen is handed its address.
    FakeAccountRoot root;
    // The screen sits in a page holder, as the root view attaches it.
    std::unique_ptr<QQuickItem> holder;
    // Owned by holder. init() sets it, and sexSentIsSexShown() sets it again when it builds a
    // second screen.
    RegistrationScreen *screen = nullptr;

    // Writes every field of the form, so it also restores the passwords that an accepted
    // registration or a length fault has cleared. It does not touch the sex, which has its own
    // call.
    void fill(const Form &form)
    {
        screen->setNickname(form.nickname);
        screen->setPassword(form.password);
        screen->setPasswordRepeat(form.repeat);
        screen->setAgreed(form.agreed);
        screen->setDisplayName(form.name);
        screen->setEmail(form.email);
        screen->setPhone(form.phone);
    }
    // Submits and lets the event loop run until the screen is idle, at most ten seconds. A form
    // refused on the device also ends idle, so no reply is needed for it to return.
    void submitNow()
    {
        screen->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
    }

private slots:
    void initTestCase() { QVERIFY(service.start()); }

    // Order matters here: the registries need the service's address, the screen is built on the
    // registries, and the root view is set before initialize(). The service and the fake root view
    // live on between tests, so their logs are emptied by hand.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        test::freshRegistries(*dir, service.baseUrl());
        data = AccountService::members();
        AccountService::installAccountForms(service, data);
        service.clearRequests();
        root.calls.clear();
        holder = std::make_unique<QQuickItem>();
        screen = new RegistrationScreen(holder.get());
        screen->setRootView(&root);
        screen->initialize();
    }

    // Deletes the screen before the application state is destroyed, so the screen never outlives
    // that state.
    void cleanup()
    {
        holder.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    void startsWithTitleAndNormalBar()
    {
        QCOMPARE(screen->message(), QStringLiteral("加入會員"));
        // A QColor made from a plain RGB number is opaque, so this compares the alpha value too.
        QCOMPARE(screen->barColor(), QColor(0x333333));
        QVERIFY(!screen->busy());
    }

    // The rows follow the order of the checks: account, password, terms, display name, e-mail,
    // phone. The rows named "before" hold two faults and expect the message of the earlier one. An
    // empty message means that the form must be sent.
    void checks_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("message"); // empty: the form is sent
        QTest::addColumn<QString>("focus");   // "" the focus stays
        QTest::addColumn<bool>("passwordsEmptied");

        const QString rule = QStringLiteral("系統僅接受英文、數字、下劃線、連接字符");
        const QString shortPassword = QStringLiteral("會員密碼必須大於6個字元");
        const QString badEmail = QStringLiteral("電子郵件格式不正確");
        const QString badPhone = QStringLiteral("電話格式不正確");
        // Starts from a form that passes everything and applies one change, so that a row fails
        // for the reason in its name and not for some other field.
        const auto with = [](auto change) {
            Form f;
            change(f);
            return f;
        };

        QTest::newRow("all good") << Form{} << "" << "" << false;
        // The values follow the order of the fields in Form, so a field added or moved there
        // changes what this row means. With everything blank and the terms unticked, only the
        // account may be reported.
        QTest::newRow("empty form first: account")
            << Form{"", "", "", false, "", "", ""} << "請輸入您的會員帳號" << "nickname" << false;
        // The accepted lengths run from 2 to 24. The rows test 1, 2, 24 and 25, and both ends are
        // refused with the same message.
        QTest::newRow("account of 1") << with([](Form &f) { f.nickname = "a"; }) << "會員帳號必須大於3個字元"
                                      << "nickname" << false;
        QTest::newRow("account of 2 passes") << with([](Form &f) { f.nickname = "ab"; }) << "" << "" << false;
        QTest::newRow("account of 24 passes")
            << with([](Form &f) { f.nickname = QString(24, QLatin1Char('a')); }) << "" << "" << false;
        QTest::newRow("account of 25") << with([](Form &f) { f.nickname = QString(25, QLatin1Char('a')); })
                                       << "會員帳號必須大於3個字元" << "nickname" << false;
        QTest::newRow("a-b passes") << with([](Form &f) { f.nickname = "a-b"; }) << "" << "" << false;
        QTest::newRow("a_b passes") << with([](Form &f) { f.nickname = "a_b"; }) << "" << "" << false;
        // A character outside the set, a doubled separator and one at either end all break the
        // rule. Their lengths are fine, so the length message must not appear.
        QTest::newRow("a,b") << with([](Form &f) { f.nickname = "a,b"; }) << rule << "nickname" << false;
        QTest::newRow("a--b") << with([](Form &f) { f.nickname = "a--b"; }) << rule << "nickname" << false;
        QTest::newRow("-ab") << with([](Form &f) { f.nickname = "-ab"; }) << rule << "nickname" << false;
        QTest::newRow("ab-") << with([](Form &f) { f.nickname = "ab-"; }) << rule << "nickname" << false;
        QTest::newRow("account before password")
            << with([](Form &f) { f.nickname = "a"; f.password = ""; }) << "會員帳號必須大於3個字元" << "nickname"
            << false;
        // The repeat still holds "abc123", so emptiness is checked before equality, the reverse of
        // the order on the reset screen. Neither field is cleared, and the repeat keeps its text.
        QTest::newRow("no password") << with([](Form &f) { f.password = ""; }) << "請輸入您的會員密碼"
                                     << "password" << false;
        // Both fields get the same short text, so that only the length can be at fault. This
        // clears them both.
        QTest::newRow("password of 5") << with([](Form &f) { f.password = f.repeat = "abc12"; }) << shortPassword
                                       << "password" << true;
        QTest::newRow("password of 6 passes") << with([](Form &f) { f.password = f.repeat = "abc123"; }) << ""
                                              << "" << false;
        QTest::newRow("password of 25")
            << with([](Form &f) { f.password = f.repeat = QString(25, QLatin1Char('x')); }) << shortPassword
            << "password" << true;
        // Passwords that differ are reported with the length message and cleared as well; here
        // there is no separate message for a difference.
        QTest::newRow("passwords differ in last letter")
            << with([](Form &f) { f.password = "abcdef"; f.repeat = "abcdeg"; }) << shortPassword << "password"
            << true;
        QTest::newRow("password before terms")
            << with([](Form &f) { f.password = "abc12"; f.agreed = false; }) << shortPassword << "password" << true;
        // No focus is requested for the terms, and the passwords stay, since they have already
        // passed.
        QTest::newRow("terms unticked") << with([](Form &f) { f.agreed = false; }) << "您必須同意使用條款" << ""
                                        << false;
        QTest::newRow("terms before name")
            << with([](Form &f) { f.agreed = false; f.name = ""; }) << "您必須同意使用條款" << "" << false;
        QTest::newRow("no display name") << with([](Form &f) { f.name = ""; }) << "請輸入您的會員網名"
                                         << "displayName" << false;
        // Two characters, though six bytes in UTF-8: the length is counted in characters. In the
        // same way the 24 Chinese characters below pass, where a count of bytes would give 72.
        QTest::newRow("display name of 2") << with([](Form &f) { f.name = "小美"; }) << "會員網名必須大於3個字元"
                                           << "displayName" << false;
        QTest::newRow("display name of 3 passes") << with([](Form &f) { f.name = "abc"; }) << "" << "" << false;
        QTest::newRow("display name of 24 Chinese passes")
            << with([](Form &f) { f.name = QString(24, QChar(0x4E2D)); }) << "" << "" << false;
        QTest::newRow("display name of 25")
            << with([](Form &f) { f.name = QString(25, QChar(0x4E2D)); }) << "會員網名必須大於3個字元"
            << "displayName" << false;
        QTest::newRow("name before e-mail")
            << with([](Form &f) { f.name = ""; f.email = ""; }) << "請輸入您的會員網名" << "displayName" << false;
        // Faults in the e-mail or the phone show a message but request no focus, unlike those in
        // the fields above.
        QTest::newRow("no e-mail") << with([](Form &f) { f.email = ""; }) << "請輸入您的[電子郵件]" << "" << false;
        QTest::newRow("e-mail of 5") << with([](Form &f) { f.email = "a@bcd"; }) << badEmail << "" << false;
        QTest::newRow("shortest e-mail of 6 passes") << with([](Form &f) { f.email = "a@b.cd"; }) << "" << ""
                                                     << false;
        // Seven characters with no dot after the at sign. The pattern does not ask for one, so
        // only the length limits a short address.
        QTest::newRow("domain without a dot passes") << with([](Form &f) { f.email = "a@bbbbb"; }) << "" << ""
                                                     << false;
        QTest::newRow("e-mail without at") << with([](Form &f) { f.email = "abcdef.gh"; }) << badEmail << ""
                                           << false;
        QTest::newRow("e-mail with a space") << with([](Form &f) { f.email = "a b@c.de"; }) << badEmail << ""
                                             << false;
        // 91 letters and the 9 characters of "@bbbbb.cc" make 100, the last length that passes;
        // the next row has 101.
        QTest::newRow("e-mail of 100 passes")
            << with([](Form &f) { f.email = QString(91, QLatin1Char('a')) + "@bbbbb.cc"; }) << "" << "" << false;
        QTest::newRow("e-mail of 101")
            << with([](Form &f) { f.email = QString(92, QLatin1Char('a')) + "@bbbbb.cc"; }) << badEmail << ""
            << false;
        // Labels that never end: a backtracking matcher takes ages on this.
        QTest::newRow("hostile e-mail")
            << with([](Form &f) { f.email = "a@" + QString(97, QLatin1Char('a')) + "!"; }) << badEmail << "" << false;
        QTest::newRow("e-mail before phone")
            << with([](Form &f) { f.email = ""; f.phone = ""; }) << "請輸入您的[電子郵件]" << "" << false;
        QTest::newRow("no phone") << with([](Form &f) { f.phone = ""; }) << "請輸入您的[電話]" << "" << false;
        QTest::newRow("phone of 5") << with([](Form &f) { f.phone = "09123"; }) << badPhone << "" << false;
        QTest::newRow("phone of 6 passes") << with([](Form &f) { f.phone = "091234"; }) << "" << "" << false;
        QTest::newRow("phone of 15 passes") << with([](Form &f) { f.phone = QString(15, QLatin1Char('9')); }) << ""
                                            << "" << false;
        // The accepted lengths are 6 to 15, tested from both sides: 5 and 16 are refused.
        QTest::newRow("phone of 16") << with([](Form &f) { f.phone = QString(16, QLatin1Char('9')); }) << badPhone
                                     << "" << false;
        // Six characters, so the length is fine and the letter alone causes the refusal.
        QTest::newRow("phone with a letter") << with([](Form &f) { f.phone = "09123a"; }) << badPhone << ""
                                             << false;
    }
    void checks()
    {
        QFETCH(Form, form);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, passwordsEmptied);
        // Each row registers anew: the service refuses nothing else.
        data = AccountService::members();

        fill(form);
        // Both spies are made after fill() and before the submission, so they count only what the
        // submission causes.
        QSignalSpy focusSpy(screen, &RegistrationScreen::focusRequested);
        QSignalSpy busySpy(screen, &RegistrationScreen::busyChanged);
        submitNow();

        if (message.isEmpty()) {
            // Sent as typed; what the service makes of it is its own affair.
            const QList<TestWebService::Request> sent = service.requests(kReg);
            // Exactly one request, although the waiting loop kept events running in the meantime.
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().field(QStringLiteral("NICKNAME")), form.nickname);
            QCOMPARE(sent.first().field(QStringLiteral("EMAIL")), form.email);
            QCOMPARE(sent.first().field(QStringLiteral("NAME")), form.name);
            return;
        }
        QVERIFY(service.requests(kReg).isEmpty());
        QCOMPARE(screen->message(), message);
        // The mask came up and went down again.
        QCOMPARE(busySpy.size(), 2);
        // A row without a focus target must give no signal at all, not one with an empty name.
        QCOMPARE(focusSpy.size(), focus.isEmpty() ? 0 : 1);
        if (!focus.isEmpty())
            QCOMPARE(focusSpy.first().first().toString(), focus);
        // Empty either because the check cleared the field or because the row never filled it. For
        // "no password" the password counts as empty, while the repeat must still be there.
        QCOMPARE(screen->password().isEmpty(), passwordsEmptied || form.password.isEmpty());
        QCOMPARE(screen->passwordRepeat().isEmpty(), passwordsEmptied || form.repeat.isEmpty());
        // The checks never touch the bar's colour.
        QCOMPARE(screen->barColor(), QColor(0x333333));
        QVERIFY(root.calls.isEmpty());
    }

    // The request: every field in its order, sent as typed, and the new
    // member on the service.
    void sendsFieldsInOrder()
    {
        fill(Form{});
        // Index 0 is female and is sent as "0" in the SEX field.
        screen->chooseSex(0);
        submitNow();
        const QList<TestWebService::Request> requests = service.requests(kReg);
        QCOMPARE(requests.size(), 1);
        // The order on the wire is not the order of the form: AGREE comes after the name, and TEL
        // before EMAIL. The ticked terms are sent as "1".
        const QList<QPair<QString, QString>> expected{
            {"NICKNAME", "newbie"}, {"PASSWORD", "abc123"},           {"PASSWORDR", "abc123"},
            {"NAME", "新朋友"},     {"AGREE", "1"},                   {"TEL", "0912345678"},
            {"EMAIL", "new@example.test"}, {"SEX", "0"}};
        QCOMPARE(requests.first().fields, expected);
        // Looks the account up in the service's own data, so the test covers what was stored and
        // not only what was sent.
        const test::ServiceMember *member = data.memberByAccount(QStringLiteral("newbie"));
        QVERIFY(member);
        QCOMPARE(member->sex, QStringLiteral("0"));
        // Accepted: back to the login page; the passwords do not stay in the form.
        QCOMPARE(root.take(), QStringList{"PAGE UP_LOGON|註冊完成~立即登入"});
        QVERIFY(screen->password().isEmpty());
        QVERIFY(screen->passwordRepeat().isEmpty());
        QCOMPARE(screen->nickname(), QStringLiteral("newbie"));

        // The same account again: the service refuses it as taken.
        fill(Form{});
        // fill() is needed again because the accepted registration cleared the passwords; without
        // it the form would fail on the device and never reach the service. E-mail and phone are
        // now taken as well, yet the answer names the account.
        submitNow();
        QCOMPARE(screen->message(), QStringLiteral("註冊失敗。帳號重覆"));
        QCOMPARE(screen->barColor(), QColor(0x099099));
        QVERIFY(root.calls.isEmpty());
    }

    // ERR is weighed before RESULT. A listed code is a refusal whatever RESULT says, and only an
    // ERR that is present and empty lets RESULT decide: 1 accepts, 3 refuses, and 2 or nothing
    // leaves the screen alone.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // "-": unchanged
        QTest::addColumn<bool>("refusedBar");
        QTest::addColumn<bool>("toLogin");

        QTest::newRow("accepted") << QByteArray(R"({"ERR":"","RESULT":"1"})") << "加入會員" << false << true;
        // The number 0 counts as an empty ERR and the number 1 as "1".
        QTest::newRow("accepted, numbers") << QByteArray(R"({"ERR":0,"RESULT":1})") << "加入會員" << false << true;
        QTest::newRow("refused without a field") << QByteArray(R"({"ERR":"","RESULT":"3"})") << "註冊失敗" << true
                                                 << false;
        QTest::newRow("refused, number 3") << QByteArray(R"({"ERR":"","RESULT":3})") << "註冊失敗" << true << false;
        QTest::newRow("pending") << QByteArray(R"({"ERR":"","RESULT":"2"})") << "-" << false << false;
        QTest::newRow("no result") << QByteArray(R"({"ERR":""})") << "-" << false << false;
        // A missing ERR is not the same as an empty one: RESULT 1 alone neither accepts nor
        // refuses, and the visitor stays on the screen.
        QTest::newRow("no ERR is no empty ERR") << QByteArray(R"({"RESULT":"1"})") << "-" << false << false;
        QTest::newRow("null ERR is no empty ERR") << QByteArray(R"({"ERR":null,"RESULT":"1"})") << "-" << false
                                                  << false;
        QTest::newRow("ERR decides over RESULT") << QByteArray(R"({"ERR":"NAME_R","RESULT":"3"})")
                                                 << "匿稱重覆。請選擇其他匿稱。" << true << false;
        // RESULT 1 does not rescue a reply that names a fault: the message is shown, the bar
        // changes and there is no way to the login page.
        QTest::newRow("ERR with RESULT 1") << QByteArray(R"({"ERR":"EMAIL_R","RESULT":"1"})")
                                           << "註冊失敗。EMAIL重覆" << true << false;
        QTest::newRow("NICKNAME") << QByteArray(R"({"ERR":"NICKNAME"})")
                                  << "註冊失敗必需 填入 2-20 個字元的英文字母、數字，不可包含中文字或其他符號。" << true
                                  << false;
        QTest::newRow("NICKNAME_R") << QByteArray(R"({"ERR":"NICKNAME_R"})") << "註冊失敗。帳號重覆" << true
                                    << false;
        QTest::newRow("NAME") << QByteArray(R"({"ERR":"NAME"})") << "匿稱請填入2至20個字元。" << true << false;
        QTest::newRow("PASSWORD") << QByteArray(R"({"ERR":"PASSWORD"})")
                                  << "密碼 必需 填入 6-20 個字元的英文字母、數字，不可包含中文字或其他符號。" << true
                                  << false;
        QTest::newRow("EMAIL") << QByteArray(R"({"ERR":"EMAIL"})") << "註冊失敗。EMAIL錯誤" << true << false;
        QTest::newRow("TEL") << QByteArray(R"({"ERR":"TEL"})") << "註冊失敗。電話錯誤" << true << false;
        QTest::newRow("TEL_R") << QByteArray(R"({"ERR":"TEL_R"})") << "註冊失敗。電話重覆" << true << false;
        QTest::newRow("SYS") << QByteArray(R"({"ERR":"SYS","RESULT":"3"})") << "系統異常" << true << false;
        // A code without a message of its own changes nothing, not even the bar, although RESULT
        // is 3.
        QTest::newRow("unlisted code") << QByteArray(R"({"ERR":"XYZ","RESULT":"3"})") << "-" << false << false;
        // An answer nobody can read says the registration did not go through.
        QTest::newRow("JSON null") << QByteArray("null") << "註冊未完成~請檢查網路連線" << false << false;
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << "註冊未完成~請檢查網路連線" << false << false;
        // The tags make this a different text from SYS, so it is treated as an unlisted code and
        // never shown.
        QTest::newRow("markup stays text") << QByteArray(R"({"ERR":"<b>SYS</b>"})") << "-" << false << false;
    }
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, refusedBar);
        QFETCH(bool, toLogin);
        service.setReply(kReg, reply);
        // A marker text that the replies cannot produce, so that an unchanged message can be told
        // from one that was set again.
        screen->setMessage(QStringLiteral("舊的"));
        fill(Form{});
        submitNow();
        QCOMPARE(screen->message(), message == QLatin1String("-") ? QStringLiteral("舊的") : message);
        // The screen is new for each row and starts with the normal colour, so the teal can come
        // only from this reply.
        QCOMPARE(screen->barColor(), refusedBar ? QColor(0x099099) : QColor(0x333333));
        QCOMPARE(root.calls, toLogin ? QStringList{"PAGE UP_LOGON|註冊完成~立即登入"} : QStringList{});
        // The passwords go only with an accepted registration.
        QCOMPARE(screen->password().isEmpty(), toLogin);
    }

    // A refusal leaves the bar teal until a registration is accepted; a
    // check fault on the device does not change it.
    void barColourFollowsReplies()
    {
        service.setReply(kReg, R"({"ERR":"TEL_R","RESULT":"3"})");
        fill(Form{});
        submitNow();
        QCOMPARE(screen->barColor(), QColor(0x099099));
        // Only the account is emptied, so the form stops at the first check and no reply can touch
        // the bar. The message changes, the colour does not.
        screen->setNickname(QString());
        submitNow();
        QCOMPARE(screen->message(), QStringLiteral("請輸入您的會員帳號"));
        QCOMPARE(screen->barColor(), QColor(0x099099));
        // Replaces the refusal fixed above, so the same form is now accepted and both the colour
        // and the title return to their first state.
        service.setReply(kReg, R"({"ERR":"","RESULT":"1"})");
        fill(Form{});
        submitNow();
        QCOMPARE(screen->barColor(), QColor(0x333333));
        QCOMPARE(screen->message(), QStringLiteral("加入會員"));
    }

    // The bar starts on the user's sex; what it shows is what is sent, and the
    // user's record learns it only with a submission.
    void sexSentIsSexShown_data()
    {
        QTest::addColumn<QString>("userSex");
        QTest::addColumn<int>("choice"); // -1: none
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("sent");

        QTest::newRow("female") << "0" << -1 << 0 << "0";
        QTest::newRow("male") << "1" << -1 << 1 << "1";
        // Only "0" is taken as female. An unset or unknown value is shown as male, and sent that
        // way too.
        QTest::newRow("unset shows and sends male") << "" << -1 << 1 << "1";
        QTest::newRow("odd value shows and sends male") << "x" << -1 << 1 << "1";
        QTest::newRow("unset, female chosen") << "" << 0 << 0 << "0";
        QTest::newRow("female, male chosen") << "0" << 1 << 1 << "1";
        // The choice is an index, and everything above 0 is brought to 1, so 5 is shown as 1 and
        // sent as "1".
        QTest::newRow("any index past 0 is male") << "0" << 5 << 1 << "1";
    }
    void sexSentIsSexShown()
    {
        QFETCH(QString, userSex);
        QFETCH(int, choice);
        QFETCH(int, shown);
        QFETCH(QString, sent);
        // init() has already built a screen from the former user. The sex is set first and the
        // screen then built again, because the bar takes its starting value from the user.
        AppState::user()->setSex(userSex);
        holder.reset();
        holder = std::make_unique<QQuickItem>();
        screen = new RegistrationScreen(holder.get());
        screen->setRootView(&root);
        screen->initialize();
        if (choice >= 0)
            screen->chooseSex(choice);
        QCOMPARE(screen->sexIndex(), shown);
        // One icon is the chosen one and the other is plain, in line with the index shown.
        QCOMPARE(screen->femaleIcon().endsWith(shown == 0 ? "female-chosen-16.svg" : "female-16.svg"), true);
        QCOMPARE(screen->maleIcon().endsWith(shown == 1 ? "male-chosen-16.svg" : "male-16.svg"), true);
        // Choosing changes nothing outside the screen.
        QCOMPARE(AppState::user()->sex(), userSex);

        fill(Form{});
        submitNow();
        QCOMPARE(service.requests(kReg).first().field(QStringLiteral("SEX")), sent);
        // After the submission the user's record holds the value that was sent: an unset sex, for
        // example, has become "1".
        QCOMPARE(AppState::user()->sex(), sent);
    }

    // A visitor who has left the screen before the reply stays where they went.
    void lateReplyDoesNotNavigate()
    {
        fill(Form{});
        // Not submitNow(), which would return only after the reply and so leave no time to detach
        // the page.
        screen->submit();
        screen->setParentItem(nullptr); // the root view detaches the page
        QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000);
        // Leaving does not withdraw the request. The reply still sets the title and clears the
        // passwords, and only the step to the login page is left out.
        QCOMPARE(service.requests(kReg).size(), 1);
        QVERIFY(root.calls.isEmpty());
        QCOMPARE(screen->message(), QStringLiteral("加入會員"));
        QVERIFY(screen->password().isEmpty());
    }

    // Failed exchanges: the mask goes, nothing is shown.
    void failedExchangeShowsNothing()
    {
        // The status 500 makes this a failed exchange. It is treated differently from a readable
        // status with a broken body, which shows the message about the network connection.
        service.setReply(kReg, "{}", 500);
        screen->setMessage(QStringLiteral("舊的"));
        fill(Form{});
        submitNow();
        QCOMPARE(screen->message(), QStringLiteral("舊的"));
        QVERIFY(root.calls.isEmpty());
        // Nothing was registered, so the passwords stay and the form can be sent again as it is.
        QCOMPARE(screen->password(), QStringLiteral("abc123"));
    }

    void closeAndEnterKeys()
    {
        // Closing goes to the same page as an accepted registration but with a different title.
        screen->close();
        QCOMPARE(root.take(), QStringList{"PAGE UP_LOGON|聊天室列表"});
        QSignalSpy focus(screen, &RegistrationScreen::focusRequested);
        QSignalSpy released(screen, &RegistrationScreen::focusReleased);
        for (const char *field : {"nickname", "password", "passwordRepeat", "email", "phone", "displayName"})
            screen->fieldAccepted(QLatin1String(field));
        QStringList moved;
        for (const QList<QVariant> &args : focus)
            moved << args.first().toString();
        // Account, password and e-mail lead on to another field. Of the other three, two signals
        // release the focus, so at least one field does nothing on Enter.
        QCOMPARE(moved, (QStringList{"password", "passwordRepeat", "phone"}));
        QCOMPARE(released.size(), 2);
        // The list of calls was emptied by take() above, so this shows that opening the rules does
        // not change the page.
        screen->showRules();
        QVERIFY(root.calls.isEmpty());
    }
};

// moc has to process this .cpp itself because the test class is declared in it, hence the include
// that follows.
QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
