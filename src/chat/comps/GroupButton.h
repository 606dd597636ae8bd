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
    Q_PROPERTY(QColor background_over READ background_over WRITE setBackground_over NOTIFY background_overChanged)
    Q_PROPERTY(QColor background_down READ background_down WRITE setBackground_down NOTIFY background_downChanged)
    Q_PROPERTY(QColor background_disabled READ background_disabled WRITE setBackground_disabled NOTIFY background_disabledChanged)
    Q_PROPERTY(QColor select_bg_color READ select_bg_color WRITE setSelect_bg_color NOTIFY select_bg_colorChanged)
    Q_PROPERTY(QColor select_text_color READ select_text_color WRITE setSelect_text_color NOTIFY select_text_colorChanged)
    Q_PROPERTY(uint border READ border WRITE setBorder NOTIFY borderChanged)
    Q_PROPERTY(int border_top READ border_top WRITE setBorder_top NOTIFY border_topChanged)
    Q_PROPERTY(int border_left READ border_left WRITE setBorder_left NOTIFY border_leftChanged)
    Q_PROPERTY(int border_right READ border_right WRITE setBorder_right NOTIFY border_rightChanged)
    Q_PROPERTY(int border_bottom READ border_bottom WRITE setBorder_bottom NOTIFY border_bottomChanged)
    Q_PROPERTY(QString img READ img WRITE setImg NOTIFY imgChanged)
    Q_PROPERTY(uint img_w READ img_w WRITE setImg_w NOTIFY img_wChanged)
    Q_PROPERTY(uint img_h READ img_h WRITE setImg_h NOTIFY img_hChanged)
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
    QColor background_over() const { return m_background_over; }
    void setBackground_over(const QColor &v);
    QColor background_down() const { return m_background_down; }
    void setBackground_down(const QColor &v);
    QColor background_disabled() const { return m_background_disabled; }
    void setBackground_disabled(const QColor &v);
    QColor select_bg_color() const { return m_select_bg_color; }
    void setSelect_bg_color(const QColor &v);
    QColor select_text_color() const { return m_select_text_color; }
    void setSelect_text_color(const QColor &v);
    uint border() const { return m_border; }
    void setBorder(uint v);
    int border_top() const { return m_border_top; }
    void setBorder_top(int v);
    int border_left() const { return m_border_left; }
    void setBorder_left(int v);
    int border_right() const { return m_border_right; }
    void setBorder_right(int v);
    int border_bottom() const { return m_border_bottom; }
    void setBorder_bottom(int v);
    QString img() const { return m_img; }
    void setImg(const QString &v);
    uint img_w() const { return m_img_w; }
    void setImg_w(uint v);
    uint img_h() const { return m_img_h; }
    void setImg_h(uint v);
    QString viewState() const { return m_viewState; }
    bool buttonMode() const { return m_buttonMode; }
    QColor labelColor() const;

    // An edge bar is drawn while its colour value is not 0.
    Q_INVOKABLE static bool show(int value) { return value != 0; }
    // The drawn colour of an edge value: its low 24 bits (so -1 is white).
    Q_INVOKABLE static QColor edgeColor(int value);

    // Pointer hooks kept for screens that wire them; the widget connects none.
    Q_INVOKABLE void M_OVER() { pointerState(QStringLiteral("over")); }
    Q_INVOKABLE void M_UP() { pointerState(QStringLiteral("default")); }
    Q_INVOKABLE void M_DOWN() { pointerState(QStringLiteral("down")); }
    Q_INVOKABLE void ROLL_OUT() { pointerState(QStringLiteral("default")); }
    // Sets the view state directly ("disabled", "selected", ...).
    Q_INVOKABLE void setViewState(const QString &state);

signals:
    void clicked();
    void textChanged();
    void fontSizeChanged();
    void backgroundChanged();
    void background_overChanged();
    void background_downChanged();
    void background_disabledChanged();
    void select_bg_colorChanged();
    void select_text_colorChanged();
    void borderChanged();
    void border_topChanged();
    void border_leftChanged();
    void border_rightChanged();
    void border_bottomChanged();
    void imgChanged();
    void img_wChanged();
    void img_hChanged();
    void viewStateChanged();
    void buttonModeChanged();
    void labelColorChanged();

private:
    void pointerState(const QString &state);
    void setButtonMode(bool on);

    QString m_text;
    int m_fontSize = 15;
    QColor m_background{0xFF, 0xFF, 0xFF};
    QColor m_background_over{0xFF, 0xFF, 0xFF};
    QColor m_background_down{0xFF, 0xFF, 0xFF};
    QColor m_background_disabled{0xBB, 0xBB, 0xBB};
    QColor m_select_bg_color{0x4B, 0xD6, 0x63};
    QColor m_select_text_color{0xFF, 0xFF, 0xFF};
    uint m_border = 0;
    int m_border_top = -1;
    int m_border_left = -1;
    int m_border_right = -1;
    int m_border_bottom = -1;
    QString m_img;
    uint m_img_w = 32;
    uint m_img_h = 32;
    QString m_viewState = QStringLiteral("default");
    bool m_buttonMode = true;
};

} // namespace zavri
