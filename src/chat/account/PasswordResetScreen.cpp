/*
 * Resets a password in two steps at one service path: a lookup that asks for a code, then a
 * confirmation that sends the code with the new password. submitLookup() checks the input of the
 * chosen kind, records kind and value, and posts them; onLookupReply() opens the code form or
 * explains the refusal. confirm() posts that recorded pair, not the current inputs, so it depends
 * on an earlier lookup. Both submitting methods raise the busy mask before their checks, and
 * refuse() lowers it when a check fails. A successful confirmation clears the code and passwords
 * and leads to the login page.
 */
#include "chat/account/PasswordResetScreen.h"

#include "chat/account/AccountRootPort.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/comps/EmailAddress.h"
#include "platform/core/Logging.h"

namespace zavri {

namespace {

const QString kResetPath = QStringLiteral("/API/u_password.phtml");
const QString kResetLost = QStringLiteral("密碼重設未完成~請檢查網路連線");
// Both state names are visible outside through currentState, so neither can be renamed here alone.
const QString kLookupState = QStringLiteral("PASSWORD");
const QString kCodeState = QStringLiteral("PASSWORD_CODE");

// Accepts ASCII digits only: "0912" passes, while "+886", "09-12" and full-width digits fail.
// Empty text needs its own test, because the loop would let it through.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

PasswordResetScreen::PasswordResetScreen(QQuickItem *parent) : FormScreen(QStringLiteral("忘記密碼"), parent) {}

PasswordResetScreen::~PasswordResetScreen() = default;

// The getter's pointer and the base class's navigator must stay the same object, so both are set
// here, also when rootView is null. The screen does not delete it.
void PasswordResetScreen::setRootView(AccountRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

void PasswordResetScreen::setLookupNickname(const QString &text)
{
    updateField(m_lookupNickname, text, &PasswordResetScreen::lookupNicknameChanged);
}

void PasswordResetScreen::setLookupEmail(const QString &text)
{
    updateField(m_lookupEmail, text, &PasswordResetScreen::lookupEmailChanged);
}

void PasswordResetScreen::setLookupPhone(const QString &text)
{
    updateField(m_lookupPhone, text, &PasswordResetScreen::lookupPhoneChanged);
}

void PasswordResetScreen::setCode(const QString &text)
{
    updateField(m_code, text, &PasswordResetScreen::codeChanged);
}

void PasswordResetScreen::setNewPassword(const QString &text)
{
    updateField(m_newPassword, text, &PasswordResetScreen::newPasswordChanged);
}

void PasswordResetScreen::setNewPasswordRepeat(const QString &text)
{
    updateField(m_newPasswordRepeat, text, &PasswordResetScreen::newPasswordRepeatChanged);
}

// Hides QQuickItem::setState(): this one drives currentState, not the item's QML states. m_state
// starts as "USER", which is neither form's name, so the first call with either name notifies the
// view.
void PasswordResetScreen::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void PasswordResetScreen::componentComplete()
{
    FormScreen::componentComplete();
    initialize();
}

// Callable from QML as well as from componentComplete(); the flag makes a repeated call harmless,
// where it would otherwise throw a visitor waiting on the code form back to the lookup.
void PasswordResetScreen::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    setState(kLookupState);
    setMessage(QStringLiteral("忘記密碼"));
}

// Changes the form only. The recorded lookup stays until submitLookup() accepts another one, so
// returning here does not lose the pair that confirm() needs.
void PasswordResetScreen::backToLookup()
{
    setState(kLookupState);
}

void PasswordResetScreen::openRegistration()
{
    showPage(Page::Registration, QStringLiteral("聊天室列表"));
}

void PasswordResetScreen::close()
{
    showPage(Page::Login, QStringLiteral("聊天室列表"));
}

// Enter moves along the form without submitting: the account name leads to its lookup button, the
// code to the two password inputs in turn. The last input releases the focus, and names not listed
// do nothing.
void PasswordResetScreen::fieldAccepted(const QString &field)
{
    if (field == QLatin1String("lookupNickname"))
        emit focusRequested(QStringLiteral("nicknameLookupButton"));
    else if (field == QLatin1String("code"))
        emit focusRequested(QStringLiteral("newPassword"));
    else if (field == QLatin1String("newPassword"))
        emit focusRequested(QStringLiteral("newPasswordRepeat"));
    else if (field == QLatin1String("lookupPhone") || field == QLatin1String("newPasswordRepeat"))
        emit focusReleased();
}

// Ends a failed check: it must lower the mask its caller raised, or the form would stay covered.
// An empty field name leaves the focus where it is.
void PasswordResetScreen::refuse(const QString &message, const QString &field)
{
    setMessage(message);
    if (!field.isEmpty())
        emit focusRequested(field);
    showBusyMask(false);
}

void PasswordResetScreen::submitLookup(const QString &kind)
{
    qCDebug(lcAccount) << "password lookup" << kind;
    showBusyMask(true);
    QString value;
    if (kind == QLatin1String("NICKNAME")) {
        value = m_lookupNickname;
        if (value.isEmpty())
            return refuse(QStringLiteral("請輸入您的會員帳號"), QStringLiteral("lookupNickname"));
        // Length comes before the pattern, so validAccount() sees 2 to 24 characters here.
        if (value.size() < 2 || value.size() > 24)
            return refuse(QStringLiteral("會員帳號必須大於2個字元"), QStringLiteral("lookupNickname"));
        if (!RegistrationScreen::validAccount(value))
            return refuse(QStringLiteral("系統僅接受英文、數字、下劃線、連接字符"), QStringLiteral("lookupNickname"));
    } else if (kind == QLatin1String("EMAIL")) {
        value = m_lookupEmail;
        if (value.isEmpty())
            return refuse(QStringLiteral("請輸入您的[電子郵件]"), QString());
        if (value.size() < 6 || value.size() > 100 || !isWellFormedEmail(value))
            return refuse(QStringLiteral("電子郵件格式不正確"), QString());
    } else if (kind == QLatin1String("TEL")) {
        value = m_lookupPhone;
        if (value.isEmpty())
            return refuse(QStringLiteral("請輸入您的[電話]"), QString());
        // "12345" fails on length, "12345a" on the digit test, and "123456" passes.
        if (value.size() < 6 || value.size() > 15 || !allDigits(value))
            return refuse(QStringLiteral("電話格式不正確"), QString());
    } else {
        // An unknown kind is dropped without a message, but the mask is already up and has to come
        // down.
        showBusyMask(false);
        return;
    }

    // Kind and value change together, and only for a lookup that is sent:
    // the confirmation never pairs a kind with another lookup's value.
    m_lookupKind = kind;
    m_lookupValue = value;
    emit lookupChanged();

    // The kind serves twice, as the name of the value's field and as the PUT command: a phone
    // lookup for 123456 posts TEL=123456 and PUT=TEL.
    const FormFields fields{{kind, value}, {QStringLiteral("PUT"), kind}};
    FormHandlers handlers{[this](const QJsonObject &reply) { onLookupReply(reply); }, {}, {}};
    handlers.lostMessage = kResetLost;
    postForm(kResetPath, fields, std::move(handlers));
}

// RESULT picks the step and ERR the wording. 1 and 2 both open the code form, 3 stays on the
// lookup, and other results change nothing.
void PasswordResetScreen::onLookupReply(const QJsonObject &reply)
{
    const auto err = [&reply](const char *code) { return replyEquals(reply, QStringLiteral("ERR"), QLatin1String(code)); };
    if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
        // With RESULT 1, ERR is no error: it names the lookup kind and so tells whether the mail
        // or the text message wording fits.
        if (err("NICKNAME") || err("EMAIL"))
            setMessage(QStringLiteral("密碼重設的郵件已經寄至你的電子郵件信箱請至你的電子郵件信箱確認"));
        else if (err("TEL"))
            setMessage(QStringLiteral("密碼重設的簡訊已經寄至你的電話簡訊請至你的簡訊確認"));
        setState(kCodeState);
    } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("2"))) {
        // The message already showing is kept.
        setState(kCodeState);
    } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3"))) {
        if (err("NICKNAME"))
            setMessage(QStringLiteral("帳號不存在"));
        else if (err("EMAIL"))
            setMessage(QStringLiteral("E-mail不存在"));
        else if (err("TEL"))
            setMessage(QStringLiteral("電話不存在"));
    }
}

