#pragma once

#include "chat/comps/RowPhoto.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class RoomModel;

// One room of the room directory: picture, number, title, count and host
// name. The list hands the row its room through DATA; the row keeps the
// texts and colours it shows, and RoomDirectoryRowView.qml draws them.
class RoomDirectoryRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *DATA READ DATA WRITE setDATA NOTIFY shown)
    // DATA under a name a QML binding can take.
    Q_PROPERTY(QObject *record READ DATA WRITE setDATA NOTIFY shown)
    Q_PROPERTY(int O_W READ O_W NOTIFY O_WChanged)
    Q_PROPERTY(QString MID_text READ MID_text NOTIFY shown)
    Q_PROPERTY(QString TITLE_text READ TITLE_text NOTIFY shown)
    Q_PROPERTY(QString NU_text READ NU_text NOTIFY shown)
    Q_PROPERTY(QString NAME_text READ NAME_text NOTIFY shown)
    Q_PROPERTY(QString NU_color READ NU_color NOTIFY shown)
    Q_PROPERTY(QString NAME_color READ NAME_color NOTIFY shown)
    Q_PROPERTY(QString FILTER_COLOR READ FILTER_COLOR CONSTANT)
    Q_PROPERTY(zavri::RowPhoto *photo READ photo CONSTANT)
public:
    explicit RoomDirectoryRow(QQuickItem *parent = nullptr);

    // The cache key of a room's picture.
    static QString photoKey(const QString &mid) { return QStringLiteral("event::_:0:_:") + mid; }

    QObject *DATA() const { return m_data; }
    // Shows a room; null (or another kind of record) leaves the row as it is.
    void setDATA(QObject *record);
    int O_W() const { return m_oW; }
    // Takes the row's width, in whole units, as the base of the label widths.
    // Runs when the row is complete; a row made before its list had a width
    // takes the first width it gets. Later width changes are not followed.
    Q_INVOKABLE void RESIZE();

    QString MID_text() const { return m_mid; }
    QString TITLE_text() const { return m_title; }
    QString NU_text() const { return m_nu; }
    QString NAME_text() const { return m_name; }
    QString NU_color() const { return m_nuColor; }
    QString NAME_color() const { return m_nameColor; }
    QString FILTER_COLOR() const { return QStringLiteral("#EEEEEE"); }
    RowPhoto *photo() const { return m_photo; }

    static QString nuColor(int nu);
    static QString nameColor(int online, const QString &sex);

signals:
    void shown();
    void O_WChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QObject> m_data;
    int m_oW = 100;
    bool m_widthTaken = false;
    QString m_mid;
    QString m_title;
    QString m_nu;
    QString m_name;
    QString m_nuColor = QStringLiteral("#770077");
    QString m_nameColor = QStringLiteral("#777777");
    RowPhoto *m_photo;
};

} // namespace zavri
