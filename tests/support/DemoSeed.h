#pragma once

#include "ServiceData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace zavri::rtmp {
class NetConnection;
} // namespace zavri::rtmp

namespace zavri::test {

class DevService;

// Data for showing the app by hand: four rooms with Chinese titles and
// online counts, members with passwords, contact lists (friends, an
// invitation, a blocked member, conversations) and each room's recent lines.
// The tests keep ServiceData::demo(); this seed is for the devservice and the
// end-to-end runs that want a lived-in service.
//
// Members (account / password, id):
//   amy / amy123 (10001)  friend bob, invitation from cat, blocks dan,
//                         conversations with bob, cat and dan
//   bob / bob123 (10002)  friend amy
//   cat / cat123 (10003)
//   dan / dan123 (10004)
//   eve / eve123 (10005), fay / fay123 (10006), gus / gus123 (10007): the
//   simulated members of DemoCrowd
// Rooms: 1001 午後咖啡, 1002 夜貓子, 1003 歌唱大廳, 1004 旅行日記 (each with
// its host account host1..host4 / host123).
struct DemoSeed {
    // The seeded data; photo addresses point at photoBase ("http://host:port").
    static ServiceData data(const QString &photoBase);
    // Replaces the running service's data with the seed and registers the
    // members' photos on its content host.
    static void install(DevService &service);
    // The seeded members answer a new conversation now and then (see
    // PrivateService::setAnswerers); install() calls it.
    static void installAnswers(DevService &service);
};

// Simulated members on the room media server, so a room is never empty and
// something happens in it: residents log on to a room and stay; one wanderer
// walks a fixed round (enter a room, say a line, send an emoticon, leave) one
// step per interval. The round is deterministic; only its pace is wall-clock.
// They speak the room protocol over RTMP like any client.
class DemoCrowd : public QObject {
    Q_OBJECT
public:
    DemoCrowd(ServiceData &data, quint16 mediaPort, QObject *parent = nullptr);
    ~DemoCrowd() override;

    // A member (by account) who enters the room and stays.
    void addResident(const QString &roomId, const QString &account);
    // Starts the wanderer (account) on the given rooms, one step per interval.
    void startWanderer(const QString &account, const QStringList &roomIds, int intervalMs = 6000);
    // The residents of the demo: eve and fay in 1001, fay in 1002; gus wanders
    // through 1001 and 1002.
    void startDemo(int intervalMs = 6000);

    // Steps of the wanderer's round taken so far (tests).
    int steps() const { return m_step; }

private:
    struct Bot;
    Bot *makeBot(const QString &roomId, const QString &account);
    void dropBot(Bot *bot);
    void enter(Bot *bot);
    void say(Bot *bot, const QString &text, const QString &mood);
    void wanderStep();

    ServiceData &m_data;
    quint16 m_port;
    QList<Bot *> m_residents;
    Bot *m_wanderer = nullptr;
    QStringList m_rounds;
    QTimer m_timer;
    int m_step = 0;
};

} // namespace zavri::test
