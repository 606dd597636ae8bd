#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// One row of the version list: the version's title over its notes.
class VersionRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The record shown (a VersionEntry); QML hands in the list's modelData.
    Q_PROPERTY(QObject *record READ DATA WRITE setDATA NOTIFY recordChanged)
    Q_PROPERTY(QString TITLE READ TITLE NOTIFY textsChanged)
    Q_PROPERTY(QString MEMO READ MEMO NOTIFY textsChanged)

public:
    explicit VersionRow(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QObject *DATA() const { return m_data; }
    // Keeps the record; a null record leaves the texts as they were.
    void setDATA(QObject *record);
    QString TITLE() const { return m_title; }
    QString MEMO() const { return m_memo; }

signals:
    void recordChanged();
    void textsChanged();

private:
    QPointer<QObject> m_data;
    QString m_title;
    QString m_memo;
};

} // namespace zavri
