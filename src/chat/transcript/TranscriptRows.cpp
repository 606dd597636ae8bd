#include "TranscriptRows.h"

#include "TranscriptText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QVariantMap>

#include <cmath>

namespace zavri::transcript {

TranscriptRows::TranscriptRows(QObject *parent) : QAbstractListModel(parent) {}

int TranscriptRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

namespace {
// The least line height of the bubble text.
constexpr int BubbleLineHeight = 25;

struct BubbleLines {
    int height;     // a line of the bubble text
    int plainShift; // the room above the font's own line in it
};

const BubbleLines &bubbleLines(int pixelSize)
{
    static QHash<int, BubbleLines> cache;
    auto it = cache.constFind(pixelSize);
    if (it == cache.cend()) {
        QFont font(TranscriptRows::textFamily());
        font.setPixelSize(qMax(1, pixelSize));
        const QFontMetricsF m(font);
        // The text layout rounds a line of the font up to whole pixels.
        const int fontLine = int(std::ceil(m.ascent() + m.descent()));
        const int line = qMax(BubbleLineHeight, fontLine);
        it = cache.insert(pixelSize, BubbleLines{line, line - fontLine});
    }
    return *it;
}
} // namespace

QString TranscriptRows::plainTextOf(const Row &row)
{
    if (row.plainCandidate.isEmpty())
        return QString();
    if (row.plainChecked < 0) {
        QFont font(textFamily());
        font.setPixelSize(qMax(1, row.fontSize));
        const QRawFont raw = QRawFont::fromFont(font);
        bool held = raw.isValid();
        for (qsizetype i = 0; held && i < row.plainCandidate.size(); ++i)
            held = raw.supportsCharacter(row.plainCandidate.at(i));
        row.plainChecked = held ? 1 : 0;
    }
    return row.plainChecked ? row.plainCandidate : QString();
}

// The message looks come in pairs, plain and rich, in the order of the kinds.
static_assert(TranscriptRows::RoomOtherPlain == TranscriptRows::RoomOther * 2);
static_assert(TranscriptRows::RoomOwnPlain == TranscriptRows::RoomOwn * 2);
static_assert(TranscriptRows::PrivateOtherPlain == TranscriptRows::PrivateOther * 2);
static_assert(TranscriptRows::PrivateOwnRich == TranscriptRows::PrivateOwn * 2 + 1);

TranscriptRows::Look TranscriptRows::lookOf(const Row &row)
{
    switch (row.kind) {
    case System: return SystemLook;
    case NoticeGroup: return NoticeGroupLook;
    default: break;
    }
    return Look(int(row.kind) * 2 + (plainTextOf(row).isEmpty() ? 1 : 0));
}

int TranscriptRows::bubbleLineHeight(int pixelSize)
{
    return bubbleLines(pixelSize).height;
}

int TranscriptRows::plainTopShift(int pixelSize)
{
    return bubbleLines(pixelSize).plainShift;
}

QVariant TranscriptRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_rows.size()))
        return {};
    const Row &r = *m_rows[index.row()];
    switch (role) {
    case KindRole: return int(r.kind);
    case TypeRole: return r.rowType();
    case TimeRole: return r.time;
    case HtmlRole: return r.html;
    case FillRole: return r.fill;
    case BorderRole: return r.border;
    case FontSizeRole: return r.fontSize;
    case UidRole: return r.uid;
    case NameRole: return r.name;
    case NameColorRole: return sexColor(r.sex);
    case SexRole: return r.sex;
    case ToUidRole: return r.toUid;
    case ToNameRole: return r.toName;
    case ToNameColorRole: return sexColor(r.toSex);
    case ToSexRole: return r.toSex;
    case PhotoKeyRole: return r.photo.key;
    case PhotoReadyRole: return r.photo.ready;
    case GiftKeyRole: return r.gift.key;
    case GiftReadyRole: return r.gift.ready;
    case MoodKeyRole: return r.mood.key;
    case MoodReadyRole: return r.mood.ready;
    case MoodHeightRole: return r.moodHeight;
    case NoticesRole: {
        QVariantList list;
        for (const Notice &n : r.notices)
            list.append(QVariantMap{{QStringLiteral("uid"), n.uid},
                                    {QStringLiteral("name"), n.name},
                                    {QStringLiteral("sex"), n.sex},
                                    {QStringLiteral("color"), n.color},
                                    {QStringLiteral("out"), n.out},
                                    {QStringLiteral("x"), n.x},
                                    {QStringLiteral("y"), n.y},
                                    {QStringLiteral("width"), n.width},
                                    {QStringLiteral("corners"), n.corners},
                                    {QStringLiteral("shown"), n.shown}});
        return list;
    }
    case SerialRole: return r.serial;
    case PlainTextRole: return plainTextOf(r);
    case TextColorRole: return r.textColor.isEmpty() ? QStringLiteral("#000000") : r.textColor;
    case PlainTopRole: return plainTopShift(r.fontSize);
    case PlainLineHeightRole: return bubbleLineHeight(r.fontSize);
    case LookRole: return int(lookOf(r));
    case BlockLeftRole: return r.block.left;
    case BlockWidthRole: return r.block.width;
    case BlockHeightRole: return r.block.height;
    case MadeWidthRole: return r.madeWidth;
    }
    return {};
}

