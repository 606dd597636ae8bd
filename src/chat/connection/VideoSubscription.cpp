#include "VideoSubscription.h"

#include "chat/connection/ports/VideoAreaPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/rtmp/NetConnection.h"
#include "platform/rtmp/NetStatus.h"
#include "platform/rtmp/NetStream.h"

#include <cmath>

namespace zavri {

namespace {

// A panel flag as the room server sends it ("1": on).
bool flagOn(const QString &text)
{
    return amf::textToNumber(text) == 1;
}

// Kilobits per second from bytes per second, truncated.
quint32 kilobits(double bytesPerSecond)
{
    const double kbps = std::trunc(bytesPerSecond * 8.0 / 1024.0);
    if (!(kbps > 0))
        return 0;
    return kbps >= 4294967295.0 ? 4294967295u : quint32(kbps);
}

// Samples without bytes after which a medium counts as stalled.
constexpr int kSilentSamples = 21;

} // namespace

VideoSubscription::VideoSubscription(RoomVideoPanelPort *panel, int number, QObject *parent)
    : QObject(parent), m_panel(panel), m_number(number), m_watchdog(this, this)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &VideoSubscription::askAgain);
    // Every tick samples the byte rates, after the reconnection step.
    connect(&m_watchdog, &ReconnectWatchdog::ticked, this, &VideoSubscription::sampleRates);
}

VideoSubscription::~VideoSubscription()
{
    // The panel may already be gone (it is usually the parent): nothing here
    // reaches the panel or the room view.
    m_watchdog.detach();
    m_retryTimer.stop();
    dropStream(false);
    dropConnection();
}

rtmp::NetConnection *VideoSubscription::netConnection() const
{
    return m_nc;
}

rtmp::NetStream *VideoSubscription::stream() const
{
    return m_stream;
}

VideoAreaPort *VideoSubscription::area() const
{
    return m_panel ? dynamic_cast<VideoAreaPort *>(m_panel->roomScreen) : nullptr;
}

rtmp::NetStream *VideoSubscription::panelStream() const
{
    return m_panel ? qobject_cast<rtmp::NetStream *>(m_panel->stream.data()) : nullptr;
}

void VideoSubscription::play(const QString &roomId, const QString &member, const QString &streamName,
                             const QString &host)
{
    // One attempt at a time: an attempt under way (also one the watchdog
    // started) or a connection that is up is left alone.
    if (m_state != State::Idle)
        return;
    m_wanted = true;
    m_state = State::Connecting;
    m_roomId = roomId;
    m_member = member;
    m_streamId = streamName;
    m_host = host;
    m_watchdog.attemptStarted();
    connectToServer();
}

void VideoSubscription::connectToServer()
{
    m_watchdog.stop();
    m_retryTimer.stop();
    // Never two connections for one subscription: the held one (and its
    // stream) goes first.
    dropStream(true);
    dropConnection();

    auto *nc = new rtmp::NetConnection(this);
    m_nc = nc;
    nc->setObjectEncoding(0);
    connect(nc, &rtmp::NetConnection::netStatus, this, [this, nc](const rtmp::NetStatusEvent &event) {
        if (nc == m_nc)
            onConnectionStatus(event);
    });
    const QString url = m_watchdog.url(m_host, QStringLiteral("CAM/") + m_roomId);
    qCDebug(lcConnection) << "video" << m_number << ": connecting on port" << m_watchdog.port();
    nc->connect(url, amf::Values{amf::Value(m_streamId), amf::Value(m_streamId), amf::Value(m_streamId)});
    m_watchdog.start();
    m_watchdog.advance();
}

void VideoSubscription::onConnectionStatus(const rtmp::NetStatusEvent &event)
{
    if (event.code == QLatin1String("NetConnection.Connect.Success")) {
        m_state = State::Connected;
        m_watchdog.resetPorts();
        setPanelStreamState(true);
        showStream();
        return;
    }
    // Failed, rejected, network change, closed and anything else.
    qCDebug(lcConnection) << "video" << m_number << ":" << event.code;
    connectionLost();
}

