#pragma once

#include "ServiceData.h"
#include "TestRtmpServer.h"
#include "TestWebService.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QPointer>

namespace zavri::test {

// The private-message side of the service: the media server "FCS_S/" and the
// web API of private conversations ("/API/get_say.phtml", "/API/say.phtml",
// "/API/reset_view.phtml", "/API/up_good.phtml").
//
// A client connects to "FCS_S/" with its member id, id type, password, an
// empty text and its version; the connect is rejected unless the id and the
// password belong to one member. A message posted to "/API/say.phtml" is
// stored and pushed (`S`) to every connection of the addressee and of the
// sender; a friend or block mark posted to "/API/up_good.phtml" is stored and
// pushed (`U`) to the marking member (and, for a new friend, to the other
// member as an invitation).
class PrivateService : public QObject {
    Q_OBJECT
public:
    static inline const QString kApp = QStringLiteral("FCS_S");

    PrivateService(ServiceData &data, TestWebService &web, QObject *parent = nullptr);

    // Serves "FCS_S/" on the given server (not owned): sets its connect
    // handler, which hands connects of other applications to `others`
    // (accepted when it is empty).
    void attach(TestRtmpServer *server, TestRtmpServer::ConnectHandler others = {});
    // Serves on a server whose connect policy the caller keeps; the caller
    // hands connects of "FCS_S/" to decideConnect().
    void useServer(TestRtmpServer *server) { m_server = server; }
    // Starts an own media server on 127.0.0.1 (port 0: any) and serves on it.
    bool start(quint16 port = 0);
    TestRtmpServer *server() const { return m_server; }
    // The connect decision for one session of any application.
    TestRtmpServer::ConnectReply decideConnect(TestRtmpSession *session);

    // While set, every connect to "FCS_S/" is rejected: the private-message
    // server down for a while. Sessions already open stay.
    void setRefusingConnects(bool refusing) { m_refusing = refusing; }

    // Open, accepted sessions of a member.
    QList<TestRtmpSession *> sessionsOf(const QString &memberId) const;

    // Stores a message from one member to another (as "/API/say.phtml"
    // does) and pushes it; returns it.
    ServicePrivateMessage send(const QString &fromId, const QString &toId, const QString &say,
                               const QString &wordMood = QString());
    // Demo answers: a message to one of these members while none of their
    // own clients is connected is answered by the service in their name
    // after delayMs (the first message of a conversation, then every third),
    // so a conversation shows live without a second client. Off until set.
    void setAnswerers(const QStringList &memberIds, int delayMs = 1500);

    // Invokes `S` or `U` with exactly these arguments on a member's sessions.
    void pushS(const QString &memberId, const amf::Values &args);
    void pushU(const QString &memberId, const amf::Values &args);
    // The 25 arguments of `S` for a stored message.
    amf::Values messageArgs(const ServicePrivateMessage &message);
    // The 11 arguments of `U` for a member as `good` (1 friend, 9 invitation,
    // -9 blocked).
    amf::Values personArgs(const ServiceMember &member, int good);

private:
    QByteArray history(const TestWebService::Request &request);
    QByteArray say(const TestWebService::Request &request);
    QByteArray resetView(const TestWebService::Request &request);
    QByteArray upGood(const TestWebService::Request &request);
    ServiceMember *signedIn(const QString &id, const QString &password);
    static bool isPrivate(const TestRtmpSession *session);

    void answerLater(const QString &fromId, const QString &toId);

    ServiceData &m_data;
    TestWebService &m_web;
    QStringList m_answerers;
    int m_answerDelay = 1500;
    // Messages received per (answerer, writer) since the last answer.
    QHash<QString, int> m_unanswered;
    int m_answerCount = 0;
    QPointer<TestRtmpServer> m_server;
    bool m_refusing = false;
    std::unique_ptr<TestRtmpServer> m_own;
};

} // namespace zavri::test
