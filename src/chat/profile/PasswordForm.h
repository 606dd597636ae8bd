#pragma once

#include "chat/comps/FormScreen.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ProfileRootPort;
class UserModel;

// What the two password-change forms share: the signed-in member's account
// name, the current password once and the new one twice, the checks, the
// post to "/API/u_mpassword.phtml" and the handling of its answer.
//
// Every outcome of a sent request empties the three inputs. A successful
// change keeps the credential the service returns as the member's and
// remembers it in the local login store, so the next automatic login sends
// the new one.
class PasswordForm : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the password-change screens")
    // The signed-in member's account name (follows the member record).
    Q_PROPERTY(QString accountName READ accountName NOTIFY accountNameChanged)
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY currentPasswordChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY newPasswordChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY confirmPasswordChanged)
    // "UPDATE", or "LOADING" while a change is under way.
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)

public:
    explicit PasswordForm(const QString &closeTitle, QQuickItem *parent = nullptr);
    ~PasswordForm() override;

    ProfileRootPort *rootView() const { return m_rootView; }
    void setRootView(ProfileRootPort *rootView);

    QString accountName() const;
    QString currentPassword() const { return m_current; }
    void setCurrentPassword(const QString &text);
    QString newPassword() const { return m_new; }
    void setNewPassword(const QString &text);
    QString confirmPassword() const { return m_confirm; }
    void setConfirmPassword(const QString &text);
    QString currentState() const { return m_state; }

    // Once, when the screen is made.
    Q_INVOKABLE void initialize();
    // The submit button ("PASSWORD"): checks the three inputs and posts the
    // change with put as the PUT field.
    Q_INVOKABLE void submit(const QString &put);
    // The close mark: back to the member menu; inputs and message stay.
    Q_INVOKABLE void close() override;
    // Enter in an input ("current", "new" or "confirm"): the focus moves
    // on; Enter in the last input only closes the keyboard.
    Q_INVOKABLE void inputAccepted(const QString &field);

signals:
    void accountNameChanged();
    void currentPasswordChanged();
    void newPasswordChanged();
    void confirmPasswordChanged();
    void currentStateChanged();
    // The view moves the keyboard focus to the named input ("current",
    // "new", "confirm"); an empty name takes the focus away.
    void focusRequested(const QString &field);

protected:
    void componentComplete() override;

private:
    void setState(const QString &state);
    void refuse(const QString &message, const QString &field);
    void clearInputs();
    // Ends a sent request: state back to "UPDATE", the inputs emptied when
    // the service answered.
    void endRequest(bool answered);
    // asked: the page in front when the form was sent.
    void onReply(const QJsonObject &reply, const std::optional<Page> &asked);

    ProfileRootPort *m_rootView = nullptr;
    QString m_closeTitle;
    QString m_current;
    QString m_new;
    QString m_confirm;
    QString m_state = QStringLiteral("UPDATE");
    QPointer<UserModel> m_user;
};

} // namespace zavri
