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

void GroupButton::setText(const QString &v)
{
    if (assign(m_text, v))
        emit textChanged();
}

void GroupButton::setFontSize(int v)
{
    if (assign(m_fontSize, v))
        emit fontSizeChanged();
}

void GroupButton::setBackground(const QColor &v)
{
    if (assign(m_background, v))
        emit backgroundChanged();
}

void GroupButton::setHoverBackground(const QColor &v)
{
    if (assign(m_hoverBackground, v))
        emit hoverBackgroundChanged();
}

void GroupButton::setPressedBackground(const QColor &v)
{
    if (assign(m_pressedBackground, v))
        emit pressedBackgroundChanged();
}

void GroupButton::setDisabledBackground(const QColor &v)
{
    if (assign(m_disabledBackground, v))
        emit disabledBackgroundChanged();
}

void GroupButton::setSelectedBackground(const QColor &v)
{
    if (assign(m_selectedBackground, v))
        emit selectedBackgroundChanged();
}

void GroupButton::setBorder(uint v)
{
    if (assign(m_border, v))
        emit borderChanged();
}

void GroupButton::setTopEdge(int v)
{
    if (assign(m_topEdge, v))
        emit topEdgeChanged();
}

void GroupButton::setLeftEdge(int v)
{
    if (assign(m_leftEdge, v))
        emit leftEdgeChanged();
}

void GroupButton::setRightEdge(int v)
{
    if (assign(m_rightEdge, v))
        emit rightEdgeChanged();
}

void GroupButton::setBottomEdge(int v)
{
    if (assign(m_bottomEdge, v))
        emit bottomEdgeChanged();
}

void GroupButton::setPicture(const QString &v)
{
    if (assign(m_picture, v))
        emit pictureChanged();
}

void GroupButton::setPictureWidth(uint v)
{
    if (assign(m_pictureWidth, v))
        emit pictureWidthChanged();
}

void GroupButton::setPictureHeight(uint v)
{
    if (assign(m_pictureHeight, v))
        emit pictureHeightChanged();
}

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
