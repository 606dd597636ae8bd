#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the room host.
class ZAVRI_MAIN1 : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ZAVRI_MAIN1(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("生活圈"), parent) {}
};

} // namespace zavri
