#pragma once

// Shared set-up of the profile tests: fresh registries with the login store
// in a temporary folder, the web host and the verification service as two
// separate local test services, the test service's members, and a root view
// that writes down every page asked for and every logout.
#include "chat/profile/ProfileRootPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/PersonLists.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/AccountService.h"
#include "support/TestWebService.h"
#include "support/VerificationService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace zavri::test {

struct FakeProfileRoot : ProfileRootPort {
    QStringList calls;
    // The page in front as the router would report it (none: not known).
    std::optional<Page> front;
    std::optional<Page> frontPage() const override { return front; }
    void showPage(Page page, const QString &title) override
    {
        calls << QStringLiteral("PAGE %1|%2").arg(pageName(page), title);
    }
    void logOutMember() override { calls << QStringLiteral("LOGOUT"); }
    QStringList take()
    {
        const QStringList out = calls;
        calls.clear();
        return out;
    }
};

inline QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct ProfileWorld {
    TestWebService web;
    TestWebService verify;
    ServiceData data;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<VerificationService> verification;
    std::unique_ptr<QTemporaryDir> dir;
    FakeProfileRoot root;

    bool start() { return web.start() && verify.start(); }

    // Fresh registries and services; the member record holds `account`'s
    // login as the login reply would have left it (nobody when empty).
    void reset(const QString &signedIn = QStringLiteral("amy"))
    {
        root.front.reset();
        dir = std::make_unique<QTemporaryDir>();
        StoreOptions store;
        store.documentsDir = dir->path();
        store.dataDir = dir->path();
        store.useKeychain = false;
        AppState::create(store);
        AppState::config()->webApiBases = QStringList{web.baseUrl()};
        Settings settings = Settings::current();
        settings.verifyBase = verify.baseUrl();
        Settings::setCurrent(settings);

        data = AccountService::members();
        account = std::make_unique<AccountService>(data);
        account->install(web);
        account->installProfile(web);
        verification = std::make_unique<VerificationService>(data);
        verification->install(verify);
        web.clearRequests();
        verify.clearRequests();
        root.calls.clear();
        if (!signedIn.isEmpty())
            signIn(signedIn);
    }

    // The member record as a login of that account leaves it.
    void signIn(const QString &accountName)
    {
        const ServiceMember *m = data.memberByAccount(accountName);
        QVERIFY(m);
        UserModel *user = AppState::user();
        user->memberId = m->id;
        user->memberIdType = m->idType;
        user->setNickname(m->account);
        user->credential = m->password;
        user->setName(m->name);
        user->memberLevel = m->level;
        user->setSex(m->sex);
        user->setPhone(m->tel);
        user->setEmail(m->email);
    }

    void finish()
    {
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }
};

} // namespace zavri::test
