#pragma once

#include "chat/lists/ListsRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"
#include "chat/connection/ports/ContactListPort.h"
#include "model/UserModel.h"

#include <QVariant>

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the contact lists: conversations, friends and invitations.
class PersonListScreen : public StandInScreen, public RootViewLink<ListsRootPort>, public ContactListPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonListScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("閒聊名單"), parent) {}

    // Opens the tab of the page (conversations or friends).
    void showTab(Page page) { record(QStringLiteral("showTab ") + pageName(page)); }
    // Opens the conversation with person, remembering the page to go back to.
    void openConversation(UserModel *person, Page backPage, const QVariant &backPageData)
    {
        Q_UNUSED(backPageData);
        record(QStringLiteral("openConversation ") + (person ? person->memberId : QStringLiteral("-")) + QLatin1Char(' ') +
               pageName(backPage));
    }

    // ContactListPort
    void refreshConversationsTab() override { record(QStringLiteral("SET_BTN_U3_LIST")); }
    void refreshFriendsTab() override { record(QStringLiteral("SET_BTN_U4_LIST")); }
    void refreshInvitationsTab() override { record(QStringLiteral("SET_BTN_U5_LIST")); }
};

} // namespace zavri
