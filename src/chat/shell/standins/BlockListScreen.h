#pragma once

#include "chat/lists/ListsRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the block list.
class BlockListScreen : public StandInScreen, public RootViewLink<ListsRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit BlockListScreen(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("黑名單"), parent) {}

    // The screen is entered: refreshes the empty-list notice.
    Q_INVOKABLE void enter() { record(QStringLiteral("enter")); }
};

} // namespace zavri
