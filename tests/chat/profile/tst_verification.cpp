// The verification screen against the verification service (its own base
// address, apart from the web host): the requests of both kinds, the code
// check, every answer's title, colour and state, and the mobile flow
// keeping to the mobile number.
#include "chat/profile/VerificationScreen.h"
#include "ProfileFixture.h"
#include "support/DeadPort.h"

using namespace zavri;
using namespace zavri::test;

namespace {

// The two paths do double duty: replies are set under them and recorded requests are looked up by
// them, so a mistyped path shows up as a wait that times out.
const QString kEmail = QStringLiteral("/UP_EMAIL/");
const QString kTel = QStringLiteral("/UP_TEL/");
// Expected bar colours are written in the form colour() returns, so a hex letter added here would
// have to be upper case to match.
const QString kOk = QStringLiteral("#333333");
const QString kFail = QStringLiteral("#099099");

} // namespace

// One ProfileWorld serves the whole run, while each data row gets its own screen. A test sets
// replies or settings first, calls make(), drives the screen, waits for the answer and then
// compares. cleanup() drops the screen before the world is finished.
class TestVerification : public QObject {
    Q_OBJECT

    ProfileWorld world;
    // Null until a test calls make(). It is declared after world, so it is also destroyed before
    // it, which matters because the screen is given a pointer to world.root.
    std::unique_ptr<VerificationScreen> screen;
    // Collects the argument of each focusRequested signal in order. Comparing the whole list
    // therefore also proves that no extra signal came.
    QStringList focus;

