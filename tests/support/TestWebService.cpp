#include "TestWebService.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zavri::test {

QString TestWebService::Request::field(const QString &name) const
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QString();
}

QStringList TestWebService::Request::names() const
{
    QStringList out;
    for (const auto &field : fields)
        out << field.first;
    return out;
}

TestWebService::TestWebService(QObject *parent) : QObject(parent), m_server(std::make_unique<QHttpServer>()) {}

TestWebService::~TestWebService() = default;

QList<QPair<QString, QString>> TestWebService::parseForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (QByteArray pair : body.split('&')) {
        pair.replace('+', ' ');
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return fields;
}

bool TestWebService::start(quint16 port)
{
    m_server->setMissingHandler([this](const QHttpServerRequest &httpRequest, QHttpServerResponder &&responder) {
        Request request;
        request.path = httpRequest.url().path();
        request.body = httpRequest.body();
        request.fields = parseForm(request.body);
        m_requests.append(request);
        emit requestReceived(request);

        auto it = m_overrides.constFind(request.path);
        if (it == m_overrides.constEnd()) {
            it = m_routes.constFind(request.path);
            if (it == m_routes.constEnd()) {
                responder.write(QHttpServerResponder::StatusCode::NotFound);
                return;
            }
        }
        // A copy: the handler may change the routes.
        const Route route = *it;
        if (route.hang) {
            m_hanging.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
            return;
        }
        const QByteArray body = route.handler ? route.handler(request) : QByteArray();
        const auto status = static_cast<QHttpServerResponder::StatusCode>(route.status);
        const int delay = m_delays.value(request.path, 0);
        if (delay <= 0) {
            responder.write(body, "text/html; charset=utf-8", status);
            return;
        }
        // The answer is made now and written later, unless the client has
        // hung up meanwhile (its socket is then gone).
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QPointer<QTcpSocket> socket = held->socket();
        QTimer::singleShot(delay, this, [held, socket, body, status] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                held->write(body, "text/html; charset=utf-8", status);
        });
    });
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

QString TestWebService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void TestWebService::setReply(const QString &path, const QByteArray &body, int status)
{
    m_routes[path] = Route{[body](const Request &) { return body; }, status, false};
}

void TestWebService::setHandler(const QString &path, Handler handler)
{
    m_routes[path] = Route{std::move(handler), 200, false};
}

void TestWebService::setHang(const QString &path)
{
    m_routes[path] = Route{{}, 200, true};
}

void TestWebService::clearPath(const QString &path)
{
    m_routes.remove(path);
}

void TestWebService::overrideReply(const QString &path, const QByteArray &body, int status)
{
    m_overrides[path] = Route{[body](const Request &) { return body; }, status, false};
}

void TestWebService::overrideHang(const QString &path)
{
    m_overrides[path] = Route{{}, 200, true};
}

void TestWebService::clearOverride(const QString &path)
{
    m_overrides.remove(path);
}

void TestWebService::setDelay(const QString &path, int delayMs)
{
    if (delayMs > 0)
        m_delays[path] = delayMs;
    else
        m_delays.remove(path);
}

QList<TestWebService::Request> TestWebService::requests(const QString &path) const
{
    if (path.isEmpty())
        return m_requests;
    QList<Request> out;
    for (const auto &request : m_requests)
        if (request.path == path)
            out.append(request);
    return out;
}

} // namespace zavri::test
