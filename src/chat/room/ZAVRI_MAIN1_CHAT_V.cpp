#include "ZAVRI_MAIN1_CHAT_V.h"

namespace zavri {

ZAVRI_MAIN1_CHAT_V::ZAVRI_MAIN1_CHAT_V(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

void ZAVRI_MAIN1_CHAT_V::INIT(int n)
{
    IN_NS_SORT = 4;
    IN_NS_PLAY_STAT = -1;
    if (n == m_n)
        return;
    m_n = n;
    emit panelNumberChanged();
}

} // namespace zavri
