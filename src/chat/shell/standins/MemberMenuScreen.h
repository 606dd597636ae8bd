#pragma once

#include "chat/account/AccountRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the member menu.
class MemberMenuScreen : public StandInScreen, public RootViewLink<AccountRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit MemberMenuScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("會員功能選單"), parent) {}

    // The screen is entered: fills the menu for a visitor or a member.
    Q_INVOKABLE void enter() { record(QStringLiteral("enter")); }
};

} // namespace zavri
