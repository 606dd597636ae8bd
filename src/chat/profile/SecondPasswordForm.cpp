#include "chat/profile/SecondPasswordForm.h"

#include "chat/profile/ProfileRootPort.h"
#include "model/AppState.h"
#include "model/UserModel.h"

namespace zavri {

SecondPasswordForm::SecondPasswordForm(QQuickItem *parent) : PasswordForm(QStringLiteral("會員設定"), parent) {}

void SecondPasswordForm::logOut()
{
    // The identity goes here as well, so this form's own account label is
    // empty whatever the root view's logout leaves of the record.
    if (UserModel *user = AppState::user()) {
        const QString empty = QStringLiteral("");
        user->memberId = empty;
        user->setNickname(empty);
        user->credential = empty;
        user->memberLevel = 0;
        user->setPhone(empty);
        user->setEmail(empty);
    }
    if (rootView())
        rootView()->logOutMember();
    showPage(Page::Login, QStringLiteral("會員登入"));
}

} // namespace zavri
