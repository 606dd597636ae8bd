#include "WebRequest.h"

#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/core/WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace zavri {

namespace {
enum Outcome { Done, IoError, SecurityError };
}

QNetworkAccessManager *WebRequest::manager()
{
    // One manager per thread; all of our requests run on the UI thread.
    static thread_local QNetworkAccessManager *nam = nullptr;
    if (!nam) {
        nam = new QNetworkAccessManager();
        nam->setAutoDeleteReplies(false);
    }
    return nam;
}

QByteArray WebRequest::encodeForm(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name);
        body += '=';
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}

WebRequest::WebRequest(const QString &url) : m_url(url) {}

WebRequest *WebRequest::post(const QString &url, const FormFields &fields, int timeoutMs)
{
    auto *request = new WebRequest(url);
    request->start(fields, timeoutMs > 0 ? timeoutMs : Settings::current().webTimeoutMs);
    return request;
}

void WebRequest::start(const FormFields &fields, int timeoutMs)
{
    const QUrl url(m_url);
    if (!isHttpAddress(url)) {
        // Deliver asynchronously, as every other outcome is, so callers can
        // connect after post() returns.
        QTimer::singleShot(0, this, [this] {
            finish(SecurityError, QStringLiteral("address refused: not http or https"));
        });
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(timeoutMs);
    qCDebug(lcWeb) << "POST" << url.path() << "fields" << fields.size();
    m_reply = manager()->post(request, encodeForm(fields));
    connect(m_reply, &QNetworkReply::finished, this, &WebRequest::onReplyFinished);
}

void WebRequest::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || m_finished)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    m_reply = nullptr;

    // An HTTP error status still carries the server's text: deliver it.
    const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied && error < QNetworkReply::ProtocolUnknownError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    if (error == QNetworkReply::NoError || httpStatusError)
        finish(Done, QString::fromUtf8(body));
    else if (error == QNetworkReply::SslHandshakeFailedError)
        finish(SecurityError, errorText);
    else
        finish(IoError, errorText);
}

void WebRequest::finish(int outcome, const QString &text)
{
    if (m_finished)
        return;
    m_finished = true;
    qCDebug(lcWeb) << "outcome" << outcome << "for" << QUrl(m_url).path();
    switch (outcome) {
    case Done: emit done(text); break;
    case IoError: emit ioError(text); break;
    default: emit securityError(text); break;
    }
    emit finished();
    deleteLater();
}

void WebRequest::abort()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    deleteLater();
}

} // namespace zavri
