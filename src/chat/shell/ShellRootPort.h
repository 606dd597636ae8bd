#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

// What the shell's screens (the tab bar and the version screen) reach through
// the root view: the router, and leaving the open rooms.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class ShellRootPort : public virtual Navigator {
public:
    // Every open room is left (as by its back arrow); the page in front
    // stays.
    virtual void leaveRooms() = 0;
};

} // namespace zavri
