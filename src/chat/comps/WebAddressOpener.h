#pragma once

#include <QString>
#include <QUrl>

namespace zavri {

// Opens web addresses from servers (download pages, links in lists) in the
// system's browser. Only http and https addresses are opened: anything else a
// server might send (file:, javascript:, custom schemes) is refused. Screens
// hold a pointer to one; tests hand in a subclass that records instead.
class WebAddressOpener {
public:
    virtual ~WebAddressOpener() = default;

    // Opens url when it is a web address; false, with nothing opened, for
    // any other text.
    bool open(const QString &url);
    // A valid http or https address.
    static bool isWebAddress(const QUrl &url);

    // The opener that hands addresses to the system's browser.
    static WebAddressOpener *system();

protected:
    // Hands on an address that passed the check.
    virtual void openChecked(const QUrl &url);
};

} // namespace zavri
