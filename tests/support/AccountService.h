#pragma once

#include "support/ServiceData.h"
#include "support/TestWebService.h"

#include <QByteArray>
#include <QJsonObject>

namespace zavri::test {

// The member login of the test service on "/API/u_logon.phtml": form fields
// nickname, PASSWORD and ACTION "UID_LOGON", without a room (no MID field;
// the room login, which names its room in MID, goes elsewhere). Members,
// passwords and contacts come from ServiceData:
//
// - the answer carries the member's identity, level, points, the password
//   to remember (PASSWORD) and two record sets: SI, the member's
//   conversations (one record per partner, keyed by the partner's id, with
//   the unread count N and the last line LU/LS/L), and U, the member's
//   relations as an array (friends S 1, invitations S 9 from members who
//   marked this member a friend, blocked S -9), with unread counts NU;
// - a wrong account or password is refused with CHK "ERR_PASSWORD", a
//   missing field with CHK "ERR_NICKNAME" or "ERR_PASSWORD".
class AccountService {
public:
    explicit AccountService(ServiceData &data) : m_data(data) {}

    // True for a member login (ACTION "UID_LOGON", no room named).
    static bool isMemberLogin(const TestWebService::Request &request);
    // The JSON answer to a member login.
    QByteArray memberLogin(const TestWebService::Request &request) const;
    QJsonObject memberLoginReply(const TestWebService::Request &request) const;

    // Relation of member `me` to `other` as a login answer states it:
    // 1 friend, -9 blocked, 9 invitation, 0 none.
    int relation(const QString &me, const QString &other) const;

    // Serves "/API/u_logon.phtml": member logins here, every other request
    // to `others` (the room login), or an empty answer without one.
    void install(TestWebService &service, TestWebService::Handler others = {});

    // The profile update ("/API/u_update.phtml"): fields PUT, PASSWORD (the
    // member's credential), UID, EMAIL, TEL, NAME and SEX. A wrong id or
    // credential is refused with ERR "PASSWORD"; a nickname outside 3 to 24
    // characters with "NAME", an e-mail without "@" with "EMAIL", a mobile
    // number with anything but digits with "TEL"; a nickname, e-mail or
    // number another member has with "NAME_R", "EMAIL_R" or "TEL_R".
    // Success stores the values and answers ERR "", RESULT "1" and the
    // member's record (UID, NICKNAME, NAME, PASSWORD, LEVEL, SEX, SEXTYPE,
    // TEL, EMAIL).
    QJsonObject profileUpdateReply(const TestWebService::Request &request);
    // The password change ("/API/u_mpassword.phtml"): fields PUT, UID,
    // PASSWORD (the current password), PASSWORD1 and PASSWORD2. A wrong
    // current password is refused with ERR "PASSWORD", a new one that is
    // not 6 to 20 letters or digits (or not repeated alike) with
    // "PASSWORD1", the old one again with "PASSWORD_R". Success stores it and
    // answers ERR "", RESULT "1" and the credential to keep as PASSWORD.
    QJsonObject passwordChangeReply(const TestWebService::Request &request);
    // Serves both paths.
    void installProfile(TestWebService &service);
    // The registration on "/API/u_reg.phtml": fields NICKNAME, PASSWORD,
    // PASSWORDR, NAME, AGREE, TEL, EMAIL and SEX. A refused entry answers
    // RESULT "3" with ERR naming it ("NICKNAME", "NICKNAME_R" for an account
    // name in use, "PASSWORD", "NAME", "NAME_R", "EMAIL", "EMAIL_R", "TEL",
    // "TEL_R"); an accepted one adds the member and answers RESULT "1" with
    // an empty ERR.
    static QJsonObject registrationReply(ServiceData &data, const TestWebService::Request &request);
    // The password reset on "/API/u_password.phtml". A lookup (PUT
    // "NICKNAME", "EMAIL" or "TEL", the value in the field of that name)
    // answers RESULT "1" with ERR the kind and keeps an 8-digit code for the
    // member in ServiceData::resetCodes, or RESULT "3" with ERR the kind
    // when no member has that value. The confirmation (PUT
    // "PASSWORD_CONFORM", TYPE, DATA, PASSWORD, PASSWORDR, PASSWORD_CODE)
    // sets the new password and answers RESULT "1", or RESULT "3" with ERR
    // "CODE" (no code sent), "PASSWORD_CODE" (wrong code) or "PASSWORD".
    static QJsonObject passwordResetReply(ServiceData &data, const TestWebService::Request &request);
    // Serves "/API/u_reg.phtml" and "/API/u_password.phtml" on data.
    static void installAccountForms(TestWebService &service, ServiceData &data);

    // A few members with passwords and contacts for the account tests:
    // "amy"/"amy123" (10001) with a friend, an invitation, a blocked member
    // and conversations; "bob"/"bob123" (10002); "cat"/"cat123" (10003);
    // "dan"/"dan123" (10004).
    static ServiceData members();

private:
    ServiceData &m_data;
};

} // namespace zavri::test
