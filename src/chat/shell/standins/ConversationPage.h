#pragma once

#include "chat/private/ConversationRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"
#include "chat/connection/ports/ConversationPort.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the private-conversation host.
class ConversationPage : public StandInScreen, public RootViewLink<ConversationRootPort>, public ConversationHostPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ConversationPage(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("閒聊"), parent) {}

    // ConversationHostPort: no conversation views yet.
    QList<ConversationPort *> conversationViews() const override { return {}; }
};

} // namespace zavri
