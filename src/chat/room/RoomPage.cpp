#include "RoomPage.h"

#include "RoomScreen.h"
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

QQuickItem *RoomPage::OBJ() const
{
    if (auto *obj = findChild<QQuickItem *>(QStringLiteral("OBJ"), Qt::FindDirectChildrenOnly))
        return obj;
    const auto items = childItems();
    for (QQuickItem *item : items)
        if (item->objectName() == QLatin1String("OBJ"))
            return item;
    return const_cast<RoomPage *>(this);
}

void RoomPage::addElement(RoomScreen *view)
{
    QQuickItem *obj = OBJ();
    if (view->parentItem() != obj) {
        view->setParentItem(obj);
        return;
    }
    const auto children = obj->childItems();
    if (!children.isEmpty() && children.last() != view)
        view->stackAfter(children.last());
}

void RoomPage::SET_CHAT(RoomModel *room, int n)
{
    Q_UNUSED(n)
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
    v->_root = this;
    v->SET_SIZE(int(std::trunc(width())), int(std::trunc(height())));
    m_views.append(v);
    emit roomViewsChanged();
    v->ENTER(room);
    v->VIEW_STAT = true;
    v->APPEND_STAT = true;
    addElement(v);
    // The view's creation completes once it is in place; its INIT runs then.
    if (component) {
        component->completeCreate();
        component->deleteLater();
    } else {
        v->creationComplete();
    }
    v->setVisible(true);
    PersonLists::setVIEW_PAGE(QStringLiteral("A_CHAT"));
    PersonLists::setVIEW_PAGE_DATA(v->ROOM() ? v->ROOM()->MID : room->MID);
}

void RoomPage::ENTER_LAST(RoomModel *room)
{
    if (!room || m_views.isEmpty() || !m_views.last())
        return;
    RoomScreen *v = m_views.last();
    // A view still in another room leaves it first; otherwise its connection
    // could stay with the old room.
    RoomModel *shown = v->ROOM();
    if (shown && !shown->MID.isEmpty() && shown->MID != room->MID)
        v->RESET_ROOM();
    v->VIEW_STAT = true;
    v->APPEND_STAT = true;
    v->ENTER(room);
    addElement(v);
    v->SORT = 0;
    v->setVisible(true);
}

void RoomPage::CHAT_GO(RoomModel *room)
{
    if (!room)
        return;
    if (m_views.isEmpty()) {
        if (_root)
            _root->showPage(Page::Room, QString());
        QPointer<RoomModel> r(room);
        QTimer::singleShot(AppState::DELAY_TIME(), this, [this, r] {
            if (r)
                SET_CHAT(r, 0);
        });
        return;
    }
    RoomScreen *v = m_views.last();
    if (!v)
        return;
    v->EXIT();
    v->VIEW_STAT = true;
    v->APPEND_STAT = true;
    v->ENTER(room);
    v->SORT = 0;
    v->setVisible(true);
    if (_root)
        _root->showPage(Page::Room, QString());
}

} // namespace zavri
