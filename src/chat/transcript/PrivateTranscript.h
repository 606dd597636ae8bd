#pragma once

#include "TranscriptBase.h"

#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "model/ChatLine.h"

#include "RecentKeys.h"

namespace zavri::transcript {

// The message area of one private conversation: the partner's and the
// member's own messages and send-failure notices. The private-message
// connection and the conversation's web-API client write into it through
// PrivateTranscriptPort. It lives as long as its conversation view and is
// never cleared by the application.
class PrivateTranscript : public TranscriptBase, public PrivateTranscriptPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PrivateTranscript(QObject *parent = nullptr);

    // PrivateTranscriptPort
    bool addLine(const ChatLine &line) override { return showLine(line); }

    // True when the message was drawn (marks included); false for a repetition.
    // A numbered message stands after the numbered messages said before it
    // and before those said after it, whatever order they arrive in (a
    // history reply after a live line); any other row goes at the end.
    bool showLine(const ChatLine &line);

    int storedMessages() const { return m_storedCount; }

    // How many recent message keys the repetition test remembers (as the
    // room's transcript and more than the private connection's own guard).
    static constexpr int RecentMessageLimit = 2000;
    int rememberedKeys() const { return m_seen.size(); }

    int rowGap() const override { return 1; }
    QString rowBackground() const override { return QStringLiteral("#FFFFFF"); }
    bool roomStyle() const override { return false; }

    // Clears the rows; the stored messages stay for the repetition test.
    Q_INVOKABLE void reset() { clear(); }

protected:
    void trim() override;
    bool tapsEnabled() const override { return false; }

private:
    // Adds a message row from the sender's id, name, sex and photo, the
    // emoticon panel's code, the text, its colour and the time, at the
    // place its number gives it.
    void appendMessage(const QString &uid, const QString &name, const QString &sex, const QString &photo,
                       const QString &mood, const QString &text, const QString &color, const QString &time,
                       qint32 lineId);
    // Where a row of that number goes: before the first of the last rows
    // that all carry a greater number (unnumbered rows among them kept
    // where they are relative to the rest); the end for number 0.
    int placeFor(qint32 lineId) const;

    // (ID, MID) of the most recent numbered messages.
    RecentKeys m_seen{RecentMessageLimit};
    int m_storedCount = 0;
};

} // namespace zavri::transcript
