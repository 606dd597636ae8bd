#pragma once

#include "platform/amf/AmfValue.h"

#include <QObject>
#include <QPointer>
#include <QSet>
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
    void readArray(const amf::Values &lists);
    // A logon is being sent: the server answers it with the members present,
    // as to a newcomer, and ends that list with list state "1". Until then
    // the pushes fill the lists without notices; at its end every entry the
    // server did not name again goes, silently. After a dropped link these
    // are members who left while it was down, whose departure went to the
    // dead connection, and this user's own entry of that connection.
    void startMemberList();
    // One chat line pushed by the server, for the room transcript.
    void showLine(const ChatLine &line);
    QString chatState(const QString &code = QString(), const QString &b = QString(), const QString &c = QString());
    void readState(const QString &stat);
    double videoStateReport(const QString &code, const QString &text, const amf::Value &list = amf::Value::null());
    void liveBytes(const QString &bytesIn = QString(), const QString &bytesOut = QString(),
                   const QString &clock = QString(), const QString &unused = QString());
    void playOnPanel(quint32 n, const QString &name = QString(), const QString &stream = QString(),
                     const QString &unused = QString(), const QString &cam = QStringLiteral(""),
                     const QString &mic = QStringLiteral(""), const QString &mx = QStringLiteral(""),
                     const QString &ip = QStringLiteral(""));
    void stopPanel(quint32 n, const QString &name = QString(), const QString &b = QString(),
                   const QString &c = QString());
    void publishingChanged(const QString &stat, const QString &name = QString());
    void publishingStopped(const QString &stat, const QString &name = QString());
    void publishConfirmed(const QString &text, quint32 number);
    void cameraStateAnswered(qint32 stat);
    void rankChanged(const QString &byName, qint32 byRank, const QString &name, qint32 rank, qint32 number);
    void giftSent(const QString &state, const QString &recipient, qint32 points, qint32 number, const QString &privateMark,
                  double balance, double totalPaid);
    void balanceUpdated(double balance, double bonusBalance, double totalPaid);
    void close();
    void devDebug(const QString &text);

    // Titles used in the refusal messages of chatState: the paid tiers 1 and
    // 2, and (empty: the room's title) the room.
    QString tier1Title = QStringLiteral("VIP會員");
    QString tier2Title = QStringLiteral("包廂會員");
    QString roomTitleOverride = QStringLiteral("");

    quint32 debug = 0;

private:
    void applyMember(const std::function<QString(int)> &textAt);
    void refreshOnlineLabel();
    // The end of the list startMemberList() waits for.
    void dropUnnamedMembers();
    RoomScreenPort *view() const;
    RoomTranscriptPort *transcript() const;
    void alert(const QString &text) const;

    RoomConnection *connection() const;

    QPointer<UserModel> ownerUser;
    RoomSession *m_session;
    // Between startMemberList() and the end of that list: the ids the
    // server named as present.
    bool m_listStarted = false;
    QSet<QString> m_namedIds;
};

} // namespace zavri
