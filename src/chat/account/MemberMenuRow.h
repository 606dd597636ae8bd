#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class MenuEntry;

// One row of the member menu, drawn from a menu entry by its type: "1" the
// header and "4" an entry with a description at the right (picture, title,
// description), "2" a section title (title only, small, on its own
// background), "3" an entry (picture, title); any other type draws an empty
// line. Handing the row another entry rebuilds it; a null entry leaves it as
// it was.
class MemberMenuRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *entry READ entry WRITE setEntry NOTIFY rowChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY rowChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY rowChanged)
    Q_PROPERTY(bool showsPicture READ showsPicture NOTIFY rowChanged)
    Q_PROPERTY(bool showsTitle READ showsTitle NOTIFY rowChanged)
    Q_PROPERTY(bool showsDescription READ showsDescription NOTIFY rowChanged)
    // Where the picture is drawn from; empty when the entry's picture is
    // neither one of our own nor a web address (its place stays empty).
    Q_PROPERTY(QString pictureSource READ pictureSource NOTIFY rowChanged)
    // "ITEM" or "TITLE" (a section title on its own background).
    Q_PROPERTY(QString rowState READ rowState NOTIFY rowChanged)
    Q_PROPERTY(int paddingTop READ paddingTop NOTIFY rowChanged)
    Q_PROPERTY(int paddingBottom READ paddingBottom NOTIFY rowChanged)
    Q_PROPERTY(int titleHeight READ titleHeight NOTIFY rowChanged)
    Q_PROPERTY(int titleFontSize READ titleFontSize NOTIFY rowChanged)
    // Paddings, content and the two 1-high lines.
    Q_PROPERTY(int rowHeight READ rowHeight NOTIFY rowChanged)

public:
    explicit MemberMenuRow(QQuickItem *parent = nullptr);

    QObject *entry() const;
    void setEntry(QObject *entry);

    QString titleText() const { return m_title; }
    QString descriptionText() const { return m_description; }
    bool showsPicture() const { return m_showsPicture; }
    bool showsTitle() const { return m_showsTitle; }
    bool showsDescription() const { return m_showsDescription; }
    QString pictureSource() const { return m_pictureSource; }
    QString rowState() const { return m_section ? QStringLiteral("TITLE") : QStringLiteral("ITEM"); }
    int paddingTop() const { return m_section ? 1 : 7; }
    int paddingBottom() const { return m_section ? 1 : 5; }
    int titleHeight() const { return m_section ? 22 : 32; }
    int titleFontSize() const { return m_section ? 13 : 20; }
    int rowHeight() const;

    // A drawable address for an entry's picture: our own artwork for the
    // application's picture paths, web addresses as they are, nothing else.
    static QString pictureFor(const QString &icon);

signals:
    void rowChanged();

private:
    QPointer<MenuEntry> m_entry;
    QString m_title;
    QString m_description;
    QString m_pictureSource;
    bool m_showsPicture = false;
    bool m_showsTitle = false;
    bool m_showsDescription = false;
    bool m_section = false;
};

} // namespace zavri
