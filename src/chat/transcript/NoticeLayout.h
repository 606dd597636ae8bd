#pragma once

#include <QList>
#include <QString>

namespace zavri::transcript {

// A member shown as a name tag in a notice group, and where the group's last
// completed layout put it.
struct Notice {
    QString uid, name, sex, photo;
    QString color; // tag background "#rrggbb"
    bool out = false;

    int width = 0;                      // the tag's measured width; 12 or less: not measured yet
    int left = 0;                       // position from the layout's line count
    int x = 0, y = 0;                   // place in the block
    int line = 0;                       // the line it stands on
    QString lineType;                   // "F" first on its line, "L" last so far, "" between
    QString corners = QStringLiteral("0"); // rounded corners: digits 1 top left, 2 top right,
                                           // 3 bottom left, 4 bottom right; "0" none
    bool shown = false;                 // placed by a layout

    // A notice without a name shows nothing and takes no room.
    bool named() const { return !name.isEmpty(); }
};

// The block of a notice group: its size and place in the row, and the state
// of its deferred layout.
struct NoticeBlock {
    static constexpr int LineHeight = 23;
    static constexpr int Radius = 7;

    int handedWidth = 0; // the row width the transcript handed over last (200 or more)
    int width = 0;       // the block's width
    int left = 0;        // the block's left edge in the row
    int height = LineHeight;
    int line = 0;         // index of the last line laid out
    bool timerRunning = false; // a layout timer has been started and has not ticked yet
    bool layoutWanted = false; // a layout is due (scheduled, or one could not complete)
    bool laidOut = false;      // a layout has completed
};

// Width of the name tag of a member called name: the name in the tags' font
// with 3 on either side, at least 21 wide so that a short name neither reads
// as "not measured yet" nor leaves a block too narrow to lay out; 0 for no
// name.
int noticeTagWidth(const QString &name);

// Sets the block's width from the tags' widths, at most width - 10, and
// centres it in a row of that width. Returns false, changing nothing and
// asking for another try, while a tag is not measured yet.
bool sizeNoticeBlock(NoticeBlock &block, QList<Notice> &notices, int width);

// Flows the tags into lines of the block's width, left to right, gives each
// tag its corner type and shows it, and sets the block's height. Returns
// false, asking for another try, while a tag is not measured yet; a block
// 20 wide or less is left as it is.
bool flowNotices(NoticeBlock &block, QList<Notice> &notices);

} // namespace zavri::transcript
