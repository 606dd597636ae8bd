#pragma once

#include "chat/comps/Navigator.h"
#include "chat/comps/Page.h"

#include <QVariant>

namespace zavri {

class UserModel;

// What the person-list screens (contact lists, room member panel, person
// panel, block list, unblock panel) reach through the root view: the router
// and the private-conversation host.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class ListsRootPort : public virtual Navigator {
public:
    // Opens (or re-opens) the conversation with person on the private
    // conversation host, remembering the page to go back to. The caller has
    // already brought the host to the front.
    virtual void openConversationView(UserModel *person, Page backPage, const QVariant &backPageData) = 0;
};

} // namespace zavri
