#pragma once

#include <QString>
#include <QtGlobal>

namespace zavri {

// What the private-message connection and the private-conversation web-API
// client write into a conversation's transcript. Each conversation view's
// transcript implements it; callers hold a non-owning pointer.
class PrivateTranscriptPort {
public:
    virtual ~PrivateTranscriptPort() = default;

    // One private message. The second value is ignored (callers pass 0).
    // Callers fill UID/NAME/SEX with the sender, TOUID/TONAME/TOSEX with the
    // addressee, COLOR with the message's colour, SAY with its text, MUSIC with
    // the sender's photo address, AUTOTO with "1" for the signed-in member's
    // own messages and the message's PM value for the partner's, WORD_MOOD with
    // the emoticon code, TSEX with the addressee's sex as the message carries
    // it, and leave MOOD, IP_TMP and MID empty. The line is added unless a line
    // with the same (non-zero) ID and MID is already there.
    virtual void R1_SHOW(qint32 ID, qint32 unused,
                         const QString &LTIME, const QString &SEX, const QString &NAME,
                         const QString &UID, const QString &COLOR, const QString &SAY,
                         const QString &TONAME, const QString &TOUID, const QString &TOSEX,
                         const QString &AUTOTO, const QString &MOOD, const QString &MUSIC,
                         const QString &IP_TMP, const QString &WORD_MOOD, const QString &MID,
                         const QString &ROOM, const QString &AID, const QString &TSEX) = 0;
};

} // namespace zavri
