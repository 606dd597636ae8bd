#pragma once

#include "TranscriptBase.h"

#include "chat/connection/ports/RoomTranscriptPort.h"
#include "model/ChatLine.h"

#include "RecentKeys.h"

namespace zavri::transcript {

// The chat area of a room view: the room's chat lines, entry and exit
// notices and system messages. The room connection and the room's web-API
// client write into it through RoomTranscriptPort; the room view shows it
// with TranscriptView and clears it (reset) when it leaves a room.
class RoomTranscript : public TranscriptBase, public RoomTranscriptPort {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RoomTranscript(QObject *parent = nullptr);

    // RoomTranscriptPort
    void addLine(const ChatLine &line) override { showLine(line); }
    void addSystemMessage(const QString &text) override { TranscriptBase::addSystemMessage(text); }
    void addEntryNotice(UserModel *user) override;
    void addExitNotice(UserModel *user) override;
    void reset() override { clear(); }

    // True when the line was drawn or is a mark; false for a repetition.
    bool showLine(const ChatLine &line);

    // How many recent line keys the repetition test remembers: far more than
    // a history replay brings back, few enough that a room talking for days
    // keeps its memory flat.
    static constexpr int RecentLineLimit = 2000;

    // Lines kept for the repetition test (the most recent numbered lines
    // since the room was entered, at most RecentLineLimit).
    int storedLines() const { return int(m_seen.size()); }

    int rowGap() const override { return 10; }
    QString rowBackground() const override { return QStringLiteral("#BBBBBB"); }
    bool roomStyle() const override { return true; }

    void clear() override;

    // Measures a name tag of the notice groups (by default in the tags'
    // font); a width of 12 or less stands for a tag not measured yet.
    void setTagMeasure(std::function<int(const QString &)> measure) { m_tagMeasure = std::move(measure); }

protected:
    void trim() override;
    bool tapsEnabled() const override { return true; }

private:
    // Removes up to count of the oldest rows that match; returns how many went.
    int removeOldest(int count, bool (*matches)(const Row &));
    void notice(UserModel *user, bool out);
    // Hands a notice group the row width; from 200 on the group keeps it
    // and lays its tags out on its next layout tick.
    void handWidth(int index, int width);
    // Lays the group out on three ticks of 100 ms, while a tag keeps it
    // from completing.
    void scheduleLayout(int index);
    void layoutTick(quint64 serial);
    // The transcript's width changed: each group is laid out for the new one.
    void handWidthToGroups();

    std::function<int(const QString &)> m_tagMeasure;

    // (ID, MID, LTIME) of the most recent numbered lines drawn since the
    // room was entered.
    RecentKeys m_seen{RecentLineLimit};
};

} // namespace zavri::transcript
