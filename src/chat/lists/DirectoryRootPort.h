#pragma once

#include "chat/comps/Navigator.h"

namespace zavri {

class RoomHostPort;

// What the room directory reaches through the root view: the router and the
// room page host. Implemented by the root view; the router is a virtual base
// so the root view keeps one router for all its screens' ports.
class DirectoryRootPort : public virtual Navigator {
public:
    // The room page host (_ZAVRI_MAIN1), or null while none exists.
    virtual RoomHostPort *roomHost() const = 0;
};

} // namespace zavri
