#include "model/PersonLists.h"

#include "model/AppState.h"
#include "model/ChatLine.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <memory>

namespace zavri {

namespace {

constexpr int kSayKeep = 20;

struct FmsUState
{
    PersonLists *instance = nullptr; // parent of the lists
    UserList *U2 = nullptr;
    UserList *U3 = nullptr;
    UserList *U4 = nullptr;
    UserList *U5 = nullptr;
    UserList *U6 = nullptr;
    EList *FACE = nullptr;
    VERList *VER = nullptr;
    QList<ChatLine *> S_DATA;
    QString VIEW_PAGE = QStringLiteral("");
    HeldValue VIEW_PAGE_DATA;
    QString LOGON_ACTION = QStringLiteral("");
    HeldValue LOGON_ACTION_DATA;
    QString listsOwner;
    QHash<QString, QVariant> values;
};

std::unique_ptr<FmsUState> s_state;

FmsUState &state()
{
    if (!s_state)
        PersonLists::create();
    return *s_state;
}

} // namespace

PersonLists::PersonLists(QObject *parent)
    : QObject(parent)
{
}

void PersonLists::create()
{
    destroy();
    s_state = std::make_unique<FmsUState>();
    FmsUState &st = *s_state;
    st.instance = new PersonLists();
    st.U2 = new UserList(st.instance);
    st.U3 = new UserList(st.instance);
    st.U4 = new UserList(st.instance);
    st.U5 = new UserList(st.instance);
    st.U6 = new UserList(st.instance);
    st.FACE = new EList(st.instance);
    st.VER = new VERList(st.instance);
}

void PersonLists::destroy()
{
    std::unique_ptr<FmsUState> old = std::move(s_state);
    if (old) {
        qDeleteAll(old->S_DATA); // the kept messages are owned here
        delete old->instance;
    }
}

PersonLists *PersonLists::getModel() { return state().instance; }

void PersonLists::setValue(const QString &key, const QVariant &value)
{
    FmsUState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant PersonLists::getValue(const QString &key) { return state().values.value(key); }

UserList *PersonLists::U2_LIST_DATA() { return state().U2; }
UserList *PersonLists::U3_LIST_DATA() { return state().U3; }
UserList *PersonLists::U4_LIST_DATA() { return state().U4; }
UserList *PersonLists::U5_LIST_DATA() { return state().U5; }
UserList *PersonLists::U6_LIST_DATA() { return state().U6; }
EList *PersonLists::FACE_DATA() { return state().FACE; }
VERList *PersonLists::VER_DATA() { return state().VER; }

const QList<ChatLine *> &PersonLists::S_DATA() { return state().S_DATA; }

void PersonLists::ADD_S_DATA(ChatLine *say)
{
    if (!say)
        return;
    FmsUState &st = state();
    st.S_DATA.append(say);
    while (st.S_DATA.size() > kSayKeep)
        delete st.S_DATA.takeFirst();
    emit st.instance->S_DATAChanged();
}

QString PersonLists::VIEW_PAGE() { return state().VIEW_PAGE; }

void PersonLists::setVIEW_PAGE(const QString &value)
{
    FmsUState &st = state();
    if (sameText(st.VIEW_PAGE, value))
        return;
    const QString old = st.VIEW_PAGE;
    st.VIEW_PAGE = value;
    emit st.instance->VIEW_PAGEChanged();
    emit st.instance->propertyChange(QStringLiteral("VIEW_PAGE"), old, value);
}

QVariant PersonLists::VIEW_PAGE_DATA() { return state().VIEW_PAGE_DATA.get(); }

void PersonLists::setVIEW_PAGE_DATA(const QVariant &value)
{
    FmsUState &st = state();
    const QVariant old = st.VIEW_PAGE_DATA.get();
    if (sameValue(old, value))
        return;
    st.VIEW_PAGE_DATA.set(value);
    emit st.instance->VIEW_PAGE_DATAChanged();
    emit st.instance->propertyChange(QStringLiteral("VIEW_PAGE_DATA"), old, value);
}

QString PersonLists::listsOwner() { return state().listsOwner; }

void PersonLists::setListsOwner(const QString &memberId)
{
    state().listsOwner = memberId;
}

void PersonLists::clearPersonLists()
{
    FmsUState &st = state();
    for (UserList *list : {st.U2, st.U3, st.U4, st.U5, st.U6})
        list->removeAll();
    st.listsOwner.clear();
}

QString PersonLists::LOGON_ACTION() { return state().LOGON_ACTION; }

void PersonLists::setLOGON_ACTION(const QString &value)
{
    FmsUState &st = state();
    if (sameText(st.LOGON_ACTION, value))
        return;
    const QString old = st.LOGON_ACTION;
    st.LOGON_ACTION = value;
    emit st.instance->LOGON_ACTIONChanged();
    emit st.instance->propertyChange(QStringLiteral("LOGON_ACTION"), old, value);
}

QVariant PersonLists::LOGON_ACTION_DATA() { return state().LOGON_ACTION_DATA.get(); }

void PersonLists::setLOGON_ACTION_DATA(const QVariant &value)
{
    FmsUState &st = state();
    const QVariant old = st.LOGON_ACTION_DATA.get();
    if (sameValue(old, value))
        return;
    st.LOGON_ACTION_DATA.set(value);
    emit st.instance->LOGON_ACTION_DATAChanged();
    emit st.instance->propertyChange(QStringLiteral("LOGON_ACTION_DATA"), old, value);
}

int PersonLists::GET_U_LIST_DATA(UserList *list, const QString &id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->U_ID == id)
            return i;
    }
    return -1;
}

