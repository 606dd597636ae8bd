#pragma once

#include "chat/profile/PasswordForm.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// The second password-change form (Page::SecondPassword): the password change of
// PasswordForm in a slightly different layout, plus a sign-out.
class SecondPasswordForm : public PasswordForm {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SecondPasswordForm(QQuickItem *parent = nullptr);

    // Signs the member out completely (the member menu's logout: remembered
    // login, member record, person lists, private messages), then shows the
    // login page.
    Q_INVOKABLE void logOut();
    // The rules button: nothing.
    Q_INVOKABLE void showRules() {}
};

} // namespace zavri
