/*
 * Stores the button's appearance values; each setter emits its change signal only when the new
 * value differs from the stored one.
 */
#include "LabelButton.h"

namespace zavri {

LabelButton::LabelButton(QQuickItem *parent) : QQuickItem(parent) {}

void LabelButton::setLabel(const QString &v)
{
    // Returning on an equal value spares the QML bindings a re-evaluation and ends a loop between
    // two properties bound to each other.
    if (m_label == v)
        return;
    m_label = v;
    emit labelChanged();
}

void LabelButton::setFontSize(int v)
{
    if (m_fontSize == v)
        return;
    m_fontSize = v;
    emit fontSizeChanged();
}

void LabelButton::setColor(const QColor &v)
{
    if (m_color == v)
        return;
    m_color = v;
    emit colorChanged();
}

void LabelButton::setChromeColor(const QColor &v)
{
    if (m_chromeColor == v)
        return;
    m_chromeColor = v;
    emit chromeColorChanged();
}

void LabelButton::setBorderColor(const QColor &v)
{
    if (m_borderColor == v)
        return;
    m_borderColor = v;
    emit borderColorChanged();
}

} // namespace zavri
