#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

// What the account screens other than the login (registration, password reset,
// member menu) reach through the root view: the router, the logout and the
// version check.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class AccountRootPort : public virtual Navigator {
public:
    // Signs the member out: the remembered login, the member record, the
    // person lists, the private-message link and the kept conversations are
    // dropped, and the room directory comes to the front.
    virtual void logOutMember() = 0;
    // The version screen comes up and asks the service for the newest
    // version (the member menu's "確認新版本").
    virtual void checkVersion() = 0;
};

} // namespace zavri
