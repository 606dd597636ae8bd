#pragma once

#include "chat/connection/WebApiFrame.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zavri {

class ConversationPort;
class RoomModel;
struct ChatLine;
class UserModel;

// The web-API client of private conversations: a conversation's history, a
// sent message, the read mark of a conversation and the friend or block mark
// of a person. Each conversation view and each member panel owns one, made
// with the signed-in user, the registry's room record and itself; the
// private-message connection posts read marks through a view's client.
//
// Replies arrive on the UI thread; each request keeps its own handlers, so
// several requests of one client may be outstanding at once. A reply that
// arrives after the client is gone is dropped.
class PrivateWebApi : public QObject {
    Q_OBJECT
public:
    // The message shown in the conversation when the service refuses a sent
    // message or its reply cannot be read.
    static const QString kSendRefusedMessage;
    static const QString kSendIoErrorMessage;
    static const QString kSendSecurityErrorMessage;
    // The message shown in the conversation when a friend or block mark
    // never reached the service.
    static const QString kMarkIoErrorMessage;
    static const QString kMarkSecurityErrorMessage;

    // ownerUser: the signed-in user (AppState.user itself, so later changes are
    // seen); room: kept, not used; conversation: the conversation view, or null for a
    // member panel (which only sends setFriendMark). Non-owning; the owner outlives
    // the client.
    explicit PrivateWebApi(UserModel *ownerUser = nullptr, RoomModel *room = nullptr,
                              ConversationPort *conversation = nullptr, QObject *parent = nullptr);

    QPointer<UserModel> ownerUser;
    QPointer<RoomModel> room;
    // The owner: a conversation view, or null.
    ConversationPort *conversation() const { return m_conversation; }
    // 1 from the start of a history, read-mark or friend-mark request until
    // its reply arrives. Nothing reads it.
    qint32 awaitingReply = 0;

    // History of the conversation with the partner `partnerId` into the owner's
    // transcript. newLines, when given, gets the lines the transcript did not
    // hold yet (when there are any), in the reply's order, with both
    // people's ids and id types.
    using LinesHandler = std::function<void(const QList<ChatLine> &lines)>;
    void loadHistory(const QString &partnerId, LinesHandler newLines = {});
    // Sends one message to the partner; the stored message comes back in the
    // reply and is shown in the owner's transcript. The last argument is not
    // used.
    void sendMessage(const QString &text = QString(), const QString &partnerName = QString(),
                     const QString &partnerId = QString(), const QString &partnerSex = QString(),
                     const QString &mood = QString(), quint32 unused = 1);
    // Marks the conversation with `personId` read on the service.
    void markRead(const QString &personId);
    // Friend (1) or block (-9) mark for the person `personId`. The lists change
    // only when the private-message server sends the person's update. The
    // reply is not read. A mark that never reached the service (input-output
    // or security error) runs notReached with a message, or, without one, is
    // reported in the owner conversation.
    void setFriendMark(const QString &personId, qint32 mark,
                       std::function<void(const QString &message)> notReached = {});

    static QString marksToLineBreaks(const QString &text = QString());
    static QString lineBreaksToMarks(const QString &text = QString());

    // Milliseconds since 1970-01-01 for the partner's lastMessageTime; tests fix it.
    using Clock = std::function<double()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    void showHistory(const QString &text, const LinesHandler &newLines);
    void showSent(const QString &text);
    void alert(const QString &message);

    ConversationPort *m_conversation;
    Clock m_clock;
};

} // namespace zavri
