#pragma once

namespace zavri {

class RoomModel;

// What the room directory uses of the room page host. The host implements
// it; the directory reaches it through its root view.
class RoomHostPort {
public:
    virtual ~RoomHostPort() = default;
    // Number of room views the host has made.
    virtual int roomViewCount() const = 0;
    // Makes the first room view, enters the room and shows the view.
    virtual void openRoomInNewScreen(RoomModel *room) = 0;
    // Re-uses the last room view for the room: enters it (unless the view
    // is still in that room under the account signed in now, which is then
    // shown as it is), brings the view to the front of the host and shows it.
    virtual void openRoomInLastScreen(RoomModel *room) = 0;
};

} // namespace zavri
