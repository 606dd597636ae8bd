#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the partner menu.
class PartnerMenu : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PartnerMenu(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
