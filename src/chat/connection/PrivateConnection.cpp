#include "PrivateConnection.h"

#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/ContactListPort.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "chat/connection/ports/RootViewPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/ChatLine.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/rtmp/NetConnection.h"

#include <QDateTime>
#include <QRegularExpression>

#include <memory>

namespace zavri {

using rtmp::arg;

namespace {

// Replaces every match of re by the literal text `with` (no back-references).
QString replaceAll(const QString &text, const QRegularExpression &re, const QString &with)
{
    if (text.isNull())
        return text;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += with;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QList<ConversationPort *> conversationViews(RootViewPort *root)
{
    ConversationHostPort *host = root ? root->privateHost() : nullptr;
    return host ? host->conversationViews() : QList<ConversationPort *>();
}

} // namespace

PrivateConnection::PrivateConnection(RootViewPort *root, QObject *parent)
    : QObject(parent), _root(root), m_watchdog(this, this),
      m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()); })
{
}

PrivateConnection::~PrivateConnection()
{
    m_watchdog.detach();
    dropConnection();
}

// --- Connection ------------------------------------------------------------

void PrivateConnection::dropConnection()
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

void PrivateConnection::REMOVE()
{
    m_watchdog.stop();
    dropConnection();
    CLIENT_STAT = 0;
    UID.clear();
    UID_TYPE.clear();
    PASSWORD.clear();
    MID.clear();
}

bool PrivateConnection::watchdogHeld() const
{
    return m_nc != nullptr;
}

bool PrivateConnection::watchdogConnected() const
{
    return m_nc && m_nc->connected();
}

void PrivateConnection::watchdogClose()
{
    dropConnection();
}

void PrivateConnection::watchdogReconnect()
{
    if (signedIn())
        CONNECT(UID, UID_TYPE, PASSWORD, MID);
}

void PrivateConnection::CONNECT(const QString &uid, const QString &uidType, const QString &password, const QString &mid)
{
    UID = uid;
    UID_TYPE = uidType;
    PASSWORD = password;
    MID = mid;
    m_watchdog.stop();
    // Never two live sessions: a held connection is closed first.
    dropConnection();

    auto *nc = new rtmp::NetConnection(this);
    m_nc = nc;
    nc->setObjectEncoding(0);
    nc->client().setVoid(QStringLiteral("S"), [this](const amf::Values &a) {
        S(arg<qint32>(a, 0), arg<qint32>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3), arg<QString>(a, 4),
          arg<QString>(a, 5), arg<QString>(a, 6), arg<QString>(a, 7), arg<QString>(a, 8), arg<QString>(a, 9),
          arg<QString>(a, 10), arg<QString>(a, 11), arg<QString>(a, 12), arg<QString>(a, 13),
          arg<QString>(a, 14), arg<QString>(a, 15), arg<QString>(a, 16), arg<QString>(a, 17),
          arg<QString>(a, 18), arg<QString>(a, 19), arg<QString>(a, 20), arg<QString>(a, 21),
          arg<qint32>(a, 22), arg<qint32>(a, 23), arg<qint32>(a, 24));
    });
    nc->client().setVoid(QStringLiteral("U"), [this](const amf::Values &a) {
        U(arg<qint32>(a, 0), arg<QString>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3), arg<QString>(a, 4),
          arg<QString>(a, 5), arg<QString>(a, 6), arg<qint32>(a, 7), arg<qint32>(a, 8), arg<qint32>(a, 9),
          arg<qint32>(a, 10));
    });

    SERVER_IP = Settings::current().privateHost;
    const AppConfig *app = AppState::APP();
    const QString url = m_watchdog.url(SERVER_IP, QStringLiteral("FCS_S/"));
    qCDebug(lcConnection) << "private messages: connecting on port" << m_watchdog.port();
    connect(nc, &rtmp::NetConnection::netStatus, this, &PrivateConnection::netStatusHandler);
    nc->connect(url, amf::Values{amf::Value(UID), amf::Value(UID_TYPE), amf::Value(PASSWORD), amf::Value(MID),
                                 amf::Value(QString::number(app ? app->DEFAULT_VER : 0))});
    m_watchdog.start();
    m_watchdog.advance();
}

void PrivateConnection::netStatusHandler(const rtmp::NetStatusEvent &event)
{
    if (event.code == QLatin1String("NetConnection.Connect.Success")) {
        CLIENT_STAT = 1;
        m_watchdog.resetPorts();
        return;
    }
    CLIENT_NC_ERROR();
}

