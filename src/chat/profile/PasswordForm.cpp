#include "chat/profile/PasswordForm.h"

#include "chat/profile/ProfileRootPort.h"
#include "model/AppState.h"
#include "model/LoginStore.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

namespace zavri {

namespace {

const QString kPasswordPath = QStringLiteral("/API/u_mpassword.phtml");

// Server refusals and their messages.
QString refusalText(const QJsonObject &reply)
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("PASSWORD"), QStringLiteral("[密碼錯誤]")},
        {QStringLiteral("PASSWORD_R"), QStringLiteral("[新舊密碼不可相同]")},
        {QStringLiteral("PASSWORD1"),
         QStringLiteral("[密碼 必需 填入 6-20 個字元的英文字母、數字，不可包含中文字或其他符號。]")},
        {QStringLiteral("SYS"), QStringLiteral("[系統錯誤]")},
    };
    for (const auto &[code, text] : table)
        if (FormScreen::replyEquals(reply, QStringLiteral("ERR"), code))
            return text;
    return QString();
}

} // namespace

PasswordForm::PasswordForm(const QString &closeTitle, QQuickItem *parent)
    : FormScreen(QStringLiteral("修改密碼"), parent), m_closeTitle(closeTitle), m_user(AppState::user())
{
    if (m_user)
        connect(m_user, &UserModel::nicknameChanged, this, &PasswordForm::accountNameChanged);
}

PasswordForm::~PasswordForm() = default;

void PasswordForm::setRootView(ProfileRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

QString PasswordForm::accountName() const
{
    return m_user ? m_user->nickname() : QString();
}

void PasswordForm::setCurrentPassword(const QString &text)
{
    updateField(m_current, text, &PasswordForm::currentPasswordChanged);
}

void PasswordForm::setNewPassword(const QString &text)
{
    updateField(m_new, text, &PasswordForm::newPasswordChanged);
}

void PasswordForm::setConfirmPassword(const QString &text)
{
    updateField(m_confirm, text, &PasswordForm::confirmPasswordChanged);
}

void PasswordForm::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void PasswordForm::componentComplete()
{
    FormScreen::componentComplete();
    initialize();
}

void PasswordForm::initialize()
{
    setState(QStringLiteral("UPDATE"));
}

void PasswordForm::close()
{
    showPage(Page::MemberMenu, m_closeTitle);
}

void PasswordForm::inputAccepted(const QString &field)
{
    if (field == QLatin1String("current"))
        emit focusRequested(QStringLiteral("new"));
    else if (field == QLatin1String("new"))
        emit focusRequested(QStringLiteral("confirm"));
    else
        emit focusRequested(QString());
}

void PasswordForm::refuse(const QString &message, const QString &field)
{
    setMessage(message);
    emit focusRequested(field);
    showBusyMask(false);
}

void PasswordForm::clearInputs()
{
    const QString empty = QStringLiteral("");
    setCurrentPassword(empty);
    setNewPassword(empty);
    setConfirmPassword(empty);
}

void PasswordForm::submit(const QString &put)
{
    qCDebug(lcProfile) << "password change";
    showBusyMask(true);
    if (m_new != m_confirm) {
        refuse(QStringLiteral("請輸入您的會員密碼錯誤"), QStringLiteral("current"));
        return;
    }
    if (m_current.isEmpty() || m_new.isEmpty() || m_confirm.isEmpty()) {
        refuse(QStringLiteral("請輸入您的會員密碼"), QStringLiteral("current"));
        return;
    }
    if (m_new.size() < 6 || m_new.size() > 24) {
        clearInputs();
        refuse(QStringLiteral("會員密碼必須大於6個字元"), QStringLiteral("new"));
        return;
    }

    const FormFields fields{{QStringLiteral("PUT"), put},
                            {QStringLiteral("UID"), m_user ? m_user->memberId : QString()},
                            {QStringLiteral("PASSWORD"), m_current},
                            {QStringLiteral("PASSWORD1"), m_new},
                            {QStringLiteral("PASSWORD2"), m_confirm}};
    setState(QStringLiteral("LOADING"));
    // Every answer, an unreadable one included, ends the request the same
    // way: the typed passwords do not outlive it. An exchange that failed
    // (the web time-out, no network) keeps them: the service may never have
    // seen them, and the member sends them again once the network is back.
    const std::optional<Page> asked = frontPage();
    FormHandlers handlers{[this, asked](const QJsonObject &reply) {
                              endRequest(true);
                              onReply(reply, asked);
                          },
                          [this] { endRequest(false); }, [this] { endRequest(true); }};
    handlers.lostMessage = QStringLiteral("修改密碼未完成~請檢查網路連線");
    postForm(kPasswordPath, fields, std::move(handlers));
}

void PasswordForm::endRequest(bool answered)
{
    if (answered)
        clearInputs();
    setState(QStringLiteral("UPDATE"));
}

void PasswordForm::onReply(const QJsonObject &reply, const std::optional<Page> &asked)
{
    if (!replyEquals(reply, QStringLiteral("ERR"), QStringLiteral(""))) {
        const QString text = refusalText(reply);
        if (!text.isNull())
            setMessage(text);
        return;
    }
    if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
        if (m_user) {
            // An answer without a credential keeps the one in use: the
            // member must still be able to log in by itself.
            const QJsonValue credential = reply.value(QStringLiteral("PASSWORD"));
            if (!credential.isUndefined() && !credential.isNull())
                m_user->credential = replyText(reply, QStringLiteral("PASSWORD"));
            // The remembered login follows, or the next start would log in
            // with the password just replaced.
            if (LoginStore *store = AppState::loginStore())
                store->create(m_user);
        }
        // A member who has gone elsewhere meanwhile (closed the form, then
        // into a room) stays there.
        showPageUnlessMovedOn(asked, Page::MemberMenu, QStringLiteral("會員功能選單"));
    } else if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("3"))) {
        setMessage(QStringLiteral("[修改失敗]"));
    }
}

} // namespace zavri
