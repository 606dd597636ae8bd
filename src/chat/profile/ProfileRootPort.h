#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

// What the profile screens (profile, verification, password change, second
// password form) reach through the root view: the router and the logout.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class ProfileRootPort : public virtual Navigator {
public:
    // Signs the member out: the remembered login, the member record, the
    // person lists, the private-message link and the kept conversations are
    // dropped, and the room directory comes to the front.
    virtual void logOutMember() = 0;
};

} // namespace zavri
