#pragma once

// Shared pieces of the account-screen tests: a root view that writes down
// what the screens ask of it, and fresh registries pointed at a local test
// service.
#include "chat/account/AccountRootPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zavri::test {

struct FakeAccountRoot : AccountRootPort {
    QStringList calls;
    void showPage(Page page, const QString &title) override
    {
        calls << QStringLiteral("PAGE %1|%2").arg(pageName(page), title);
    }
    void logOutMember() override { calls << QStringLiteral("LOGOUT"); }
    void checkVersion() override { calls << QStringLiteral("VERSION CHECK"); }
    QStringList take()
    {
        const QStringList out = calls;
        calls.clear();
        return out;
    }
};

// Fresh registries with the login store in dir and the web API at webBase.
inline void freshRegistries(QTemporaryDir &dir, const QString &webBase)
{
    StoreOptions store;
    store.documentsDir = dir.path();
    store.dataDir = dir.path();
    store.useKeychain = false;
    AppState::create(store);
    AppState::config()->webApiBases = QStringList{webBase};
}

inline QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace zavri::test
