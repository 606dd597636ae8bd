#pragma once

// The private-message world the private-connection tests share: recording
// fakes of what the private-message connection and the private web-API client
// call on the screens, and PrivateWorld, which sets up the app state, the
// fakes and, when asked, the private-message service around them.
//
// Header only: the support library does not link the connection library;
// a test that includes this links zavri_connection itself.

#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/ContactListPort.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "model/ChatLine.h"
#include "chat/connection/ports/RootViewPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "support/PrivateService.h"
#include "support/ServiceData.h"
#include "support/TestWebService.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zavri::test {

// Every line as 20 values in text form: id, 0, time, sender sex, name, id,
// colour, text, addressee name, id, sex, private mark, "", sender photo, "",
// mood, room key, room id, room application id, addressee sex.
// Every line handed in is recorded, repeats too; the answer tells a new
// line from a repeat (same non-zero id and room key), as the transcript's does.
class FakeTranscript : public PrivateTranscriptPort {
public:
    QList<QStringList> lines;
    // The texts of the lines taken as new, in the order they came.
    QStringList shown;
    bool addLine(const ChatLine &l) override
    {
        lines << QStringList{QString::number(l.id), QStringLiteral("0"), l.time, l.senderSex, l.senderName,
                             l.senderId, l.fontColor, l.text, l.addresseeName, l.addresseeId, l.addresseeSex,
                             l.privateMark, QStringLiteral(""), l.senderPhoto, QStringLiteral(""), l.mood,
                             l.roomKey, l.roomId, l.roomAppId, l.addresseeSex};
        const QString key = QString::number(l.id) + QChar(0x1F) + l.roomKey;
        if (l.id != 0 && m_held.contains(key))
            return false;
        m_held.insert(key);
        shown << l.text;
        return true;
    }

private:
    QSet<QString> m_held;
};

// A conversation view with its partner, transcript and own web-API client.
class FakeConversation : public ConversationPort {
    // The partner record belongs to the view, never to a list it enters.
    QObject m_holder;
    UserModel *m_partner;

public:
    explicit FakeConversation(UserModel *me, const QString &partnerId, const QString &partnerName = QString(),
                              const QString &partnerSex = QStringLiteral("0"))
        : m_partner(new UserModel(&m_holder))
    {
        m_partner->memberId = partnerId;
        m_partner->memberIdType = QStringLiteral("U");
        m_partner->setName(partnerName.isEmpty() ? QStringLiteral("P") + partnerId : partnerName);
        m_partner->setSex(partnerSex);
        m_partner->photo = QStringLiteral("http://photo/") + partnerId + QStringLiteral(".jpg");
        http = std::make_unique<PrivateWebApi>(me, nullptr, this);
    }
    FakeTranscript lines;
    std::unique_ptr<PrivateWebApi> http;
    QList<QStringList> alerts;

    UserModel *partner() const override { return m_partner; }
    PrivateTranscriptPort *transcript() const override { return const_cast<FakeTranscript *>(&lines); }
    PrivateWebApi *httpClient() const override { return http.get(); }
    void showAlert(const QString &a, const QString &b, const QString &c, const QString &message) override
    {
        alerts << QStringList{a, b, c, message};
    }
};

class FakeHost : public ConversationHostPort {
public:
    QList<ConversationPort *> views;
    QList<ConversationPort *> conversationViews() const override { return views; }
};

class FakeContactList : public ContactListPort {
public:
    QStringList calls;
    void refreshConversationsTab() override { calls << QStringLiteral("U3"); }
    void refreshFriendsTab() override { calls << QStringLiteral("U4"); }
    void refreshInvitationsTab() override { calls << QStringLiteral("U5"); }
};

class FakeRoot : public RootViewPort {
public:
    ConversationHostPort *host = nullptr;
    ContactListPort *lists = nullptr;
    ConversationHostPort *privateHost() const override { return host; }
    ContactListPort *contactList() const override { return lists; }
};

// One test's private-message world. setUp() makes a fresh app state in a
// temporary directory with ten (empty) web-API bases and media hosts, and
// wires the fake root view to the fake conversation host and contact lists;
// startWeb() and startService() add the test web service and the
// private-message service on 127.0.0.1, with web-API base 0 pointing at it.
// tearDown() undoes all of it, views and services before the app state.
class PrivateWorld {
public:
    FakeHost host;
    FakeContactList lists;
    FakeRoot root;
    ServiceData data;
    std::unique_ptr<TestWebService> web;
    std::unique_ptr<PrivateService> service;

    PrivateWorld()
    {
        root.host = &host;
        root.lists = &lists;
    }

    void setUp()
    {
        StoreOptions store;
        store.documentsDir = m_dir.path();
        store.dataDir = m_dir.path();
        store.useKeychain = false;
        AppState::create(store);
        AppConfig *app = AppState::config();
        while (app->webApiBases.size() < 10)
            app->webApiBases.append(QString());
        while (app->mediaHosts.size() < 10)
            app->mediaHosts.append(QString());
        host.views.clear();
        lists.calls.clear();
        root.host = &host;
        root.lists = &lists;
    }

    // The test web service alone (the private web API's replies are set by
    // the test).
    bool startWeb()
    {
        web = std::make_unique<TestWebService>();
        if (!web->start())
            return false;
        AppState::config()->webApiBases[0] = web->baseUrl();
        return true;
    }

    // The test web service and the private-message service over data.
    bool startService(const QList<ServiceMember> &members)
    {
        data = ServiceData();
        data.members = members;
        if (!startWeb())
            return false;
        service = std::make_unique<PrivateService>(data, *web);
        return service->start();
    }

    void tearDown()
    {
        m_views.clear();
        host.views.clear();
        service.reset();
        web.reset();
        AppState::destroy();
    }

    // The signed-in member (AppState.user).
    UserModel *signIn(const QString &id, const QString &credential, const QString &name, const QString &sex)
    {
        UserModel *me = AppState::user();
        me->memberId = id;
        me->memberIdType = QStringLiteral("U");
        me->credential = credential;
        me->setName(name);
        me->setSex(sex);
        return me;
    }

    // A conversation view of the signed-in member with the partner, kept by
    // the world and listed by the host.
    FakeConversation *openView(const QString &partnerId)
    {
        m_views.push_back(std::make_unique<FakeConversation>(AppState::user(), partnerId));
        host.views << m_views.back().get();
        return m_views.back().get();
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<FakeConversation>> m_views;
};

} // namespace zavri::test
