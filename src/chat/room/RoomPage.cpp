#include "RoomPage.h"

#include "RoomScreen.h"
#include "chat/comps/ScreenStack.h"
#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"

#include "platform/core/Logging.h"
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>


namespace zavri {

namespace {

// True while the view's room connection is logged on (or logging on) under
// another account than the signed-in user's. A connection not logged on
// takes whoever is signed in when it logs on.
bool loggedOnAsAnother(RoomScreen *v)
{
    const RoomConnection *connection = v->session() ? v->session()->connection() : nullptr;
    const UserModel *user = AppState::user();
    return connection && user && connection->logonState != RoomConnection::LogonState::None
           && connection->logonAccount != user->nickname();
}

// True while the view entered its room under another account than the one
// signed in now: its room login went out under that account.
bool enteredAsAnother(RoomScreen *v)
{
    const UserModel *user = AppState::user();
    return user && v->enteredAs() != user->nickname();
}

// True while the view's connection is in the room and still tries to be: not
// left since it was entered, nor sent out of it.
bool inRoom(RoomScreen *v, const QString &roomId)
{
    const RoomConnection *connection = v->session() ? v->session()->connection() : nullptr;
    return connection && !roomId.isEmpty() && connection->roomId == roomId && !connection->attemptsStopped();
}

// The view is in room, as the account signed in now.
bool stillIn(RoomScreen *v, const RoomModel *room)
{
    return v->room() && v->room()->roomId == room->roomId && inRoom(v, room->roomId) && !loggedOnAsAnother(v)
           && !enteredAsAnother(v);
}

} // namespace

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
    // The room the view is still in, under the account signed in now, was
    // only hidden (a conversation, the login page, the tabs): it is shown as
    // it is. Entering it again would log in a second time over the first
    // stay and lose its video, and the others would see nothing of it.
    if (stillIn(v, room)) {
        v->closePartnerMenu();
        bringToFront(v);
        v->setVisible(true);
        return;
    }
    // A view still in another room leaves it first; otherwise its connection
    // could stay with the old room. So does a view whose room knows the user
    // under another account than the one signed in now (a visitor who has
    // signed in since, a member who has signed out): the same room entered
    // again would keep the earlier identity.
    RoomModel *shown = v->room();
    const bool otherRoom = shown && !shown->roomId.isEmpty() && shown->roomId != room->roomId;
    if (otherRoom || loggedOnAsAnother(v) || enteredAsAnother(v))
        v->resetRoom();
    v->enterRoom(room);
    bringToFront(v);
    v->setVisible(true);
}

bool RoomPage::roomOpen() const
{
    const RoomScreen *v = m_screens.isEmpty() ? nullptr : m_screens.last().data();
    const RoomConnection *connection = v && v->session() ? v->session()->connection() : nullptr;
    return connection && !connection->roomId.isEmpty();
}

void RoomPage::takeSignedInAccount()
{
    RoomScreen *v = m_screens.isEmpty() ? nullptr : m_screens.last().data();
    if (!v || !v->room() || !inRoom(v, v->room()->roomId))
        return;
    openRoomInLastScreen(v->room());
}

void RoomPage::leaveRooms()
{
    const QList<QPointer<RoomScreen>> screens = m_screens;
    for (auto it = screens.crbegin(); it != screens.crend(); ++it)
        if (*it)
            (*it)->leave();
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
