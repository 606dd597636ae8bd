/*
 * Declares a QML item that carries a button's text, font size and three colours as notifying
 * properties. As a plain QQuickItem it paints nothing by itself, so the face, frame and text have
 * to be drawn by QML items reading these values.
 */
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// Text button with a one-unit frame: the face (chromeColor) is inset by 1 so
// the frame colour shows around it. The screen that places it reacts to
// `clicked`.
class LabelButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor chromeColor READ chromeColor WRITE setChromeColor NOTIFY chromeColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)

public:
    explicit LabelButton(QQuickItem *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &v);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int v);
    QColor color() const { return m_color; }
    void setColor(const QColor &v);
    QColor chromeColor() const { return m_chromeColor; }
    void setChromeColor(const QColor &v);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &v);

signals:
    // The class's own methods do not emit this; the code that handles mouse or touch input on the
    // item has to.
    void clicked();
    void labelChanged();
    void fontSizeChanged();
    void colorChanged();
    void chromeColorChanged();
    void borderColorChanged();

private:
    QString m_label;
    // Starting values, in force until a property is assigned; assigning the same value again emits
    // nothing.
    int m_fontSize = 15;
    QColor m_color{0xFF, 0xFF, 0xFF};
    QColor m_chromeColor{0x00, 0x00, 0xFF};
    QColor m_borderColor{0x85, 0x89, 0x93};
};

} // namespace zavri
