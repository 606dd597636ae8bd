#pragma once

#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the contact-list person panel.
class PersonPanel : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonPanel(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
