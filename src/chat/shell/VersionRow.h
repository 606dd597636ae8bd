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
    Q_PROPERTY(QObject *record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY textsChanged)

public:
    explicit VersionRow(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QObject *record() const { return m_record; }
    // Keeps the record; a null record leaves the texts as they were.
    void setRecord(QObject *record);
    QString title() const { return m_title; }
    QString notes() const { return m_notes; }

signals:
    void recordChanged();
    void textsChanged();

private:
    QPointer<QObject> m_record;
    QString m_title;
    QString m_notes;
};

} // namespace zavri
