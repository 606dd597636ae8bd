#include "GroupButton.h"

namespace zavri {

namespace {
// Stores v in field and reports whether it changed.
template <typename T>
bool assign(T &field, const T &v)
{
    if (field == v)
        return false;
    field = v;
    return true;
}
} // namespace

GroupButton::GroupButton(QQuickItem *parent) : QQuickItem(parent) {}

#define ZAVRI_SETTER(Setter, field, Type, signal)  \
    void GroupButton::Setter(Type v)             \
    {                                            \
        if (assign(field, v))                     \
            emit signal();                       \
    }

ZAVRI_SETTER(setText, m_text, const QString &, textChanged)
ZAVRI_SETTER(setFontSize, m_fontSize, int, fontSizeChanged)
ZAVRI_SETTER(setBackground, m_background, const QColor &, backgroundChanged)
ZAVRI_SETTER(setHoverBackground, m_hoverBackground, const QColor &, hoverBackgroundChanged)
ZAVRI_SETTER(setPressedBackground, m_pressedBackground, const QColor &, pressedBackgroundChanged)
ZAVRI_SETTER(setDisabledBackground, m_disabledBackground, const QColor &, disabledBackgroundChanged)
ZAVRI_SETTER(setSelectedBackground, m_selectedBackground, const QColor &, selectedBackgroundChanged)
ZAVRI_SETTER(setBorder, m_border, uint, borderChanged)
ZAVRI_SETTER(setTopEdge, m_topEdge, int, topEdgeChanged)
ZAVRI_SETTER(setLeftEdge, m_leftEdge, int, leftEdgeChanged)
ZAVRI_SETTER(setRightEdge, m_rightEdge, int, rightEdgeChanged)
ZAVRI_SETTER(setBottomEdge, m_bottomEdge, int, bottomEdgeChanged)
ZAVRI_SETTER(setPicture, m_picture, const QString &, pictureChanged)
ZAVRI_SETTER(setPictureWidth, m_pictureWidth, uint, pictureWidthChanged)
ZAVRI_SETTER(setPictureHeight, m_pictureHeight, uint, pictureHeightChanged)

#undef ZAVRI_SETTER

void GroupButton::setSelectedTextColor(const QColor &v)
{
    if (!assign(m_selectedTextColor, v))
        return;
    emit selectedTextColorChanged();
    if (m_viewState == QLatin1String("selected"))
        emit labelColorChanged();
}

QColor GroupButton::labelColor() const
{
    if (m_viewState == QLatin1String("over"))
        return QColor(0x00, 0x00, 0x00);
    if (m_viewState == QLatin1String("selected"))
        return m_selectedTextColor;
    return QColor(0xFF, 0xFF, 0xFF);
}

QColor GroupButton::edgeColor(int value)
{
    return QColor::fromRgb(static_cast<QRgb>(static_cast<uint>(value) & 0xFFFFFFu) | 0xFF000000u);
}

void GroupButton::setViewState(const QString &state)
{
    if (!assign(m_viewState, state))
        return;
    emit viewStateChanged();
    emit labelColorChanged();
}

void GroupButton::setButtonMode(bool on)
{
    if (assign(m_buttonMode, on))
        emit buttonModeChanged();
}

void GroupButton::pointerState(const QString &state)
{
    if (m_viewState == QLatin1String("disabled")) {
        setButtonMode(false);
        return;
    }
    setButtonMode(true);
    if (m_viewState != QLatin1String("selected"))
        setViewState(state);
}

} // namespace zavri
