#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerResponder;

namespace zavri::test {

// A web service on 127.0.0.1 with a port chosen at run time. A test registers
// what each path answers and reads back every request it received, with its
// form fields in the order they were sent.
class TestWebService : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QList<QPair<QString, QString>> fields;
        QByteArray body;
        QString field(const QString &name) const;
        QStringList names() const;
    };
    using Handler = std::function<QByteArray(const Request &)>;

    explicit TestWebService(QObject *parent = nullptr);
    ~TestWebService() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void setReply(const QString &path, const QByteArray &body, int status = 200);
    void setHandler(const QString &path, Handler handler);
    // The path accepts the request and never answers.
    void setHang(const QString &path);
    void clearPath(const QString &path);
    // Answers that go in front of a path's own route until cleared, which
    // leaves the route as it was: faults set on a running service by hand.
    void overrideReply(const QString &path, const QByteArray &body, int status = 200);
    void overrideHang(const QString &path);
    void clearOverride(const QString &path);
    // The path answers as it would, delayMs late (0: at once again). A
    // request whose client has gone by then gets no answer.
    void setDelay(const QString &path, int delayMs);

    QList<Request> requests(const QString &path = QString()) const;
    void clearRequests() { m_requests.clear(); }

    // Splits a URL-encoded form body into its fields, in order.
    static QList<QPair<QString, QString>> parseForm(const QByteArray &body);

signals:
    void requestReceived(const zavri::test::TestWebService::Request &request);

private:
    struct Route {
        Handler handler;
        int status = 200;
        bool hang = false;
    };

    std::unique_ptr<QHttpServer> m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, Route> m_overrides;
    QHash<QString, int> m_delays;
    QList<Request> m_requests;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_hanging;
    quint16 m_port = 0;
};

} // namespace zavri::test
