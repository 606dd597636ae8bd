#pragma once

#include "chat/private/ConversationRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/comps/Page.h"
#include "model/UserModel.h"

#include <QVariant>

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the private-conversation host.
class ConversationPage : public StandInScreen, public RootViewLink<ConversationRootPort>, public ConversationHostPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ConversationPage(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("閒聊"), parent) {}

    // Opens the conversation with person (a new view or the kept one).
    void openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
    {
        Q_UNUSED(backPageData);
        record(QStringLiteral("openConversation ") + (person ? person->memberId : QStringLiteral("-")) + QLatin1Char(' ') +
               pageName(backPage));
    }
    // Drops every kept conversation view (logout, another member signs in).
    void dropConversations() { record(QStringLiteral("dropConversations")); }

    // ConversationHostPort: no conversation views yet.
    QList<ConversationPort *> conversationViews() const override { return {}; }
};

} // namespace zavri