void PasswordResetScreen::confirm()
{
    qCDebug(lcAccount) << "password confirmation";
    showBusyMask(true);
    // Only the length is tested here; whether the code is right is for the service to say.
    if (m_code.size() != 8)
        return refuse(QStringLiteral("請輸入8碼的驗證碼"), QStringLiteral("code"));
    // Equality is tested before emptiness, so one filled and one empty input count as a mismatch.
    // Only two empty inputs reach the next check.
    if (m_newPassword != m_newPasswordRepeat)
        return refuse(QStringLiteral("請輸入您的會員密碼錯誤"), QStringLiteral("newPassword"));
    if (m_newPassword.isEmpty())
        return refuse(QStringLiteral("請輸入您的會員密碼"), QStringLiteral("newPassword"));
    if (m_newPassword.size() < 6 || m_newPassword.size() > 24) {
        // A password of the wrong length is cleared in both inputs, so it has to be typed twice
        // again; a mismatch above leaves both as typed.
        setNewPassword(QString(QLatin1String("")));
        setNewPasswordRepeat(QString(QLatin1String("")));
        return refuse(QStringLiteral("會員密碼必須大於6個字元"), QStringLiteral("newPassword"));
    }

    // TYPE and DATA come from the lookup that was sent. If the visitor looked up by TEL and has
    // since edited the phone input, the code is still confirmed against the number it was
    // requested for.
    const FormFields fields{{QStringLiteral("PUT"), QStringLiteral("PASSWORD_CONFORM")},
                            {QStringLiteral("TYPE"), m_lookupKind},
                            {QStringLiteral("DATA"), m_lookupValue},
                            {QStringLiteral("PASSWORD"), m_newPassword},
                            {QStringLiteral("PASSWORDR"), m_newPasswordRepeat},
                            {QStringLiteral("PASSWORD_CODE"), m_code}};
    FormHandlers handlers{[this](const QJsonObject &reply) { onConfirmReply(reply); }, {}, {}};
    handlers.lostMessage = kResetLost;
    postForm(kResetPath, fields, std::move(handlers));
}

