#pragma once

#include "RowPhoto.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class UserModel;

// What the two person rows share: picture, member id, name and unread badge
// on a background that tells the friend status. The list hands the row its
// person through record; null (or another kind of record) leaves the row as
// it is. Widths follow the application width (AppState.appWidth).
class PersonRowBase : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject *record READ record WRITE setRecord NOTIFY shown)
    Q_PROPERTY(QString memberIdText READ memberIdText NOTIFY shown)
    Q_PROPERTY(QString nameText READ nameText NOTIFY shown)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY shown)
    Q_PROPERTY(QString memoText READ memoText NOTIFY shown)
    Q_PROPERTY(QString nameTextColor READ nameTextColor NOTIFY shown)
    Q_PROPERTY(QString backgroundColor READ backgroundColor NOTIFY shown)
    Q_PROPERTY(int appWidth READ appWidth NOTIFY appWidthChanged)
    Q_PROPERTY(zavri::RowPhoto *photo READ photo CONSTANT)
public:
    explicit PersonRowBase(QQuickItem *parent = nullptr);

    // The cache key of a person picture; the default pictures have keys of
    // their own and need no fetch.
    static QString photoKey(const QString &photo) { return QStringLiteral("event::_:0:_:") + photo + QLatin1Char(':'); }
    // Unread badge: empty for 0 or less, "99+" above 99.
    static QString badge(int nu);
    // Background: invitation, blocked, anything else.
    static QString filterColor(int good);
    // Name colour: the signed-in member's own record, then by sex.
    static QString nameColor(const QString &name, const QString &sex, const QString &ownName);

    QObject *record() const { return m_data; }
    void setRecord(QObject *record);
    QString memberIdText() const { return m_uid; }
    QString nameText() const { return m_name; }
    QString badgeText() const { return m_nu; }
    QString memoText() const { return m_memo; }
    QString nameTextColor() const { return m_nameColor; }
    QString backgroundColor() const { return m_filter; }
    int appWidth() const;
    RowPhoto *photo() const { return m_photo; }

signals:
    void shown();
    void appWidthChanged();

protected:
    // The second line; the friend and block rows leave it empty.
    virtual QString memo(const UserModel *) const { return QString(); }

private:
    QPointer<QObject> m_data;
    QString m_uid;
    QString m_name;
    QString m_nu;
    QString m_memo;
    QString m_nameColor = QStringLiteral("#455A8F");
    QString m_filter = QStringLiteral("#E4E4E4");
    RowPhoto *m_photo;
};

// A person in the friend, invitation and block lists and in the room's
// member lists.
class PersonRow : public PersonRowBase {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonRow(QQuickItem *parent = nullptr) : PersonRowBase(parent) {}
};

// A conversation: the person row with the conversation's last line below.
class ConversationRow : public PersonRowBase {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ConversationRow(QQuickItem *parent = nullptr) : PersonRowBase(parent) {}
    // The last line as the row shows it.
    static QString lastLine(const UserModel *user, const QString &ownUid);

protected:
    QString memo(const UserModel *user) const override;
};

} // namespace zavri
