#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the block-list action panel.
class CHAT_ROOM_U6_LIST_MENU : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_U6_LIST_MENU(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