QHash<int, QByteArray> TranscriptRows::roleNames() const
{
    return {{KindRole, "kind"},
            {TypeRole, "rowType"},
            {TimeRole, "time"},
            {HtmlRole, "html"},
            {FillRole, "fill"},
            {BorderRole, "border"},
            {FontSizeRole, "fontSize"},
            {UidRole, "uid"},
            {NameRole, "name"},
            {NameColorRole, "nameColor"},
            {SexRole, "sex"},
            {ToUidRole, "toUid"},
            {ToNameRole, "toName"},
            {ToNameColorRole, "toNameColor"},
            {ToSexRole, "toSex"},
            {PhotoKeyRole, "photoKey"},
            {PhotoReadyRole, "photoReady"},
            {GiftKeyRole, "giftKey"},
            {GiftReadyRole, "giftReady"},
            {MoodKeyRole, "moodKey"},
            {MoodReadyRole, "moodReady"},
            {MoodHeightRole, "moodHeight"},
            {NoticesRole, "notices"},
            {SerialRole, "serial"},
            {PlainTextRole, "plainText"},
            {TextColorRole, "textColor"},
            {PlainTopRole, "plainTop"},
            {PlainLineHeightRole, "plainLineHeight"},
            {LookRole, "look"},
            {BlockLeftRole, "blockLeft"},
            {BlockWidthRole, "blockWidth"},
            {BlockHeightRole, "blockHeight"},
            {MadeWidthRole, "madeWidth"}};
}

void TranscriptRows::changed(int i, const QList<int> &roles)
{
    const QModelIndex idx = index(i);
    emit dataChanged(idx, idx, roles);
}

void TranscriptRows::setWidth(int width)
{
    m_width = qMax(0, width);
    if (m_width == 0)
        return;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i]->madeWidth > 0)
            continue;
        m_rows[i]->madeWidth = m_width;
        changed(i, {MadeWidthRole});
    }
}

void TranscriptRows::append(Row row)
{
    insert(int(m_rows.size()), std::move(row));
}

void TranscriptRows::insert(int at, Row row)
{
    at = qBound(0, at, int(m_rows.size()));
    row.serial = m_nextSerial++;
    row.madeWidth = m_width;
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::make_unique<Row>(std::move(row)));
    endInsertRows();
}

void TranscriptRows::removeAt(int i)
{
    if (i < 0 || i >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), i, i);
    m_rows.erase(m_rows.begin() + i);
    endRemoveRows();
}

void TranscriptRows::removeRange(int first, int count)
{
    if (first < 0 || first >= int(m_rows.size()) || count <= 0)
        return;
    const int last = int(qMin<qsizetype>(qsizetype(first) + count, qsizetype(m_rows.size()))) - 1;
    beginRemoveRows(QModelIndex(), first, last);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    endRemoveRows();
}

void TranscriptRows::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace zavri::transcript
