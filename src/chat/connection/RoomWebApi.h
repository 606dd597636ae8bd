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

    // Posts the room login for room AID; skipped while one is outstanding.
    void UID_LOGON(const QString &AID);
    // Posts one chat line; the reply's accepted line goes to the room
    // connection's DOSEND. FMS_NU is not used.
    void FREECHAT_SENT(const QString &SAY, const QString &TO_NAME, const QString &TO_UID, const QString &TO_SEX,
                       const QString &moodCode, quint32 FMS_NU = 0);
    // Posts the user's video and sound settings (the text is not used).
    void V6UP_SETUP(const QString &text);
    // Posts a diagnostic line ending in text.
    void DEBUG(const QString &text);

    // The system message for a chat line that did not go out.
    static QString lineNotSentText();

    static QString JSON_DECODE(const QString &text);
    static QString JSON_ENCODE(const QString &text);
    void DEV_DEBUG(const QString &text);

    // 1 while a room login is outstanding.
    qint32 RELOAD_STAT = 0;
    QPointer<UserModel> ownerUser;
    RoomModel *Room = nullptr;

    // The chosen camera's name and the eleven video and sound settings that
    // V6UP_SETUP sends. Nothing in the client sets them yet.
    QString SETUP_VIDEO_MIC = QStringLiteral("");
    QString SETUP_VIDEO_CAM = QStringLiteral("");
    QString SETUP_VIDEO_SLIDER = QStringLiteral("50");
    QString SETUP_VIDEO_FPS = QStringLiteral("4");
    QString SETUP_VIDEO_W = QStringLiteral("320");
    QString SETUP_VIDEO_H = QStringLiteral("240");
    QString SETUP_VIDEO_BANDWIDTH = QStringLiteral("327680");
    QString SETUP_VIDEO_QUALITY = QStringLiteral("90");
    QString SETUP_SYSTEM_VOL = QStringLiteral("50");
    QString SETUP_CAM_VOL = QStringLiteral("50");
    QString SETUP_VIDEO_VOL = QStringLiteral("50");

private:
    void postIgnoringReply(const QString &path, const FormFields &fields);
    void onRoomLogin(const QString &AID, quint64 roomGeneration, const QString &body);
    void onChatLine(const QString &text);
    QString roomId() const;
    RoomScreenPort *screen() const;

    RoomSession *m_session;

    // The room generation of the outstanding room login (see onRoomLogin).
    quint64 m_loginGeneration = 0;
};

} // namespace zavri