void VideoSubscription::connectionLost()
{
    m_state = State::Idle;
    setPanelStreamState(false);
    if (!m_wanted || m_host.isEmpty())
        return;
    m_retryTimer.start(m_retryDelayMs);
}

void VideoSubscription::askAgain()
{
    // Stopped meanwhile, or an attempt (the watchdog's) is already under way.
    if (!m_wanted || m_host.isEmpty() || m_state != State::Idle || !m_panel)
        return;
    if (m_panel->streamState != QLatin1String("0"))
        return;
    if (VideoAreaPort *a = area())
        a->askPanelPublisher(m_number);
}

void VideoSubscription::showStream()
{
    if (!m_panel || !m_nc)
        return;
    if (m_number == 1)
        m_panel->shownMember = m_member;
    VideoAreaPort *a = area();
    const QString ownName = a ? a->ownRoomName() : QString();
    const bool own = m_panel->shownMember == ownName;
    if (m_panel->receiving == -1 || m_panel->receiving == 0) {
        m_panel->receiving = own ? 0 : 1;
        m_panel->videoWanted = !own;
        m_panel->soundWanted = !own;
    }

    // The stream of an earlier connection is closed, not just dropped.
    dropStream(true);
    if (rtmp::NetStream *old = panelStream())
        old->close();
    m_panel->stream = nullptr;

    auto *ns = new rtmp::NetStream(m_nc, this);
    if (m_streamClock)
        ns->setClock(m_streamClock);
    m_stream = ns;
    m_panel->stream = ns;
    connect(ns, &rtmp::NetStream::netStatus, this, [this, ns](const rtmp::NetStatusEvent &event) {
        if (ns == m_stream)
            onStreamStatus(event);
    });
    const int n = m_number;
    ns->client().setVoid(QStringLiteral("onMetaData"), [n](const amf::Values &) {
        qCDebug(lcConnection) << "video" << n << ": meta data";
    });
    ns->client().setVoid(QStringLiteral("onCuePoint"), [n](const amf::Values &) {
        qCDebug(lcConnection) << "video" << n << ": cue point";
    });
    ns->client().setVoid(QStringLiteral("onPlayStatus"), [this, ns](const amf::Values &) {
        if (ns == m_stream)
            setPanelStreamState(true);
    });

    const bool receiving = m_panel->receiving == 1;
    ns->receiveVideo(receiving && flagOn(m_panel->sendsVideo) && m_panel->videoWanted);
    ns->receiveAudio(receiving && flagOn(m_panel->sendsSound) && m_panel->soundWanted);
    if (!own)
        ns->play(m_panel->streamName);
    if (a)
        a->showVideoPanel(m_number);
}

void VideoSubscription::onStreamStatus(const rtmp::NetStatusEvent &event)
{
    const QString &code = event.code;
    if (code == QLatin1String("NetStream.Play.Reset") || code == QLatin1String("NetStream.Play.Start")
        || code == QLatin1String("NetStream.Play.PublishNotify")
        || code == QLatin1String("NetConnection.Connect.Success")
        || code == QLatin1String("NetStream.Play.StreamNotFound")) {
        setPanelStreamState(true);
    } else if (code == QLatin1String("NetStream.Play.Stop") || code == QLatin1String("NetStream.Play.UnpublishNotify")
               || code == QLatin1String("NetStream.Failed")) {
        // NetStream.Failed is the stream's error: the connection stays.
        setPanelStreamState(false);
    }
}

void VideoSubscription::setPanelStreamState(bool playing)
{
    if (m_panel)
        m_panel->streamState = playing ? QStringLiteral("1") : QStringLiteral("0");
}

void VideoSubscription::dropStream(bool clearPanel)
{
    if (!m_stream)
        return;
    rtmp::NetStream *ns = m_stream;
    m_stream = nullptr;
    if (clearPanel && m_panel && m_panel->stream == ns)
        m_panel->stream = nullptr;
    ns->disconnect(this);
    ns->client().clear();
    ns->close();
    ns->deleteLater();
}

