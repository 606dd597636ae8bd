#include "RoomPage.h"

#include "RoomScreen.h"
#include "chat/comps/ScreenStack.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"

#include "platform/core/Logging.h"
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>


namespace zavri {

RoomPage::RoomPage(QQuickItem *parent) : QQuickItem(parent) {}

QQuickItem *RoomPage::container() const
{
    return screenContainer(const_cast<RoomPage *>(this));
}

void RoomPage::bringToFront(RoomScreen *screen)
{
    bringScreenToFront(screen, container());
}

void RoomPage::openRoomInNewScreen(RoomModel *room)
{
    if (!room)
        return;
    RoomScreen *v = nullptr;
    QQmlComponent *component = nullptr;
    if (m_factory) {
        v = m_factory();
    } else if (QQmlEngine *engine = qmlEngine(this)) {
        component = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zavri/Room/RoomScreenView.qml")),
                                      this);
        QObject *made = component->beginCreate(qmlContext(this));
        v = qobject_cast<RoomScreen *>(made);
        if (!v) {
            qCWarning(lcRoom) << "room view could not be made:" << component->errorString();
            delete made;
            delete component;
            return;
        }
    } else {
        v = new RoomScreen;
    }
    if (!v)
        return;
    v->setParent(this);
    v->setPage(this);
    v->setScreenSize(int(std::trunc(width())), int(std::trunc(height())));
    m_screens.append(v);
    emit roomViewsChanged();
    v->enterRoom(room);
    bringToFront(v);
    // The view's creation completes once it is in place; it initializes then.
    if (component) {
        component->completeCreate();
        component->deleteLater();
    } else {
        v->creationComplete();
    }
    v->setVisible(true);
    PersonLists::setCurrentPage(QStringLiteral("A_CHAT"));
    PersonLists::setCurrentPageData(v->room() ? v->room()->roomId : room->roomId);
}

void RoomPage::openRoomInLastScreen(RoomModel *room)
{
    if (!room || m_screens.isEmpty() || !m_screens.last())
        return;
    RoomScreen *v = m_screens.last();
    // A view still in another room leaves it first; otherwise its connection
    // could stay with the old room.
    RoomModel *shown = v->room();
    if (shown && !shown->roomId.isEmpty() && shown->roomId != room->roomId)
        v->resetRoom();
    v->enterRoom(room);
    bringToFront(v);
    v->setVisible(true);
}

void RoomPage::switchToRoom(RoomModel *room)
{
    if (!room)
        return;
    if (m_screens.isEmpty()) {
        if (m_rootView)
            m_rootView->showPage(Page::Room, QString());
        QPointer<RoomModel> r(room);
        QTimer::singleShot(AppState::deferralInterval(), this, [this, r] {
            if (r)
                openRoomInNewScreen(r);
        });
        return;
    }
    RoomScreen *v = m_screens.last();
    if (!v)
        return;
    v->leaveRoom();
    v->enterRoom(room);
    v->setVisible(true);
    if (m_rootView)
        m_rootView->showPage(Page::Room, QString());
}

} // namespace zavri
