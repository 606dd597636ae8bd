#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// Flat button: a coloured face, a text 3 below the top edge and up to four
// coloured edge bars of `border` thickness. It handles no tap itself; the
// screen that places it reacts to `clicked`.
//
// Several values are kept only for callers that set them (the hover, pressed,
// disabled and selected face colours, the picture and its size); nothing
// draws them.
class GroupButton : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QColor hoverBackground READ hoverBackground WRITE setHoverBackground NOTIFY hoverBackgroundChanged)
    Q_PROPERTY(QColor pressedBackground READ pressedBackground WRITE setPressedBackground NOTIFY pressedBackgroundChanged)
    Q_PROPERTY(QColor disabledBackground READ disabledBackground WRITE setDisabledBackground NOTIFY disabledBackgroundChanged)
    Q_PROPERTY(QColor selectedBackground READ selectedBackground WRITE setSelectedBackground NOTIFY selectedBackgroundChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY selectedTextColorChanged)
    Q_PROPERTY(uint border READ border WRITE setBorder NOTIFY borderChanged)
    Q_PROPERTY(int topEdge READ topEdge WRITE setTopEdge NOTIFY topEdgeChanged)
    Q_PROPERTY(int leftEdge READ leftEdge WRITE setLeftEdge NOTIFY leftEdgeChanged)
    Q_PROPERTY(int rightEdge READ rightEdge WRITE setRightEdge NOTIFY rightEdgeChanged)
    Q_PROPERTY(int bottomEdge READ bottomEdge WRITE setBottomEdge NOTIFY bottomEdgeChanged)
    Q_PROPERTY(QString picture READ picture WRITE setPicture NOTIFY pictureChanged)
    Q_PROPERTY(uint pictureWidth READ pictureWidth WRITE setPictureWidth NOTIFY pictureWidthChanged)
    Q_PROPERTY(uint pictureHeight READ pictureHeight WRITE setPictureHeight NOTIFY pictureHeightChanged)
    // "default", "over", "down", "selected" or "disabled".
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(bool buttonMode READ buttonMode NOTIFY buttonModeChanged)
    // The label's colour in the current view state.
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY labelColorChanged)

public:
    explicit GroupButton(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &v);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int v);
    QColor background() const { return m_background; }
    void setBackground(const QColor &v);
    QColor hoverBackground() const { return m_hoverBackground; }
    void setHoverBackground(const QColor &v);
    QColor pressedBackground() const { return m_pressedBackground; }
    void setPressedBackground(const QColor &v);
    QColor disabledBackground() const { return m_disabledBackground; }
    void setDisabledBackground(const QColor &v);
    QColor selectedBackground() const { return m_selectedBackground; }
    void setSelectedBackground(const QColor &v);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor &v);
    uint border() const { return m_border; }
    void setBorder(uint v);
    int topEdge() const { return m_topEdge; }
    void setTopEdge(int v);
    int leftEdge() const { return m_leftEdge; }
    void setLeftEdge(int v);
    int rightEdge() const { return m_rightEdge; }
    void setRightEdge(int v);
    int bottomEdge() const { return m_bottomEdge; }
    void setBottomEdge(int v);
    QString picture() const { return m_picture; }
    void setPicture(const QString &v);
    uint pictureWidth() const { return m_pictureWidth; }
    void setPictureWidth(uint v);
    uint pictureHeight() const { return m_pictureHeight; }
    void setPictureHeight(uint v);
    QString viewState() const { return m_viewState; }
    bool buttonMode() const { return m_buttonMode; }
    QColor labelColor() const;

    // An edge bar is drawn while its colour value is not 0.
    Q_INVOKABLE static bool show(int value) { return value != 0; }
    // The drawn colour of an edge value: its low 24 bits (so -1 is white).
    Q_INVOKABLE static QColor edgeColor(int value);

    // Pointer hooks kept for screens that wire them; the widget connects none.
    Q_INVOKABLE void pointerEntered() { pointerState(QStringLiteral("over")); }
    Q_INVOKABLE void pointerReleased() { pointerState(QStringLiteral("default")); }
    Q_INVOKABLE void pointerPressed() { pointerState(QStringLiteral("down")); }
    Q_INVOKABLE void pointerLeft() { pointerState(QStringLiteral("default")); }
    // Sets the view state directly ("disabled", "selected", ...).
    Q_INVOKABLE void setViewState(const QString &state);

signals:
    void clicked();
    void textChanged();
    void fontSizeChanged();
    void backgroundChanged();
    void hoverBackgroundChanged();
    void pressedBackgroundChanged();
    void disabledBackgroundChanged();
    void selectedBackgroundChanged();
    void selectedTextColorChanged();
    void borderChanged();
    void topEdgeChanged();
    void leftEdgeChanged();
    void rightEdgeChanged();
    void bottomEdgeChanged();
    void pictureChanged();
    void pictureWidthChanged();
    void pictureHeightChanged();
    void viewStateChanged();
    void buttonModeChanged();
    void labelColorChanged();

private:
    void pointerState(const QString &state);
    void setButtonMode(bool on);

    QString m_text;
    int m_fontSize = 15;
    QColor m_background{0xFF, 0xFF, 0xFF};
    QColor m_hoverBackground{0xFF, 0xFF, 0xFF};
    QColor m_pressedBackground{0xFF, 0xFF, 0xFF};
    QColor m_disabledBackground{0xBB, 0xBB, 0xBB};
    QColor m_selectedBackground{0x4B, 0xD6, 0x63};
    QColor m_selectedTextColor{0xFF, 0xFF, 0xFF};
    uint m_border = 0;
    int m_topEdge = -1;
    int m_leftEdge = -1;
    int m_rightEdge = -1;
    int m_bottomEdge = -1;
    QString m_picture;
    uint m_pictureWidth = 32;
    uint m_pictureHeight = 32;
    QString m_viewState = QStringLiteral("default");
    bool m_buttonMode = true;
};

} // namespace zavri
