// Fault runs on every account and profile form of the whole app: the root
// view (AppRootView with its real connections and a store of its own)
// offscreen, against an in-process DevService. Each form is reached and
// filled as a user does, and submitted through its screen while the service
// answers its path with garbage, an HTML error page with status 500, an empty
// body, or not at all (a short web time-out ends that one). The form then
// says it was not taken, stays on its page, keeps what was typed (the
// password change empties its inputs after an answer, as always), the member
// is neither signed in nor out by it, and the same form goes through once the
// service answers again.
#include "chat/account/LoginScreen.h"
#include "chat/account/PasswordResetScreen.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/profile/PasswordChangeScreen.h"
#include "chat/profile/ProfileScreen.h"
#include "chat/profile/SecondPasswordForm.h"
#include "chat/profile/VerificationScreen.h"
#include "chat/shell/AppRoot.h"
#include "chat/shell/AppStartup.h"
#include "model/AppState.h"
#include "model/LoginStore.h"
#include "model/ObjectListModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/AppQml.h"
#include "support/DevService.h"
#include "support/LocalApp.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs one scenario, `unusableAnswers`, for every pairing of a form with a fault. `reach` brings
// the app to the point just before the request, the fault is put on that form's path, `submit`
// sends it, `checkKept` looks at what is left, and `retryAndSucceed` repeats it with the fault
// lifted. The small lookup functions give each `Form` its path, page, screen and message, so the
// scenario itself stays free of special cases. `init` builds service, settings, app state and view
// anew for each row, and `cleanup` takes them down; `AppState` and `Settings` are global, so rows
// cannot overlap.
ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using namespace zavri::test;

namespace {

// One value for each request that can fail, not for each page: looking up an account and
// confirming the reset share a screen and a path but are tested apart. A new value needs a case in
// each switch below and a row in `unusableAnswers_data`.
enum class Form {
    Login,
    Registration,
    ResetLookup,
    ResetConfirm,
    ProfileRead,
    ProfileUpdate,
    PasswordChange,
    SecondPassword,
    EmailSend,
    EmailConfirm,
    PhoneSend,
    PhoneConfirm,
};
// The first three bring an answer that cannot be used; `Hang` brings none. `checkKept` relies on
// that difference for the password forms.
enum class Fault { Garbage, ErrorPage, EmptyBody, Hang };

// Signing in and reading the profile use the same path, so a fault for `ProfileRead` may go on
// only after the sign-in is done.
const QString kLogonPath = QStringLiteral("/API/u_logon.phtml");
// Typed as the new profile name. It has to differ from amy's own name, or the checks could not
// tell a changed record from an unchanged one.
const QString kShortName = QStringLiteral("艾米米");
// Has to differ from amy's first password for the same reason: the service's record is compared
// with the old one after the fault and with this one after the retry.
const QString kNewPassword = QStringLiteral("amy456");

// The app's root view in an offscreen window, as the app starts it.
struct Stage {
    // Members are destroyed from the last to the first, so the item goes before the window it is
    // shown in, and both before the engine that made the item. Keep this order.
    QQmlEngine engine;
    QQuickWindow window;
    // Owns the root view; `setParentItem` below only places it in the window and does not pass
    // ownership.
    std::unique_ptr<QQuickItem> item;
    // The same object as `item`, seen as its own type; not owned, and null until `load` succeeds.
    AppRoot *root = nullptr;

    // Returns false, with the component's errors logged, when the view cannot be made. Call it
    // once, before any use of `root`.
    bool load()
    {
        // Has to come before the component gets its data: the inline text has no URL of its own,
        // so `Zavri.Shell` is found through the engine's import path.
        addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import Zavri.Shell\nAppRootView {}\n", QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        root = qobject_cast<AppRoot *>(item.get());
        // Catches both failures at once: `create()` gave nothing, or the item it gave is not an
        // `AppRoot`. `qobject_cast` passes a null through as null.
        if (!root) {
            qWarning() << component.errors();
            return false;
        }
        window.resize(360, 640);
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(360, 640));
        window.show();
        root->init();
        return true;
    }
};

} // namespace

