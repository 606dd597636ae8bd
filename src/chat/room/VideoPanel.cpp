#include "VideoPanel.h"

namespace zavri {

VideoPanel::VideoPanel(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

void VideoPanel::prepare(int n)
{
    IN_NS_SORT = 4;
    IN_NS_PLAY_STAT = -1;
    if (n == m_n)
        return;
    m_n = n;
    emit panelNumberChanged();
}

} // namespace zavri
