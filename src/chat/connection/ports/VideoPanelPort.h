#pragma once

#include "model/VideoPanels.h"

#include <QString>

namespace zavri {

// A video panel as the room connection and its client object use it: the
// panel fields of the video-panel registry (VideoPanelPort, in the model)
// plus the two calls made on the panel's video subscription. The
// room screen's panel derives from this and forwards both calls to its
// subscription; tests use a fake.
class RoomVideoPanelPort : public VideoPanelPort {
public:
    // Plays the stream streamName of member, from the media server host,
    // in room roomId (VideoSubscription::play).
    virtual void playStream(const QString &roomId, const QString &member, const QString &streamName,
                            const QString &host) = 0;
    // Stops the subscription: its stream and its connection, also an
    // attempt still connecting.
    virtual void stopStream() = 0;
};

// Panel n of the registry as the room connection sees it; null for a number
// outside 0..4, an empty slot, or a panel that offers no subscription calls.
inline RoomVideoPanelPort *roomVideoPanel(qint64 n)
{
    if (n < 0 || n >= VideoPanels::panelCount)
        return nullptr;
    return dynamic_cast<RoomVideoPanelPort *>(VideoPanels::panel(int(n)));
}

} // namespace zavri
