#pragma once

#include "chat/profile/ProfileRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the e-mail and mobile-number verification.
class VerificationScreen : public StandInScreen, public RootViewLink<ProfileRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit VerificationScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("認證"), parent) {}
};

} // namespace zavri
