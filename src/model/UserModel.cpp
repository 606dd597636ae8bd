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
    : NAME(textOf(data, "NAME"))
    , CONNECT_ID(textOf(data, "CONNECT_ID"))
    , STAT(textOf(data, "STAT"))
    , VIEW(textOf(data, "VIEW"))
    , TYPE_PAY(textOf(data, "TYPE_PAY"))
    , CLIENT_STAT(doubleOf(data, "CLIENT_STAT"))
    , SEC1(doubleOf(data, "SEC1"))
    , SEC2(doubleOf(data, "SEC2"))
    , NU(doubleOf(data, "NU"))
{
}

UserModel::UserModel(QObject *parent)
    : QObject(parent)
{
}

UserModel::UserModel(const QVariantMap &src, QObject *parent)
    : QObject(parent)
{
    AID = textOf(src, "AID");
    setMID(textOf(src, "MID"));
    setNAME(textOf(src, "NAME"));
    setNickname(textOf(src, "NICKNAME"));
    credential = textOf(src, "UIDPASSWORD");
    loginType = textOf(src, "LTYPE");
    memberId = textOf(src, "U_ID");
    FID = textOf(src, "FID");
    TYPE = textOf(src, "TYPE");
    CONNECT_ID = textOf(src, "CONNECT_ID");
    SID = textOf(src, "SID");
    setSEX(textOf(src, "SEX"));
    sexType = textOf(src, "SEXTYPE");
    AGE = textOf(src, "AGE");
    UP2_AC = doubleOf(src, "UP2_AC");
    UP2_AC_R = doubleOf(src, "UP2_AC_R");
    IP = textOf(src, "IP");
    LTIME = textOf(src, "LTIME");
    SAYNUMBER = textOf(src, "SAYNUMBER");
    LEVEL = intOf(src, "LEVEL");
    STAT = textOf(src, "STAT");
    RTIME = doubleOf(src, "RTIME");
    cameraTime = doubleOf(src, "CAM_TIME");
    CAM = textOf(src, "CAM");
    MIC = textOf(src, "MIC");
    AC = textOf(src, "AC");
    TOTAL_PAY = doubleOf(src, "TOTAL_PAY");
    avConnectState = quint32(intOf(src, "AV_CONNECT_STAT"));
    VIEW = doubleOf(src, "VIEW");
    CAM_STAT = textOf(src, "CAM_STAT");
    MIC_STAT = textOf(src, "MIC_STAT");
    // The slot lists are not taken from a source: they are filled once for
    // the signed-in user by SecondsClock and hold only our own slot records.
}

UserModel::~UserModel() = default;

} // namespace zavri