void VideoSubscription::dropConnection()
{
    if (!m_nc)
        return;
    rtmp::NetConnection *nc = m_nc;
    m_nc = nullptr;
    nc->disconnect(this);
    nc->close();
    nc->deleteLater();
}

void VideoSubscription::stop()
{
    const bool active = m_wanted || m_nc || m_stream;
    m_state = State::Idle;
    m_wanted = false;
    m_host.clear();
    m_roomId.clear();
    m_streamId.clear();
    m_member.clear();
    m_retryTimer.stop();
    m_watchdog.stop();
    dropStream(true);
    dropConnection();
    if (!active)
        return;
    if (VideoAreaPort *a = area())
        a->stopVideoPanel(m_number);
}

void VideoSubscription::pause()
{
    if (rtmp::NetStream *ns = panelStream())
        ns->pause();
}

void VideoSubscription::resume()
{
    if (rtmp::NetStream *ns = panelStream())
        ns->resume();
}

void VideoSubscription::applyCamera(bool on)
{
    m_cameraOn = on;
    rtmp::NetStream *ns = panelStream();
    if (m_state != State::Connected || !ns)
        return;
    ns->setBufferTime(m_cameraBuffer);
    ns->receiveVideo(on);
    ns->receiveVideoFPS(on ? m_cameraFps : 0);
}

void VideoSubscription::applyMicrophone(bool on)
{
    m_microphoneOn = on;
    rtmp::NetStream *ns = panelStream();
    if (m_state != State::Connected || !ns)
        return;
    ns->setBufferTime(m_cameraBuffer);
    ns->receiveAudio(on);
}

void VideoSubscription::playCamera()
{
    applyCamera(true);
}

void VideoSubscription::stopCamera()
{
    applyCamera(false);
}

void VideoSubscription::playMicrophone()
{
    applyMicrophone(true);
}

void VideoSubscription::stopMicrophone()
{
    applyMicrophone(false);
}

void VideoSubscription::sampleRates()
{
    rtmp::NetStream *ns = panelStream();
    if (!ns || !m_panel || m_panel->streamState != QLatin1String("1"))
        return;
    const rtmp::NetStreamInfo info = ns->info();
    m_audioSilent = info.audioBytesPerSecond > 0 ? 0 : m_audioSilent + 1;
    m_audioFlowing = m_audioSilent < kSilentSamples ? 1 : 0;
    m_videoSilent = info.videoBytesPerSecond > 0 ? 0 : m_videoSilent + 1;
    m_videoFlowing = m_videoSilent < kSilentSamples ? 1 : 0;
    m_audioKbps = kilobits(info.audioBytesPerSecond);
    m_videoKbps = kilobits(info.videoBytesPerSecond);
    qCDebug(lcConnection) << "video" << m_number << ": kbps audio" << m_audioKbps << "video" << m_videoKbps;
}

// The watchdog acts only while the subscription is wanted.
bool VideoSubscription::watchdogHeld() const
{
    return m_wanted && m_nc;
}

bool VideoSubscription::watchdogConnected() const
{
    return m_nc && m_nc->connected();
}

void VideoSubscription::watchdogClose()
{
    // The attempt is given up; the watchdog's next tick starts the next one.
    // An attempt that never answered leaves the state at Connecting until
    // then, so that play() starts no second one meanwhile.
    dropStream(true);
    if (rtmp::NetStream *old = panelStream()) {
        old->close();
        m_panel->stream = nullptr;
    }
    dropConnection();
    // A link that went down before its status arrived is not up any more.
    if (m_state == State::Connected) {
        m_state = State::Idle;
        setPanelStreamState(false);
    }
}

void VideoSubscription::watchdogReconnect()
{
    if (!m_wanted || m_host.isEmpty())
        return;
    m_state = State::Connecting;
    connectToServer();
}

} // namespace zavri
