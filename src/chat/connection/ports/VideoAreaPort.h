#pragma once

#include <QString>

namespace zavri {

// What a video subscription uses of the room view that owns its panel: the
// video area's show and stop of a panel by number, the user's own name in
// the room (their own stream is shown but never played) and the room
// connection's question who publishes on a panel, whose answer plays the
// panel again. The room screen implements it; tests use a fake.
class VideoAreaPort {
public:
    virtual ~VideoAreaPort() = default;

    // Shows panel n (large video or thumbnail, as the area decides).
    virtual void showVideoPanel(int n) = 0;
    // Stops and hides panel n.
    virtual void stopVideoPanel(int n) = 0;
    // The user's display name in the room ("" when not logged on).
    virtual QString ownRoomName() const = 0;
    // Asks the room server who publishes on panel n; the answer plays the
    // panel's subscription (RoomConnection::requestStream).
    virtual void askPanelPublisher(int n) = 0;
};

} // namespace zavri
