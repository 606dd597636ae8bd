#include "PersonActionPanel.h"

#include "chat/connection/PrivateWebApi.h"
#include "model/AppState.h"
#include "model/Bindable.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QPointer>

#include <utility>

namespace zavri {

PersonActionPanel::PersonActionPanel(QQuickItem *parent)
    : QQuickItem(parent),
      // The client keeps the signed-in user record itself, which the login
      // fills in place: every mark carries the member signed in at the time.
      m_web(new PrivateWebApi(AppState::user(), AppState::room(), nullptr, this))
{
    connect(AppState::getModel(), &AppState::appWidthChanged, this, &PersonActionPanel::appWidthChanged);
}

int PersonActionPanel::appWidth() const
{
    return AppState::appWidth();
}

void PersonActionPanel::fill(const UserModel *person)
{
    // A copy: the record handed in is a list's, which a server push may
    // replace or empty while the panel is open.
    delete std::exchange(m_person, UserModel::copyOf(person, this));
    m_memberId = person ? person->memberId : QString();
    m_name = person ? person->name() : QString();
    m_filled = person != nullptr;
    setAlertVisible(false);
    emit filledChanged();
}

void PersonActionPanel::close()
{
    setVisible(false);
}

void PersonActionPanel::cancelConfirmation()
{
    setAlertVisible(false);
}

bool PersonActionPanel::openConfirmation()
{
    if (!m_filled)
        return false;
    setAlertVisible(true);
    return true;
}

void PersonActionPanel::setAlertVisible(bool visible)
{
    if (m_alert == visible)
        return;
    m_alert = visible;
    emit alertVisibleChanged();
}

void PersonActionPanel::sendMark(const QString &memberId, int mark, const QVariant &context)
{
    qCDebug(lcLists) << "friend mark" << mark << "for" << memberId;
    QPointer<PersonActionPanel> self(this);
    const QString message = notReachedMessage(mark);
    // A record in context may be gone by the time the outcome arrives.
    const HeldValue held(context);
    m_web->setFriendMark(memberId, mark, [self, message, held](const QString &) {
        if (self)
            self->notReached(message, held.get());
    });
}

QString PersonActionPanel::notReachedMessage(int mark) const
{
    return mark == -9 ? QStringLiteral("封鎖未送出~請檢查網路連線")
                      : QStringLiteral("加入好友未送出~請檢查網路連線");
}

void PersonActionPanel::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemVisibleHasChanged || value.boolValue)
        return;
    // Hidden: the next opening shows the person of its own fill, never a
    // confirmation left over from before.
    setAlertVisible(false);
    if (m_filled) {
        m_filled = false;
        emit filledChanged();
    }
}

} // namespace zavri
