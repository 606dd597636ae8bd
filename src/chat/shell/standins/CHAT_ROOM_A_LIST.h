#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the room directory.
class CHAT_ROOM_A_LIST : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_A_LIST(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("生活圈"), parent) {}
};

} // namespace zavri
