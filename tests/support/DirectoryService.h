#pragma once

#include "ServiceData.h"
#include "TestRtmpServer.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace zavri::test {

// The room-directory media server, application "FCS_A/", on a TestRtmpServer
// (its own, or one shared with the other media servers). A client that has
// connected calls "A_LOGON" (member id, member id again, "0"); the server
// answers and then invokes the client method `A` once for each room of the
// service. Tests and the devservice add or update rooms later, and every
// logged-on client gets the room at once.
class DirectoryService : public QObject {
    Q_OBJECT
public:
    static inline const QString kApp = QStringLiteral("FCS_A");

    explicit DirectoryService(ServiceData &data, QObject *parent = nullptr);

    // Serves on the given server (not owned). Installs the "A_LOGON" call
    // handler; connects are accepted by whatever policy the server has.
    void attach(TestRtmpServer *server);
    // Starts an own server on 127.0.0.1 (port 0: any) and serves on it.
    bool start(quint16 port = 0);
    TestRtmpServer *server() const { return m_server; }

    // Adds the room to the service's rooms, or replaces the one with the same
    // id, and announces it to every logged-on client.
    void addOrUpdateRoom(const ServiceRoom &room);
    // Invokes `A` with exactly these arguments on every logged-on client
    // (announcements the service's own rooms would never produce).
    void pushRaw(const amf::Values &args);
    // The 14 arguments of `A` for a room.
    static amf::Values roomArgs(const ServiceRoom &room);

    // Sessions of this application that have logged on, oldest first.
    QList<TestRtmpSession *> loggedOn() const;
    // Arguments of every "A_LOGON" received, in order.
    QList<amf::Values> logons() const { return m_logons; }
    // Closes every session of this application (a server-side drop).
    void dropAll();

signals:
    void loggedOnChanged();

private:
    static bool isDirectory(const TestRtmpSession *session);

    ServiceData &m_data;
    QPointer<TestRtmpServer> m_server;
    std::unique_ptr<TestRtmpServer> m_own;
    QList<QPointer<TestRtmpSession>> m_loggedOn;
    QList<amf::Values> m_logons;
};

} // namespace zavri::test