void PasswordResetScreen::onConfirmReply(const QJsonObject &reply)
{
    const auto err = [&reply](const char *code) { return replyEquals(reply, QStringLiteral("ERR"), QLatin1String(code)); };
    if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
        setMessage(QStringLiteral("密碼重設完成"));
        // The used code and the new password are not kept in the form.
        setCode(QString(QLatin1String("")));
        setNewPassword(QString(QLatin1String("")));
        setNewPasswordRepeat(QString(QLatin1String("")));
        // A visitor who has gone elsewhere meanwhile stays there.
        if (parentItem())
            showPage(Page::Login, QStringLiteral("會員登入"));
    } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3"))) {
        // A refusal keeps the code and passwords in the form for another try. PASSWORD_CODE calls
        // for a corrected code, CODE and TIME for a newly sent one; an ERR not listed gets the
        // general text.
        if (err("PASSWORD_CODE"))
            setMessage(QStringLiteral("驗證失敗[驗證碼錯誤~]"));
        else if (err("CODE") || err("TIME"))
            setMessage(QStringLiteral("驗證失敗[請重新傳送驗證碼]"));
        else if (err("PASSWORD"))
            setMessage(QStringLiteral("驗證失敗[密碼格式錯誤]"));
        else
            setMessage(QStringLiteral("驗證失敗"));
    }
}

} // namespace zavri
