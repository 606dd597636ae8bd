#pragma once

#include "chat/profile/ProfileRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the profile update.
class ProfileScreen : public StandInScreen, public RootViewLink<ProfileRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProfileScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("修改個人資料"), parent) {}
};

} // namespace zavri
