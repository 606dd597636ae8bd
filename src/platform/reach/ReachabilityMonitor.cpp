#include "ReachabilityMonitor.h"

#include "platform/core/Logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zavri {

QList<int> ReachabilityMonitor::defaultAcceptableStatusCodes()
{
    return {200, 202, 204, 205, 206};
}

ReachabilityMonitor::ReachabilityMonitor(const QString &probeUrl, QObject *parent)
    : QObject(parent), m_probeUrl(probeUrl), m_manager(new QNetworkAccessManager(this)),
      m_acceptable(defaultAcceptableStatusCodes())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(10000);
    connect(&m_timer, &QTimer::timeout, this, &ReachabilityMonitor::probe);
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    if (m_reply)
        m_reply->abort();
}

void ReachabilityMonitor::setInterval(int ms)
{
    m_timer.setInterval(qMax(1, ms));
}

void ReachabilityMonitor::start()
{
    if (m_running)
        return;
    m_running = true;
    m_reported = false;
    probe();
}

void ReachabilityMonitor::stop()
{
    m_running = false;
    m_timer.stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ReachabilityMonitor::probe()
{
    if (!m_running || m_reply)
        return;
    const QUrl url(m_probeUrl);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // A probe address we cannot request never shows a network.
        qCDebug(lcReach) << "probe address is not http(s)";
        QTimer::singleShot(0, this, [this] {
            if (!m_running)
                return;
            report(false);
            m_timer.start();
        });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_probeTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &ReachabilityMonitor::onProbeFinished);
}

void ReachabilityMonitor::onProbeFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // Only a server that answered has a status code; a refused connection or
    // a time-out leaves it 0.
    const bool up = code != 0 && m_acceptable.contains(code);
    qCDebug(lcReach) << "probe status" << code << (up ? "available" : "unavailable");
    report(up);
    if (m_running)
        m_timer.start();
}

void ReachabilityMonitor::report(bool available)
{
    if (m_reported && available == m_available)
        return;
    m_reported = true;
    m_available = available;
    emit status();
}

} // namespace zavri
