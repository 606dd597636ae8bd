#include "NoticeLayout.h"

#include "TranscriptRows.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace zavri::transcript {

namespace {
// A tag this wide or less has not been measured yet.
constexpr int Unmeasured = 12;
// A block this wide or less is not laid out.
constexpr int TooNarrow = 20;
constexpr int TagFontSize = 9;
constexpr int TagPadding = 3;

QList<Notice *> namedTags(QList<Notice> &notices)
{
    QList<Notice *> tags;
    for (Notice &n : notices)
        if (n.named())
            tags << &n;
    return tags;
}
} // namespace

int noticeTagWidth(const QString &name)
{
    if (name.isEmpty())
        return 0;
    static const QFontMetricsF metrics([] {
        QFont font(TranscriptRows::textFamily());
        font.setPixelSize(TagFontSize);
        return font;
    }());
    const int width = int(std::ceil(metrics.horizontalAdvance(name))) + 2 * TagPadding;
    return qMax(TooNarrow + 1, width);
}

bool sizeNoticeBlock(NoticeBlock &block, QList<Notice> &notices, int width)
{
    int sum = 0;
    for (const Notice *n : namedTags(notices)) {
        if (n->width <= Unmeasured) {
            block.layoutWanted = true;
            return false;
        }
        sum += n->width;
    }
    block.width = sum < width - 10 ? sum : width - 10;
    block.left = int((width - block.width) * 0.5);
    return true;
}

bool flowNotices(NoticeBlock &block, QList<Notice> &notices)
{
    if (block.width <= TooNarrow)
        return true;
    const QList<Notice *> tags = namedTags(notices);
    for (const Notice *n : tags) {
        if (n->width <= Unmeasured) {
            block.layoutWanted = true;
            return false;
        }
    }
    // A tag goes on the next line when it would end past the block's edge.
    const auto wraps = [&block](int prevLeft, const Notice &prev, const Notice &tag) {
        return prevLeft + prev.width + tag.width > block.width;
    };

    // First pass: the number of lines.
    int line = 0;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        Notice &tag = *tags[i];
        if (i == 0) {
            tag.left = 0;
        } else if (const Notice &prev = *tags[i - 1]; wraps(prev.left, prev, tag)) {
            ++line;
            tag.left = 0;
        } else {
            tag.left = prev.left + prev.width;
        }
        tag.line = line;
    }
    const int lastLine = line;

    // Second pass: places and corners. The block's outer corners are
    // rounded, so the tags that stand in them are rounded too.
    line = 0;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        Notice &tag = *tags[i];
        if (i == 0) {
            tag.x = 0;
            tag.lineType = QStringLiteral("F");
            tag.corners = lastLine > 0 ? QStringLiteral("1") : tags.size() == 1 ? QStringLiteral("1234")
                                                                                 : QStringLiteral("13");
        } else if (Notice &prev = *tags[i - 1]; wraps(prev.x, prev, tag)) {
            ++line;
            tag.x = 0;
            prev.lineType = QStringLiteral("L");
            tag.lineType = QStringLiteral("F");
            if (line == lastLine) {
                if (line == 1) {
                    tags[0]->corners = QStringLiteral("1");
                } else {
                    for (Notice *n : tags)
                        if (n->line == line - 1 && n->lineType == QLatin1String("F"))
                            n->corners = QStringLiteral("0");
                }
                prev.corners = line == 1 && prev.x + prev.width >= block.width - 1 ? QStringLiteral("2")
                                                                                   : QStringLiteral("0");
                tag.corners = QStringLiteral("3");
            } else {
                tag.corners = QStringLiteral("0");
            }
        } else {
            if (prev.lineType != QLatin1String("F")) {
                prev.lineType.clear();
                prev.corners = QStringLiteral("0");
            }
            tag.lineType = QStringLiteral("L");
            if (line != lastLine)
                tag.corners = QStringLiteral("0");
            else if (prev.x + prev.width + tag.width == block.width)
                tag.corners = line == 0 ? QStringLiteral("24") : QStringLiteral("4");
            tag.x = prev.x + prev.width;
        }
        tag.y = line * NoticeBlock::LineHeight;
        tag.line = line;
        tag.shown = true;
    }
    block.line = line;
    block.height = (line + 1) * NoticeBlock::LineHeight;
    block.laidOut = true;
    return true;
}

} // namespace zavri::transcript
