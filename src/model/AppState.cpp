#include "model/AppState.h"

#include "model/AppConfig.h"
#include "model/ClickSound.h"
#include "model/BuiltinPictures.h"
#include "model/SecondsClock.h"
#include "model/DirectoryRooms.h"
#include "model/VideoPanels.h"
#include "model/PersonLists.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "model/LoginStore.h"

#include <QCoreApplication>
#include <memory>

namespace zavri {

namespace {

struct ModelState
{
    AppState *instance = nullptr; // parent of the records and lists below
    AModel *A_DATA = nullptr;
    CHAT_ROOMModel *CHAT_ROOM_DATA = nullptr;
    CHAT_ROOMModel *CHAT_ROOM = nullptr;
    RoomModel *ROOM = nullptr;
    UserModel *USER = nullptr;
    AppConfig *APP = nullptr;
    VersionEntry *VER = nullptr;
    MENUList *MAIN_MENU_USER_DATA = nullptr;
    MENUList *MAIN_MENU_MEMBER_DATA = nullptr;
    std::unique_ptr<SecondsClock> MY;
    std::unique_ptr<LoginStore> USER_DAO;
    QHash<QString, QVariant> values;
    int W = 0;
    int H = 0;
    QString SYS_LANG = QStringLiteral("zh-TW");
    double currentScalingFactor = 0;
};

std::unique_ptr<ModelState> s_state;

ModelState &state()
{
    if (!s_state)
        AppState::create();
    return *s_state;
}

void setMenuFromItem(MenuEntry *entry, const MenuEntry *item)
{
    entry->ID = item->ID;
    entry->TYPE = item->TYPE;
    entry->SORT = item->SORT;
    entry->TITLE = item->TITLE;
    entry->ICON = item->ICON;
    entry->DESC = item->DESC;
    entry->DATA = item->DATA;
    entry->EVENT = item->EVENT;
    entry->MEMO = item->MEMO;
}

int findMenu(MENUList *list, const QString &id)
{
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->ID == id)
            return i;
    }
    return -1;
}

} // namespace

AppState::AppState(QObject *parent)
    : QObject(parent)
{
}

void AppState::create(const StoreOptions &store)
{
    destroy();
    // Tear the registries down while the application object still exists.
    static bool teardownRegistered = false;
    if (!teardownRegistered) {
        qAddPostRoutine(&AppState::destroy);
        teardownRegistered = true;
    }
    s_state = std::make_unique<ModelState>();
    ModelState &st = *s_state;

    MONITOR_NET = true;
    PUT = QStringLiteral("");
    PUT_DATA = QStringLiteral("");
    PAY_AUTO = QStringLiteral("0");
    LAST_ACTION = 0;
    UPHOTO.clear();
    FACE_LOADER.clear();
    FACE_LOADER_STAT.clear();
    SecondsClock::setClock(nullptr);

    st.instance = new AppState();
    st.A_DATA = new AModel(st.instance);
    st.CHAT_ROOM_DATA = new CHAT_ROOMModel(st.instance);
    st.CHAT_ROOM = new CHAT_ROOMModel(st.instance);
    st.ROOM = new RoomModel(st.instance);
    st.USER = new UserModel(st.instance);
    st.APP = new AppConfig(st.instance);
    st.MAIN_MENU_USER_DATA = new MENUList(st.instance);
    st.MAIN_MENU_MEMBER_DATA = new MENUList(st.instance);
    st.MY = std::make_unique<SecondsClock>();
    st.VER = new VersionEntry(st.instance);
    st.USER_DAO = std::make_unique<LoginStore>(store);

    PersonLists::create();
    DirectoryRooms::create();
    VideoPanels::create();
    BuiltinPictures::create();
    ClickSound::reset();
}

void AppState::destroy()
{
    PersonLists::destroy();
    DirectoryRooms::destroy();
    VideoPanels::destroy();
    BuiltinPictures::destroy();
    ClickSound::reset();
    // Detach first so that nothing torn down below can reach a half-gone state.
    std::unique_ptr<ModelState> old = std::move(s_state);
    if (old) {
        old->USER_DAO.reset();
        old->MY.reset();
        delete old->instance;
    }
    ObjectListModel::flushOrphans();
}

