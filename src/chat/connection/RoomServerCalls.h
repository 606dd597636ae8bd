#pragma once

#include "platform/amf/AmfValue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zavri {

namespace rtmp {
class ClientMethodTable;
}

struct ChatLine;
class RoomConnection;
class RoomSession;
class RoomModel;
class RoomTranscriptPort;
class RoomScreenPort;
class UserModel;

// The room connection's client object: the methods the room's media server
// invokes, by their exact names. Members coming and going change the room
// view's member lists, chat lines go to the room transcript, video orders to
// the panels, and state reports to fields of the room connection.
class RoomServerCalls : public QObject {
    Q_OBJECT
public:
    // session: the room session whose connection takes these calls.
    RoomServerCalls(RoomSession *session, UserModel *ownerUser, QObject *parent = nullptr);

    // Puts every server-invoked method into the table, with the argument
    // conversions and defaults of each.
    void registerMethods(rtmp::ClientMethodTable &table);

    // The operations, with arguments already converted. Absent texts are
    // null QStrings.
    // One member record: 20 positional texts (see wire::fillRoomMember).
    void read(const amf::Values &record);
    // 20 lists, one per position of a member record.
    void read_array(const amf::Values &lists);
    // One chat line pushed by the server, for the room transcript.
    void SAY(const ChatLine &line);
    QString CHAT_STAT(const QString &code = QString(), const QString &b = QString(), const QString &c = QString());
    void READ_STAT(const QString &stat);
    double FCS_STAT(const QString &code, const QString &text, const amf::Value &list = amf::Value::null());
    void LIVE_BYTES(const QString &bytesIn = QString(), const QString &bytesOut = QString(),
                    const QString &clock = QString(), const QString &unused = QString());
    void U_PLAY(quint32 n, const QString &name = QString(), const QString &stream = QString(),
                const QString &unused = QString(), const QString &cam = QStringLiteral(""),
                const QString &mic = QStringLiteral(""), const QString &mx = QStringLiteral(""),
                const QString &ip = QStringLiteral(""));
    void U_PLAY_STOP(quint32 n, const QString &name = QString(), const QString &b = QString(),
                     const QString &c = QString());
    void U_PUBLISH(const QString &stat, const QString &name = QString());
    void U_PUBLISH_STOP(const QString &stat, const QString &name = QString());
    void CONFORM_PUBLISH(const QString &text, quint32 number);
    void CHANGE_CAM_STAT(qint32 stat);
    void SET_CLEVEL(const QString &A_NAME, qint32 A_CLEVEL, const QString &NAME, qint32 CLEVEL, qint32 NU);
    void GIFT_SENT(const QString &STAT, const QString &AID, qint32 PAY, qint32 NU, const QString &PM,
                   double AC, double TOTAL_PAY);
    void AC_UPDATE(double AC, double AC_R, double TOTAL_PAY);
    void close();
    void DEV_DEBUG(const QString &text);

    // Titles used in the refusal messages of CHAT_STAT: the paid tiers 1 and
    // 2, and (empty: the room's title) the room.
    QString MOOD1_TITLE_DEFAULT = QStringLiteral("VIP會員");
    QString MOOD2_TITLE_DEFAULT = QStringLiteral("包廂會員");
    QString CHAT_TITLE_DEFAULT1 = QStringLiteral("");

    quint32 DEBUG = 0;

private:
    void applyMember(const std::function<QString(int)> &textAt);
    void refreshOnlineLabel();
    RoomScreenPort *view() const;
    RoomTranscriptPort *transcript() const;
    void alert(const QString &text) const;

    RoomConnection *connection() const;

    QPointer<UserModel> ownerUser;
    RoomSession *m_session;
};

} // namespace zavri
