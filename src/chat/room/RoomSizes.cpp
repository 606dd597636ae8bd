/*
 * Divides the screen's height among the room screen's parts. The setters only store a value and
 * announce it; the pane heights follow with the next recompute().
 */
#include "RoomSizes.h"

#include <cmath>

namespace zavri {

namespace {

const int kTopBar = 45;
const int kInputBar = 45;
const int kTabBar = 40;
const int kSortMenu = 40;
const int kInputAreaAtEntry = 85;

} // namespace

RoomSizes::RoomSizes(QObject *parent) : QObject(parent) {}

int RoomSizes::toInt(double x)
{
    // Converting such a value to int directly would be undefined behaviour in C++.
    if (!std::isfinite(x))
        return 0;
    const double t = std::trunc(x);
    if (t > double(std::numeric_limits<int>::max()) || t < double(std::numeric_limits<int>::min()))
        return 0;
    return int(t);
}

void RoomSizes::setScreenSize(int width, int height)
{
    m_screenH = height;
    m_screenW = width;
    emit changed();
}

void RoomSizes::setVideoHeight(double height)
{
    if (height == m_videoH)
        return;
    m_videoH = height;
    emit changed();
}

void RoomSizes::resetInputAreaHeight()
{
    if (m_inputAreaH == kInputAreaAtEntry)
        return;
    m_inputAreaH = kInputAreaAtEntry;
    emit changed();
}

void RoomSizes::recompute(int addresseeBarHeight, int pickerSpace)
{
    m_topBarH = kTopBar;
    m_inputAreaH = toInt(addresseeBarHeight + kInputBar);
    // With screen 800, video 45, no addressee bar and no picker, h is 755, the chat area 670, the
    // conversation pane 715 and the member pane 675. Before setScreenSize() all three panes become
    // 0.
    const double h = m_screenH - m_inputAreaH - pickerSpace;
    m_chatAreaH = toInt(h - m_videoH - kTabBar);
    m_conversationPaneH = toInt(m_screenH - m_videoH - kTabBar);
    m_memberPaneH = toInt(m_screenH - m_videoH - kTabBar - kSortMenu);
    emit changed();
}

} // namespace zavri