// Lets `addColumn` and `QFETCH` carry the two enums as test data. The macro specialises a Qt
// template and so has to stand outside every namespace.
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(Fault)

class TestForms : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Plays the server for one row. The tests also look straight into its data, to see what really
    // happened and not only what the screen says.
    std::unique_ptr<DevService> m_service;
    std::unique_ptr<Stage> m_stage;
    // A copy of amy's record taken in `init`, before anything changes. It keeps the old name and
    // password after the service has taken new ones, so it serves both as sign-in data and as the
    // "before" value.
    ServiceMember m_amy;

    AppRoot *root() const { return m_stage->root; }
    // Gives null when the child is not a `Screen`, so `reach` checks the pointer after showing the
    // page and before using it.
    template <typename Screen>
    Screen *child(AppRoot::StateChild which) const
    {
        return qobject_cast<Screen *>(root()->stateChild(which));
    }
    LoginScreen *login() const { return root()->loginScreen(); }
    RegistrationScreen *registration() const { return child<RegistrationScreen>(AppRoot::RegistrationChild); }
    PasswordResetScreen *reset() const { return child<PasswordResetScreen>(AppRoot::PasswordResetChild); }
    ProfileScreen *profile() const { return child<ProfileScreen>(AppRoot::ProfileChild); }
    // Both password pages are handled through their common base, `PasswordForm`. The cast on one
    // branch gives the conditional a common type, to which the other branch converts by itself.
    PasswordForm *passwords(Form form) const
    {
        return form == Form::SecondPassword ? static_cast<PasswordForm *>(
                                                  child<SecondPasswordForm>(AppRoot::SecondPasswordChild))
                                            : child<PasswordChangeScreen>(AppRoot::PasswordChangeChild);
    }
    // One screen serves the e-mail and the mobile page; its `currentState()` tells which, "EMAIL"
    // or "TEL".
    VerificationScreen *verification() const { return child<VerificationScreen>(AppRoot::VerificationChild); }
    // Counts the requests on this path since the service started, those of the preparation
    // included. Callers therefore note the count first and compare against that.
    int requests(const QString &path) const { return int(m_service->web().requests(path).size()); }
    // Changes this one value in a copy of the current settings and puts the copy back, so the
    // local addresses set in `init` stay.
    void setWebTimeout(int ms)
    {
        Settings s = Settings::current();
        s.webTimeoutMs = ms;
        Settings::setCurrent(s);
    }

    static bool phone(Form form) { return form == Form::PhoneSend || form == Form::PhoneConfirm; }
    static bool passwordForm(Form form) { return form == Form::PasswordChange || form == Form::SecondPassword; }

    // Names both the path the fault is put on and the path whose requests are counted. Several
    // forms share one, so a fault also hits the other forms on it for as long as it lasts.
    static QString path(Form form)
    {
        switch (form) {
        case Form::Login:
        case Form::ProfileRead: return kLogonPath;
        case Form::Registration: return QStringLiteral("/API/u_reg.phtml");
        case Form::ResetLookup:
        case Form::ResetConfirm: return QStringLiteral("/API/u_password.phtml");
        case Form::ProfileUpdate: return QStringLiteral("/API/u_update.phtml");
        case Form::PasswordChange:
        case Form::SecondPassword: return QStringLiteral("/API/u_mpassword.phtml");
        case Form::EmailSend:
        case Form::EmailConfirm: return QStringLiteral("/UP_EMAIL/");
        case Form::PhoneSend:
        case Form::PhoneConfirm: return QStringLiteral("/UP_TEL/");
        }
        return QString();
    }
    // What the form's message line says when its request brought nothing usable.
    static QString lostText(Form form)
    {
        // The text depends on the form alone: all four faults must lead to the same line, and both
        // steps of the password reset share theirs.
        switch (form) {
        case Form::Login: return QStringLiteral("登入未完成~請檢查網路連線");
        case Form::Registration: return QStringLiteral("註冊未完成~請檢查網路連線");
        case Form::ResetLookup:
        case Form::ResetConfirm: return QStringLiteral("密碼重設未完成~請檢查網路連線");
        case Form::ProfileRead: return QStringLiteral("讀取個人資料未完成~請檢查網路連線");
        case Form::ProfileUpdate: return QStringLiteral("修改個人資料未完成~請檢查網路連線");
        case Form::PasswordChange:
        case Form::SecondPassword: return QStringLiteral("修改密碼未完成~請檢查網路連線");
        case Form::EmailSend:
        case Form::PhoneSend: return QStringLiteral("傳送驗證碼未完成~請檢查網路連線");
        case Form::EmailConfirm:
        case Form::PhoneConfirm: return QStringLiteral("驗證未完成~請檢查網路連線");
        }
        return QString();
    }
    // The page the form is opened on and must still be on after the fault. The two verification
    // kinds have separate pages although they share a screen.
    static Page page(Form form)
    {
        switch (form) {
        case Form::Login: return Page::Login;
        case Form::Registration: return Page::Registration;
        case Form::ResetLookup:
        case Form::ResetConfirm: return Page::PasswordReset;
        case Form::ProfileRead:
        case Form::ProfileUpdate: return Page::Profile;
        case Form::PasswordChange: return Page::PasswordChange;
        case Form::SecondPassword: return Page::SecondPassword;
        case Form::EmailSend:
        case Form::EmailConfirm: return Page::Verification;
        case Form::PhoneSend:
        case Form::PhoneConfirm: return Page::Telephone;
        }
        return Page::Default;
    }
    // The `default` stands for the four verification forms, so a new form without a case of its
    // own would end up there unnoticed.
    FormScreen *screen(Form form) const
    {
        switch (form) {
        case Form::Login: return login();
        case Form::Registration: return registration();
        case Form::ResetLookup:
        case Form::ResetConfirm: return reset();
        case Form::ProfileRead:
        case Form::ProfileUpdate: return profile();
        case Form::PasswordChange:
        case Form::SecondPassword: return passwords(form);
        default: return verification();
        }
    }

    // Amy signs in through the login page, as a user does.
    void signIn()
    {
        // A failed check in here leaves only this function, not its caller. Callers with more to
        // do therefore ask `currentTestFailed()` before they go on.
        root()->showPage(Page::Login, QStringLiteral("會員登入"));
        login()->setNickname(m_amy.account);
        login()->setPassword(m_amy.password);
        login()->submit();
        QTRY_COMPARE_WITH_TIMEOUT(AppState::user()->memberId, m_amy.id, 15000);
        // The member being set is not enough: the screen must also have finished with its request
        // before another page is opened.
        QVERIFY(!login()->busy());
    }

    // Used twice: before the first attempt, and again for the retry when an answer has emptied the
    // inputs.
    void fillPasswords(Form form)
    {
        PasswordForm *p = passwords(form);
        p->setCurrentPassword(m_amy.password);
        p->setNewPassword(kNewPassword);
        p->setConfirmPassword(kNewPassword);
    }

    // `checkKept` compares these same literals field by field, so change both together. The
    // account "newbie" must not be known to the service beforehand.
    void fillRegistration()
    {
        RegistrationScreen *r = registration();
        r->setNickname(QStringLiteral("newbie"));
        r->setPassword(QStringLiteral("pass1234"));
        r->setPasswordRepeat(QStringLiteral("pass1234"));
        r->setAgreed(true);
        r->setDisplayName(QStringLiteral("新朋友"));
        r->setEmail(QStringLiteral("newbie@example.test"));
        r->setPhone(QStringLiteral("0912345678"));
    }

    // The code the verification service keeps for amy's address of the kind.
    QString waitingCode(Form form) const
    {
        // The result is a null string while no code is waiting, which is what callers test with
        // `isNull()`. The code is kept by kind and member id.
        return m_service->verification()->waitingCode(phone(form) ? QStringLiteral("TEL") : QStringLiteral("EMAIL"),
                                                       m_amy.id);
    }

    // The page reached and the form filled, everything before it done; the
    // fault goes on next, then submit().
    void reach(Form form)
    {
        switch (form) {
        case Form::Login:
            root()->showPage(Page::Login, QStringLiteral("會員登入"));
            login()->setNickname(m_amy.account);
            login()->setPassword(m_amy.password);
            break;
        case Form::Registration:
            root()->showPage(Page::Registration, QStringLiteral("聊天室列表"));
            QVERIFY(registration());
            fillRegistration();
            break;
        case Form::ResetLookup:
        case Form::ResetConfirm:
            root()->showPage(Page::PasswordReset, QStringLiteral("忘記密碼"));
            QVERIFY(reset());
            reset()->setLookupNickname(m_amy.account);
            // The lookup form is ready here, filled but not sent. For the confirmation the lookup
            // is carried out for real, with no fault in place yet.
            if (form == Form::ResetLookup)
                break;
            reset()->submitLookup(QStringLiteral("NICKNAME"));
            QTRY_COMPARE_WITH_TIMEOUT(reset()->currentState(), QStringLiteral("PASSWORD_CODE"), 15000);
            // The second step is filled only once the first request is over; a screen still busy
            // could not be told from one busy with the request under test.
            QTRY_VERIFY_WITH_TIMEOUT(!reset()->busy(), 15000);
            // Takes the code straight from the service's data, in place of the mail a user would
            // read it in.
            reset()->setCode(m_service->data().resetCodes.value(m_amy.id));
            reset()->setNewPassword(kNewPassword);
            reset()->setNewPasswordRepeat(kNewPassword);
            break;
        case Form::ProfileRead:
            // Stops at the sign-in, because opening the profile page is itself the request under
            // test; `submit` does that.
            signIn();
            break;
        case Form::ProfileUpdate:
            signIn();
            if (QTest::currentTestFailed())
                return;
            root()->showPage(Page::Profile, QStringLiteral("我的包廂"));
            QVERIFY(profile());
            // This line shows that the profile has been read. Typing before then would race with
            // the answer, which fills the same fields.
            QTRY_COMPARE_WITH_TIMEOUT(profile()->message(), QStringLiteral("修改個人資料"), 15000);
            QVERIFY(!profile()->busy());
            QCOMPARE(profile()->name(), m_amy.name);
            // Only the name is changed; `checkKept` expects the e-mail and phone to be those that
            // were read.
            profile()->setName(kShortName);
            break;
        case Form::PasswordChange:
        case Form::SecondPassword:
            signIn();
            if (QTest::currentTestFailed())
                return;
            // The password forms need no request of their own to open, so they can be filled at
            // once.
            root()->showPage(page(form), QStringLiteral("會員設定"));
            QVERIFY(passwords(form));
            fillPasswords(form);
            break;
        case Form::EmailSend:
        case Form::EmailConfirm:
        case Form::PhoneSend:
        case Form::PhoneConfirm: {
            signIn();
            if (QTest::currentTestFailed())
                return;
            // The mobile page asks the service whether a code waits; the
            // e-mail page opens as it was made.
            const int entries = requests(path(form));
            root()->showPage(page(form), QStringLiteral("我的包廂"));
            QVERIFY(verification());
            // Waits until the page's opening question has reached the service. Otherwise it could
            // arrive after `sent` is noted in `unusableAnswers`, and the count would go up by two
            // instead of one.
            if (phone(form))
                QTRY_VERIFY_WITH_TIMEOUT(requests(path(form)) > entries, 15000);
            const QString kind = phone(form) ? QStringLiteral("TEL") : QStringLiteral("EMAIL");
            QCOMPARE(verification()->currentState(), kind);
            // The sending forms end here, since sending is what they test; the confirming forms
            // first need a real code.
            if (form == Form::EmailSend || form == Form::PhoneSend)
                break;
            verification()->sendCode(kind);
            // The service has the code before the screen has its answer, so both are waited for,
            // in this order.
            QTRY_VERIFY_WITH_TIMEOUT(!waitingCode(form).isNull(), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!verification()->busy(), 15000);
            if (phone(form))
                verification()->setPhoneCode(waitingCode(form));
            else
                verification()->setEmailCode(waitingCode(form));
            break;
        }
        }
    }

    // Sends exactly the one request under test and does not wait for it. The field names passed
    // here have to match what `reach` filled in: the lookup goes by nickname, the profile update
    // by name.
    void submit(Form form)
    {
        switch (form) {
        case Form::Login: login()->submit(); break;
        case Form::Registration: registration()->submit(); break;
        case Form::ResetLookup: reset()->submitLookup(QStringLiteral("NICKNAME")); break;
        case Form::ResetConfirm: reset()->confirm(); break;
        // The profile is read when its page is first shown.
        case Form::ProfileRead: root()->showPage(Page::Profile, QStringLiteral("我的包廂")); break;
        case Form::ProfileUpdate: profile()->submit(QStringLiteral("NAME")); break;
        case Form::PasswordChange:
        case Form::SecondPassword: passwords(form)->submit(QStringLiteral("PASSWORD")); break;
        case Form::EmailSend: verification()->sendCode(QStringLiteral("EMAIL")); break;
        case Form::PhoneSend: verification()->sendCode(QStringLiteral("TEL")); break;
        case Form::EmailConfirm: verification()->confirmCode(QStringLiteral("EMAIL")); break;
        case Form::PhoneConfirm: verification()->confirmCode(QStringLiteral("TEL")); break;
        }
    }

    // After the fault: what the user typed is still there, the member is
    // who they were.
    void checkKept(Form form, Fault fault)
    {
        // The forms used without a signed-in member are settled here and return. The rest leave
        // this switch for the checks on amy's session that they have in common.
        switch (form) {
        case Form::Login:
            QCOMPARE(login()->nickname(), m_amy.account);
            QCOMPARE(login()->password(), m_amy.password);
            QVERIFY(AppState::user()->memberId.isEmpty());
            // Nothing may be stored for a later automatic sign-in either.
            QVERIFY(!AppState::loginStore()->getItem());
            return;
        case Form::Registration:
            QCOMPARE(registration()->nickname(), QStringLiteral("newbie"));
            QCOMPARE(registration()->password(), QStringLiteral("pass1234"));
            QCOMPARE(registration()->passwordRepeat(), QStringLiteral("pass1234"));
            QVERIFY(registration()->agreed());
            QCOMPARE(registration()->displayName(), QStringLiteral("新朋友"));
            QCOMPARE(registration()->email(), QStringLiteral("newbie@example.test"));
            QCOMPARE(registration()->phone(), QStringLiteral("0912345678"));
            QVERIFY(AppState::user()->memberId.isEmpty());
            // The screen's word is not enough: the service must not have made the account.
            QVERIFY(!m_service->data().memberByAccount(QStringLiteral("newbie")));
            return;
        case Form::ResetLookup:
            // Still on the first step; "PASSWORD_CODE" would mean that the lookup had been taken.
            QCOMPARE(reset()->currentState(), QStringLiteral("PASSWORD"));
            QCOMPARE(reset()->lookupNickname(), m_amy.account);
            return;
        case Form::ResetConfirm:
            QCOMPARE(reset()->currentState(), QStringLiteral("PASSWORD_CODE"));
            QCOMPARE(reset()->code(), m_service->data().resetCodes.value(m_amy.id));
            QCOMPARE(reset()->newPassword(), kNewPassword);
            QCOMPARE(reset()->newPasswordRepeat(), kNewPassword);
            // The old password still holds at the service, even though a valid code and a new
            // password were typed.
            QCOMPARE(m_service->data().memberByAccount(m_amy.account)->password, m_amy.password);
            return;
        default:
            break;
        }
        // The signed-in forms: still amy, with her own record.
        const UserModel *user = AppState::user();
        // A lost answer must not sign her out, change her name or drop the stored login.
        QCOMPARE(user->memberId, m_amy.id);
        QCOMPARE(user->name(), m_amy.name);
        QVERIFY(AppState::loginStore()->getItem());
        switch (form) {
        case Form::ProfileRead:
            // Nothing was read, so nothing was filled in.
            QCOMPARE(profile()->name(), QString());
            QCOMPARE(profile()->email(), QString());
            break;
        case Form::ProfileUpdate:
            // The form shows the typed name while the app's record, checked above, still has the
            // old one: the change is not taken over before the service agrees.
            QCOMPARE(profile()->name(), kShortName);
            QCOMPARE(profile()->email(), m_amy.email);
            QCOMPARE(profile()->phone(), m_amy.tel);
            break;
        case Form::PasswordChange:
        case Form::SecondPassword: {
            // An answer, even one that cannot be read, empties the inputs;
            // a request that never came back leaves them for another try.
            const bool kept = fault == Fault::Hang;
            PasswordForm *p = passwords(form);
            // After `Hang` the three fields still hold amy's password and "amy456" twice; after
            // garbage, the error page or an empty body all three are empty.
            QCOMPARE(p->currentPassword(), kept ? m_amy.password : QString());
            QCOMPARE(p->newPassword(), kept ? kNewPassword : QString());
            QCOMPARE(p->confirmPassword(), kept ? kNewPassword : QString());
            // The session still uses the old password, so later requests are not made with one the
            // service never took.
            QCOMPARE(user->credential, m_amy.password);
            break;
        }
        case Form::EmailConfirm:
            // The same code is still waiting at the service and still typed in, so the retry can
            // send it without asking for a new one.
            QCOMPARE(verification()->emailCode(), waitingCode(form));
            QVERIFY(!m_service->verification()->verified(QStringLiteral("EMAIL"), m_amy.id));
            break;
        case Form::PhoneConfirm:
            QCOMPARE(verification()->phoneCode(), waitingCode(form));
            QVERIFY(!m_service->verification()->verified(QStringLiteral("TEL"), m_amy.id));
            break;
        // The sending forms have no typed input to compare; for them the session checks above are
        // all.
        default:
            break;
        }
    }

    // The service answers again: the same form goes through.
    void retryAndSucceed(Form form)
    {
        // Needs the fault lifted and the long time-out back. Most cases send what `checkKept`
        // found in place, without filling it in again, and so prove that the kept input is still
        // usable.
        switch (form) {
        case Form::Login:
            submit(form);
            QTRY_COMPARE_WITH_TIMEOUT(AppState::user()->memberId, m_amy.id, 15000);
            QVERIFY(AppState::loginStore()->getItem());
            return;
        case Form::Registration:
            submit(form);
            // A registration that goes through leads to the login page, and the form's message
            // goes back to its opening line.
            QTRY_COMPARE_WITH_TIMEOUT(root()->currentState(), Page::Login, 15000);
            QVERIFY(m_service->data().memberByAccount(QStringLiteral("newbie")));
            QCOMPARE(registration()->message(), QStringLiteral("加入會員"));
            return;
        case Form::ResetLookup:
            submit(form);
            QTRY_COMPARE_WITH_TIMEOUT(reset()->currentState(), QStringLiteral("PASSWORD_CODE"), 15000);
            QCOMPARE(reset()->message(),
                     QStringLiteral("密碼重設的郵件已經寄至你的電子郵件信箱請至你的電子郵件信箱確認"));
            return;
        case Form::ResetConfirm:
            submit(form);
            QTRY_COMPARE_WITH_TIMEOUT(reset()->message(), QStringLiteral("密碼重設完成"), 15000);
            // The page changes along with the message, so no further wait is needed here.
            QCOMPARE(root()->currentState(), Page::Login);
            QCOMPARE(m_service->data().memberByAccount(m_amy.account)->password, kNewPassword);
            return;
        case Form::ProfileRead: {
            // Closed and opened again, the screen reads the profile it could
            // not read before and fills the form; the member changes it and
            // sends it.
            const int sent = requests(path(form));
            // Closing first is needed because the profile is requested when its page is opened,
            // not while it stays open.
            profile()->close();
            QCOMPARE(root()->currentState(), Page::MemberMenu);
            root()->showPage(Page::Profile, QStringLiteral("我的包廂"));
            // Exactly one more request: the earlier failure must not keep the screen from asking
            // again.
            QTRY_COMPARE_WITH_TIMEOUT(requests(path(form)), sent + 1, 15000);
            QTRY_COMPARE_WITH_TIMEOUT(profile()->message(), QStringLiteral("修改個人資料"), 15000);
            QCOMPARE(profile()->name(), m_amy.name);
            QCOMPARE(profile()->email(), m_amy.email);
            profile()->setName(kShortName);
            profile()->setEmail(m_amy.email);
            profile()->setPhone(m_amy.tel);
            profile()->submit(QStringLiteral("NAME"));
            // Going back to the member menu is the sign that the service took the change.
            QTRY_COMPARE_WITH_TIMEOUT(root()->currentState(), Page::MemberMenu, 15000);
            QCOMPARE(AppState::user()->name(), kShortName);
            return;
        }
        case Form::ProfileUpdate:
            submit(form);
            QTRY_COMPARE_WITH_TIMEOUT(root()->currentState(), Page::MemberMenu, 15000);
            QCOMPARE(AppState::user()->name(), kShortName);
            // The app's record and the service's must agree; the line above covers only the app's
            // side.
            QCOMPARE(m_service->data().memberById(m_amy.id)->name, kShortName);
            return;
        case Form::PasswordChange:
        case Form::SecondPassword:
            // Fills in again only after an answer emptied the inputs. After `Hang` the kept values
            // are sent as they stand. One field is enough to ask, since `checkKept` has shown that
            // all three are kept or emptied together.
            if (passwords(form)->currentPassword().isEmpty())
                fillPasswords(form);
            submit(form);
            QTRY_COMPARE_WITH_TIMEOUT(root()->currentState(), Page::MemberMenu, 15000);
            QCOMPARE(m_service->data().memberById(m_amy.id)->password, kNewPassword);
            return;
        case Form::EmailSend:
        case Form::PhoneSend:
            submit(form);
            QTRY_VERIFY_WITH_TIMEOUT(!waitingCode(form).isNull(), 15000);
            // The code at the service shows that the request arrived; only this message shows that
            // the screen understood the answer.
            QTRY_COMPARE_WITH_TIMEOUT(verification()->message(),
                                      phone(form) ? QStringLiteral("傳送驗證碼完成~請至你的行動電話簡訊取得驗證碼")
                                                  : QStringLiteral("傳送驗證碼完成~請至你的電子郵件信箱取得驗證碼"),
                                      15000);
            return;
        case Form::EmailConfirm:
        case Form::PhoneConfirm:
            submit(form);
            // The service's verdict comes first, then the screen's message, which needs the answer
            // to travel back.
            QTRY_VERIFY_WITH_TIMEOUT(m_service->verification()->verified(
                                         phone(form) ? QStringLiteral("TEL") : QStringLiteral("EMAIL"), m_amy.id),
                                     15000);
            QTRY_COMPARE_WITH_TIMEOUT(verification()->message(),
                                      phone(form) ? QStringLiteral("驗證行動電話完成~") : QStringLiteral("驗證電子郵件完成~"),
                                      15000);
            return;
        }
    }

