#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the partner menu.
class ZAVRI_MAIN2_CHAT_U_MENU : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ZAVRI_MAIN2_CHAT_U_MENU(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
