#include "HButton_LABEL.h"

namespace zavri {

HButton_LABEL::HButton_LABEL(QQuickItem *parent) : QQuickItem(parent) {}

void HButton_LABEL::setLabel(const QString &v)
{
    if (m_label == v)
        return;
    m_label = v;
    emit labelChanged();
}

void HButton_LABEL::setFontSize(int v)
{
    if (m_fontSize == v)
        return;
    m_fontSize = v;
    emit fontSizeChanged();
}

void HButton_LABEL::setColor(const QColor &v)
{
    if (m_color == v)
        return;
    m_color = v;
    emit colorChanged();
}

void HButton_LABEL::setChromeColor(const QColor &v)
{
    if (m_chromeColor == v)
        return;
    m_chromeColor = v;
    emit chromeColorChanged();
}

void HButton_LABEL::setBorderColor(const QColor &v)
{
    if (m_borderColor == v)
        return;
    m_borderColor = v;
    emit borderColorChanged();
}

} // namespace zavri
