#pragma once

#include "chat/lists/ListsRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the contact-list person panel.
class PersonPanel : public StandInScreen, public RootViewLink<ListsRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PersonPanel(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}
};

} // namespace zavri
