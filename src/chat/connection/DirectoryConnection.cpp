#include "DirectoryConnection.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/rtmp/NetConnection.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zavri {

using rtmp::arg;

DirectoryConnection::DirectoryConnection(QObject *root)
    : QObject(root), CLIENT_STAT(std::numeric_limits<double>::quiet_NaN()), _root(root), m_watchdog(this, this)
{
}

DirectoryConnection::~DirectoryConnection()
{
    m_watchdog.detach();
    dropConnection();
}

void DirectoryConnection::REMOVE()
{
    m_watchdog.stop();
    dropConnection();
}

void DirectoryConnection::dropConnection()
{
    if (!m_nc)
        return;
    rtmp::NetConnection *nc = m_nc;
    m_nc = nullptr;
    nc->disconnect(this);
    nc->client().clear();
    nc->close();
    nc->deleteLater();
}

bool DirectoryConnection::watchdogHeld() const
{
    return m_nc != nullptr;
}

bool DirectoryConnection::watchdogConnected() const
{
    return m_nc && m_nc->connected();
}

void DirectoryConnection::watchdogClose()
{
    dropConnection();
}

void DirectoryConnection::CONNECT()
{
    m_watchdog.stop();
    // Never two live sessions: a held connection is closed first.
    dropConnection();

    auto *nc = new rtmp::NetConnection(this);
    m_nc = nc;
    nc->setObjectEncoding(0);
    nc->client().setVoid(QStringLiteral("A"), [this](const amf::Values &a) {
        A(arg<qint32>(a, 0), arg<qint32>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3), arg<QString>(a, 4),
          arg<QString>(a, 5), arg<QString>(a, 6), arg<QString>(a, 7), arg<QString>(a, 8), arg<QString>(a, 9),
          arg<qint32>(a, 10, 0), arg<qint32>(a, 11, 0), arg<qint32>(a, 12, 0), arg<qint32>(a, 13, 0));
    });

    const AppConfig *app = AppState::APP();
    SERVER_IP = app ? app->FMS_URL.value(0) : QString();
    const QString url = m_watchdog.url(SERVER_IP, QStringLiteral("FCS_A/"));
    qCDebug(lcConnection) << "directory: connecting on port" << m_watchdog.port();
    connect(nc, &rtmp::NetConnection::netStatus, this, &DirectoryConnection::netStatusHandler);
    nc->connect(url, amf::Values{amf::Value(QString::number(app ? app->DEFAULT_VER : 0)),
                                 amf::Value(app ? app->VERSION : QString()), amf::Value(SID)});
    m_watchdog.start();
    m_watchdog.advance();
}

void DirectoryConnection::netStatusHandler(const rtmp::NetStatusEvent &event)
{
    if (event.code == QLatin1String("NetConnection.Connect.Success")) {
        CLIENT_STAT = 1;
        m_watchdog.resetPorts();
        const UserModel *user = AppState::USER();
        const QString id = user ? user->U_ID : QString();
        A_LOGON(id, id, QStringLiteral("0"));
        return;
    }
    // Failed, rejected, closed, network change and anything else: the
    // watchdog recovers.
    CLIENT_NC_ERROR();
}

void DirectoryConnection::A_LOGON(const QString &a, const QString &b, const QString &c)
{
    if (CLIENT_STAT == 1 && m_nc) {
        rtmp::Responder ignore;
        ignore.result = [](const amf::Value &) {};
        ignore.status = [](const amf::Value &) {};
        m_nc->call(QStringLiteral("A_LOGON"), ignore, amf::Values{amf::Value(a), amf::Value(b), amf::Value(c)});
        return;
    }
    CLIENT_STAT = -1;
    CONNECT();
}

void DirectoryConnection::A(qint32 _TYPE, qint32 STAT, const QString &AID, const QString &unused1, const QString &NAME,
              const QString &SEX, const QString &UPHOTO, const QString &TITLE, const QString &unused2,
              const QString &PHOTO, qint32 ONLINE, qint32 NU, qint32 CAM, qint32 MIC)
{
    Q_UNUSED(unused1);
    Q_UNUSED(unused2);
    if (_TYPE != 1 || TITLE.isEmpty())
        return;
    // Rooms numbered below 1000 are shown only to the configured addresses.
    // A number that does not read as one is not below 1000; an empty one
    // reads as 0.
    const UserModel *user = AppState::USER();
    const QString ip = user ? user->IP : QString();
    if (!m_unfiltered.contains(ip)) {
        const double number = amf::textToNumber(AID.isNull() ? QString("") : AID);
        if (number < 1000)
            return;
    }

    auto *room = new RoomModel();
    room->AID = AID;
    room->MID = AID;
    room->NAME = NAME;
    room->SEX = SEX;
    room->UPHOTO = UPHOTO;
    room->setTITLE(TITLE);
    static const QRegularExpression smallPhoto(QStringLiteral("35x35."));
    QString photo = PHOTO;
    room->PHOTO = photo.replace(smallPhoto, QStringLiteral("135x135."));
    room->STAT = STAT;
    room->ONLINE = ONLINE;
    room->NU = NU;
    room->CAM = CAM;
    room->MIC = MIC;
    DirectoryRooms::SET_A_LIST_DATA(room);
}

} // namespace zavri
