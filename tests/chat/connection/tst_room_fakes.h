#pragma once

// Recording fakes of what the room connection, its client object and the
// room's web-API client call on the room screen, plus a small world that
// runs them against the test service's room side over the real RTMP and web
// layers.

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomServerCalls.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/RoomTicker.h"
#include "chat/connection/RoomWebApi.h"
#include "model/ChatLine.h"
#include "chat/connection/ports/RoomTranscriptPort.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "chat/connection/ports/VideoPanelPort.h"
#include "model/AppState.h"
#include "model/VideoPanels.h"
#include "model/PersonLists.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "support/RoomWorld.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

namespace roomtest {

using namespace zavri;
using namespace zavri::test;

// The room transcript: every call as it came, and the rows it would show
// (a line with a non-zero id is dropped while a line with the same id, room
// id and time is shown).
class FakeTranscript : public RoomTranscriptPort {
public:
    // Each line as its 22 values in the wire's order, in text form.
    QList<QStringList> says;
    QList<QStringList> shown;
    QStringList alerts; // every system message, "0" included
    QStringList ins;
    QStringList outs;
    int resets = 0;

    void addLine(const ChatLine &l) override
    {
        const QStringList line = QStringList{QString::number(l.status), QString::number(l.id)}
                                 + l.roomTexts();
        says << line;
        if (l.id != 0) {
            for (const QStringList &row : shown)
                if (row[1] == line[1] && row[2] == line[2] && row[4] == line[4])
                    return;
        }
        shown << line;
    }
    void addSystemMessage(const QString &text) override { alerts << text; }
    void addEntryNotice(UserModel *user) override { ins << (user ? user->name() : QString()); }
    void addExitNotice(UserModel *user) override { outs << (user ? user->name() : QString()); }
    void reset() override
    {
        ++resets;
        shown.clear();
    }
};

// A video panel whose subscription calls are recorded.
class FakePanel : public RoomVideoPanelPort {
public:
    QList<QStringList> plays;
    int stops = 0;
    void playStream(const QString &roomId, const QString &member, const QString &streamName,
                    const QString &host) override
    {
        plays << QStringList{roomId, member, streamName, host};
    }
    void stopStream() override { ++stops; }
};

class FakeView : public RoomScreenPort {
public:
    RoomModel roomRecord;
    UserList users;
    UserList broadcasters;
    FakeTranscript transcript;
    QString label;
    QStringList calls; // "showChatPage", "showInitialPage"
    QList<QStringList> alertR1;
    QString cam = QStringLiteral("0");
    QString mic = QStringLiteral("0");
    QString camStat = QStringLiteral("0");
    QString micStat = QStringLiteral("0");

    int count(const QString &call) const { return int(calls.count(call)); }

    RoomModel *room() override { return &roomRecord; }
    UserList *memberList() override { return &users; }
    UserList *cameraMemberList() override { return &broadcasters; }
    void setOnlineTabLabel(const QString &text) override { label = text; }
    void showSystemMessage(const QString &a, const QString &b, const QString &c, const QString &text) override
    {
        alertR1 << QStringList{a, b, c, text};
    }
    void showChatPage() override { calls << QStringLiteral("showChatPage"); }
    void showInitialPage() override { calls << QStringLiteral("showInitialPage"); }
    QString cameraLive() const override { return cam; }
    void setCameraLive(const QString &value) override { cam = value; }
    QString microphoneLive() const override { return mic; }
    void setMicrophoneLive(const QString &value) override { mic = value; }
    QString cameraOn() const override { return camStat; }
    QString microphoneOn() const override { return micStat; }
};

// A ticker the test fires by hand.
class ManualTicker : public RoomTicker {
public:
    ManualTicker(int ms, QObject *parent) : RoomTicker(parent), m_ms(ms) {}
    void start() override
    {
        m_active = true;
        ++starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_ms; }
    // One tick, as the timer would give it while running.
    void fire()
    {
        if (m_active)
            emit tick();
    }
    int starts = 0;

private:
    int m_ms;
    bool m_active = false;
};

inline ManualTicker *manual(RoomTicker *ticker)
{
    return dynamic_cast<ManualTicker *>(ticker);
}

// The room side of the test service, the model state, a fake room view with
// its room connection and web-API client, and hand-fired timers.
struct RoomWorld : RoomServiceWorld {
    std::unique_ptr<FakeView> view;
    std::unique_ptr<RoomSession> session;
    QList<std::shared_ptr<FakePanel>> panels;

