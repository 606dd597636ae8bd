#pragma once

#include "platform/web/WebRequest.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zavri {

class RoomModel;
class RoomScreenPort;
class RoomSession;
class UserModel;

// The room's client of the web API: the room login (which points the room
// connection at the room's media server, starts it and replays the room's
// recent lines), the chat-line post (whose accepted line the room connection
// then sends) and two auxiliary posts.
//
// Form bodies carry the password: they are never logged.
class RoomWebApi : public QObject {
    Q_OBJECT
public:
    RoomWebApi(UserModel *ownerUser, RoomSession *session, QObject *parent = nullptr);

    // Posts the room login for room aid; skipped while one is outstanding.
    void logIntoRoom(const QString &aid);
    // Posts one chat line; the reply's accepted line goes to the room
    // connection's sendLine. A reply without a line to send (refused, empty
    // or unreadable) and a post that fails are reported in the room.
    // serverNumber is not used.
    void postChatLine(const QString &lineText, const QString &toName, const QString &toUid, const QString &toSex,
                      const QString &moodCode, quint32 serverNumber = 0);
    // Posts the user's video and sound settings (the text is not used).
    void postSettings(const QString &text);
    // Posts a diagnostic line ending in text.
    void postDebugLine(const QString &text);

    // The system message for a chat line that did not go out.
    static QString lineNotSentText();
    // The system message for a room login that failed and is tried again.
    static QString roomLoginFailedText(const QString &title);

    static QString lineBreaksToMarks(const QString &text);
    static QString marksToLineBreaks(const QString &text);
    void devDebug(const QString &text);

    // 1 while a room login is outstanding.
    qint32 loginPending = 0;
    QPointer<UserModel> ownerUser;
    RoomModel *room = nullptr;

    // The chosen camera's name and the eleven video and sound settings that
    // postSettings sends. Nothing in the client sets them yet.
    QString videoMicrophone = QStringLiteral("");
    QString videoCamera = QStringLiteral("");
    QString videoSlider = QStringLiteral("50");
    QString videoFps = QStringLiteral("4");
    QString videoWidth = QStringLiteral("320");
    QString videoHeight = QStringLiteral("240");
    QString videoBandwidth = QStringLiteral("327680");
    QString videoQuality = QStringLiteral("90");
    QString systemVolume = QStringLiteral("50");
    QString cameraVolume = QStringLiteral("50");
    QString videoVolume = QStringLiteral("50");

private:
    void postIgnoringReply(const QString &path, const FormFields &fields);
    void onRoomLogin(const QString &aid, const QString &body);
    // A room login that brought no media server: the member is told (once
    // until a login gets through) that the room is being tried again.
    void roomLoginFailed();
    void onChatLine(const QString &text);
    QString roomId() const;
    RoomScreenPort *screen() const;

    RoomSession *m_session;

    // The session's stay the latest room login was sent in.
    quint64 m_loginEntry = 0;
    // The retry notice was shown and no login has got through since.
    bool m_failureShown = false;
};

} // namespace zavri
