#include "DirectoryService.h"

#include <QTimer>

namespace zavri::test {

DirectoryService::DirectoryService(ServiceData &data, QObject *parent) : QObject(parent), m_data(data) {}

bool DirectoryService::isDirectory(const TestRtmpSession *session)
{
    return session && (session->app() == kApp || session->app().startsWith(kApp + QLatin1Char('/')));
}

bool DirectoryService::start(quint16 port)
{
    m_own = std::make_unique<TestRtmpServer>();
    if (!m_own->start(port))
        return false;
    attach(m_own.get());
    return true;
}

void DirectoryService::attach(TestRtmpServer *server)
{
    m_server = server;
    server->setCallHandler(QStringLiteral("A_LOGON"), [this](TestRtmpSession *session, const amf::Values &args) {
        if (!isDirectory(session))
            return TestRtmpServer::CallReply::result(amf::Value::null());
        m_logons << args;
        if (!m_loggedOn.contains(session)) {
            m_loggedOn << session;
            emit loggedOnChanged();
        }
        // The rooms follow the answer to the logon.
        QTimer::singleShot(0, session, [this, session] {
            for (const ServiceRoom &room : std::as_const(m_data.rooms))
                session->invoke(QStringLiteral("A"), roomArgs(room));
        });
        return TestRtmpServer::CallReply::result(amf::Value(amf::Values{amf::Value("OK")}));
    });
}

amf::Values DirectoryService::roomArgs(const ServiceRoom &room)
{
    return amf::Values{amf::Value(1),          amf::Value(room.stat),   amf::Value(room.id),
                       amf::Value(room.hostId), amf::Value(room.hostName), amf::Value(room.hostSex),
                       amf::Value(room.hostPhoto), amf::Value(room.title), amf::Value(QString("")),
                       amf::Value(room.photo),  amf::Value(room.online), amf::Value(room.people),
                       amf::Value(room.cam),    amf::Value(room.mic)};
}

void DirectoryService::addOrUpdateRoom(const ServiceRoom &room)
{
    if (ServiceRoom *known = m_data.room(room.id))
        *known = room;
    else
        m_data.rooms << room;
    pushRaw(roomArgs(room));
}

void DirectoryService::pushRaw(const amf::Values &args)
{
    for (TestRtmpSession *session : loggedOn())
        session->invoke(QStringLiteral("A"), args);
}

QList<TestRtmpSession *> DirectoryService::loggedOn() const
{
    QList<TestRtmpSession *> open;
    for (const auto &s : m_loggedOn) {
        if (s && s->isOpen())
            open << s;
    }
    return open;
}

void DirectoryService::dropAll()
{
    if (!m_server)
        return;
    for (TestRtmpSession *s : m_server->sessions()) {
        if (isDirectory(s))
            s->close();
    }
}

} // namespace zavri::test