// --- One private message -------------------------------------------------------

void PrivateConnection::S(qint32 _TYPE, qint32 _ID, const QString &_MID, const QString &_UID, const QString &_UID_TYPE,
              const QString &_NAME, const QString &_SEX, const QString &_PHOTO, const QString &_TO_UID,
              const QString &_TO_UID_TYPE, const QString &_TO_NAME, const QString &_TO_SEX,
              const QString &_TO_PHOTO, const QString &_FONTCOLOR, const QString &_FONTSIZE, const QString &_PM,
              const QString &_SAY, const QString &_WORD_MOOD, const QString &_DATA, const QString &_DATA_TYPE,
              const QString &_IP, const QString &_LTIME, qint32 _STAT, qint32 _STAT1, qint32 _STAT2)
{
    Q_UNUSED(_IP);
    Q_UNUSED(_STAT);
    Q_UNUSED(_STAT1);
    Q_UNUSED(_STAT2);
    if (_TYPE != 1 || !signedIn())
        return;

    // Show it in every open conversation it belongs to.
    const UserModel *me = AppState::USER();
    const QString empty(QStringLiteral(""));
    const QString meName = me ? me->NAME() : empty;
    const QString meSex = me ? me->SEX() : empty;
    const QString meId = me ? me->U_ID : empty;
    const QList<ConversationPort *> views = conversationViews(_root);
    for (ConversationPort *view : views) {
        const UserModel *p = view ? view->USER() : nullptr;
        PrivateTranscriptPort *transcript = view ? view->transcript() : nullptr;
        if (!p || !transcript)
            continue;
        if (UID == _UID && p->U_ID == _TO_UID) {
            transcript->R1_SHOW(_ID, 0, _LTIME, meSex, meName, UID, _FONTCOLOR, _SAY, p->NAME(), p->U_ID, p->SEX(),
                                QStringLiteral("1"), empty, _PHOTO, empty, _WORD_MOOD, empty, empty, empty,
                                _TO_SEX);
        } else if (p->U_ID == _UID) {
            transcript->R1_SHOW(_ID, 0, _LTIME, p->SEX(), p->NAME(), p->U_ID, _FONTCOLOR, _SAY, meName, meId, meSex,
                                _PM, empty, p->PHOTO, empty, _WORD_MOOD, empty, empty, empty, _TO_SEX);
        }
    }

    if (!SAY_ADD(_ID, _MID))
        return;  // handled before: no list change, no second announcement

    auto *say = new ChatLine();
    say->ID = _ID;
    say->MID = _MID;
    say->LTIME = _LTIME;
    say->SEX = _SEX;
    say->NAME = _NAME;
    say->UID = _UID;
    say->UID_TYPE = _UID_TYPE;
    say->FONTCOLOR = _FONTCOLOR;
    say->FONTSIZE = _FONTSIZE;
    say->SAY = _SAY;
    say->TONAME = _TO_NAME;
    say->TOUID = _TO_UID;
    say->TOUID_TYPE = _TO_UID_TYPE;
    say->TOSEX = _TO_SEX;
    say->AUTOTO = _PM;
    say->PHOTO = _PHOTO;
    say->IP = empty;
    say->WORD_MOOD = _WORD_MOOD;
    say->DATA = _DATA;
    say->DATA_TYPE = _DATA_TYPE;
    say->ROOM = QStringLiteral("0");
    say->AID = _MID;
    PersonLists::ADD_S_DATA(say);

    const bool toMe = _TO_UID == UID && _TO_UID_TYPE == UID_TYPE;
    const bool fromMe = _UID == UID && _UID_TYPE == UID_TYPE;
    if (!(toMe && fromMe)) {
        // The other person of the conversation.
        auto *counterpart = new UserModel();
        if (toMe) {
            counterpart->U_ID = _UID;
            counterpart->U_ID_TYPE = _UID_TYPE;
            counterpart->setNAME(_NAME);
            counterpart->PHOTO = _PHOTO;
            counterpart->setSEX(_SEX);
        } else {
            counterpart->U_ID = _TO_UID;
            counterpart->U_ID_TYPE = _TO_UID_TYPE;
            counterpart->setNAME(_TO_NAME);
            counterpart->PHOTO = _TO_PHOTO;
            counterpart->setSEX(_TO_SEX);
        }
        counterpart->LUID = _UID;
        counterpart->LSAY = _SAY;
        counterpart->LDATE = m_clock();

        const bool inFront = PersonLists::VIEW_PAGE() == QLatin1String("U_CHAT")
            && PersonLists::VIEW_PAGE_DATA().toString() == counterpart->U_ID;
        if (inFront) {
            counterpart->NU = 0;
            // The read mark goes through a conversation view's client; with no
            // view there is no conversation in front to mark.
            if (!views.isEmpty() && views.first()) {
                if (PrivateWebApi *http = views.first()->httpClient())
                    http->RESET_VIEW(counterpart->U_ID);
            }
        } else {
            counterpart->NU = PersonLists::GET_U_LIST_NU(PersonLists::U3_LIST_DATA(), counterpart) + 1;
        }
        const QString id = counterpart->U_ID;
        const int nu = counterpart->NU;
        PersonLists::SET_U_LIST_DATA(PersonLists::U3_LIST_DATA(), counterpart);
        PersonLists::SET_U_LIST_NU(PersonLists::U4_LIST_DATA(), id, nu);
    }
    AppState::setValue(AppState::EVENT_U3_LIST_DATA, QVariant());
}

