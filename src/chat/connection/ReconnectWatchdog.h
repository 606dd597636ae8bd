#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace zavri {

// The connection a ReconnectWatchdog keeps alive. The watchdog only asks
// whether a connection object is held and up, closes a held one and asks for
// a new attempt; how a connection is made stays with the implementer.
class WatchedConnection {
public:
    virtual ~WatchedConnection() = default;
    // A connection object is held (connected or not).
    virtual bool watchdogHeld() const = 0;
    // The held connection is up.
    virtual bool watchdogConnected() const = 0;
    // Close the held connection, drop its listeners and forget it.
    virtual void watchdogClose() = 0;
    // Start a new attempt.
    virtual void watchdogReconnect() = 0;
};

// One-second watchdog with port rotation, shared by the always-on media
// connections (room directory, private messages, video).
//
// Each tick counts the ticks on which the connection is not up. The sixth such
// tick closes the connection; the tick after it starts a new attempt, which is
// made on the next port of the list. The count goes back to 0 only when that
// new attempt starts, not when a connection comes up, so a connection that
// drops later is closed after the ticks left of the six. A successful
// connection sends the next attempt back to the first port.
//
// The interval is adjustable and tick() may be called directly, so tests can
// drive the ticks themselves.
class ReconnectWatchdog : public QObject {
    Q_OBJECT
public:
    // Ticks without a connection after which the held one is closed.
    static constexpr int kTicksBeforeClose = 6;
    static constexpr int kDefaultIntervalMs = 1000;

    // The ports are the configured media-server ports (Settings::rtmpPorts);
    // the schemes list is {"rtmp"}.
    explicit ReconnectWatchdog(WatchedConnection *target, QObject *parent = nullptr);

    // --- Port rotation -------------------------------------------------
    void setPorts(const QStringList &ports);
    QStringList ports() const { return m_ports; }
    QStringList schemes() const { return m_schemes; }
    // Index into ports() / schemes() for the next attempt.
    quint32 portIndex() const { return m_portIndex; }
    quint32 schemeIndex() const { return m_schemeIndex; }
    QString port() const;
    QString scheme() const;
    // scheme + "://" + host + ":" + port + "/" + appPath, for the next attempt.
    QString url(const QString &host, const QString &appPath) const;
    // Moves to the next port (and, after the last, back to the first and to
    // the next scheme). Called once per attempt, after it has started.
    void advance();
    // The next attempt starts again at the first port and scheme.
    void resetPorts();

    // --- Timer -----------------------------------------------------------
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    void setIntervalMs(int ms);
    int intervalMs() const { return m_timer.interval(); }
    // Ticks seen without a connected connection since the last new attempt.
    int missedTicks() const { return m_missed; }
    // An attempt was started outside the watchdog's own reconnect: it gets
    // its full count of ticks before being given up.
    void attemptStarted() { m_missed = 0; }

    // Forgets the target: later ticks do nothing. The timer is stopped too.
    void detach();
    bool isAttached() const { return m_target != nullptr; }

public slots:
    // One watchdog tick.
    void tick();

signals:
    // After every tick that reached the target (tests wait on it).
    void ticked();

private:
    WatchedConnection *m_target;
    QTimer m_timer;
    QStringList m_ports;
    QStringList m_schemes;
    quint32 m_portIndex = 0;
    quint32 m_schemeIndex = 0;
    int m_missed = 0;
};

} // namespace zavri
