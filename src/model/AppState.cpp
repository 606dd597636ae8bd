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
    StartupHost *startupHost = nullptr;
    StartupRoom *startupRoomData = nullptr;
    StartupRoom *startupRoom = nullptr;
    RoomModel *room = nullptr;
    UserModel *user = nullptr;
    AppConfig *config = nullptr;
    VersionEntry *version = nullptr;
    MenuList *visitorMenu = nullptr;
    MenuList *memberMenu = nullptr;
    std::unique_ptr<SecondsClock> secondsClock;
    std::unique_ptr<LoginStore> loginStore;
    QHash<QString, QVariant> values;
    int appWidth = 0;
    int appHeight = 0;
    QString systemLanguage = QStringLiteral("zh-TW");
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
    entry->id = item->id;
    entry->type = item->type;
    entry->sortOrder = item->sortOrder;
    entry->title = item->title;
    entry->icon = item->icon;
    entry->description = item->description;
    entry->data = item->data;
    entry->eventName = item->eventName;
    entry->memo = item->memo;
}

int findMenu(MenuList *list, const QString &id)
{
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->id == id)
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

    monitorNetwork = true;
    pendingPut = QStringLiteral("");
    pendingPutData = QStringLiteral("");
    autoPay = QStringLiteral("0");
    lastAction = 0;
    photoCache.clear();
    animationLoaders.clear();
    animationLoaded.clear();
    SecondsClock::setClock(nullptr);

    st.instance = new AppState();
    st.startupHost = new StartupHost(st.instance);
    st.startupRoomData = new StartupRoom(st.instance);
    st.startupRoom = new StartupRoom(st.instance);
    st.room = new RoomModel(st.instance);
    st.user = new UserModel(st.instance);
    st.config = new AppConfig(st.instance);
    st.visitorMenu = new MenuList(st.instance);
    st.memberMenu = new MenuList(st.instance);
    st.secondsClock = std::make_unique<SecondsClock>();
    st.version = new VersionEntry(st.instance);
    st.loginStore = std::make_unique<LoginStore>(store);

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
        old->loginStore.reset();
        old->secondsClock.reset();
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

UserModel *AppState::user() { return state().user; }
AppConfig *AppState::config() { return state().config; }
RoomModel *AppState::room() { return state().room; }
VersionEntry *AppState::version() { return state().version; }
StartupHost *AppState::startupHost() { return state().startupHost; }
StartupRoom *AppState::startupRoom() { return state().startupRoom; }
StartupRoom *AppState::startupRoomData() { return state().startupRoomData; }
SecondsClock *AppState::secondsClock() { return state().secondsClock.get(); }
LoginStore *AppState::loginStore() { return state().loginStore.get(); }
MenuList *AppState::visitorMenu() { return state().visitorMenu; }
MenuList *AppState::memberMenu() { return state().memberMenu; }

void AppState::putVisitorMenuEntry(MenuEntry *item)
{
    if (!item)
        return;
    MenuList *list = visitorMenu();
    const int i = findMenu(list, item->id);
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

void AppState::putMemberMenuEntry(MenuEntry *item)
{
    if (!item)
        return;
    MenuList *list = memberMenu();
    const int i = findMenu(list, item->id);
    if (i < 0)
        list->addItem(item);
    else
        list->setItemAt(item, i);
}

void AppState::removeVisitorMenuEntry(int index)
{
    visitorMenu()->removeItemAt(index);
}

void AppState::removeMemberMenuEntry(int index)
{
    memberMenu()->removeItemAt(index);
}

int AppState::appWidth() { return state().appWidth; }
int AppState::appHeight() { return state().appHeight; }
QString AppState::systemLanguage() { return state().systemLanguage; }
double AppState::currentScalingFactor() { return state().currentScalingFactor; }
int AppState::deferralInterval() { return 50; }

void AppState::setAppWidth(int value)
{
    ModelState &st = state();
    if (st.appWidth == value)
        return;
    const int old = st.appWidth;
    st.appWidth = value;
    emit st.instance->appWidthChanged();
    emit st.instance->propertyChange(QStringLiteral("appWidth"), old, value);
}

void AppState::setAppHeight(int value)
{
    ModelState &st = state();
    if (st.appHeight == value)
        return;
    const int old = st.appHeight;
    st.appHeight = value;
    emit st.instance->appHeightChanged();
    emit st.instance->propertyChange(QStringLiteral("appHeight"), old, value);
}

void AppState::setSystemLanguage(const QString &value)
{
    ModelState &st = state();
    if (sameText(st.systemLanguage, value))
        return;
    const QString old = st.systemLanguage;
    st.systemLanguage = value;
    emit st.instance->systemLanguageChanged();
    emit st.instance->propertyChange(QStringLiteral("systemLanguage"), old, value);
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
