#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the block list.
class CHAT_ROOM_U6_LIST : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_U6_LIST(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("黑名單"), parent) {}

    // Refreshes the empty-list notice.
    Q_INVOKABLE void ENTER() { record(QStringLiteral("ENTER")); }
};

} // namespace zavri
