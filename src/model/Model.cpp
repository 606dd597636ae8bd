#include "model/Model.h"

#include "model/AppModel.h"
#include "model/FMS_SOUND.h"
#include "model/ICONModel.h"
#include "model/MY_CLASS.h"
#include "model/Model_FMS_A.h"
#include "model/Model_FMS_PLAY.h"
#include "model/Model_FMS_U.h"
#include "model/ObjectListModel.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"

#include <QCoreApplication>
#include <memory>

namespace zavri {

namespace {

struct ModelState
{
    Model *instance = nullptr; // parent of the records and lists below
    AModel *A_DATA = nullptr;
    CHAT_ROOMModel *CHAT_ROOM_DATA = nullptr;
    CHAT_ROOMModel *CHAT_ROOM = nullptr;
    RoomModel *ROOM = nullptr;
    UserModel *USER = nullptr;
    AppModel *APP = nullptr;
    VERModel *VER = nullptr;
    MENUList *MAIN_MENU_USER_DATA = nullptr;
    MENUList *MAIN_MENU_MEMBER_DATA = nullptr;
    std::unique_ptr<MY_CLASS> MY;
    std::unique_ptr<UserModelDAO> USER_DAO;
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
        Model::create();
    return *s_state;
}

void setMenuFromItem(MENUModel *entry, const MENUModel *item)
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

Model::Model(QObject *parent)
    : QObject(parent)
{
}

void Model::create(const StoreOptions &store)
{
    destroy();
    // Tear the registries down while the application object still exists.
    static bool teardownRegistered = false;
    if (!teardownRegistered) {
        qAddPostRoutine(&Model::destroy);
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
    MY_CLASS::setClock(nullptr);

    st.instance = new Model();
    st.A_DATA = new AModel(st.instance);
    st.CHAT_ROOM_DATA = new CHAT_ROOMModel(st.instance);
    st.CHAT_ROOM = new CHAT_ROOMModel(st.instance);
    st.ROOM = new RoomModel(st.instance);
    st.USER = new UserModel(st.instance);
    st.APP = new AppModel(st.instance);
    st.MAIN_MENU_USER_DATA = new MENUList(st.instance);
    st.MAIN_MENU_MEMBER_DATA = new MENUList(st.instance);
    st.MY = std::make_unique<MY_CLASS>();
    st.VER = new VERModel(st.instance);
    st.USER_DAO = std::make_unique<UserModelDAO>(store);

    Model_FMS_U::create();
    Model_FMS_A::create();
    Model_FMS_PLAY::create();
    ICONModel::create();
    FMS_SOUND::reset();
}

void Model::destroy()
{
    Model_FMS_U::destroy();
    Model_FMS_A::destroy();
    Model_FMS_PLAY::destroy();
    ICONModel::destroy();
    FMS_SOUND::reset();
    // Detach first so that nothing torn down below can reach a half-gone state.
    std::unique_ptr<ModelState> old = std::move(s_state);
    if (old) {
        old->USER_DAO.reset();
        old->MY.reset();
        delete old->instance;
    }
    ObjectListModel::flushOrphans();
}

Model *Model::getModel()
{
    return state().instance;
}

void Model::setValue(const QString &key, const QVariant &value)
{
    ModelState &st = state();
    st.values.insert(key, value);
    Model *instance = st.instance;
    emit instance->announced(key, value);
}

QVariant Model::getValue(const QString &key)
{
    return state().values.value(key);
}

UserModel *Model::USER() { return state().USER; }
AppModel *Model::APP() { return state().APP; }
RoomModel *Model::ROOM() { return state().ROOM; }
VERModel *Model::VER() { return state().VER; }
AModel *Model::A_DATA() { return state().A_DATA; }
CHAT_ROOMModel *Model::CHAT_ROOM() { return state().CHAT_ROOM; }
CHAT_ROOMModel *Model::CHAT_ROOM_DATA() { return state().CHAT_ROOM_DATA; }
MY_CLASS *Model::MY() { return state().MY.get(); }
UserModelDAO *Model::USER_DAO() { return state().USER_DAO.get(); }
MENUList *Model::MAIN_MENU_USER_DATA() { return state().MAIN_MENU_USER_DATA; }
MENUList *Model::MAIN_MENU_MEMBER_DATA() { return state().MAIN_MENU_MEMBER_DATA; }

void Model::SET_MAIN_MENU_USER_DATA(MENUModel *item)
{
    if (!item)
        return;
    MENUList *list = MAIN_MENU_USER_DATA();
    const int i = findMenu(list, item->ID);
    if (i < 0) {
        list->addItem(item);
        return;
    }
    MENUModel *entry = list->at(i);
    if (entry == item)
        return;
    setMenuFromItem(entry, item);
    // The entry keeps its place; the caller's item is not kept.
    if (!item->parent())
        item->deleteLater();
}

void Model::SET_MAIN_MENU_MEMBER_DATA(MENUModel *item)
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

void Model::REMOVE_MAIN_MENU_USER_DATA(int index)
{
    MAIN_MENU_USER_DATA()->removeItemAt(index);
}

void Model::REMOVE_MAIN_MENU_MEMBER_DATA(int index)
{
    MAIN_MENU_MEMBER_DATA()->removeItemAt(index);
}

int Model::W() { return state().W; }
int Model::H() { return state().H; }
QString Model::SYS_LANG() { return state().SYS_LANG; }
double Model::currentScalingFactor() { return state().currentScalingFactor; }
int Model::DELAY_TIME() { return 50; }

void Model::setW(int value)
{
    ModelState &st = state();
    if (st.W == value)
        return;
    const int old = st.W;
    st.W = value;
    emit st.instance->WChanged();
    emit st.instance->propertyChange(QStringLiteral("W"), old, value);
}

void Model::setH(int value)
{
    ModelState &st = state();
    if (st.H == value)
        return;
    const int old = st.H;
    st.H = value;
    emit st.instance->HChanged();
    emit st.instance->propertyChange(QStringLiteral("H"), old, value);
}

void Model::setSYS_LANG(const QString &value)
{
    ModelState &st = state();
    if (sameText(st.SYS_LANG, value))
        return;
    const QString old = st.SYS_LANG;
    st.SYS_LANG = value;
    emit st.instance->SYS_LANGChanged();
    emit st.instance->propertyChange(QStringLiteral("SYS_LANG"), old, value);
}

void Model::setCurrentScalingFactor(double value)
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
