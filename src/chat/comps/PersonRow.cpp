/*
 * Fills a list row from a UserModel. setRecord copies the person's texts and colours into the row,
 * points the shared photo object at the picture and emits one signal at the end; ConversationRow
 * adds its second line through the virtual memo. Because the row holds copies, a later change in
 * the model shows only when the record is set again.
 */
#include "PersonRow.h"

#include "model/BuiltinPictures.h"
#include "model/AppState.h"
#include "model/UserModel.h"

namespace zavri {

PersonRowBase::PersonRowBase(QQuickItem *parent) : QQuickItem(parent), m_photo(new RowPhoto(this))
{
    connect(AppState::getModel(), &AppState::appWidthChanged, this, &PersonRowBase::appWidthChanged);
}

int PersonRowBase::appWidth() const
{
    return AppState::appWidth();
}

QString PersonRowBase::badge(int nu)
{
    if (nu <= 0)
        return QString();
    return nu > 99 ? QStringLiteral("99+") : QString::number(nu);
}

QString PersonRowBase::filterColor(int good)
{
    if (good == 9)
        return QStringLiteral("#FFFFAA");
    if (good == -9)
        return QStringLiteral("#BBBBBB");
    return QStringLiteral("#E4E4E4");
}

QString PersonRowBase::nameColor(const QString &name, const QString &sex, const QString &ownName)
{
    // The own record is recognised by name, not by member id; any sex other than "1", empty
    // included, gets the last colour.
    if (name == ownName)
        return QStringLiteral("#333322");
    return sex == QLatin1String("1") ? QStringLiteral("#0000CC") : QStringLiteral("#BB0099");
}

void PersonRowBase::setRecord(QObject *record)
{
    auto *user = qobject_cast<UserModel *>(record);
    if (!user)
        return;
    // A weak pointer: record() becomes null when the model is deleted, while the copied texts
    // stay.
    m_data = user;
    if (user->photo.isEmpty())
        m_photo->showDefault(BuiltinPictures::noPhotoFor(user->sex()));
    else
        m_photo->show(photoKey(user->photo), user->photo);
    m_uid = user->memberId;
    m_name = user->name();
    m_nu = badge(user->unreadCount);
    m_memo = memo(user);
    m_filter = filterColor(user->relation);
    m_nameColor = nameColor(user->name(), user->sex(), AppState::user()->name());
    emit shown();
}

QString ConversationRow::lastLine(const UserModel *user, const QString &ownUid)
{
    if (user->lastSenderId == ownUid)
        return user->lastMessage;
    if (user->lastSenderId == user->memberId)
        return user->name() + QStringLiteral("向您傳送") + user->lastMessage;
    // Neither the signed-in member nor the row's person sent the line, so the row shows none.
    return QString();
}

QString ConversationRow::memo(const UserModel *user) const
{
    return lastLine(user, AppState::user()->memberId);
}

} // namespace zavri