    static ServiceData seed()
    {
        ServiceData d = ServiceData::demo();
        d.roomHistory.clear();
        if (ServiceRoom *r = d.room(QStringLiteral("1001")))
            r->ranks.insert(QStringLiteral("10002"), -9); // bob is blacklisted in room 1001
        return d;
    }

    // Starts everything; false when a server cannot listen.
    bool start(double rtime = 9000)
    {
        if (!startService(seed(), rtime))
            return false;

        for (int n = 0; n < VideoPanels::panelCount; ++n) {
            panels << std::make_shared<FakePanel>();
            VideoPanels::setPanel(n, panels.last().get());
        }

        RoomConnection::setTickerFactory([](int ms, QObject *parent) { return new ManualTicker(ms, parent); });
        view = std::make_unique<FakeView>();
        view->roomRecord.roomId = QStringLiteral("1001");
        view->roomRecord.setTitle(QStringLiteral("午後咖啡"));
        session = std::make_unique<RoomSession>(AppState::user(), view.get(), &view->transcript);
        session->openConnection();
        return true;
    }

    ~RoomWorld()
    {
        session.reset();
        view.reset();
        panels.clear();
        RoomConnection::setTickerFactory({});
    }

    RoomConnection *fms() const { return session->connection(); }
    RoomWebApi *http() const { return session->webApi(); }
    FakeTranscript &transcript() const { return view->transcript; }
    ManualTicker *recheck() const { return manual(fms()->recheckTimer); }
    ManualTicker *attempt() const { return manual(fms()->attemptTimer()); }

    // Signs the user in as a member (the room login sends these).
    static void signIn(const QString &account, const QString &password)
    {
        AppState::user()->setNickname(account);
        AppState::user()->credential = password;
    }

    // Enters the view's room through the room login, as the room view does.
    void enter(const QString &mid = QStringLiteral("1001"))
    {
        view->roomRecord.roomId = mid;
        http()->logIntoRoom(mid);
    }

    // Waits until the room connection is up and the logon result is in.
    bool waitLoggedOn(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return fms()->linkState() == RoomConnection::LinkState::Up && fms()->logonState == RoomConnection::LogonState::Done
                                               && fms()->memberListState == QLatin1String("1"); },
                               timeoutMs);
    }
};

// The 20 values of a member record as the room server pushes it.
inline amf::Values memberArgs(const QString &name, const QString &state, const QString &uid,
                              const QString &level = QStringLiteral("1"), const QString &camStat = QStringLiteral("0"),
                              const QString &photo = QString())
{
    amf::Values v;
    v << amf::Value(name) << amf::Value(state) << amf::Value(QStringLiteral("1"))
      << amf::Value(QStringLiteral("12:00:00")) << amf::Value(QStringLiteral("0")) << amf::Value(uid)
      << amf::Value(QStringLiteral("127.0.0.1"))
      << (level.isNull() ? amf::Value::null() : amf::Value(level)) << amf::Value(QStringLiteral("0"))
      << amf::Value(QStringLiteral("UU")) << amf::Value(camStat) << amf::Value(QStringLiteral("0"))
      << amf::Value(QStringLiteral("0")) << amf::Value(QStringLiteral("0")) << amf::Value(QStringLiteral("0"))
      << amf::Value(QStringLiteral("1001")) << amf::Value(QStringLiteral("S-") + uid)
      << amf::Value(QStringLiteral("c-") + uid)
      << (photo.isNull() ? amf::Value::null() : amf::Value(photo)) << amf::Value(QStringLiteral(""));
    return v;
}

} // namespace roomtest
