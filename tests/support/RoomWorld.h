#pragma once

// The room side of the test service and the model state the room code reads:
// the shared ground of the room connection tests (fake screen) and the room
// screen tests (real screen). Each builds its own room view on top.

#include "chat/connection/RoomConnection.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/RoomService.h"
#include "support/ServiceData.h"
#include "support/TestRtmpServer.h"
#include "support/TestWebService.h"

#include <QStringList>

#include <memory>

namespace zavri::test {

struct RoomServiceWorld {
    ServiceData data;
    TestWebService web;
    std::unique_ptr<RoomService> rooms;

    // Starts the web and media servers on seed, points the settings and the
    // application state at them and makes every port draw pick the first
    // port; rtime is the room re-check period. False when a server cannot
    // listen.
    bool startService(const ServiceData &seed, double rtime)
    {
        data = seed;
        rooms = std::make_unique<RoomService>(data, web);
        if (!web.start() || !rooms->start())
            return false;
        rooms->installWeb();

        Settings s = Settings::current();
        s.roomHost = QStringLiteral("127.0.0.1");
        s.rtmpPorts = QStringList{QString::number(rooms->server()->port())};
        Settings::setCurrent(s);

        AppState::create();
        AppConfig *app = AppState::config();
        app->webApiBases = QStringList(10, web.baseUrl());
        app->versionNumber = 80000014;
        AppState::user()->reconnectInterval = rtime;
        RoomConnection::setRandomSource([] { return 0.0; });
        return true;
    }

    TestRtmpServer *media() const { return rooms->server(); }

    // Runs after the derived world has dropped its room view.
    ~RoomServiceWorld()
    {
        RoomConnection::setRandomSource({});
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }
};

} // namespace zavri::test
