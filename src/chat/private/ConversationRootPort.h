#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

class ConversationScreen;

// What the private-conversation screens (conversation page, conversation
// view, partner menu) reach through the root view: the router and the one
// partner menu the root view keeps for every conversation.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports.
class ConversationRootPort : public virtual Navigator {
public:
    // Shows or hides the partner menu.
    virtual void setPartnerMenuVisible(bool visible) = 0;
    virtual bool partnerMenuVisible() const = 0;
    // Fills the partner menu for the partner of that conversation view.
    virtual void fillPartnerMenu(ConversationScreen *screen) = 0;
    // Closes the partner menu through the conversation page, so every
    // conversation view's menu arrow points down again.
    virtual void closeConversationMenus() = 0;
};

} // namespace zavri
