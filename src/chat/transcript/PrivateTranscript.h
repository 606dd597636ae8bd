#pragma once

#include "TranscriptBase.h"

#include "chat/connection/ports/PrivateTranscriptPort.h"

#include <QSet>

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
    void R1_SHOW(qint32 ID, qint32 unused, const QString &LTIME, const QString &SEX, const QString &NAME,
                 const QString &UID, const QString &COLOR, const QString &SAY, const QString &TONAME,
                 const QString &TOUID, const QString &TOSEX, const QString &AUTOTO, const QString &MOOD,
                 const QString &MUSIC, const QString &IP_TMP, const QString &WORD_MOOD, const QString &MID,
                 const QString &ROOM, const QString &AID, const QString &TSEX) override;

    // True when the message was drawn (marks included); false for a repetition.
    bool SAY_ADD(qint32 ID, const QString &LTIME, const QString &SEX, const QString &NAME, const QString &UID,
                 const QString &COLOR, const QString &SAY, const QString &TONAME, const QString &TOUID,
                 const QString &TOSEX, const QString &AUTOTO, const QString &MOOD, const QString &MUSIC,
                 const QString &IP_TMP, const QString &WORD_MOOD, const QString &MID, const QString &ROOM,
                 const QString &AID, const QString &TSEX);

    int storedMessages() const { return m_storedCount; }

    int rowGap() const override { return 1; }
    QString rowBackground() const override { return QStringLiteral("#FFFFFF"); }
    bool roomStyle() const override { return false; }

    // Clears the rows; the stored messages stay for the repetition test.
    Q_INVOKABLE void RESET() { clear(); }

protected:
    void trim() override;
    bool tapsEnabled() const override { return false; }

private:
    void GET_W_HTML(const QString &UID, const QString &NAME, const QString &SEX, const QString &PHOTO,
                    const QString &DATA_TYPE, const QString &MEMO, const QString &COLOR, const QString &SDATE);

    // (ID, MID) of every stored numbered message.
    QSet<QString> m_seen;
    int m_storedCount = 0;
};

} // namespace zavri::transcript
