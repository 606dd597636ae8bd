#pragma once

#include <QString>
#include <QStringList>

namespace zavri {

// Deployment settings: every host the client talks to, plus a few tunables.
// Values come from an INI file (ZAVRI_CONFIG, else the user's config folder)
// and are overridden by ZAVRI_* environment variables, which is how the
// scripts and the tests point the client at the local test service.
struct Settings {
    QString webBase;           // scheme://host[:port] of the web site and its web API
    QString directoryHost;     // room-directory media server host
    QString privateHost;       // private-message media server host
    QString roomHost;          // room media server used before a room login names one
    QString verifyBase;        // e-mail / mobile-number verification service
    QString contentBase;       // content host serving emoticon and gift animations
    QString reachProbe;        // address probed to decide whether the network is up
    QStringList rtmpPorts;     // media-server ports, tried as the connections choose
    // Client addresses (as the servers report them) for which the room
    // directory also lists the rooms numbered below 1000. Empty: none.
    QStringList privilegedAddresses;
    int webTimeoutMs = 30000;  // a web request with no progress for this long fails

    // The default port list of the media servers.
    static QStringList defaultRtmpPorts();

    // Reads the file named by ZAVRI_CONFIG (or the default file) and applies
    // environment overrides on top.
    static Settings load();

    // The settings the running process uses; loaded on first use.
    static const Settings &current();
    // Replaces the process settings (start-up and tests).
    static void setCurrent(const Settings &settings);
};

} // namespace zavri
