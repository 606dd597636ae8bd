#include "VideoPanel.h"

namespace zavri {

VideoPanel::VideoPanel(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

void VideoPanel::prepare(int n)
{
    displayMode = 4;
    receiving = -1;
    if (n == m_n)
        return;
    m_n = n;
    emit panelNumberChanged();
}

} // namespace zavri
