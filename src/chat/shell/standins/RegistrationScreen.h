#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the registration.
class RegistrationScreen : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RegistrationScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("會員註冊"), parent) {}
};

} // namespace zavri