bool PersonLists::SET_U_LIST_DATA(UserList *list, UserModel *user)
{
    if (!list || !user)
        return false;
    const int i = GET_U_LIST_DATA(list, user->U_ID);
    if (i >= 0) {
        list->setItemAt(user, i);
        return false;
    }
    list->addItem(user);
    return true;
}

bool PersonLists::SUB_U_LIST_DATA(UserList *list, UserModel *user)
{
    if (!list || !user)
        return false;
    const int i = GET_U_LIST_DATA(list, user->U_ID);
    if (i < 0)
        return false;
    return list->removeItemAt(i);
}

int PersonLists::SET_U_LIST_NU(UserList *list, const QString &id, int count)
{
    if (list) {
        for (int i = 0; i < list->length(); ++i) {
            UserModel *u = list->at(i);
            if (u->U_ID == id)
                u->NU = count;
        }
        list->refresh();
    }
    AppState::setValue(AppState::EVENT_U3_LIST_DATA, QVariant());
    return 0;
}

int PersonLists::GET_U_LIST_NU(UserList *list, UserModel *user)
{
    if (!list || !user)
        return 0;
    const int i = GET_U_LIST_DATA(list, user->U_ID);
    return i < 0 ? 0 : list->at(i)->NU;
}

int PersonLists::GET_U_LIST_TOTAL_NU(UserList *list)
{
    if (!list)
        return 0;
    int total = 0;
    for (int i = 0; i < list->length(); ++i) {
        const int nu = list->at(i)->NU;
        if (nu > 0)
            total += nu;
    }
    return total;
}

void PersonLists::REMOVE_CHAT_LIST_DATA(ObjectListModel *list, int index)
{
    if (list)
        list->removeItemAt(index);
}

double PersonLists::GET_FACE_DATA(EList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->ID == id)
            return i;
    }
    return -1;
}

void PersonLists::SET_FACE_DATA(EList *list, Emoticon *entry)
{
    if (!list || !entry)
        return;
    const int i = int(GET_FACE_DATA(list, entry->ID));
    if (i < 0)
        list->addItem(entry);
    else
        list->setItemAt(entry, i);
}

double PersonLists::GET_VER_DATA(VERList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (quint32(list->at(i)->VER) == id)
            return i;
    }
    return -1;
}

void PersonLists::SET_VER_DATA(VERList *list, VersionEntry *entry)
{
    if (!list || !entry)
        return;
    const int i = int(GET_VER_DATA(list, quint32(entry->VER)));
    if (i < 0)
        list->addItem(entry);
    else
        list->setItemAt(entry, i);
}

} // namespace zavri
