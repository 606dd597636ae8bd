#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

// What the account screens other than the login (registration, password reset,
// member menu) reach through the root view: the router, nothing more yet.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class AccountRootPort : public virtual Navigator {
};

} // namespace zavri
