#pragma once

#include "chat/comps/FormScreen.h"

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class AccountRootPort;

// The password reset (Page::PasswordReset), in two steps on
// "/API/u_password.phtml". The lookup form ("PASSWORD") names the account by
// its account name, e-mail address or mobile number and has the service send
// a code; the confirmation form ("PASSWORD_CODE") sends that 8-character code
// with the new password twice. Both forms keep what was typed when the other
// is shown, and the screen keeps everything between visits.
class PasswordResetScreen : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    // "PASSWORD" (lookup) or "PASSWORD_CODE" (confirmation).
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(QString lookupNickname READ lookupNickname WRITE setLookupNickname NOTIFY lookupNicknameChanged)
    Q_PROPERTY(QString lookupEmail READ lookupEmail WRITE setLookupEmail NOTIFY lookupEmailChanged)
    Q_PROPERTY(QString lookupPhone READ lookupPhone WRITE setLookupPhone NOTIFY lookupPhoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString newPasswordRepeat READ newPasswordRepeat WRITE setNewPasswordRepeat NOTIFY
                   newPasswordRepeatChanged)
    // What the last lookup sent: its kind ("NICKNAME", "EMAIL", "TEL") and
    // value; the confirmation form's top line shows the value.
    Q_PROPERTY(QString lookupKind READ lookupKind NOTIFY lookupChanged)
    Q_PROPERTY(QString lookupValue READ lookupValue NOTIFY lookupChanged)

public:
    explicit PasswordResetScreen(QQuickItem *parent = nullptr);
    ~PasswordResetScreen() override;

    AccountRootPort *rootView() const { return m_rootView; }
    void setRootView(AccountRootPort *rootView);

    QString currentState() const { return m_state; }
    QString lookupNickname() const { return m_lookupNickname; }
    void setLookupNickname(const QString &text);
    QString lookupEmail() const { return m_lookupEmail; }
    void setLookupEmail(const QString &text);
    QString lookupPhone() const { return m_lookupPhone; }
    void setLookupPhone(const QString &text);
    QString code() const { return m_code; }
    void setCode(const QString &text);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &text);
    QString newPasswordRepeat() const { return m_newPasswordRepeat; }
    void setNewPasswordRepeat(const QString &text);
    QString lookupKind() const { return m_lookupKind; }
    QString lookupValue() const { return m_lookupValue; }

    // Once, when the screen is made: the lookup form and the title.
    Q_INVOKABLE void initialize();
    // A lookup button: kind is "NICKNAME", "EMAIL" or "TEL".
    Q_INVOKABLE void submitLookup(const QString &kind);
    // The button "送出驗證碼".
    Q_INVOKABLE void confirm();
    // The button "重新寄送查詢密碼驗證碼": back to the lookup form.
    Q_INVOKABLE void backToLookup();
    // The button "註冊會員".
    Q_INVOKABLE void openRegistration();
    // The close mark: back to the login page.
    Q_INVOKABLE void close() override;
    // Enter in an input.
    Q_INVOKABLE void fieldAccepted(const QString &field);

signals:
    void currentStateChanged();
    void lookupNicknameChanged();
    void lookupEmailChanged();
    void lookupPhoneChanged();
    void codeChanged();
    void newPasswordChanged();
    void newPasswordRepeatChanged();
    void lookupChanged();
    // The view moves the keyboard focus to the item with that object name.
    void focusRequested(const QString &field);
    // The view takes the focus away (the soft keyboard closes).
    void focusReleased();

protected:
    void componentComplete() override;

private:
    void setState(const QString &state);
    void refuse(const QString &message, const QString &field);
    void onLookupReply(const QJsonObject &reply);
    void onConfirmReply(const QJsonObject &reply);

    AccountRootPort *m_rootView = nullptr;
    QString m_state = QStringLiteral("USER");
    QString m_lookupNickname;
    QString m_lookupEmail;
    QString m_lookupPhone;
    QString m_code;
    QString m_newPassword;
    QString m_newPasswordRepeat;
    QString m_lookupKind;
    QString m_lookupValue;
    bool m_initialized = false;
};

} // namespace zavri
