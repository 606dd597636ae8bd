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
    // The login screen's backPage and backPageData: where the login
    // continues after a member logs in.
    virtual void setLogonBackPage(Page page, const QVariant &data) = 0;
    // _CHAT_ROOM_U1_LIST_MENU.visible: the room's person panel.
    virtual void setRoomMemberPanelVisible(bool visible) = 0;
    // _CHAT_ROOM_U1_LIST_MENU.SET_DATA: the person the panel is about, and the
    // page (with its data) its actions return to.
    virtual void roomMemberPanelSetData(UserModel *person, Page backPage, const QVariant &backData) = 0;
    // _ZAVRI_MAIN2_CHAT_U_MENU.visible: the private conversation's partner menu.
    virtual void setPartnerMenuVisible(bool visible) = 0;
    // _CHAT_ROOM_U_LIST.CHAT_GO: opens the conversation with person,
    // remembering the page to go back to and its data.
    virtual void openConversation(UserModel *person, Page backPage, const QVariant &backPageData) = 0;
};

} // namespace zavri
