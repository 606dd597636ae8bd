#pragma once

#include "chat/account/AccountRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the password reset.
class PasswordResetScreen : public StandInScreen, public RootViewLink<AccountRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PasswordResetScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("忘記密碼"), parent) {}
};

} // namespace zavri
