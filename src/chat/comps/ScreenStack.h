#pragma once

#include <QQuickItem>

namespace zavri {

// Pages that keep several screens stack them in a child item named "screenContainer"
// that their view declares; until the view is there, the page itself.
inline QQuickItem *screenContainer(QQuickItem *page)
{
    const auto items = page->childItems();
    for (QQuickItem *item : items)
        if (item->objectName() == QLatin1String("screenContainer"))
            return item;
    return page;
}

// Puts screen on top of the container's children (a screen from elsewhere
// is added to it, which already puts it on top).
inline void bringScreenToFront(QQuickItem *screen, QQuickItem *container)
{
    if (screen->parentItem() != container) {
        screen->setParentItem(container);
        return;
    }
    const auto children = container->childItems();
    if (!children.isEmpty() && children.last() != screen)
        screen->stackAfter(children.last());
}

} // namespace zavri
