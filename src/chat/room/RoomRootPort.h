#pragma once

#include "chat/comps/Navigator.h"

#include <QString>
#include <QVariant>

namespace zavri {

class UserModel;

// What the room page host and its room view reach through the root view:
// the router, the login screen's return page, the room's person panel, the
// private conversation's partner menu and the contact-list screen's
// conversation opening. Implemented by the root view; the router is a
// virtual base so the root view keeps one router for all its screens' ports.
class RoomRootPort : public virtual Navigator {
public:
    // The login screen's return page and its data: where the login
    // continues after a member logs in.
    virtual void setLogonBackPage(Page page, const QVariant &data) = 0;
    // Shows or hides the room's person panel.
    virtual void setRoomMemberPanelVisible(bool visible) = 0;
    // The person the room's person panel is about, and the page (with its
    // data) its actions return to.
    virtual void roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData) = 0;
    // Shows or hides the private conversation's partner menu.
    virtual void setPartnerMenuVisible(bool visible) = 0;
    // The contact-list screen's conversation opening: opens the conversation
    // with person, remembering the page to go back to and its data.
    virtual void openConversation(UserModel *person, Page backPage, const QVariant &backPageData) = 0;
};

} // namespace zavri
