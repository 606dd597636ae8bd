#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the block-list action panel.
class UnblockPanel : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit UnblockPanel(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
