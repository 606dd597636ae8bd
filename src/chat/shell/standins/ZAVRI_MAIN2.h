#pragma once

#include "chat/shell/standins/StandInScreen.h"
#include "chat/connection/ports/ConversationPort.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the private-conversation host.
class ZAVRI_MAIN2 : public StandInScreen, public ConversationHostPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ZAVRI_MAIN2(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("閒聊"), parent) {}

    // ConversationHostPort: no conversation views yet.
    QList<ConversationPort *> conversationViews() const override { return {}; }
};

} // namespace zavri