bool PrivateConnection::SAY_ADD(qint32 _ID, const QString &mid)
{
    const QString key = QString::number(_ID) + QLatin1Char('\x1f') + mid;
    if (m_recentIndex.contains(key))
        return false;
    m_recentIds.enqueue(key);
    m_recentIndex.insert(key);
    while (m_recentIds.size() > kRecentIdLimit)
        m_recentIndex.remove(m_recentIds.dequeue());
    return true;
}

// --- One person update ----------------------------------------------------------

QString PrivateConnection::largePhoto(const QString &photo, const QString &webBase)
{
    static const QRegularExpression smallSize(QStringLiteral("-35x35."));
    static const QRegularExpression smallGif(QStringLiteral("_30.gif"));
    static const QRegularExpression placeholder(QStringLiteral("http://RED5_API"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString out = replaceAll(photo, smallSize, QStringLiteral("-135x135."));
    out = replaceAll(out, smallGif, QStringLiteral("_135.png"));
    return replaceAll(out, placeholder, webBase);
}

void PrivateConnection::U(qint32 _TYPE, const QString &U_ID, const QString &U_ID_TYPE, const QString &TYPE, const QString &NAME,
              const QString &SEX, const QString &PHOTO, qint32 LDATE, qint32 GOOD, qint32 NU, qint32 ONLINE)
{
    if (_TYPE != 1 || U_ID.isEmpty() || NAME.isEmpty() || !signedIn())
        return;

    auto user = std::make_unique<UserModel>();
    user->U_ID = U_ID;
    user->U_ID_TYPE = U_ID_TYPE;
    user->TYPE = TYPE;
    user->setNAME(NAME);
    user->setSEX(SEX);
    const AppConfig *app = AppState::APP();
    user->PHOTO = largePhoto(PHOTO, app ? app->PHP_URL.value(0) : QString());
    user->NU = NU;
    user->GOOD = GOOD;
    user->ONLINE = ONLINE;
    user->LDATE = double(LDATE);

    UserModel *u = user.get();
    ContactListPort *lists = _root ? _root->contactList() : nullptr;
    UserList *conversations = PersonLists::U3_LIST_DATA();
    UserList *friends = PersonLists::U4_LIST_DATA();
    UserList *invitations = PersonLists::U5_LIST_DATA();
    UserList *blocked = PersonLists::U6_LIST_DATA();
    if (GOOD == 0 || GOOD == 1) {
        if (PersonLists::SET_U_LIST_DATA(friends, u) && lists)
            lists->SET_BTN_U4_LIST();
    } else if (GOOD == 9) {
        if (PersonLists::SET_U_LIST_DATA(invitations, u) && lists)
            lists->SET_BTN_U5_LIST();
    }
    if (GOOD == -9) {
        if (PersonLists::SUB_U_LIST_DATA(conversations, u) && lists)
            lists->SET_BTN_U3_LIST();
        if (PersonLists::SUB_U_LIST_DATA(friends, u) && lists)
            lists->SET_BTN_U4_LIST();
        PersonLists::SET_U_LIST_DATA(blocked, u);
    } else {
        PersonLists::SUB_U_LIST_DATA(blocked, u);
    }
    // A list that took the record owns it now; otherwise it goes with us.
    if (friends->contains(u) || invitations->contains(u) || blocked->contains(u))
        user.release();
}

} // namespace zavri
