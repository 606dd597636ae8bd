#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the registration.
class CHAT_ROOM_UP_REG : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_UP_REG(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("會員註冊"), parent) {}
};

} // namespace zavri
