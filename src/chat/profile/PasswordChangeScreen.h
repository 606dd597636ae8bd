#pragma once

#include "chat/profile/PasswordForm.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// The password change screen (Page::PasswordChange), opened from the member
// menu: the member's account name, the current password and the new one
// twice. See PasswordForm.
class PasswordChangeScreen : public PasswordForm {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PasswordChangeScreen(QQuickItem *parent = nullptr)
        : PasswordForm(QStringLiteral("聊天室列表"), parent)
    {
    }
};

} // namespace zavri
