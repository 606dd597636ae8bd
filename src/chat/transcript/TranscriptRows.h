#pragma once

#include "NoticeLayout.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zavri::transcript {

// A picture a row waits for: a sender photo or an animation panel.
struct Picture {
    QString key;         // loader key ("" = none)
    bool ready = false;  // the loaded picture is shown
    bool waiting = false;
    qint64 deadline = 0; // 0: the row started the fetch and waits for its end
};

struct Row;

// The row list of a transcript, oldest first, as a list model
// that the transcript view's ListView shows. Only the transcript changes it.
class TranscriptRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the transcripts")
public:
    // What a row is: another member's line or the user's own, in a room or
    // a private conversation; a system message; a group of entry and exit
    // notices. The view picks the row's look by it.
    enum Kind { RoomOther, RoomOwn, PrivateOther, PrivateOwn, System, NoticeGroup };
    Q_ENUM(Kind)
    // The look that draws a row: one per kind, and for chat lines one with
    // a plain and one with a rich bubble text. The list keeps delegates
    // apart by look, so that a delegate handed on to a later row keeps every
    // item it has instead of building another look.
    enum Look {
        RoomOtherPlain,
        RoomOtherRich,
        RoomOwnPlain,
        RoomOwnRich,
        PrivateOtherPlain,
        PrivateOtherRich,
        PrivateOwnPlain,
        PrivateOwnRich,
        SystemLook,
        NoticeGroupLook,
    };
    Q_ENUM(Look)

    enum Roles {
        KindRole = Qt::UserRole + 1,
        TypeRole,
        TimeRole,
        HtmlRole,
        FillRole,
        BorderRole,
        FontSizeRole,
        UidRole,
        NameRole,
        NameColorRole,
        SexRole,
        ToUidRole,
        ToNameRole,
        ToNameColorRole,
        ToSexRole,
        PhotoKeyRole,
        PhotoReadyRole,
        GiftKeyRole,
        GiftReadyRole,
        MoodKeyRole,
        MoodReadyRole,
        MoodHeightRole,
        NoticesRole,
        SerialRole,
        PlainTextRole,
        TextColorRole,
        PlainTopRole,
        PlainLineHeightRole,
        LookRole,
        BlockLeftRole,
        BlockWidthRole,
        BlockHeightRole,
        MadeWidthRole,
    };
    Q_ENUM(Roles)

    explicit TranscriptRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int size() const { return int(m_rows.size()); }
    const Row &at(int i) const;
    Row &edit(int i);
    void changed(int i, const QList<int> &roles = {});

    // The transcript's width, whole pixels (0 while it has none). A row
    // appended keeps the width it was made at; rows made while the width was
    // unknown take the first one known.
    void setWidth(int width);

    void append(Row row);
    // Puts the row at position at (0 to size()), before the row there.
    void insert(int at, Row row);
    void removeAt(int i);
    // Removes count rows from first on (clamped to the rows there are) in
    // one change, so that the view settles its rows once instead of per row.
    void removeRange(int first, int count);
    void clear();

    // Family of the message bubbles' text.
    static QString textFamily() { return QStringLiteral("Roboto"); }
    // The bubble's text as plain text when it draws exactly as its rich text
    // would: a plain run whose every character the text family holds itself
    // (a fallback font would move the line's baseline); "" otherwise.
    static QString plainTextOf(const Row &row);
    static Look lookOf(const Row &row);
    // Lines of a bubble text are 25 high, or as high as the font's line
    // where that is taller; the rich text gets this from its paragraph's
    // minimum line height, the plain text as a fixed line height.
    static int bubbleLineHeight(int pixelSize);
    // What a plain bubble text adds to its top padding (and takes from its
    // bottom one) so that it stands where its rich text stands: the rich
    // layout puts a line's text at the foot of its line.
    static int plainTopShift(int pixelSize);

private:
    std::vector<std::unique_ptr<Row>> m_rows;
    quint64 m_nextSerial = 1;
    int m_width = 0;
};

// One row of a transcript: a chat line (another member's or the user's own),
// a system message or a group of entry and exit notices.
struct Row {
    using Kind = TranscriptRows::Kind;
    static constexpr Kind RoomOther = TranscriptRows::RoomOther;
    static constexpr Kind RoomOwn = TranscriptRows::RoomOwn;
    static constexpr Kind PrivateOther = TranscriptRows::PrivateOther;
    static constexpr Kind PrivateOwn = TranscriptRows::PrivateOwn;
    static constexpr Kind System = TranscriptRows::System;
    static constexpr Kind NoticeGroup = TranscriptRows::NoticeGroup;
    quint64 serial = 0;
    Kind kind = RoomOther;
    // The transcript's width when the row was made: its text wraps, and a
    // system bubble is sized, for this width or a narrower transcript's,
    // never for a wider one. 0 until the transcript has a width.
    int madeWidth = 0;

    // Private message rows: the service's number of the line (0 for none),
    // which keeps them in the order they were said.
    qint32 lineId = 0;
    QString time;       // time label
    QString html;       // the paragraph, escaped rich text
    // Message rows: the text of a one-run paragraph that may be drawn as
    // plain text, in textColor ("" when the paragraph needs rich text).
    QString plainCandidate, textColor;
    mutable int plainChecked = -1; // cache of plainTextOf: -1 unknown, 0 no, 1 yes
    QString fill;       // bubble fill "#rrggbb"
    QString border;     // system rows: rim and outline
    int fontSize = 14;

    QString uid, name, sex, photoUrl;        // sender
    QString toUid, toName, toSex;            // addressee
    Picture photo;
    QString giftCode, moodCode;
    Picture gift, mood;
    int moodHeight = 50;

    // Notice groups: the tags and the block they flow in.
    QList<Notice> notices;
    NoticeBlock block;

    // "INOUT_GROUP" for notice groups, "R" for message rows, "" for system rows.
    QString rowType() const
    {
        return kind == NoticeGroup ? QStringLiteral("INOUT_GROUP") : kind == System ? QString() : QStringLiteral("R");
    }
    bool isMessage() const { return kind != NoticeGroup; }
};

inline const Row &TranscriptRows::at(int i) const
{
    return *m_rows.at(i);
}

inline Row &TranscriptRows::edit(int i)
{
    return *m_rows[i];
}

} // namespace zavri::transcript
