/*
 * Parses an address and passes it to the virtual openChecked only if it is http or https, so a
 * subclass changes how addresses are opened, not which ones.
 */
#include "WebAddressOpener.h"

#include "platform/core/Logging.h"
#include "platform/core/WebAddress.h"

#include <QDesktopServices>

namespace zavri {

bool WebAddressOpener::isWebAddress(const QUrl &url)
{
    return isHttpAddress(url);
}

bool WebAddressOpener::open(const QString &url)
{
    const QUrl target(url);
    if (!isWebAddress(target)) {
        qCDebug(lcComps) << "not opening a non-web address";
        return false;
    }
    openChecked(target);
    return true;
}

void WebAddressOpener::openChecked(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

WebAddressOpener *WebAddressOpener::system()
{
    // One shared instance, made on first use; callers must not delete it.
    static WebAddressOpener opener;
    return &opener;
}

} // namespace zavri
