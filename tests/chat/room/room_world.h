#pragma once

// The room screen against the real room connection and web client, talking
// to the test service's room side, with a small fake of the root view.

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/RoomWebApi.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/room/RoomRootPort.h"
#include "chat/room/RoomPage.h"
#include "chat/room/RoomScreen.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "support/RoomWorld.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

namespace roomview {

using namespace zavri;
using namespace zavri::test;

// The root view as the room screen and the directory see it: records the
// pages asked for and what was handed to the login screen, the person panel,
// the partner menu and the contact list.
class FakeRoot : public RoomRootPort, public DirectoryRootPort {
public:
    QPointer<RoomPage> host;
    QStringList pages;
    QString backPage;
    QVariant backData;
    bool panelVisible = false;
    // What the panel was handed, copied: the room screen hands a record of
    // the moment.
    QList<std::shared_ptr<UserModel>> panelPeople;
    QStringList panelBackPages;
    QVariantList panelBackData;
    bool partnerMenuVisible = true;
    QList<QPointer<UserModel>> chatGoPeople;
    QStringList chatGoPages;

    void showPage(Page page, const QString &) override { pages << pageName(page); }
    RoomHostPort *roomHost() const override { return host; }
    void setLogonBackPage(Page page, const QVariant &data) override
    {
        backPage = pageName(page);
        backData = data;
    }
    void setRoomMemberPanelVisible(bool visible) override { panelVisible = visible; }
    void roomMemberPanelSetData(UserModel *person, Page page, const QVariant &data) override
    {
        auto copy = std::make_shared<UserModel>();
        if (person)
            copy->takePerson(*person);
        panelPeople << copy;
        panelBackPages << pageName(page);
        panelBackData << data;
    }
    void setPartnerMenuVisible(bool visible) override { partnerMenuVisible = visible; }
    void openConversation(UserModel *person, Page page, const QVariant &) override
    {
        chatGoPeople << person;
        chatGoPages << pageName(page);
    }
};

struct RoomViewWorld : RoomServiceWorld {
    std::unique_ptr<FakeRoot> root;
    std::unique_ptr<RoomPage> host;
    std::unique_ptr<RoomDirectoryScreen> directory;

    bool start()
    {
        ServiceData seed = ServiceData::demo();
        seed.roomHistory.clear();
        if (!startService(seed, 60000))
            return false;
        AppState::setAppWidth(320);

        root = std::make_unique<FakeRoot>();
        host = std::make_unique<RoomPage>();
        host->setSize(QSizeF(320.6, 480));
        host->setRootView(root.get());
        root->host = host.get();
        directory = std::make_unique<RoomDirectoryScreen>();
        directory->setRootView(root.get());
        directory->sortDirectory();
        addRoom(QStringLiteral("1001"), QStringLiteral("午後咖啡"), 1);
        addRoom(QStringLiteral("1002"), QStringLiteral("夜貓子"), 0);
        return true;
    }

    ~RoomViewWorld()
    {
        directory.reset();
        host.reset();
        root.reset();
        rooms.reset();
    }

    static RoomModel *addRoom(const QString &mid, const QString &title, int stat)
    {
        auto *r = new RoomModel;
        r->roomId = mid;
        r->hostId = mid;
        r->status = stat;
        r->setTitle(title);
        DirectoryRooms::putRoom(r);
        return r;
    }
    static int indexOf(const QString &mid) { return DirectoryRooms::indexOfRoom(mid); }

    // A member as the login leaves him: account, password and identity.
    static void signIn(const QString &account, const QString &password, const QString &uid, const QString &name,
                       const QString &sex)
    {
        UserModel *u = AppState::user();
        u->setNickname(account);
        u->credential = password;
        u->memberId = uid;
        u->setName(name);
        u->setSex(sex);
        u->memberLevel = 0;
        u->loginType = QStringLiteral("UU");
    }
    static void signInAmy() { signIn("amy", "amy123", "10001", "小美", "0"); }
    // The member as the logout leaves him: a visitor again.
    static void signOut()
    {
        UserModel *u = AppState::user();
        u->memberId = QStringLiteral("");
        u->setNickname(QStringLiteral(""));
        u->credential = QStringLiteral("");
        u->setName(QStringLiteral(""));
        u->photo = QStringLiteral("");
        u->memberLevel = 0;
        u->setSex(QStringLiteral(""));
    }

    RoomScreen *view() const
    {
        return host->roomScreens().isEmpty() ? nullptr : host->roomScreens().last().data();
    }
    // Chooses the room in the directory, as a tap would.
    void choose(const QString &mid) { directory->chooseRoom(indexOf(mid)); }
    // Enters a room through the directory and waits for the chat page.
    bool enterAndWait(const QString &mid)
    {
        choose(mid);
        return QTest::qWaitFor([this, mid] {
            RoomScreen *v = view();
            return v && v->room()->roomId == mid && v->currentState() == RoomScreen::State::Chat && v->session()->connection()
                && v->session()->connection()->memberListState == QLatin1String("1");
        }, 15000);
    }
    QList<TestWebService::Request> posts(const QString &path) const { return web.requests(path); }
    static QString field(const TestWebService::Request &r, const QString &name)
    {
        for (const auto &f : r.fields)
            if (f.first == name)
                return f.second;
        return QStringLiteral("<missing>");
    }
};

} // namespace roomview
