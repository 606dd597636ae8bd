#include "model/UserModel.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace zavri {

namespace {

QString textOf(const QVariantMap &src, const char *name)
{
    const QVariant v = src.value(QLatin1String(name));
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString();
}

qint32 intOf(const QVariantMap &src, const char *name)
{
    const QVariant v = src.value(QLatin1String(name));
    if (!v.isValid() || v.isNull())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return 0;
    // Truncated to 32 bits, as a 32-bit conversion of the number.
    return qint32(quint32(qint64(std::fmod(std::trunc(d), 4294967296.0))));
}

double doubleOf(const QVariantMap &src, const char *name)
{
    const QVariant v = src.value(QLatin1String(name));
    if (!v.isValid() || v.isNull())
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

PublishSlot::PublishSlot(const QVariantMap &data)
    : name(textOf(data, "NAME"))
    , connectionId(textOf(data, "CONNECT_ID"))
    , status(textOf(data, "STAT"))
    , viewMode(textOf(data, "VIEW"))
    , payType(textOf(data, "TYPE_PAY"))
    , clientState(doubleOf(data, "CLIENT_STAT"))
    , seconds1(doubleOf(data, "SEC1"))
    , seconds2(doubleOf(data, "SEC2"))
    , count(doubleOf(data, "NU"))
{
}

UserModel::UserModel(QObject *parent)
    : QObject(parent)
{
}

UserModel::UserModel(const QVariantMap &src, QObject *parent)
    : QObject(parent)
{
    hostId = textOf(src, "AID");
    setRoomId(textOf(src, "MID"));
    setName(textOf(src, "NAME"));
    setNickname(textOf(src, "NICKNAME"));
    credential = textOf(src, "UIDPASSWORD");
    loginType = textOf(src, "LTYPE");
    memberId = textOf(src, "U_ID");
    fid = textOf(src, "FID");
    type = textOf(src, "TYPE");
    connectionId = textOf(src, "CONNECT_ID");
    sessionId = textOf(src, "SID");
    setSex(textOf(src, "SEX"));
    sexType = textOf(src, "SEXTYPE");
    age = textOf(src, "AGE");
    accountBalance = doubleOf(src, "UP2_AC");
    accountBalanceR = doubleOf(src, "UP2_AC_R");
    ipAddress = textOf(src, "IP");
    loginTime = textOf(src, "LTIME");
    messageCount = textOf(src, "SAYNUMBER");
    memberLevel = intOf(src, "LEVEL");
    status = textOf(src, "STAT");
    reconnectInterval = doubleOf(src, "RTIME");
    cameraTime = doubleOf(src, "CAM_TIME");
    camera = textOf(src, "CAM");
    microphone = textOf(src, "MIC");
    ac = textOf(src, "AC");
    totalPaid = doubleOf(src, "TOTAL_PAY");
    avConnectState = quint32(intOf(src, "AV_CONNECT_STAT"));
    viewMode = doubleOf(src, "VIEW");
    cameraState = textOf(src, "CAM_STAT");
    microphoneState = textOf(src, "MIC_STAT");
    // The slot lists are not taken from a source: they are filled once for
    // the signed-in user by SecondsClock and hold only our own slot records.
}

UserModel::~UserModel() = default;

void UserModel::takePerson(const UserModel &other)
{
    memberId = other.memberId;
    memberIdType = other.memberIdType;
    setName(other.name());
    setSex(other.sex());
    photo = other.photo;
    relation = other.relation;
}

UserModel *UserModel::copyOf(const UserModel *person, QObject *parent)
{
    if (!person)
        return nullptr;
    auto *copy = new UserModel(parent);
    copy->takePerson(*person);
    return copy;
}

} // namespace zavri
