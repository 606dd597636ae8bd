#pragma once

#include <QObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zavri {

// Ordered form fields of a POST body; the order is the caller's.
using FormFields = QList<QPair<QString, QString>>;

// One form POST with a text reply. Emits exactly one of done, ioError or
// securityError, then finished, and deletes itself afterwards; once an outcome
// is out no further signal follows. The HTTP status is not looked at: any
// reply that arrives is delivered as text.
//
// The body often carries passwords, so it is never logged.
class WebRequest : public QObject {
    Q_OBJECT
public:
    // Starts the request at once. timeoutMs <= 0 takes the configured
    // web time-out; a transfer that makes no progress that long fails as an
    // input-output error.
    static WebRequest *post(const QString &url, const FormFields &fields, int timeoutMs = 0);

    // URL-encoded form body ("a=1&b=%E4%B8%AD"), exactly as sent.
    static QByteArray encodeForm(const FormFields &fields);

    QString url() const { return m_url; }

    // Drops the request without any outcome: no signal follows.
    void abort();

signals:
    void done(const QString &text);
    void ioError(const QString &message);
    void securityError(const QString &message);
    void finished();

private:
    explicit WebRequest(const QString &url);
    void start(const FormFields &fields, int timeoutMs);
    void onReplyFinished();
    void finish(int outcome, const QString &text);

    static QNetworkAccessManager *manager();

    QString m_url;
    QPointer<QNetworkReply> m_reply;
    bool m_finished = false;
};

} // namespace zavri
