#pragma once

#include "chat/comps/RowPhoto.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class RoomModel;

// One room of the room directory: picture, number, title, count and host
// name. The list hands the row its room through record; the row keeps the
// texts and colours it shows, and RoomDirectoryRowView.qml draws them.
class RoomDirectoryRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *record READ record WRITE setRecord NOTIFY shown)
    Q_PROPERTY(int baseWidth READ baseWidth NOTIFY baseWidthChanged)
    Q_PROPERTY(QString roomNumberText READ roomNumberText NOTIFY shown)
    Q_PROPERTY(QString titleText READ titleText NOTIFY shown)
    Q_PROPERTY(QString countText READ countText NOTIFY shown)
    Q_PROPERTY(QString hostNameText READ hostNameText NOTIFY shown)
    Q_PROPERTY(QString countColor READ countColor NOTIFY shown)
    Q_PROPERTY(QString hostNameColor READ hostNameColor NOTIFY shown)
    Q_PROPERTY(QString backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(zavri::RowPhoto *photo READ photo CONSTANT)
public:
    explicit RoomDirectoryRow(QQuickItem *parent = nullptr);

    // The cache key of a room's picture.
    static QString photoKey(const QString &mid) { return QStringLiteral("event::_:0:_:") + mid; }

    QObject *record() const { return m_record; }
    // Shows a room; null (or another kind of record) leaves the row as it is.
    void setRecord(QObject *record);
    int baseWidth() const { return m_baseWidth; }
    // Takes the row's width, in whole units, as the base of the label widths.
    // Runs when the row is complete; a row made before its list had a width
    // takes the first width it gets. Later width changes are not followed.
    Q_INVOKABLE void takeWidth();

    QString roomNumberText() const { return m_roomNumber; }
    QString titleText() const { return m_title; }
    QString countText() const { return m_count; }
    QString hostNameText() const { return m_hostName; }
    QString countColor() const { return m_countColor; }
    QString hostNameColor() const { return m_hostNameColor; }
    QString backgroundColor() const { return QStringLiteral("#EEEEEE"); }
    RowPhoto *photo() const { return m_photo; }

    static QString countColorFor(int count);
    static QString hostNameColorFor(int online, const QString &sex);

signals:
    void shown();
    void baseWidthChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QObject> m_record;
    int m_baseWidth = 100;
    bool m_widthTaken = false;
    QString m_roomNumber;
    QString m_title;
    QString m_count;
    QString m_hostName;
    QString m_countColor = QStringLiteral("#770077");
    QString m_hostNameColor = QStringLiteral("#777777");
    RowPhoto *m_photo;
};

} // namespace zavri
