#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zavri::test {

class TestWebService;

// The version check of the test service ("/API/v.phtml"): answers with the
// caller's address as "IP" and a list of client versions under "V", each
// with its number "V", download address "U", title "T", notes "M" and sort
// number "S". Requests are recorded by the web service as usual.
class VersionService {
public:
    struct Entry {
        QString version; // sent as text, as the service does
        QString url;
        QString title;
        QString memo;
        int sort = 0;
    };

    static inline const QString kPath = QStringLiteral("/API/v.phtml");

    // The list the running service offers: only the client's own version,
    // so the check ends quietly.
    static QList<Entry> defaultEntries();

    // Answers the version path with these entries and this address.
    static void install(TestWebService &web, const QList<Entry> &entries = defaultEntries(),
                        const QString &ip = QStringLiteral("127.0.0.1"));
    // The reply body for the entries.
    static QByteArray reply(const QList<Entry> &entries, const QString &ip);
};

// The address the client probes to decide whether the network is up: the
// root of the web host answers 200.
class ReachProbe {
public:
    static void install(TestWebService &web);
};

} // namespace zavri::test