AppState *AppState::getModel()
{
    return state().instance;
}

void AppState::setValue(const QString &key, const QVariant &value)
{
    ModelState &st = state();
    st.values.insert(key, value);
    AppState *instance = st.instance;
    emit instance->announced(key, value);
}

QVariant AppState::getValue(const QString &key)
{
    return state().values.value(key);
}

UserModel *AppState::USER() { return state().USER; }
AppConfig *AppState::APP() { return state().APP; }
RoomModel *AppState::ROOM() { return state().ROOM; }
VersionEntry *AppState::VER() { return state().VER; }
AModel *AppState::A_DATA() { return state().A_DATA; }
CHAT_ROOMModel *AppState::CHAT_ROOM() { return state().CHAT_ROOM; }
CHAT_ROOMModel *AppState::CHAT_ROOM_DATA() { return state().CHAT_ROOM_DATA; }
SecondsClock *AppState::MY() { return state().MY.get(); }
LoginStore *AppState::USER_DAO() { return state().USER_DAO.get(); }
MENUList *AppState::MAIN_MENU_USER_DATA() { return state().MAIN_MENU_USER_DATA; }
MENUList *AppState::MAIN_MENU_MEMBER_DATA() { return state().MAIN_MENU_MEMBER_DATA; }

void AppState::SET_MAIN_MENU_USER_DATA(MenuEntry *item)
{
    if (!item)
        return;
    MENUList *list = MAIN_MENU_USER_DATA();
    const int i = findMenu(list, item->ID);
    if (i < 0) {
        list->addItem(item);
        return;
    }
    MenuEntry *entry = list->at(i);
    if (entry == item)
        return;
    setMenuFromItem(entry, item);
    // The entry keeps its place; the caller's item is not kept.
    if (!item->parent())
        item->deleteLater();
}

void AppState::SET_MAIN_MENU_MEMBER_DATA(MenuEntry *item)
{
    if (!item)
        return;
    MENUList *list = MAIN_MENU_MEMBER_DATA();
    const int i = findMenu(list, item->ID);
    if (i < 0)
        list->addItem(item);
    else
        list->setItemAt(item, i);
}

void AppState::REMOVE_MAIN_MENU_USER_DATA(int index)
{
    MAIN_MENU_USER_DATA()->removeItemAt(index);
}

void AppState::REMOVE_MAIN_MENU_MEMBER_DATA(int index)
{
    MAIN_MENU_MEMBER_DATA()->removeItemAt(index);
}

int AppState::W() { return state().W; }
int AppState::H() { return state().H; }
QString AppState::SYS_LANG() { return state().SYS_LANG; }
double AppState::currentScalingFactor() { return state().currentScalingFactor; }
int AppState::DELAY_TIME() { return 50; }

void AppState::setW(int value)
{
    ModelState &st = state();
    if (st.W == value)
        return;
    const int old = st.W;
    st.W = value;
    emit st.instance->WChanged();
    emit st.instance->propertyChange(QStringLiteral("W"), old, value);
}

void AppState::setH(int value)
{
    ModelState &st = state();
    if (st.H == value)
        return;
    const int old = st.H;
    st.H = value;
    emit st.instance->HChanged();
    emit st.instance->propertyChange(QStringLiteral("H"), old, value);
}

void AppState::setSYS_LANG(const QString &value)
{
    ModelState &st = state();
    if (sameText(st.SYS_LANG, value))
        return;
    const QString old = st.SYS_LANG;
    st.SYS_LANG = value;
    emit st.instance->SYS_LANGChanged();
    emit st.instance->propertyChange(QStringLiteral("SYS_LANG"), old, value);
}

void AppState::setCurrentScalingFactor(double value)
{
    ModelState &st = state();
    if (st.currentScalingFactor == value)
        return;
    const double old = st.currentScalingFactor;
    st.currentScalingFactor = value;
    emit st.instance->currentScalingFactorChanged();
    emit st.instance->propertyChange(QStringLiteral("currentScalingFactor"), old, value);
}

} // namespace zavri
