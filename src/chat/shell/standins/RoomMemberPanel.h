#pragma once

#include "chat/lists/ListsRootPort.h"
#include "chat/shell/standins/RootViewLink.h"
#include "chat/shell/standins/StandInScreen.h"
#include "model/UserModel.h"

#include <QVariant>

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the person panel inside a room.
class RoomMemberPanel : public StandInScreen, public RootViewLink<ListsRootPort> {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RoomMemberPanel(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral(""), parent) {}

    // The person the panel is about and the page its actions return to.
    void setPerson(UserModel *person, Page backPage, const QVariant &backData)
    {
        Q_UNUSED(backData);
        record(QStringLiteral("setPerson ") + (person ? person->memberId : QStringLiteral("-")) + QLatin1Char(' ') +
               pageName(backPage));
    }
};

} // namespace zavri