private slots:
    // Qt Test calls this before each row, so all 48 rows start with a fresh service, an empty
    // directory and nobody signed in.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
        // The service must come with an account "amy"; the pointer is used without a check.
        m_amy = *m_service->data().memberByAccount(QStringLiteral("amy"));

        const QString base = m_service->web().baseUrl();
        // Points every address at the local service, so no request of the app leaves the machine.
        Settings s = Settings::current();
        s.webBase = base;
        s.verifyBase = base;
        s.contentBase = base + QStringLiteral("/mood");
        s.reachProbe = base;
        s.roomHost = QStringLiteral("127.0.0.1");
        s.directoryHost = QStringLiteral("127.0.0.1");
        s.privateHost = QStringLiteral("127.0.0.1");
        s.rtmpPorts = QStringList{QString::number(m_service->media().port())};
        // Longer than the 15 seconds the checks wait, so outside the hang rows a slow answer fails
        // a check before the app's own time-out can be mistaken for a fault.
        s.webTimeoutMs = 30000;
        Settings::setCurrent(s);

        // Comes after the settings and before the view, which starts up against both.
        startLocalApp(m_dir->path(), s);

        m_stage = std::make_unique<Stage>();
        QVERIFY(m_stage->load());
    }
    // Undoes `init` from the last step to the first: the view goes while the app state it shows
    // still exists, and the service goes only when no part of the app is left to call it.
    void cleanup()
    {
        m_stage.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
        m_service.reset();
        m_dir.reset();
    }

    void unusableAnswers_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<Fault>("fault");
        const QList<QPair<Form, const char *>> forms{
            {Form::Login, "login"},
            {Form::Registration, "registration"},
            {Form::ResetLookup, "password reset lookup"},
            {Form::ResetConfirm, "password reset confirmation"},
            {Form::ProfileRead, "profile re-read"},
            {Form::ProfileUpdate, "profile update"},
            {Form::PasswordChange, "password change"},
            {Form::SecondPassword, "second password form"},
            {Form::EmailSend, "e-mail code"},
            {Form::EmailConfirm, "e-mail confirmation"},
            {Form::PhoneSend, "mobile code"},
            {Form::PhoneConfirm, "mobile confirmation"},
        };
        const QList<QPair<Fault, const char *>> faults{{Fault::Garbage, "garbage json"},
                                                       {Fault::ErrorPage, "html error page 500"},
                                                       {Fault::EmptyBody, "empty 200"},
                                                       {Fault::Hang, "hangs"}};
        // Twelve forms by four faults make 48 rows, named like "login: garbage json", so a single
        // one can be run by that name.
        for (const auto &f : forms)
            for (const auto &fault : faults)
                QTest::addRow("%s: %s", f.second, fault.second) << f.first << fault.first;
    }
    void unusableAnswers()
    {
        QFETCH(Form, form);
        QFETCH(Fault, fault);
        // Everything before the request runs against a healthy service. The fault has to wait
        // until this is done, since many preparations use the very path that is about to fail.
        reach(form);
        if (QTest::currentTestFailed())
            return;

        const QString where = path(form);
        switch (fault) {
        case Fault::Garbage:
            // Starts like a good answer, with a `RESULT` field, then has raw bytes where a value
            // belongs and ends without closing the object. It cannot be read as JSON, and its
            // promising start must not count.
            m_service->web().overrideReply(where, QByteArray("{\"RESULT\":\"1\",\"ERR\":\x01\xff\"CHK"));
            break;
        case Fault::ErrorPage:
            m_service->web().overrideReply(where,
                                           QByteArray("<html><head><title>500 Internal Server Error</title></head>"
                                                      "<body><h1>Internal Server Error</h1></body></html>"),
                                           500);
            break;
        case Fault::EmptyBody:
            m_service->web().overrideReply(where, QByteArray());
            break;
        case Fault::Hang:
            // Set before the request goes out. 1.5 seconds is long enough to see the form busy
            // below and well within the 15 seconds allowed for it to give up.
            setWebTimeout(1500);
            m_service->web().overrideHang(where);
            break;
        }
        // Noted after `reach`, whose own requests on this path would otherwise be counted too.
        const int sent = requests(where);
        submit(form);
        // Looked up after `submit`, because for `ProfileRead` that is what opens the page.
        FormScreen *shown = screen(form);
        QVERIFY(shown);
        // One submit makes one request; the app must not quietly try again behind the user's back.
        QTRY_COMPARE_WITH_TIMEOUT(requests(where), sent + 1, 15000);
        // Only the hang can be caught in the act: the other answers may have come back before this
        // line runs.
        if (fault == Fault::Hang)
            QVERIFY(shown->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!shown->busy(), 15000);
        QCOMPARE(shown->message(), lostText(form));
        QCOMPARE(root()->currentState(), page(form));
        checkKept(form, fault);
        if (QTest::currentTestFailed())
            return;

        // The retry is an ordinary request again, so the short time-out goes before it is sent;
        // for the other faults this changes nothing.
        setWebTimeout(30000);
        m_service->web().clearOverride(where);
        retryAndSucceed(form);
    }
};

// Unlike a test without windows, this one needs a GUI application, because `Stage` opens a
// `QQuickWindow`.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
