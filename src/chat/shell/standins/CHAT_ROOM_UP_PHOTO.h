#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the second password-change form.
class CHAT_ROOM_UP_PHOTO : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_UP_PHOTO(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("修改密碼"), parent) {}
};

} // namespace zavri
