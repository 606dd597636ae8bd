#pragma once

#include "chat/shell/AppStartup.h"
#include "model/AppState.h"
#include "platform/core/Settings.h"

#include <QDir>

namespace zavri::test {

// The app's registries and start-up for a whole-app run in this process:
// its store below folder ("documents" and "data", never the system
// keychain, so nothing is left elsewhere), a zh-TW phone of width × height
// layout units, and the given settings.
inline void startLocalApp(const QString &folder, const Settings &settings, double width = 360, double height = 640)
{
    const QDir home(folder);
    StoreOptions store;
    store.documentsDir = home.filePath(QStringLiteral("documents"));
    store.dataDir = home.filePath(QStringLiteral("data"));
    store.useKeychain = false;
    QDir().mkpath(store.documentsDir);
    QDir().mkpath(store.dataDir);
    AppState::create(store);
    AppStartup::Device device;
    device.width = width;
    device.height = height;
    device.language = QStringLiteral("zh-TW");
    AppStartup::initialize(device, settings);
}

} // namespace zavri::test
