#pragma once

// One client's room road with the real classes: the room's web-API client,
// the room connection and the room transcript, held by a small room view
// that does what the room screen does with them (member lists, tab label,
// system messages into the transcript). Runs against an in-process
// DevService. Registries are process-wide, so one process holds one client.

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/RoomTicker.h"
#include "chat/connection/RoomWebApi.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "chat/transcript/RoomTranscript.h"
#include "chat/transcript/TranscriptRows.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Settings.h"
#include "support/DevService.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace e2e {

using namespace zavri;

// Wall-clock timers of the room connection run this many times faster: the
// 9 s re-check takes 450 ms, the 20 one-second attempt ticks take 1 s.
constexpr int kTimeScale = 20;

class RoomClient : public RoomScreenPort {
public:
    RoomModel roomRecord;
    UserList users;
    UserList broadcasters;
    transcript::RoomTranscript chat;
    std::unique_ptr<RoomSession> session;
    RoomConnection *fms = nullptr; // the session's
    RoomWebApi *http = nullptr;    // the session's
    QString tabLabel;

    // Points the process at the service and makes the room's connection and
    // web-API client, as the room view does on its first entry.
    void start(test::DevService &service, int webTimeoutMs = 30000)
    {
        Settings s = Settings::current();
        s.webBase = service.web().baseUrl();
        s.roomHost = QStringLiteral("127.0.0.1");
        s.directoryHost = QStringLiteral("127.0.0.1");
        s.rtmpPorts = QStringList{QString::number(service.media().port())};
        s.webTimeoutMs = webTimeoutMs;
        Settings::setCurrent(s);

        AppState::create();
        AppState::config()->webApiBases = QStringList(10, service.web().baseUrl());
        AppState::config()->mediaHosts = QStringList(10, QStringLiteral("127.0.0.1"));
        AppState::config()->versionNumber = 80000014;
        RoomConnection::setTickerFactory(
            [](int ms, QObject *parent) -> RoomTicker * { return new QtRoomTicker(qMax(1, ms / kTimeScale), parent); });
        RoomConnection::setRandomSource([] { return 0.0; });
        session = std::make_unique<RoomSession>(AppState::user(), this, &chat);
        fms = session->openConnection();
        http = session->webApi();
    }

    ~RoomClient() override
    {
        fms = nullptr;
        http = nullptr;
        session.reset();
        RoomConnection::setTickerFactory({});
        RoomConnection::setRandomSource({});
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    static void signIn(const QString &account, const QString &password)
    {
        AppState::user()->setNickname(account);
        AppState::user()->credential = password;
    }

    // The room entry of the room view: the room login over the web API,
    // which starts the connection.
    void enter(const QString &mid, const QString &title)
    {
        roomRecord.roomId = mid;
        roomRecord.setTitle(title);
        http->logIntoRoom(mid);
    }

    bool loggedOn() const
    {
        return fms->linkState() == RoomConnection::LinkState::Up && fms->logonState == RoomConnection::LogonState::Done
               && fms->memberListState == QLatin1String("1");
    }

    // The texts of the transcript rows, oldest first (message and system rows).
    QStringList rows() const
    {
        QStringList out;
        const transcript::TranscriptRows *r = chat.rows();
        for (int i = 0; i < r->size(); ++i)
            out << r->at(i).html;
        return out;
    }
    // Entry and exit notices in order: "+name" for an entry, "-name" for an exit.
    QStringList notices() const
    {
        QStringList out;
        const transcript::TranscriptRows *r = chat.rows();
        for (int i = 0; i < r->size(); ++i)
            for (const transcript::Notice &n : r->at(i).notices)
                out << (n.out ? QStringLiteral("-") : QStringLiteral("+")) + n.name;
        return out;
    }
    // Rows that show the emoticon with this code.
    int moodRows(const QString &code) const
    {
        int n = 0;
        const transcript::TranscriptRows *r = chat.rows();
        for (int i = 0; i < r->size(); ++i)
            n += r->at(i).moodCode == code ? 1 : 0;
        return n;
    }
    QStringList memberNames() const
    {
        QStringList out;
        for (int i = 0; i < users.length(); ++i)
            out << users.at(i)->name();
        return out;
    }
    int rowsContaining(const QString &text) const
    {
        int n = 0;
        for (const QString &row : rows())
            n += row.contains(text) ? 1 : 0;
        return n;
    }

    // RoomScreenPort
    RoomModel *room() override { return &roomRecord; }
    UserList *memberList() override { return &users; }
    UserList *cameraMemberList() override { return &broadcasters; }
    void setOnlineTabLabel(const QString &text) override { tabLabel = text; }
    void showSystemMessage(const QString &, const QString &, const QString &, const QString &text) override
    {
        chat.addSystemMessage(text);
    }
    void showChatPage() override {}
    void showInitialPage() override {}
    QString cameraLive() const override { return m_cam; }
    void setCameraLive(const QString &value) override { m_cam = value; }
    QString microphoneLive() const override { return m_mic; }
    void setMicrophoneLive(const QString &value) override { m_mic = value; }
    QString cameraOn() const override { return QStringLiteral("0"); }
    QString microphoneOn() const override { return QStringLiteral("0"); }

private:
    QString m_cam = QStringLiteral("0");
    QString m_mic = QStringLiteral("0");
};

} // namespace e2e
