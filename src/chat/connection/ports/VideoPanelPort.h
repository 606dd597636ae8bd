#pragma once

#include "model/VideoPanels.h"

#include <QString>

namespace zavri {

// A video panel as the room connection and its client object use it: the
// panel fields of the video-panel registry (VideoPanelPort, in the model)
// plus the two calls made on the panel's video subscription subscription. The
// room screen's panel derives from this and forwards both calls to its
// subscription; tests use a fake.
class RoomVideoPanelPort : public VideoPanelPort {
public:
    // subscription.PLAY: play the stream of member NAME, named ANAME, from the
    // media server IP, in room AID.
    virtual void IN_FMS_PLAY_PLAY(const QString &AID, const QString &NAME, const QString &ANAME,
                                  const QString &IP) = 0;
    // subscription.STOP_PLAY: stop the subscription (it acts only while it is
    // connected).
    virtual void IN_FMS_PLAY_STOP_PLAY() = 0;
};

// Panel n of the registry as the room connection sees it; null for a number
// outside 0..4, an empty slot, or a panel that offers no subscription calls.
inline RoomVideoPanelPort *roomVideoPanel(qint64 n)
{
    if (n < 0 || n >= VideoPanels::PANEL_COUNT)
        return nullptr;
    return dynamic_cast<RoomVideoPanelPort *>(VideoPanels::panel(int(n)));
}

} // namespace zavri
