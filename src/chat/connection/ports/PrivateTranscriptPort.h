#pragma once

#include <QString>
#include <QtGlobal>

namespace zavri {

struct ChatLine;

// What the private-message connection and the private-conversation web-API
// client write into a conversation's transcript. Each conversation view's
// transcript implements it; callers hold a non-owning pointer.
class PrivateTranscriptPort {
public:
    virtual ~PrivateTranscriptPort() = default;

    // One private message. Callers fill the sender (id, name, sex, photo)
    // and the addressee (id, name) from the conversation's two people, the
    // addressee's sex, time, text, fontColor, mood, roomId and roomAppId as
    // the message carries them, and privateMark with "1" for the signed-in
    // member's own messages and the message's PM value for the partner's.
    // The line is added unless a line with the same (non-zero) id and
    // roomKey is already there; true when it was added.
    virtual bool addLine(const ChatLine &line) = 0;
};

} // namespace zavri
