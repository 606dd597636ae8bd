/*
 * Turns one menu entry into what a row shows. setEntry derives the texts, flags and picture
 * address from the entry's type in one pass, then emits a single rowChanged that serves all the
 * properties. The row's measures follow from the same flags.
 */
#include "chat/account/MemberMenuRow.h"

#include "model/SmallRecords.h"

#include <QFileInfo>
#include <QUrl>

namespace zavri {

MemberMenuRow::MemberMenuRow(QQuickItem *parent) : QQuickItem(parent) {}

QObject *MemberMenuRow::entry() const
{
    return m_entry.data();
}

QString MemberMenuRow::pictureFor(const QString &icon)
{
    if (icon.startsWith(QLatin1String("assets/"))) {
        // assets/menu/block.png -> qrc:/zavri/account/menu/block.svg
        const QString path = icon.mid(int(qstrlen("assets/")));
        const QFileInfo file(path);
        // Refusing ".." keeps the address below the artwork folder; a path such as "assets/menu/"
        // names no file and gives no picture.
        if (path.contains(QLatin1String("..")) || file.completeBaseName().isEmpty())
            return QString();
        return QStringLiteral("qrc:/zavri/account/") + file.path() + QLatin1Char('/') + file.completeBaseName()
            + QStringLiteral(".svg");
    }
    const QUrl url(icon, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url.toString();
    return QString();
}

void MemberMenuRow::setEntry(QObject *object)
{
    auto *entry = qobject_cast<MenuEntry *>(object);
    if (!entry)
        return;
    // The pointer is guarded, the texts are copies: they outlive the entry, and a later change to
    // it shows only after another setEntry.
    m_entry = entry;
    m_title = entry->title;
    m_description = QString();
    m_showsPicture = false;
    m_showsTitle = false;
    m_showsDescription = false;
    m_section = false;
    const bool hasPicture = !entry->icon.isEmpty();
    m_pictureSource = hasPicture ? pictureFor(entry->icon) : QString();

    if (entry->type == QLatin1String("1") || entry->type == QLatin1String("4")) {
        m_description = entry->description;
        m_showsPicture = hasPicture;
        m_showsTitle = true;
        m_showsDescription = true;
    } else if (entry->type == QLatin1String("2")) {
        m_section = true;
        m_showsTitle = true;
    } else if (entry->type == QLatin1String("3")) {
        m_showsPicture = hasPicture;
        m_showsTitle = true;
    }
    if (!m_showsPicture)
        m_pictureSource = QString();
    emit rowChanged();
}

int MemberMenuRow::rowHeight() const
{
    // An entry of type "3" is 7 + 32 + 5 + 2 = 46 high, a section title 1 + 22 + 1 + 2 = 26, an
    // unknown type 7 + 0 + 5 + 2 = 14.
    const bool content = m_showsTitle;
    return paddingTop() + (content ? titleHeight() : 0) + paddingBottom() + 2;
}

} // namespace zavri
