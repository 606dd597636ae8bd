#include "VerificationService.h"

#include <QDateTime>
#include <QJsonDocument>

namespace zavri::test {

namespace {

QJsonObject answer(const QString &err, const QString &result)
{
    return QJsonObject{{QStringLiteral("ERR"), err}, {QStringLiteral("RESULT"), result}};
}

} // namespace

QJsonObject VerificationService::reply(const TestWebService::Request &request)
{
    const bool tel = request.path.startsWith(QLatin1String("/UP_TEL"));
    const QString kind = tel ? QStringLiteral("TEL") : QStringLiteral("EMAIL");
    const QString uid = request.field(QStringLiteral("UID"));
    const ServiceMember *member = m_data.memberById(uid);
    if (!member || member->password != request.field(QStringLiteral("PASSWORD")))
        return answer(QStringLiteral("PASSWORD"), QStringLiteral("3"));
    const QString key = kind + uid;
    const QString put = request.field(QStringLiteral("PUT"));

    if (put == kind)
        return answer(QStringLiteral(""), m_codes.contains(key) ? QStringLiteral("1") : QStringLiteral("3"));
    if (put == kind + QStringLiteral("_SEND")) {
        if ((tel ? member->tel : member->email).isEmpty())
            return answer(QStringLiteral("EMAIL"), QStringLiteral("3"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (m_sentAt.contains(key) && now - m_sentAt.value(key) < 180)
            return answer(QStringLiteral("TIME"), QStringLiteral("3"));
        m_sentAt.insert(key, now);
        m_codes.insert(key, QString::number(m_nextCode++ % 1000000).rightJustified(6, QLatin1Char('0')));
        return answer(QStringLiteral(""), QStringLiteral("1"));
    }
    if (put == kind + QStringLiteral("_CONFORM")) {
        if (!m_codes.contains(key))
            return answer(QStringLiteral("CODE"), QStringLiteral("3"));
        if (request.field(kind + QStringLiteral("_CODE")) != m_codes.value(key))
            return answer(QStringLiteral("EMAIL_CODE"), QStringLiteral("3"));
        m_codes.remove(key);
        m_verified.insert(key);
        return answer(QStringLiteral(""), QStringLiteral("1"));
    }
    return answer(QStringLiteral("PUT"), QStringLiteral("3"));
}

void VerificationService::install(TestWebService &service)
{
    for (const QString &path : {QStringLiteral("/UP_EMAIL/"), QStringLiteral("/UP_TEL/")}) {
        service.setHandler(path, [this](const TestWebService::Request &request) {
            return QJsonDocument(reply(request)).toJson(QJsonDocument::Compact);
        });
    }
}

} // namespace zavri::test
