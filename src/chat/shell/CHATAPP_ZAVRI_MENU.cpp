#include "CHATAPP_ZAVRI_MENU.h"

#include "chat/comps/Navigator.h"
#include "model/Model.h"
#include "model/Model_FMS_U.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

namespace zavri {

CHATAPP_ZAVRI_MENU::CHATAPP_ZAVRI_MENU(QQuickItem *parent) : QQuickItem(parent) {}

void CHATAPP_ZAVRI_MENU::componentComplete()
{
    QQuickItem::componentComplete();
    INIT();
}

void CHATAPP_ZAVRI_MENU::INIT()
{
    DEV(QStringLiteral("INIT"));
    connect(Model::getModel(), &Model::announced, this,
            [this](const QString &key, const QVariant &) { _EVENT_U3_LIST_DATA(key); });
}

void CHATAPP_ZAVRI_MENU::_EVENT_U3_LIST_DATA(const QString &type)
{
    if (type != Model::EVENT_U3_LIST_DATA)
        return;
    SET_BTN_U3_LIST();
    SET_BTN_U4_LIST();
}

QString CHATAPP_ZAVRI_MENU::badgeText(const QString &label, int total)
{
    if (total >= 100)
        return label + QStringLiteral("(99+)");
    if (total >= 1)
        return label + QStringLiteral("(%1)").arg(total);
    return label;
}

void CHATAPP_ZAVRI_MENU::SET_BTN_U3_LIST()
{
    const QString text = badgeText(QStringLiteral("閒聊"), Model_FMS_U::GET_U_LIST_TOTAL_NU(Model_FMS_U::U3_LIST_DATA()));
    if (text == m_u3Text)
        return;
    m_u3Text = text;
    emit BTN_U3_LISTChanged();
}

void CHATAPP_ZAVRI_MENU::SET_BTN_U4_LIST()
{
    const QString text = badgeText(QStringLiteral("好友"), Model_FMS_U::GET_U_LIST_TOTAL_NU(Model_FMS_U::U4_LIST_DATA()));
    if (text == m_u4Text)
        return;
    m_u4Text = text;
    emit BTN_U4_LISTChanged();
}

bool CHATAPP_ZAVRI_MENU::isMember()
{
    const UserModel *user = Model::USER();
    return user && !user->U_ID.isEmpty() && user->LEVEL >= 0;
}

void CHATAPP_ZAVRI_MENU::select(Button button)
{
    bool changed = false;
    for (int i = 0; i < ButtonCount; ++i) {
        const QColor colour = i == button ? kSelected : kOther;
        if (m_colors[i] != colour) {
            m_colors[i] = colour;
            changed = true;
        }
    }
    if (changed)
        emit selectionChanged();
}

void CHATAPP_ZAVRI_MENU::memberPage(Button button, const QString &page, const QString &title, const QString &action)
{
    DEV(action);
    select(button);
    if (isMember()) {
        if (_root)
            _root->SET_CURRENTSTATE(page, title);
        return;
    }
    Model_FMS_U::setLOGON_ACTION(action);
    Model_FMS_U::setLOGON_ACTION_DATA(QVariant());
    if (_root)
        _root->SET_CURRENTSTATE(QStringLiteral("UP_LOGON"), QStringLiteral("會員登入"));
}

void CHATAPP_ZAVRI_MENU::U3_LIST()
{
    memberPage(U3, QStringLiteral("U3_LIST"), QStringLiteral("閒聊列表"), QStringLiteral("U3_LIST"));
}

void CHATAPP_ZAVRI_MENU::U4_LIST()
{
    memberPage(U4, QStringLiteral("U4_LIST"), QStringLiteral("好友列表"), QStringLiteral("U4_LIST"));
}

void CHATAPP_ZAVRI_MENU::SETUP()
{
    memberPage(Setup, QStringLiteral("UP_MENU"), QStringLiteral("會員功能選單"), QStringLiteral("SETUP"));
}

void CHATAPP_ZAVRI_MENU::A_LIST()
{
    DEV(QStringLiteral("A_LIST"));
    if (_root)
        _root->SET_CURRENTSTATE(QStringLiteral("A_LIST"), QStringLiteral("生活圈列表"));
    select(Rooms);
}

void CHATAPP_ZAVRI_MENU::SET_A_LIST()
{
    DEV(QStringLiteral("SET_A_LIST"));
    select(Rooms);
}

void CHATAPP_ZAVRI_MENU::DEV(const QString &text)
{
    qCDebug(lcShell) << "tab bar:" << text;
}

} // namespace zavri
