#pragma once

// The conversation page, its views and the partner menu against the real
// private web-API client (and, where a test asks, the real private-message
// connection), talking to the test service, with a small fake of the root
// view.

#include "chat/connection/PrivateConnection.h"
#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/RootViewPort.h"
#include "chat/private/ConversationPage.h"
#include "chat/private/ConversationRootPort.h"
#include "chat/private/ConversationScreen.h"
#include "chat/private/PartnerMenu.h"
#include "chat/transcript/TranscriptRows.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "support/PrivateWorld.h"
#include "support/TestFaces.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace privateview {

using namespace zavri;
using namespace zavri::test;

// The root view as the conversation screens see it: records the pages asked
// for and keeps one partner menu, as the root view does.
class FakeRoot : public ConversationRootPort, public RootViewPort {
public:
    QPointer<ConversationPage> page;
    std::unique_ptr<PartnerMenu> menu;
    QStringList pages;

    FakeRoot() : menu(std::make_unique<PartnerMenu>())
    {
        menu->setRootView(this);
        menu->setVisible(false);
    }

    void showPage(Page p, const QString &) override { pages << pageName(p); }
    void setPartnerMenuVisible(bool visible) override { menu->setVisible(visible); }
    bool partnerMenuVisible() const override { return menu->isVisible(); }
    void fillPartnerMenu(ConversationScreen *screen) override { menu->setConversation(screen); }
    void closeConversationMenus() override
    {
        if (page)
            page->closeMenus();
    }
    ConversationHostPort *privateHost() const override { return page; }
    ContactListPort *contactList() const override { return nullptr; }
};

// One test's world: the app state, the fake root view with the page
// (320 × 480) and the menu.
struct ConversationWorld {
    PrivateWorld base;
    std::unique_ptr<FakeRoot> root;
    std::unique_ptr<ConversationPage> page;

    void setUp()
    {
        base.setUp();
        AppState::setAppWidth(320);
        root = std::make_unique<FakeRoot>();
        page = std::make_unique<ConversationPage>();
        page->setSize(QSizeF(320.7, 480.4));
        page->setRootView(root.get());
        root->page = page.get();
    }
    void tearDown()
    {
        page.reset();
        root.reset();
        base.tearDown();
    }

    // A signed-in member with a member level.
    static UserModel *signIn(const QString &id, const QString &password, const QString &name, int level = 0)
    {
        UserModel *u = AppState::user();
        u->memberId = id;
        u->memberIdType = QStringLiteral("U");
        u->credential = password;
        u->setName(name);
        u->setSex(QStringLiteral("0"));
        u->memberLevel = level;
        return u;
    }
    // A partner record as the lists hand it over.
    static UserModel *person(const QString &id, const QString &name, QObject *parent, int relation = -99)
    {
        auto *u = new UserModel(parent);
        u->memberId = id;
        u->memberIdType = QStringLiteral("U");
        u->setName(name);
        u->setSex(QStringLiteral("1"));
        u->relation = relation;
        return u;
    }

    // The kind of each of a view's rows, in order ("own", "other", "system").
    static QStringList kinds(const ConversationScreen *v)
    {
        QStringList out;
        const transcript::TranscriptRows *r = v->privateTranscript()->rows();
        for (int i = 0; i < r->rowCount(); ++i) {
            const int kind = r->data(r->index(i), transcript::TranscriptRows::KindRole).toInt();
            out << (kind == transcript::TranscriptRows::PrivateOwn     ? QStringLiteral("own")
                    : kind == transcript::TranscriptRows::PrivateOther ? QStringLiteral("other")
                                                                       : QStringLiteral("system"));
        }
        return out;
    }
    // How many of a view's rows show the text.
    static int rowsWith(const ConversationScreen *v, const QString &text)
    {
        int n = 0;
        const transcript::TranscriptRows *r = v->privateTranscript()->rows();
        for (int i = 0; i < r->rowCount(); ++i)
            if (r->data(r->index(i), transcript::TranscriptRows::HtmlRole).toString().contains(text))
                ++n;
        return n;
    }
    static QString field(const TestWebService::Request &r, const QString &name) { return r.field(name); }
};

} // namespace privateview
