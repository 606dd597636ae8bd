#pragma once

#include <QString>
#include <QUrl>

namespace zavri {

// True for a valid http or https address: the only kinds the app fetches,
// posts to or hands to the browser.
inline bool isHttpAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace zavri
