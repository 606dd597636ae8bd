#pragma once

#include "chat/profile/ProfileRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the second password-change form.
class SecondPasswordForm : public StandInScreen, public RootViewLink<ProfileRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SecondPasswordForm(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("修改密碼"), parent) {}
};

} // namespace zavri