    // Called from the test body and not from init(), so that a test can prepare replies or
    // settings before the screen exists. A second call would replace the screen and lose its
    // state.
    void make()
    {
        screen = std::make_unique<VerificationScreen>();
        screen->setRootView(&world.root);
        connect(screen.get(), &VerificationScreen::focusRequested, this, [this](const QString &f) { focus << f; });
    }
    // Returns at once if the screen is not busy, so it suits sendCode() and confirmCode() but
    // cannot wait for enter(), which raises no busy flag. On a timeout the macro records the
    // failure and leaves this helper only; the calling test still runs on.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!screen->busy(), 10000); }
    QString colour() const { return screen->barColor().name().toUpper().replace("0X", "0x"); }
    // Waits for the n-th request at path to have been answered and handled.
    void waitRequests(const QString &path, int n)
    {
        // The count must match exactly: a surplus request fails the wait just as a missing one
        // does.
        QTRY_COMPARE_WITH_TIMEOUT(world.verify.requests(path).size(), n, 10000);
        // The service records a request before the screen has dealt with the reply. These 50 ms
        // keep the event loop running so that the reply can arrive, since an entry offers no flag
        // to wait on.
        QTest::qWait(50);
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so no test has to check for
    // itself that the world started.
    void initTestCase() { QVERIFY(world.start()); }
    // Qt Test calls this before every data row, not once per function, so no row sees the requests
    // or focus signals of the row before.
    void init()
    {
        world.reset();
        focus.clear();
    }
    void cleanup()
    {
        // The screen goes first because a request may still be open, as in
        // entryLeavesTheMaskAlone(), and its handler must not run against a world already
        // finished. Qt Test calls cleanup() after a failed row too.
        screen.reset();
        world.finish();
    }

    void startsOnTheEmail()
    {
        make();
        QCOMPARE(screen->currentState(), QStringLiteral("EMAIL"));
        QCOMPARE(screen->message(), QStringLiteral("電子郵件驗證"));
        QCOMPARE(colour(), kOk);
        QCOMPARE(screen->memberEmail(), QStringLiteral("amy@example.test"));
        // The number is set after the screen was built, which proves that memberPhone() follows
        // the member record and is not frozen at construction.
        AppState::user()->setPhone(QStringLiteral("0987"));
        QCOMPARE(screen->memberPhone(), QStringLiteral("0987"));
    }

    // Each operation's request: path on the verification base, fields in
    // order, the stored address (never a typed one), member id and credential.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        // The order of names carries meaning: index 1 is the address field, and in the five-name
        // rows index 2 is the code field. requests() relies on both positions.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("address");

        const QString mail = QStringLiteral("amy@example.test");
        const QString tel = QStringLiteral("0912000001");
        // The empty kind checks that entering without one falls back to the e-mail flow, path and
        // fields included.
        QTest::newRow("enter e-mail") << "enter" << "" << kEmail
                                      << QStringList{"PUT", "EMAIL", "PASSWORD", "UID"} << "EMAIL" << mail;
        QTest::newRow("enter mobile") << "enter" << "TEL" << kTel << QStringList{"PUT", "TEL", "PASSWORD", "UID"}
                                      << "TEL" << tel;
        QTest::newRow("send e-mail") << "send" << "EMAIL" << kEmail
                                     << QStringList{"PUT", "EMAIL", "PASSWORD", "UID"} << "EMAIL_SEND" << mail;
        QTest::newRow("send mobile") << "send" << "TEL" << kTel << QStringList{"PUT", "TEL", "PASSWORD", "UID"}
                                     << "TEL_SEND" << tel;
        // PUT values are compared letter for letter, so the spelling CONFORM has to stay the same
        // here and in what the screen sends.
        QTest::newRow("confirm e-mail") << "confirm" << "EMAIL" << kEmail
                                        << QStringList{"PUT", "EMAIL", "EMAIL_CODE", "PASSWORD", "UID"}
                                        << "EMAIL_CONFORM" << mail;
        QTest::newRow("confirm mobile") << "confirm" << "TEL" << kTel
                                        << QStringList{"PUT", "TEL", "TEL_CODE", "PASSWORD", "UID"}
                                        << "TEL_CONFORM" << tel;
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QFETCH(QString, put);
        QFETCH(QString, address);

        make();
        // Both codes are filled with different values in every row, so a request that picked up
        // the other flow's code would be noticed.
        screen->setEmailCode(QStringLiteral("123456"));
        screen->setPhoneCode(QStringLiteral("654321"));
        if (operation == QLatin1String("enter"))
            screen->enter(kind);
        else if (operation == QLatin1String("send"))
            screen->sendCode(kind);
        else
            screen->confirmCode(kind);
        // The wait has to come before at(0), which needs a recorded request to read.
        waitRequests(path, 1);
        const TestWebService::Request sent = world.verify.requests(path).at(0);
        QCOMPARE(sent.names(), names);
        QCOMPARE(sent.field("PUT"), put);
        QCOMPARE(sent.field(names[1]), address);
        QCOMPARE(sent.field("PASSWORD"), QStringLiteral("amy123"));
        QCOMPARE(sent.field("UID"), QStringLiteral("10001"));
        // Only the confirm rows list five names. For "confirm mobile", names[2] is TEL_CODE and
        // the value must be 654321; for "confirm e-mail" it is EMAIL_CODE with 123456.
        if (names.size() == 5)
            QCOMPARE(sent.field(names[2]), kind == QLatin1String("TEL") ? QStringLiteral("654321")
                                                                        : QStringLiteral("123456"));
        // Nothing of it went to the web host.
        QVERIFY(world.web.requests().isEmpty());
    }

