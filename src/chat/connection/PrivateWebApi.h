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

    // ownerUser: the signed-in user (AppState.user itself, so later changes are
    // seen); Room: kept, not used; conversation: the conversation view, or null for a
    // member panel (which only sends UP_GOOD). Non-owning; the owner outlives
    // the client.
    explicit PrivateWebApi(UserModel *ownerUser = nullptr, RoomModel *Room = nullptr,
                              ConversationPort *conversation = nullptr, QObject *parent = nullptr);

    QPointer<UserModel> ownerUser;
    QPointer<RoomModel> Room;
    // The owner: a conversation view, or null.
    ConversationPort *conversation() const { return m_conversation; }
    // 1 from the start of a history, read-mark or friend-mark request until
    // its reply arrives. Nothing reads it.
    qint32 RELOAD_STAT = 0;

    // History of the conversation with the partner `_UID` into the owner's
    // transcript.
    void GET_SAY(const QString &_UID);
    // Sends one message to the partner; the stored message comes back in the
    // reply and is shown in the owner's transcript. NU is not used.
    void SAY(const QString &_SAY = QString(), const QString &_TO_NAME = QString(),
             const QString &_TO_UID = QString(), const QString &_TO_SEX = QString(),
             const QString &_WORD_MOOD = QString(), quint32 NU = 1);
    // Marks the conversation with `UID_TMP` read on the service.
    void RESET_VIEW(const QString &UID_TMP);
    // Friend (1) or block (-9) mark for the person `UID_TMP`. The lists change
    // only when the private-message server sends the person's update.
    void UP_GOOD(const QString &UID_TMP, qint32 STAT);

    static QString JSON_ENCODE(const QString &text = QString());
    static QString JSON_DECODE(const QString &text = QString());

    // Milliseconds since 1970-01-01 for the partner's lastMessageTime; tests fix it.
    using Clock = std::function<double()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    void showHistory(const QString &text);
    void showSent(const QString &text);
    void alert(const QString &message);

    ConversationPort *m_conversation;
    Clock m_clock;
};

} // namespace zavri
