#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace zavri {

// Decides whether the network is usable by requesting one address over HTTP
// at an interval. A probe counts as "available" when the address answers with
// one of the acceptable status codes; no answer, a transport error or any
// other status counts as unavailable.
//
// `status` is emitted once for the first result after start(), whatever it
// is, and afterwards only when the availability changes.
class ReachabilityMonitor : public QObject {
    Q_OBJECT
public:
    // The status codes a probe accepts unless told otherwise.
    static QList<int> defaultAcceptableStatusCodes();

    explicit ReachabilityMonitor(const QString &probeUrl, QObject *parent = nullptr);
    ~ReachabilityMonitor() override;

    QString probeUrl() const { return m_probeUrl; }
    bool available() const { return m_available; }
    bool running() const { return m_running; }

    // Time between the end of one probe and the start of the next.
    void setInterval(int ms);
    int interval() const { return m_timer.interval(); }
    // A probe without an answer this long fails.
    void setProbeTimeout(int ms) { m_probeTimeoutMs = ms; }
    void setAcceptableStatusCodes(const QList<int> &codes) { m_acceptable = codes; }

    // Probes at once, then at the interval.
    void start();
    void stop();

signals:
    void status();

private:
    void probe();
    void onProbeFinished();
    void report(bool available);

    QString m_probeUrl;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QList<int> m_acceptable;
    int m_probeTimeoutMs = 5000;
    bool m_available = false;
    bool m_reported = false;
    bool m_running = false;
};

} // namespace zavri
