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
ZAVRI_SETTER(setBackground_over, m_background_over, const QColor &, background_overChanged)
ZAVRI_SETTER(setBackground_down, m_background_down, const QColor &, background_downChanged)
ZAVRI_SETTER(setBackground_disabled, m_background_disabled, const QColor &, background_disabledChanged)
ZAVRI_SETTER(setSelect_bg_color, m_select_bg_color, const QColor &, select_bg_colorChanged)
ZAVRI_SETTER(setBorder, m_border, uint, borderChanged)
ZAVRI_SETTER(setBorder_top, m_border_top, int, border_topChanged)
ZAVRI_SETTER(setBorder_left, m_border_left, int, border_leftChanged)
ZAVRI_SETTER(setBorder_right, m_border_right, int, border_rightChanged)
ZAVRI_SETTER(setBorder_bottom, m_border_bottom, int, border_bottomChanged)
ZAVRI_SETTER(setImg, m_img, const QString &, imgChanged)
ZAVRI_SETTER(setImg_w, m_img_w, uint, img_wChanged)
ZAVRI_SETTER(setImg_h, m_img_h, uint, img_hChanged)

#undef ZAVRI_SETTER

void GroupButton::setSelect_text_color(const QColor &v)
{
    if (!assign(m_select_text_color, v))
        return;
    emit select_text_colorChanged();
    if (m_viewState == QLatin1String("selected"))
        emit labelColorChanged();
}

QColor GroupButton::labelColor() const
{
    if (m_viewState == QLatin1String("over"))
        return QColor(0x00, 0x00, 0x00);
    if (m_viewState == QLatin1String("selected"))
        return m_select_text_color;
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
