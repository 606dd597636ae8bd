#pragma once

#include "support/ServiceData.h"
#include "support/TestWebService.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace zavri::test {

// The verification service: sends a 6-digit code to a member's stored e-mail
// address ("/UP_EMAIL/") or mobile number ("/UP_TEL/") and confirms it. Every
// request names the member by UID and credential (PASSWORD) and carries the
// address (EMAIL or TEL); the kind's PUT says what to do:
//
// - "EMAIL" / "TEL": RESULT "1" when a code has been sent and is waiting to
//   be confirmed, else RESULT "3";
// - "EMAIL_SEND" / "TEL_SEND": ERR "EMAIL" when the member has no address of
//   that kind (both kinds answer "EMAIL"), ERR "TIME" within three minutes of
//   the last code, else a new code and RESULT "1";
// - "EMAIL_CONFORM" / "TEL_CONFORM" with EMAIL_CODE / TEL_CODE: ERR "CODE"
//   without a waiting code, ERR "EMAIL_CODE" for a wrong code (both kinds),
//   else RESULT "1" and the address counts as verified.
//
// A wrong member id or credential is refused with ERR "PASSWORD".
class VerificationService {
public:
    explicit VerificationService(ServiceData &data) : m_data(data) {}

    QJsonObject reply(const TestWebService::Request &request);
    // Serves both paths on service (the verification base address).
    void install(TestWebService &service);

    // The code waiting for kind ("EMAIL" or "TEL") of member uid, or null.
    QString waitingCode(const QString &kind, const QString &uid) const { return m_codes.value(kind + uid); }
    bool verified(const QString &kind, const QString &uid) const { return m_verified.contains(kind + uid); }
    // Lets a new code be sent at once (as if three minutes had passed).
    void forgetSendTimes() { m_sentAt.clear(); }

private:
    ServiceData &m_data;
    QHash<QString, QString> m_codes;
    QHash<QString, qint64> m_sentAt;
    QSet<QString> m_verified;
    int m_nextCode = 314159;
};

} // namespace zavri::test
