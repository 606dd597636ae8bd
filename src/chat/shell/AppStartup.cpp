#include "AppStartup.h"

#include "platform/core/Dpi.h"

#include "model/AppConfig.h"
#include "model/BuiltinPictures.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"

#include <QUrl>

namespace zavri {

int AppStartup::dpiClass(double dpi)
{
    return dpiClassOf(dpi);
}

void AppStartup::initialize(const Device &device, const Settings &settings)
{
    AppState::getModel();
    AppState::setAppWidth(static_cast<int>(device.width));
    AppState::setAppHeight(static_cast<int>(device.height));
    AppState::setSystemLanguage(device.language);
    BuiltinPictures::getModel();

    AppState::user()->fid = QStringLiteral("10000");

    AppConfig *app = AppState::config();
    const QString web = settings.webBase;
    if (app->mediaHosts.isEmpty())
        app->mediaHosts.append(settings.directoryHost);
    else
        app->mediaHosts[0] = settings.directoryHost;
    for (int i = 0; i < 10; ++i) {
        if (i < app->webApiBases.size())
            app->webApiBases[i] = web;
        else
            app->webApiBases.append(web);
    }
    app->productWord = QStringLiteral("ZAVRI");
    app->platform = QStringLiteral("ios");
    app->platformVersion = QStringLiteral("2.4");
    app->versionNumber = kDefaultVersion;
    app->versionTitle = QStringLiteral("V0.1");

    const QUrl webUrl(web);
    app->webHost = webUrl.host() + (webUrl.port() >= 0 ? QStringLiteral(":%1").arg(webUrl.port()) : QString())
        + QStringLiteral("/");
    app->webUrl = web + QStringLiteral("/?FID=10000");
    app->photoBaseUrl = web;
    app->payUrl = web + QStringLiteral("/APP/pay.phtml?FID=10000");
    app->rulesUrl = web + QStringLiteral("/APP/rule.phtml?FID=10000");
    app->helpUrl = web + QStringLiteral("/APP/app.phtml?FID=10000");

    AppState::setCurrentScalingFactor(double(dpiClass(device.dpi)) / kApplicationDpi);
}

} // namespace zavri
