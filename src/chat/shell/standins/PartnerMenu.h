#pragma once

#include "chat/private/ConversationRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the partner menu.
class PartnerMenu : public StandInScreen, public RootViewLink<ConversationRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PartnerMenu(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