    void codeCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sent");
        // The rows sit on both sides of the length limit: zero and five characters are stopped on
        // the screen, six go out.
        QTest::newRow("empty") << "EMAIL" << "" << false;
        QTest::newRow("five digits") << "EMAIL" << "12345" << false;
        QTest::newRow("six digits") << "EMAIL" << "123456" << true;
        QTest::newRow("mobile, five digits") << "TEL" << "12345" << false;
        QTest::newRow("mobile, six digits") << "TEL" << "123456" << true;
    }
    void codeCheck()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(bool, sent);
        make();
        const bool tel = kind == QLatin1String("TEL");
        tel ? screen->setPhoneCode(code) : screen->setEmailCode(code);
        screen->confirmCode(kind);
        // Read before the event loop runs again: the code state is entered within the call itself,
        // whether or not the code is long enough to be sent.
        QCOMPARE(screen->currentState(), tel ? QStringLiteral("TEL_CODE") : QStringLiteral("EMAIL_CODE"));
        if (sent) {
            // A sent code ends here, because the answer may change the message and colour that are
            // checked below for a refused one.
            waitRequests(tel ? kTel : kEmail, 1);
            return;
        }
        QVERIFY(!screen->busy());
        QCOMPARE(screen->message(), QStringLiteral("請輸入6碼的驗證碼"));
        // The refusal points the member to the input of the same flow, with exactly one focus
        // request.
        QCOMPARE(focus, QStringList{tel ? "phoneCode" : "emailCode"});
        QCOMPARE(colour(), kOk);
        // Proving that nothing was sent takes some time: a request sent by mistake gets 50 ms to
        // reach the service before the list is read.
        QTest::qWait(50);
        QVERIFY(world.verify.requests().isEmpty());
    }

    void sendAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("colour");

        // These titles stand when an answer brings no message of its own. The e-mail one differs
        // from the title at start-up, 電子郵件驗證, so the two must not be merged.
        const QString title = QStringLiteral("驗證電子郵件");
        const QString telTitle = QStringLiteral("驗證行動電話");
        // RESULT is text here and a number in the next row; both forms of 1 must count as sent.
        QTest::newRow("sent") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "1"}})
                              << "傳送驗證碼完成~請至你的電子郵件信箱取得驗證碼" << kOk;
        QTest::newRow("sent to the mobile") << "TEL" << json({{"ERR", ""}, {"RESULT", 1}})
                                            << "傳送驗證碼完成~請至你的行動電話簡訊取得驗證碼" << kOk;
        QTest::newRow("failed") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "3"}}) << "傳送驗證碼失敗" << kFail;
        QTest::newRow("other result") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "2"}}) << title << kOk;
        QTest::newRow("TIME") << "EMAIL" << json({{"ERR", "TIME"}}) << "傳送驗證碼失敗[3分鐘只能傳送一次]" << kFail;
        QTest::newRow("no address") << "EMAIL" << json({{"ERR", "EMAIL"}}) << "傳送驗證碼失敗[請先設定電子郵件]"
                                    << kFail;
        // The service names the missing address EMAIL for the mobile flow as well, so the wording
        // has to follow the kind of the request and not the ERR value.
        QTest::newRow("no mobile number") << "TEL" << json({{"ERR", "EMAIL"}}) << "傳送驗證碼失敗[請先設定行動電話]"
                                          << kFail;
        QTest::newRow("PASSWORD") << "EMAIL" << json({{"ERR", "PASSWORD"}}) << "傳送驗證碼失敗[會員帳號密碼錯誤]"
                                  << kFail;
        QTest::newRow("unknown ERR") << "TEL" << json({{"ERR", "X"}}) << telTitle << kOk;
        // A missing ERR is not the same as an empty one: RESULT 1 alone does not count as sent
        // here, although the entry accepts it in enterAnswers_data().
        QTest::newRow("no ERR") << "EMAIL" << json({{"RESULT", "1"}}) << title << kOk;
        // An answer nobody can read says the code was not sent; the bar
        // keeps its colour.
        QTest::newRow("not JSON") << "EMAIL" << QByteArray("oops") << "傳送驗證碼未完成~請檢查網路連線" << kOk;
    }
    void sendAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, colour);

        // Both paths get the same reply, so a row needs no path column; the message shows which
        // flow handled it.
        world.verify.setReply(kEmail, reply);
        world.verify.setReply(kTel, reply);
        make();
        screen->sendCode(kind);
        // The code input shows at once, before any answer.
        const QString codeState = kind == QLatin1String("TEL") ? QStringLiteral("TEL_CODE") : QStringLiteral("EMAIL_CODE");
        QCOMPARE(screen->currentState(), codeState);
        // Checked before control returns to the event loop, so even an instant reply cannot have
        // cleared the flag yet.
        QVERIFY(screen->busy());
        waitIdle();
        QCOMPARE(screen->message(), message);
        // The fetched column hides the helper of the same name, hence the explicit this.
        QCOMPARE(this->colour(), colour);
        QCOMPARE(screen->currentState(), codeState);
        QVERIFY(world.root.calls.isEmpty());
    }

    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("state");
        // Holds the page change as world.root records it, with name and title split by a bar;
        // empty means that no call at all is expected.
        QTest::addColumn<QString>("page");

        QTest::newRow("confirmed") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "1"}}) << "驗證電子郵件完成~" << kOk
                                   << "EMAIL_CODE" << "PAGE UP_LOGON|會員登入";
        QTest::newRow("mobile confirmed") << "TEL" << json({{"ERR", ""}, {"RESULT", "1"}}) << "驗證行動電話完成~"
                                          << kOk << "TEL_CODE" << "PAGE UP_LOGON|會員登入";
        QTest::newRow("failed") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "3"}}) << "驗證電子郵件失敗" << kFail
                                << "EMAIL_CODE" << "";
        QTest::newRow("mobile failed") << "TEL" << json({{"ERR", ""}, {"RESULT", "3"}}) << "驗證行動電話失敗"
                                       << kFail << "TEL_CODE" << "";
        QTest::newRow("other result") << "EMAIL" << json({{"ERR", ""}, {"RESULT", "2"}}) << "驗證電子郵件" << kOk
                                      << "EMAIL_CODE" << "";
        // A wrong code leaves the member at the code input to try again, while CODE and TIME below
        // lead back to the first step, where a new code can be sent.
        QTest::newRow("wrong code") << "EMAIL" << json({{"ERR", "EMAIL_CODE"}}) << "驗證失敗[驗證碼錯誤~]" << kFail
                                    << "EMAIL_CODE" << "";
        QTest::newRow("CODE") << "EMAIL" << json({{"ERR", "CODE"}}) << "驗證失敗[請重新傳送驗證碼]" << kFail
                              << "EMAIL" << "";
        QTest::newRow("TIME") << "EMAIL" << json({{"ERR", "TIME"}}) << "驗證失敗[請重新傳送驗證碼]" << kFail
                              << "EMAIL" << "";
        // The mobile flow goes back to its own first step.
        QTest::newRow("mobile CODE") << "TEL" << json({{"ERR", "CODE"}}) << "驗證失敗[請重新傳送驗證碼]" << kFail
                                     << "TEL" << "";
        QTest::newRow("mobile TIME") << "TEL" << json({{"ERR", "TIME"}}) << "驗證失敗[請重新傳送驗證碼]" << kFail
                                     << "TEL" << "";
        // Here a refused password changes no page, unlike the same ERR on entry, which leads to
        // the login page.
        QTest::newRow("PASSWORD") << "EMAIL" << json({{"ERR", "PASSWORD"}}) << "驗證失敗[會員帳號密碼錯誤]" << kFail
                                  << "EMAIL_CODE" << "";
        QTest::newRow("unknown ERR") << "TEL" << json({{"ERR", "X"}}) << "驗證行動電話" << kOk << "TEL_CODE" << "";
    }
    void confirmAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, colour);
        QFETCH(QString, state);
        QFETCH(QString, page);

        world.verify.setReply(kEmail, reply);
        world.verify.setReply(kTel, reply);
        make();
        // Six digits each, since a shorter code would be stopped before any request and the reply
        // under test would never be fetched.
        screen->setEmailCode(QStringLiteral("111111"));
        screen->setPhoneCode(QStringLiteral("222222"));
        screen->confirmCode(kind);
        waitIdle();
        QCOMPARE(screen->message(), message);
        QCOMPARE(this->colour(), colour);
        QCOMPARE(screen->currentState(), state);
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{page});
        // Confirmation writes nothing into the member record; codes stay.
        QCOMPARE(AppState::user()->email(), QStringLiteral("amy@example.test"));
        QCOMPARE(AppState::user()->emailState, 0);
        QCOMPARE(screen->emailCode(), QStringLiteral("111111"));
    }

    void enterAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before"); // state the reply finds ("" as entered)
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("page");

        // On entry RESULT tells whether a code is already waiting: 1 goes straight to the code
        // input, 3 stays on the first step. Neither gives a message beyond the title.
        QTest::newRow("code waiting") << "" << "" << json({{"RESULT", "1"}}) << "EMAIL_CODE" << "驗證電子郵件" << "";
        QTest::newRow("mobile code waiting") << "TEL" << "" << json({{"RESULT", 1}}) << "TEL_CODE" << "驗證行動電話"
                                             << "";
        QTest::newRow("none waiting") << "EMAIL" << "" << json({{"ERR", ""}, {"RESULT", "3"}}) << "EMAIL"
                                      << "驗證電子郵件" << "";
        QTest::newRow("PASSWORD") << "EMAIL" << "" << json({{"ERR", "PASSWORD"}}) << "EMAIL"
                                  << "傳送驗證碼失敗[會員帳號密碼錯誤]" << "PAGE UP_LOGON|會員登入";
    }
    void enterAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QByteArray, reply);
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(QString, page);

        world.verify.setReply(kEmail, reply);
        world.verify.setReply(kTel, reply);
        make();
        screen->enter(kind);
        // The entry shows no busy mask.
        QVERIFY(!screen->busy());
        // waitIdle() would return immediately here, as the entry is never busy, so the test waits
        // for the request itself.
        waitRequests(kind == QLatin1String("TEL") ? kTel : kEmail, 1);
        QCOMPARE(screen->currentState(), state);
        QCOMPARE(screen->message(), message);
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{page});
    }

    // An answer that would change the page comes after the member has gone
    // elsewhere (into a room): it is shown on the screen and changes no page.
    // With the screen still in front it changes the page as usual.
    void answerAfterTheMemberMovedOn_data()
    {
        // Selects which of the two page-changing answers is tested: true confirms a code, false
        // enters the screen.
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("movedOn");
        QTest::addColumn<QString>("message");
        const QByteArray confirmed = json({{"ERR", ""}, {"RESULT", "1"}});
        const QByteArray refused = json({{"ERR", "PASSWORD"}});
        QTest::newRow("confirmed, moved on") << true << confirmed << true << "驗證電子郵件完成~";
        QTest::newRow("confirmed, still in front") << true << confirmed << false << "驗證電子郵件完成~";
        QTest::newRow("entry refused, moved on") << false << refused << true << "傳送驗證碼失敗[會員帳號密碼錯誤]";
        QTest::newRow("entry refused, still in front") << false << refused << false
                                                       << "傳送驗證碼失敗[會員帳號密碼錯誤]";
    }
    void answerAfterTheMemberMovedOn()
    {
        QFETCH(bool, confirm);
        QFETCH(QByteArray, reply);
        QFETCH(bool, movedOn);
        QFETCH(QString, message);

        world.verify.setReply(kEmail, reply);
        make();
        world.root.front = Page::Verification;
        if (confirm) {
            screen->setEmailCode(QStringLiteral("111111"));
            screen->confirmCode(QStringLiteral("EMAIL"));
        } else {
            screen->enter(QStringLiteral("EMAIL"));
        }
        // The request is out; the answer can only come once the loop runs.
        if (movedOn)
            world.root.front = Page::Room;
        waitRequests(kEmail, 1);
        // Matters for the confirm rows, which raise the busy flag; for the entry rows it returns
        // at once.
        waitIdle();
        QCOMPARE(screen->message(), message);
        // The message is the same in both cases; only the page call depends on whether this screen
        // is in front when the answer comes.
        QCOMPARE(world.root.take(),
                 movedOn ? QStringList() : QStringList{QStringLiteral("PAGE UP_LOGON|會員登入")});
    }

    // The entry's answer neither shows nor hides the mask of a send under way.
    void entryLeavesTheMaskAlone()
    {
        // The e-mail send is left without an answer, so its busy flag stays up while the mobile
        // entry is answered beside it.
        world.verify.setHang(kEmail);
        make();
        screen->sendCode(QStringLiteral("EMAIL"));
        QVERIFY(screen->busy());
        world.verify.setReply(kTel, json({{"RESULT", "1"}}));
        screen->enter(QStringLiteral("TEL"));
        waitRequests(kTel, 1);
        QVERIFY(screen->busy());
        // Shows that the entry's answer was really handled, without which the busy check above
        // would prove nothing.
        QCOMPARE(screen->currentState(), QStringLiteral("TEL_CODE"));
    }

    void failedExchange()
    {
        Settings settings = Settings::current();
        // The address is replaced before make(), so the screen never works with the live one. The
        // send then ends without an answer to read.
        settings.verifyBase = QStringLiteral("http://127.0.0.1:%1").arg(deadPort());
        Settings::setCurrent(settings);
        make();
        screen->sendCode(QStringLiteral("TEL"));
        waitIdle();
        // The same text and unchanged colour as for an unreadable reply: an exchange that fails
        // does not turn the bar to the failure colour.
        QCOMPARE(screen->message(), QStringLiteral("傳送驗證碼未完成~請檢查網路連線"));
        QCOMPARE(colour(), kOk);
        QCOMPARE(screen->currentState(), QStringLiteral("TEL_CODE"));
        QVERIFY(world.root.calls.isEmpty());
    }

    // The whole mobile road against the service: entry, send, a second send
    // refused, a wrong code, the right code.
    void mobileRoad()
    {
        make();
        screen->enter(QStringLiteral("TEL"));
        waitRequests(kTel, 1);
        // No code has been sent yet, so the entry stays on the first mobile step.
        QCOMPARE(screen->currentState(), QStringLiteral("TEL"));
        screen->sendCode(QStringLiteral("TEL"));
        waitIdle();
        QCOMPARE(screen->message(), QStringLiteral("傳送驗證碼完成~請至你的行動電話簡訊取得驗證碼"));
        // The code is taken from the service's own store, where a real member would read it from a
        // text message.
        const QString code = world.verification->waitingCode(QStringLiteral("TEL"), QStringLiteral("10001"));
        QCOMPARE(code.size(), 6);
        // Sent again straight away, well inside the three minutes. The refusal must leave the
        // first code valid, as that is the one confirmed below.
        screen->sendCode(QStringLiteral("TEL"));
        waitIdle();
        QCOMPARE(screen->message(), QStringLiteral("傳送驗證碼失敗[3分鐘只能傳送一次]"));
        QCOMPARE(colour(), kFail);

        // Picks a code that is sure to be wrong: for 482913 it sends 000000, and if the service
        // happened to issue 000000 it sends 111111.
        screen->setPhoneCode(code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        screen->confirmCode(QStringLiteral("TEL"));
        waitIdle();
        QCOMPARE(screen->message(), QStringLiteral("驗證失敗[驗證碼錯誤~]"));
        // The right code still works after a wrong attempt, so a failed confirmation must not use
        // it up.
        screen->setPhoneCode(code);
        screen->confirmCode(QStringLiteral("TEL"));
        waitIdle();
        QCOMPARE(screen->message(), QStringLiteral("驗證行動電話完成~"));
        QCOMPARE(colour(), kOk);
        // The whole list is compared, so this also proves that the entry, both sends and the wrong
        // code changed no page.
        QCOMPARE(world.root.take(), QStringList{"PAGE UP_LOGON|會員登入"});
        QVERIFY(world.verification->verified(QStringLiteral("TEL"), QStringLiteral("10001")));

        // Confirming again without a new code: back to the mobile first step.
        screen->confirmCode(QStringLiteral("TEL"));
        // The same code is still in the input and long enough to be sent, so the refusal comes
        // from the service, where a confirmed code no longer counts.
        waitIdle();
        QCOMPARE(screen->currentState(), QStringLiteral("TEL"));
        QCOMPARE(screen->message(), QStringLiteral("驗證失敗[請重新傳送驗證碼]"));
    }

    void closeAndSubMenu_data()
    {
        QTest::addColumn<int>("entry"); // -1 the close mark
        QTest::addColumn<QString>("page");
        // Closing and the first menu entry open the same page and differ in the title alone, so
        // the title has to be compared too.
        QTest::newRow("close") << -1 << "PAGE UP_UPDATE|我的包廂";
        QTest::newRow("帳號修改") << 0 << "PAGE UP_UPDATE|帳號修改";
        QTest::newRow("聊天設定") << 1 << "PAGE UP_CHAT|我的包廂";
        // Entries 2 and 3 are expected to make no page call.
        QTest::newRow("編輯好友") << 2 << "";
        QTest::newRow("系統設定") << 3 << "";
    }
    void closeAndSubMenu()
    {
        QFETCH(int, entry);
        QFETCH(QString, page);
        make();
        // The sign picks the action: -1 closes the screen, 0 to 3 are passed on as menu positions.
        entry < 0 ? screen->close() : screen->openSubMenu(entry);
        QCOMPARE(world.root.take(), page.isEmpty() ? QStringList() : QStringList{page});
        // Neither closing nor a menu choice moves the verification flow from its first step.
        QCOMPARE(screen->currentState(), QStringLiteral("EMAIL"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it; without that line the program does not link.
QTEST_MAIN(TestVerification)
#include "tst_verification.moc"
