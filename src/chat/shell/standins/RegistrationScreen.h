#pragma once

#include "chat/account/AccountRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the registration.
class RegistrationScreen : public StandInScreen, public RootViewLink<AccountRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RegistrationScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("會員註冊"), parent) {}
};

} // namespace zavri
