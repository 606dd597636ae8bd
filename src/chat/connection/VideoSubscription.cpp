#include "VideoSubscription.h"

#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"

namespace zavri {

VideoSubscription::VideoSubscription(RoomVideoPanelPort *panel, int number, QObject *parent)
    : QObject(parent), m_panel(panel), m_number(number), m_watchdog(this)
{
}

VideoSubscription::~VideoSubscription() = default;

void VideoSubscription::play(const QString &, const QString &, const QString &, const QString &) {}
void VideoSubscription::stop() {}
void VideoSubscription::pause() {}
void VideoSubscription::resume() {}
void VideoSubscription::playCamera() {}
void VideoSubscription::stopCamera() {}
void VideoSubscription::playMicrophone() {}
void VideoSubscription::stopMicrophone() {}
bool VideoSubscription::watchdogHeld() const { return false; }
bool VideoSubscription::watchdogConnected() const { return false; }
void VideoSubscription::watchdogClose() {}
void VideoSubscription::watchdogReconnect() {}

} // namespace zavri
