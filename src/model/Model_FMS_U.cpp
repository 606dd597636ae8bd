#include "model/Model_FMS_U.h"

#include "model/Model.h"
#include "model/SayModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <memory>

namespace zavri {

namespace {

constexpr int kSayKeep = 20;

struct FmsUState
{
    Model_FMS_U *instance = nullptr; // parent of the lists and kept messages
    UserList *U2 = nullptr;
    UserList *U3 = nullptr;
    UserList *U4 = nullptr;
    UserList *U5 = nullptr;
    UserList *U6 = nullptr;
    EList *FACE = nullptr;
    VERList *VER = nullptr;
    QList<SayModel *> S_DATA;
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
        Model_FMS_U::create();
    return *s_state;
}

} // namespace

Model_FMS_U::Model_FMS_U(QObject *parent)
    : QObject(parent)
{
}

void Model_FMS_U::create()
{
    destroy();
    s_state = std::make_unique<FmsUState>();
    FmsUState &st = *s_state;
    st.instance = new Model_FMS_U();
    st.U2 = new UserList(st.instance);
    st.U3 = new UserList(st.instance);
    st.U4 = new UserList(st.instance);
    st.U5 = new UserList(st.instance);
    st.U6 = new UserList(st.instance);
    st.FACE = new EList(st.instance);
    st.VER = new VERList(st.instance);
}

void Model_FMS_U::destroy()
{
    std::unique_ptr<FmsUState> old = std::move(s_state);
    if (old)
        delete old->instance;
}

Model_FMS_U *Model_FMS_U::getModel() { return state().instance; }

void Model_FMS_U::setValue(const QString &key, const QVariant &value)
{
    FmsUState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant Model_FMS_U::getValue(const QString &key) { return state().values.value(key); }

UserList *Model_FMS_U::U2_LIST_DATA() { return state().U2; }
UserList *Model_FMS_U::U3_LIST_DATA() { return state().U3; }
UserList *Model_FMS_U::U4_LIST_DATA() { return state().U4; }
UserList *Model_FMS_U::U5_LIST_DATA() { return state().U5; }
UserList *Model_FMS_U::U6_LIST_DATA() { return state().U6; }
EList *Model_FMS_U::FACE_DATA() { return state().FACE; }
VERList *Model_FMS_U::VER_DATA() { return state().VER; }

const QList<SayModel *> &Model_FMS_U::S_DATA() { return state().S_DATA; }

void Model_FMS_U::ADD_S_DATA(SayModel *say)
{
    if (!say)
        return;
    FmsUState &st = state();
    say->setParent(st.instance);
    st.S_DATA.append(say);
    while (st.S_DATA.size() > kSayKeep)
        delete st.S_DATA.takeFirst();
    emit st.instance->S_DATAChanged();
}

QString Model_FMS_U::VIEW_PAGE() { return state().VIEW_PAGE; }

void Model_FMS_U::setVIEW_PAGE(const QString &value)
{
    FmsUState &st = state();
    if (sameText(st.VIEW_PAGE, value))
        return;
    const QString old = st.VIEW_PAGE;
    st.VIEW_PAGE = value;
    emit st.instance->VIEW_PAGEChanged();
    emit st.instance->propertyChange(QStringLiteral("VIEW_PAGE"), old, value);
}

QVariant Model_FMS_U::VIEW_PAGE_DATA() { return state().VIEW_PAGE_DATA.get(); }

void Model_FMS_U::setVIEW_PAGE_DATA(const QVariant &value)
{
    FmsUState &st = state();
    const QVariant old = st.VIEW_PAGE_DATA.get();
    if (sameValue(old, value))
        return;
    st.VIEW_PAGE_DATA.set(value);
    emit st.instance->VIEW_PAGE_DATAChanged();
    emit st.instance->propertyChange(QStringLiteral("VIEW_PAGE_DATA"), old, value);
}

QString Model_FMS_U::listsOwner() { return state().listsOwner; }

void Model_FMS_U::setListsOwner(const QString &memberId)
{
    state().listsOwner = memberId;
}

void Model_FMS_U::clearPersonLists()
{
    FmsUState &st = state();
    for (UserList *list : {st.U2, st.U3, st.U4, st.U5, st.U6})
        list->removeAll();
    st.listsOwner.clear();
}

QString Model_FMS_U::LOGON_ACTION() { return state().LOGON_ACTION; }

void Model_FMS_U::setLOGON_ACTION(const QString &value)
{
    FmsUState &st = state();
    if (sameText(st.LOGON_ACTION, value))
        return;
    const QString old = st.LOGON_ACTION;
    st.LOGON_ACTION = value;
    emit st.instance->LOGON_ACTIONChanged();
    emit st.instance->propertyChange(QStringLiteral("LOGON_ACTION"), old, value);
}

QVariant Model_FMS_U::LOGON_ACTION_DATA() { return state().LOGON_ACTION_DATA.get(); }

void Model_FMS_U::setLOGON_ACTION_DATA(const QVariant &value)
{
    FmsUState &st = state();
    const QVariant old = st.LOGON_ACTION_DATA.get();
    if (sameValue(old, value))
        return;
    st.LOGON_ACTION_DATA.set(value);
    emit st.instance->LOGON_ACTION_DATAChanged();
    emit st.instance->propertyChange(QStringLiteral("LOGON_ACTION_DATA"), old, value);
}

int Model_FMS_U::GET_U_LIST_DATA(UserList *list, const QString &id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->U_ID == id)
            return i;
    }
    return -1;
}

bool Model_FMS_U::SET_U_LIST_DATA(UserList *list, UserModel *user)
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

bool Model_FMS_U::SUB_U_LIST_DATA(UserList *list, UserModel *user)
{
    if (!list || !user)
        return false;
    const int i = GET_U_LIST_DATA(list, user->U_ID);
    if (i < 0)
        return false;
    return list->removeItemAt(i);
}

int Model_FMS_U::SET_U_LIST_NU(UserList *list, const QString &id, int count)
{
    if (list) {
        for (int i = 0; i < list->length(); ++i) {
            UserModel *u = list->at(i);
            if (u->U_ID == id)
                u->NU = count;
        }
        list->refresh();
    }
    Model::setValue(Model::EVENT_U3_LIST_DATA, QVariant());
    return 0;
}

int Model_FMS_U::GET_U_LIST_NU(UserList *list, UserModel *user)
{
    if (!list || !user)
        return 0;
    const int i = GET_U_LIST_DATA(list, user->U_ID);
    return i < 0 ? 0 : list->at(i)->NU;
}

int Model_FMS_U::GET_U_LIST_TOTAL_NU(UserList *list)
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

void Model_FMS_U::REMOVE_CHAT_LIST_DATA(ObjectListModel *list, int index)
{
    if (list)
        list->removeItemAt(index);
}

double Model_FMS_U::GET_FACE_DATA(EList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->ID == id)
            return i;
    }
    return -1;
}

void Model_FMS_U::SET_FACE_DATA(EList *list, EModel *entry)
{
    if (!list || !entry)
        return;
    const int i = int(GET_FACE_DATA(list, entry->ID));
    if (i < 0)
        list->addItem(entry);
    else
        list->setItemAt(entry, i);
}

double Model_FMS_U::GET_VER_DATA(VERList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (quint32(list->at(i)->VER) == id)
            return i;
    }
    return -1;
}

void Model_FMS_U::SET_VER_DATA(VERList *list, VERModel *entry)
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
