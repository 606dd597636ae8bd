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

void AppStartup::init1(const Device &device, const Settings &settings)
{
    AppState::getModel();
    AppState::setW(static_cast<int>(device.width));
    AppState::setH(static_cast<int>(device.height));
    AppState::setSYS_LANG(device.language);
    BuiltinPictures::getModel();

    AppState::USER()->FID = QStringLiteral("10000");

    AppConfig *app = AppState::APP();
    const QString web = settings.webBase;
    if (app->FMS_URL.isEmpty())
        app->FMS_URL.append(settings.directoryHost);
    else
        app->FMS_URL[0] = settings.directoryHost;
    for (int i = 0; i < 10; ++i) {
        if (i < app->PHP_URL.size())
            app->PHP_URL[i] = web;
        else
            app->PHP_URL.append(web);
    }
    app->VERSION = QStringLiteral("ZAVRI");
    app->OS = QStringLiteral("ios");
    app->OS_VER = QStringLiteral("2.4");
    app->DEFAULT_VER = kDefaultVer;
    app->DEFAULT_VER_TITLE = QStringLiteral("V0.1");

    const QUrl webUrl(web);
    app->HURL = webUrl.host() + (webUrl.port() >= 0 ? QStringLiteral(":%1").arg(webUrl.port()) : QString())
        + QStringLiteral("/");
    app->WEB_URL = web + QStringLiteral("/?FID=10000");
    app->A_PH_URL = web;
    app->PAY_URL = web + QStringLiteral("/APP/pay.phtml?FID=10000");
    app->RULE_URL = web + QStringLiteral("/APP/rule.phtml?FID=10000");
    app->DOC_URL = web + QStringLiteral("/APP/app.phtml?FID=10000");

    AppState::setCurrentScalingFactor(double(dpiClass(device.dpi)) / kApplicationDpi);
}

} // namespace zavri
