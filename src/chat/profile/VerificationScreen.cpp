/*
 * Verifies the member's e-mail address or mobile number in three requests: the entry, the sending
 * of a code and its confirmation. enter, sendCode and confirmCode set m_state first and then call
 * post, which builds the request for the step and attaches its reply handler. m_state carries both
 * kind and step (EMAIL, EMAIL_CODE, TEL, TEL_CODE), and the kind decides path, field names and
 * much of the wording. A successful confirmation leads to the login page; a code that must be sent
 * again puts the state back to the entry one.
 */
#include "chat/profile/VerificationScreen.h"

#include "chat/profile/ProfileRootPort.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

namespace zavri {

namespace {

// succeeded and failed pair a message with one of these colours; enter and startCodeStep change
// the message but leave the colour.
const QColor kOkColor(0x33, 0x33, 0x33);
const QColor kFailColor(0x09, 0x90, 0x99);

} // namespace

// The record's change signals are passed on as this screen's own, so that views bound to the
// address and number can refresh. Without a record both getters give a null text.
VerificationScreen::VerificationScreen(QQuickItem *parent)
    : FormScreen(QStringLiteral("電子郵件驗證"), parent), m_user(AppState::user())
{
    if (m_user) {
        connect(m_user, &UserModel::emailChanged, this, &VerificationScreen::memberEmailChanged);
        connect(m_user, &UserModel::phoneChanged, this, &VerificationScreen::memberPhoneChanged);
    }
}

VerificationScreen::~VerificationScreen() = default;

void VerificationScreen::setRootView(ProfileRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

QString VerificationScreen::memberEmail() const
{
    return m_user ? m_user->email() : QString();
}

QString VerificationScreen::memberPhone() const
{
    return m_user ? m_user->phone() : QString();
}

void VerificationScreen::setEmailCode(const QString &text)
{
    if (m_emailCode == text)
        return;
    m_emailCode = text;
    emit emailCodeChanged();
}

void VerificationScreen::setPhoneCode(const QString &text)
{
    if (m_phoneCode == text)
        return;
    m_phoneCode = text;
    emit phoneCodeChanged();
}

// Any state other than the two e-mail ones counts as mobile. post and the send and confirm
// handlers learn the kind from here, not from an argument.
bool VerificationScreen::emailState() const
{
    return m_state == QLatin1String("EMAIL") || m_state == QLatin1String("EMAIL_CODE");
}

void VerificationScreen::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void VerificationScreen::setBarColor(const QColor &color)
{
    if (m_barColor == color)
        return;
    m_barColor = color;
    emit barColorChanged();
}

// The state must be set before post, which derives path and fields from it. For the mobile kind
// that gives "TEL", the path "/UP_TEL/" and a PUT of "TEL".
void VerificationScreen::enter(const QString &kind)
{
    qCDebug(lcProfile) << "verification enter";
    if (isPhone(kind)) {
        setState(QStringLiteral("TEL"));
        setMessage(QStringLiteral("驗證行動電話"));
    } else {
        setState(QStringLiteral("EMAIL"));
        setMessage(QStringLiteral("驗證電子郵件"));
    }
    post(Step::Enter);
}

// Enters the code state before the request goes out, so for a send the change does not wait for
// the service's answer.
void VerificationScreen::startCodeStep(const QString &kind)
{
    showBusyMask(true);
    if (isPhone(kind)) {
        setState(QStringLiteral("TEL_CODE"));
        setMessage(QStringLiteral("驗證行動電話"));
    } else {
        setState(QStringLiteral("EMAIL_CODE"));
        setMessage(QStringLiteral("驗證電子郵件"));
    }
}

void VerificationScreen::sendCode(const QString &kind)
{
    qCDebug(lcProfile) << "verification send";
    startCodeStep(kind);
    post(Step::Send);
}

void VerificationScreen::confirmCode(const QString &kind)
{
    qCDebug(lcProfile) << "verification confirm";
    startCodeStep(kind);
    const bool phone = isPhone(kind);
    // The length must be exactly 6; the characters themselves are not checked. With "12345"
    // nothing is posted, so the mask raised by startCodeStep has to be lowered here.
    if ((phone ? m_phoneCode : m_emailCode).size() != 6) {
        setMessage(QStringLiteral("請輸入6碼的驗證碼"));
        emit focusRequested(phone ? QStringLiteral("phoneCode") : QStringLiteral("emailCode"));
        showBusyMask(false);
        return;
    }
    post(Step::Confirm);
}

void VerificationScreen::post(Step step)
{
    const bool email = emailState();
    const QString path = email ? QStringLiteral("/UP_EMAIL/") : QStringLiteral("/UP_TEL/");
    const QString kindName = email ? QStringLiteral("EMAIL") : QStringLiteral("TEL");
    // Confirming in EMAIL_CODE sends PUT "EMAIL_CONFORM" with EMAIL, EMAIL_CODE, PASSWORD and UID
    // to "/UP_EMAIL/"; a send has PUT "EMAIL_SEND" and no code field.
    QString put = kindName;
    if (step == Step::Send)
        put += QStringLiteral("_SEND");
    else if (step == Step::Confirm)
        put += QStringLiteral("_CONFORM");

    FormFields fields{{QStringLiteral("PUT"), put},
                      {kindName, email ? memberEmail() : memberPhone()}};
    if (step == Step::Confirm)
        fields.append({kindName + QStringLiteral("_CODE"), email ? m_emailCode : m_phoneCode});
    fields.append({QStringLiteral("PASSWORD"), m_user ? m_user->credential : QString()});
    fields.append({QStringLiteral("UID"), m_user ? m_user->memberId : QString()});

    FormHandlers handlers;
    // Needed by the entry and the confirmation, whose answers may change the page. The send's
    // answer changes none, so its handler does not take it.
    const std::optional<Page> asked = frontPage();
    switch (step) {
    case Step::Enter:
        handlers.complete = [this, asked](const QJsonObject &reply) { onEnterReply(reply, asked); };
        // The entry shows no mask, so it hides none.
        handlers.leavesMask = true;
        break;
    case Step::Send:
        handlers.complete = [this](const QJsonObject &reply) { onSendReply(reply); };
        handlers.lostMessage = QStringLiteral("傳送驗證碼未完成~請檢查網路連線");
        break;
    case Step::Confirm:
        handlers.complete = [this, asked](const QJsonObject &reply) { onConfirmReply(reply, asked); };
        handlers.lostMessage = QStringLiteral("驗證未完成~請檢查網路連線");
        break;
    }
    postForm(FormHost::Verification, path, fields, std::move(handlers));
}

void VerificationScreen::succeeded(const QString &message)
{
    setMessage(message);
    setBarColor(kOkColor);
}

void VerificationScreen::failed(const QString &message)
{
    setMessage(message);
    setBarColor(kFailColor);
}

void VerificationScreen::onEnterReply(const QJsonObject &reply, const std::optional<Page> &asked)
{
    if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
        // Advances only from an entry state. If a send was started meanwhile, the state is already
        // a code state and stays.
        if (m_state == QLatin1String("EMAIL"))
            setState(QStringLiteral("EMAIL_CODE"));
        else if (m_state == QLatin1String("TEL"))
            setState(QStringLiteral("TEL_CODE"));
    } else if (replyEquals(reply, QStringLiteral("ERR"), QStringLiteral("PASSWORD"))) {
        failed(QStringLiteral("傳送驗證碼失敗[會員帳號密碼錯誤]"));
        showPageUnlessMovedOn(asked, Page::Login, QStringLiteral("會員登入"));
    }
}

// No branch changes the page or the state, so the code step stays open after a failure. Answers
// not listed leave message and colour as they were.
void VerificationScreen::onSendReply(const QJsonObject &reply)
{
    const auto err = [&reply](const char *code) {
        return replyEquals(reply, QStringLiteral("ERR"), QString::fromLatin1(code));
    };
    const bool email = emailState();
    if (err("")) {
        if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1")))
            succeeded(email ? QStringLiteral("傳送驗證碼完成~請至你的電子郵件信箱取得驗證碼")
                            : QStringLiteral("傳送驗證碼完成~請至你的行動電話簡訊取得驗證碼"));
        else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3")))
            failed(QStringLiteral("傳送驗證碼失敗"));
    } else if (err("TIME")) {
        failed(QStringLiteral("傳送驗證碼失敗[3分鐘只能傳送一次]"));
    } else if (err("EMAIL")) {
        // The code "EMAIL" serves both kinds; in the mobile states it is worded as a missing phone
        // number.
        failed(email ? QStringLiteral("傳送驗證碼失敗[請先設定電子郵件]")
                     : QStringLiteral("傳送驗證碼失敗[請先設定行動電話]"));
    } else if (err("PASSWORD")) {
        failed(QStringLiteral("傳送驗證碼失敗[會員帳號密碼錯誤]"));
    }
}

void VerificationScreen::onConfirmReply(const QJsonObject &reply, const std::optional<Page> &asked)
{
    const auto err = [&reply](const char *code) {
        return replyEquals(reply, QStringLiteral("ERR"), QString::fromLatin1(code));
    };
    // The mobile flow keeps its own words and its own states.
    const bool email = emailState();
    if (err("")) {
        if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
            succeeded(email ? QStringLiteral("驗證電子郵件完成~") : QStringLiteral("驗證行動電話完成~"));
            showPageUnlessMovedOn(asked, Page::Login, QStringLiteral("會員登入"));
        } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3"))) {
            failed(email ? QStringLiteral("驗證電子郵件失敗") : QStringLiteral("驗證行動電話失敗"));
        }
    } else if (err("EMAIL_CODE")) {
        // The state stays at the code step, so the code can be corrected without a new send.
        failed(QStringLiteral("驗證失敗[驗證碼錯誤~]"));
    } else if (err("CODE") || err("TIME")) {
        failed(QStringLiteral("驗證失敗[請重新傳送驗證碼]"));
        // Both codes call for a new code, so the state steps back, for example from TEL_CODE to
        // TEL.
        setState(email ? QStringLiteral("EMAIL") : QStringLiteral("TEL"));
    } else if (err("PASSWORD")) {
        // Unlike at the entry, a refused credential only shows its message here and the page
        // stays.
        failed(QStringLiteral("驗證失敗[會員帳號密碼錯誤]"));
    }
}

void VerificationScreen::close()
{
    showPage(Page::Profile, QStringLiteral("我的包廂"));
}

// Entries are chosen by position, so the view's order must match: 0 is the profile, 1 the
// conversation page.
void VerificationScreen::openSubMenu(int index)
{
    switch (index) {
    case 0:
        showPage(Page::Profile, QStringLiteral("帳號修改"));
        break;
    case 1:
        showPage(Page::Conversation, QStringLiteral("我的包廂"));
        break;
    default:
        // "編輯好友" asks for a page the root view does not have, and
        // "系統設定" does nothing.
        break;
    }
}

} // namespace zavri
