/*
 * Collects a new member's details, checks them locally and posts them to the registration service.
 * submit() raises the busy mask and runs checkForm(), which reports the first problem it finds;
 * only a form without one is posted. onReply() then turns the answer into a message and a bar
 * colour, and after success clears the passwords and leads to the login page. The chosen sex is
 * held as an index that selects the icons, and it is written to the user's record only on submit.
 * The account name rule is static, so the password lookup can apply it too.
 */
#include "chat/account/RegistrationScreen.h"

#include "chat/account/AccountRootPort.h"
#include "chat/comps/EmailAddress.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QRegularExpression>

namespace zavri {

namespace {

const QString kRegisterPath = QStringLiteral("/API/u_reg.phtml");
const QString kTitle = QStringLiteral("加入會員");
// Only onReply() switches between these two; a local refusal changes the message and leaves the
// colour alone.
const QColor kBarNormal(0x33, 0x33, 0x33);
const QColor kBarRefused(0x09, 0x90, 0x99);

// What the service says about each refused entry.
struct RefusalText {
    const char *code;
    const char *message;
};
// onReply() searches this table by ERR code, so supporting another code takes just a new row.
// Codes are read as Latin-1 and messages as UTF-8, which means this source has to stay UTF-8.
const RefusalText kRefusals[] = {
    {"NICKNAME", "註冊失敗必需 填入 2-20 個字元的英文字母、數字，不可包含中文字或其他符號。"},
    {"NICKNAME_R", "註冊失敗。帳號重覆"},
    {"NAME", "匿稱請填入2至20個字元。"},
    {"NAME_R", "匿稱重覆。請選擇其他匿稱。"},
    {"PASSWORD", "密碼 必需 填入 6-20 個字元的英文字母、數字，不可包含中文字或其他符號。"},
    {"EMAIL", "註冊失敗。EMAIL錯誤"},
    {"EMAIL_R", "註冊失敗。EMAIL重覆"},
    {"TEL", "註冊失敗。電話錯誤"},
    {"TEL_R", "註冊失敗。電話重覆"},
    {"SYS", "系統異常"},
};

// Refuses signs, spaces and digits outside ASCII, so "0912 345" fails. Empty text is refused
// first, because the loop would accept it.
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

RegistrationScreen::RegistrationScreen(QQuickItem *parent) : FormScreen(kTitle, parent), m_barColor(kBarNormal) {}

RegistrationScreen::~RegistrationScreen() = default;

// Sets the base class's navigator along with the getter's pointer, so that the two never name
// different objects. The screen does not delete the root view.
void RegistrationScreen::setRootView(AccountRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

void RegistrationScreen::setNickname(const QString &text)
{
    updateField(m_nickname, text, &RegistrationScreen::nicknameChanged);
}

void RegistrationScreen::setPassword(const QString &text)
{
    updateField(m_password, text, &RegistrationScreen::passwordChanged);
}

void RegistrationScreen::setPasswordRepeat(const QString &text)
{
    updateField(m_passwordRepeat, text, &RegistrationScreen::passwordRepeatChanged);
}

void RegistrationScreen::setEmail(const QString &text)
{
    updateField(m_email, text, &RegistrationScreen::emailChanged);
}

void RegistrationScreen::setPhone(const QString &text)
{
    updateField(m_phone, text, &RegistrationScreen::phoneChanged);
}

void RegistrationScreen::setDisplayName(const QString &text)
{
    updateField(m_displayName, text, &RegistrationScreen::displayNameChanged);
}

void RegistrationScreen::setAgreed(bool agreed)
{
    if (m_agreed == agreed)
        return;
    m_agreed = agreed;
    emit agreedChanged();
}

// Index 0 is female and any other value male. Both icon methods test the same index against 0, so
// exactly one of the two is drawn as chosen.
QString RegistrationScreen::femaleIcon() const
{
    return m_sexIndex == 0 ? QStringLiteral("qrc:/zavri/icons/sex/female-chosen-16.svg")
                           : QStringLiteral("qrc:/zavri/icons/sex/female-16.svg");
}

QString RegistrationScreen::maleIcon() const
{
    return m_sexIndex == 0 ? QStringLiteral("qrc:/zavri/icons/sex/male-16.svg")
                           : QStringLiteral("qrc:/zavri/icons/sex/male-chosen-16.svg");
}

void RegistrationScreen::setBarColor(const QColor &color)
{
    if (m_barColor == color)
        return;
    m_barColor = color;
    emit barColorChanged();
}

void RegistrationScreen::setSexIndex(int index)
{
    if (m_sexIndex == index)
        return;
    m_sexIndex = index;
    emit sexIndexChanged();
}

void RegistrationScreen::componentComplete()
{
    // The base class completes first, then the starting sex is set.
    FormScreen::componentComplete();
    initialize();
}

// Takes the starting sex from the user's record, once: a later call would overwrite what the
// visitor has chosen since. A missing record, or a sex other than "0", gives index 1.
void RegistrationScreen::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    const UserModel *user = AppState::user();
    setSexIndex(user && user->sex() == QLatin1String("0") ? 0 : 1);
}

// Folds other indexes into 1, so m_sexIndex holds only 0 or 1 after a choice.
void RegistrationScreen::chooseSex(int index)
{
    setSexIndex(index == 0 ? 0 : 1);
}

void RegistrationScreen::close()
{
    showPage(Page::Login, QStringLiteral("聊天室列表"));
}

// Enter follows two chains: nickname, password, repeat, and email, phone. The end of each releases
// the focus, and other field names, such as displayName, do nothing.
void RegistrationScreen::fieldAccepted(const QString &field)
{
    if (field == QLatin1String("nickname"))
        emit focusRequested(QStringLiteral("password"));
    else if (field == QLatin1String("password"))
        emit focusRequested(QStringLiteral("passwordRepeat"));
    else if (field == QLatin1String("email"))
        emit focusRequested(QStringLiteral("phone"));
    else if (field == QLatin1String("passwordRepeat") || field == QLatin1String("phone"))
        emit focusReleased();
}

// Letters and digits with at most one "_", "." or "-" between them. "ab" and "a_b" match; "a"
// fails because each side needs a character, "_ab" because it starts with the separator, and
// "a_b_c" because it has two.
bool RegistrationScreen::validAccount(const QString &account)
{
    static const QRegularExpression rule(QStringLiteral("^([a-zA-Z0-9])+([_.-])?([a-zA-Z0-9])+$"));
    return rule.match(account).hasMatch();
}

// Leaves the busy mask alone; submit() lowers it once checkForm() has returned false. An empty
// field name means the focus does not move.
void RegistrationScreen::refuse(const QString &message, const QString &field)
{
    setMessage(message);
    if (!field.isEmpty())
        emit focusRequested(field);
}

// One chain of tests, so a single refusal is shown at a time and the order decides which. Each
// emptiness test stands before the format tests of its field to give the more helpful message.
// Only the final branch returns true.
bool RegistrationScreen::checkForm()
{
    const qsizetype emailLength = m_email.size();
    const qsizetype phoneLength = m_phone.size();
    if (m_nickname.isEmpty()) {
        refuse(QStringLiteral("請輸入您的會員帳號"), QStringLiteral("nickname"));
    } else if (m_nickname.size() < 2 || m_nickname.size() > 24) {
        refuse(QStringLiteral("會員帳號必須大於3個字元"), QStringLiteral("nickname"));
    } else if (!validAccount(m_nickname)) {
        refuse(QStringLiteral("系統僅接受英文、數字、下劃線、連接字符"), QStringLiteral("nickname"));
    } else if (m_password.isEmpty()) {
        refuse(QStringLiteral("請輸入您的會員密碼"), QStringLiteral("password"));
    } else if (m_password.size() < 6 || m_password.size() > 24 || m_password != m_passwordRepeat) {
        // Wrong length and a differing repeat share this refusal, and both inputs are cleared
        // since the typed text may be hidden from the visitor.
        refuse(QStringLiteral("會員密碼必須大於6個字元"), QStringLiteral("password"));
        setPassword(QString(QLatin1String("")));
        setPasswordRepeat(QString(QLatin1String("")));
    } else if (!m_agreed) {
        refuse(QStringLiteral("您必須同意使用條款"), QString());
    } else if (m_displayName.isEmpty()) {
        refuse(QStringLiteral("請輸入您的會員網名"), QStringLiteral("displayName"));
    } else if (m_displayName.size() < 3 || m_displayName.size() > 24) {
        // size() counts UTF-16 units: a Chinese character usually counts as one, an emoji as two
        // or more. Two Chinese characters are therefore too short, while two emoji already make
        // four units.
        refuse(QStringLiteral("會員網名必須大於3個字元"), QStringLiteral("displayName"));
    } else if (m_email.isEmpty()) {
        refuse(QStringLiteral("請輸入您的[電子郵件]"), QString());
    } else if (emailLength < 6 || emailLength > 100 || !isWellFormedEmail(m_email)) {
        refuse(QStringLiteral("電子郵件格式不正確"), QString());
    } else if (m_phone.isEmpty()) {
        refuse(QStringLiteral("請輸入您的[電話]"), QString());
    } else if (phoneLength < 6 || phoneLength > 15 || !allDigits(m_phone)) {
        refuse(QStringLiteral("電話格式不正確"), QString());
    } else {
        return true;
    }
    return false;
}

// The mask goes up before the checks and comes down here only when they fail; past that point the
// request is on its way.
void RegistrationScreen::submit()
{
    qCDebug(lcAccount) << "registration submit";
    showBusyMask(true);
    if (!checkForm()) {
        showBusyMask(false);
        return;
    }

    // The sex on the bar is the sex of the new account; the user's record
    // learns it now, not while the visitor is still choosing.
    const QString sex = chosenSex();
    if (UserModel *user = AppState::user())
        user->setSex(sex);

    // AGREE can be a constant because checkForm() refuses a form without consent. It has also
    // ensured that both passwords are equal.
    const FormFields fields{{QStringLiteral("NICKNAME"), m_nickname},  {QStringLiteral("PASSWORD"), m_password},
                            {QStringLiteral("PASSWORDR"), m_passwordRepeat}, {QStringLiteral("NAME"), m_displayName},
                            {QStringLiteral("AGREE"), QStringLiteral("1")},  {QStringLiteral("TEL"), m_phone},
                            {QStringLiteral("EMAIL"), m_email},            {QStringLiteral("SEX"), sex}};
    FormHandlers handlers{[this](const QJsonObject &reply) { onReply(reply); }, {}, {}};
    handlers.lostMessage = QStringLiteral("註冊未完成~請檢查網路連線");
    postForm(kRegisterPath, fields, std::move(handlers));
}

// ERR is looked at first. If it matches the string tested here, RESULT alone decides between
// success and a general failure; otherwise the table supplies the text.
void RegistrationScreen::onReply(const QJsonObject &reply)
{
    if (replyEquals(reply, QStringLiteral("ERR"), QString(QLatin1String("")))) {
        if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
            // Restores title and colour, so that an earlier refusal does not linger on a finished
            // form.
            setMessage(kTitle);
            setBarColor(kBarNormal);
            // The new account's password is not kept in the form.
            setPassword(QString(QLatin1String("")));
            setPasswordRepeat(QString(QLatin1String("")));
            // A visitor who has gone elsewhere meanwhile stays there.
            if (parentItem())
                showPage(Page::Login, QStringLiteral("註冊完成~立即登入"));
        } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3"))) {
            setMessage(QStringLiteral("註冊失敗"));
            setBarColor(kBarRefused);
        }
        // Keeps an answer without a listed refusal away from the table, also when RESULT is
        // neither 1 nor 3; message and colour then stay as they were.
        return;
    }
    // The first matching row wins. A code without a row ends the loop with nothing changed on the
    // screen by this method.
    for (const RefusalText &refusal : kRefusals) {
        if (replyEquals(reply, QStringLiteral("ERR"), QString::fromLatin1(refusal.code))) {
            setMessage(QString::fromUtf8(refusal.message));
            setBarColor(kBarRefused);
            return;
        }
    }
}

} // namespace zavri
