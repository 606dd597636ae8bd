#include "model/PersonLists.h"

#include "model/AppState.h"
#include "model/ChatLine.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <memory>

namespace zavri {

namespace {

constexpr int kSayKeep = 20;

struct PersonListsState
{
    PersonLists *instance = nullptr; // parent of the lists
    UserList *otherPersons = nullptr;
    UserList *conversations = nullptr;
    UserList *friends = nullptr;
    UserList *invitations = nullptr;
    UserList *blockList = nullptr;
    EmoticonList *emoticons = nullptr;
    VersionList *versions = nullptr;
    QList<ChatLine *> recentMessages;
    QString currentPage = QStringLiteral("");
    HeldValue currentPageData;
    QString afterLoginPage = QStringLiteral("");
    HeldValue afterLoginData;
    QString listsOwner;
    QHash<QString, QVariant> values;
};

std::unique_ptr<PersonListsState> s_state;

PersonListsState &state()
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
    s_state = std::make_unique<PersonListsState>();
    PersonListsState &st = *s_state;
    st.instance = new PersonLists();
    st.otherPersons = new UserList(st.instance);
    st.conversations = new UserList(st.instance);
    st.friends = new UserList(st.instance);
    st.invitations = new UserList(st.instance);
    st.blockList = new UserList(st.instance);
    st.emoticons = new EmoticonList(st.instance);
    st.versions = new VersionList(st.instance);
}

void PersonLists::destroy()
{
    std::unique_ptr<PersonListsState> old = std::move(s_state);
    if (old) {
        qDeleteAll(old->recentMessages); // the kept messages are owned here
        delete old->instance;
    }
}

PersonLists *PersonLists::getModel() { return state().instance; }

void PersonLists::setValue(const QString &key, const QVariant &value)
{
    PersonListsState &st = state();
    st.values.insert(key, value);
    emit st.instance->announced(key, value);
}

QVariant PersonLists::getValue(const QString &key) { return state().values.value(key); }

UserList *PersonLists::otherPersons() { return state().otherPersons; }
UserList *PersonLists::conversations() { return state().conversations; }
UserList *PersonLists::friends() { return state().friends; }
UserList *PersonLists::invitations() { return state().invitations; }
UserList *PersonLists::blockList() { return state().blockList; }

bool PersonLists::isBlocked(const QString &id)
{
    return indexOfPerson(blockList(), id) >= 0;
}
EmoticonList *PersonLists::emoticons() { return state().emoticons; }
VersionList *PersonLists::versions() { return state().versions; }

const QList<ChatLine *> &PersonLists::recentMessages() { return state().recentMessages; }

void PersonLists::addRecentMessage(ChatLine *say)
{
    if (!say)
        return;
    PersonListsState &st = state();
    st.recentMessages.append(say);
    while (st.recentMessages.size() > kSayKeep)
        delete st.recentMessages.takeFirst();
    emit st.instance->recentMessagesChanged();
}

QString PersonLists::currentPage() { return state().currentPage; }

void PersonLists::setCurrentPage(const QString &value)
{
    PersonListsState &st = state();
    if (sameText(st.currentPage, value))
        return;
    const QString old = st.currentPage;
    st.currentPage = value;
    emit st.instance->currentPageChanged();
    emit st.instance->propertyChange(QStringLiteral("currentPage"), old, value);
}

QVariant PersonLists::currentPageData() { return state().currentPageData.get(); }

void PersonLists::setCurrentPageData(const QVariant &value)
{
    PersonListsState &st = state();
    const QVariant old = st.currentPageData.get();
    if (sameValue(old, value))
        return;
    st.currentPageData.set(value);
    emit st.instance->currentPageDataChanged();
    emit st.instance->propertyChange(QStringLiteral("currentPageData"), old, value);
}

QString PersonLists::listsOwner() { return state().listsOwner; }

void PersonLists::setListsOwner(const QString &memberId)
{
    state().listsOwner = memberId;
}

void PersonLists::clearPersonLists()
{
    PersonListsState &st = state();
    for (UserList *list : {st.otherPersons, st.conversations, st.friends, st.invitations, st.blockList})
        list->removeAll();
    st.listsOwner.clear();
}

void PersonLists::sortPersonLists()
{
    using C = SortField::Compare;
    const QList<SortField> order = {{QStringLiteral("lastMessageTime"), true, C::Number},
                                    {QStringLiteral("unreadCount"), true, C::Number},
                                    {QStringLiteral("name"), true, C::Text}};
    PersonListsState &st = state();
    for (UserList *list : {st.conversations, st.friends, st.invitations}) {
        list->setSort(order);
        list->refresh();
    }
}

QString PersonLists::afterLoginPage() { return state().afterLoginPage; }

void PersonLists::setAfterLoginPage(const QString &value)
{
    PersonListsState &st = state();
    if (sameText(st.afterLoginPage, value))
        return;
    const QString old = st.afterLoginPage;
    st.afterLoginPage = value;
    emit st.instance->afterLoginPageChanged();
    emit st.instance->propertyChange(QStringLiteral("afterLoginPage"), old, value);
}

QVariant PersonLists::afterLoginData() { return state().afterLoginData.get(); }

void PersonLists::setAfterLoginData(const QVariant &value)
{
    PersonListsState &st = state();
    const QVariant old = st.afterLoginData.get();
    if (sameValue(old, value))
        return;
    st.afterLoginData.set(value);
    emit st.instance->afterLoginDataChanged();
    emit st.instance->propertyChange(QStringLiteral("afterLoginData"), old, value);
}

int PersonLists::indexOfPerson(UserList *list, const QString &id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->memberId == id)
            return i;
    }
    return -1;
}

bool PersonLists::putPerson(UserList *list, UserModel *user)
{
    if (!list || !user)
        return false;
    const int i = indexOfPerson(list, user->memberId);
    if (i >= 0) {
        list->setItemAt(user, i);
        return false;
    }
    list->addItem(user);
    return true;
}

bool PersonLists::removePerson(UserList *list, UserModel *user)
{
    if (!list || !user)
        return false;
    const int i = indexOfPerson(list, user->memberId);
    if (i < 0)
        return false;
    return list->removeItemAt(i);
}

int PersonLists::setUnreadCount(UserList *list, const QString &id, int count)
{
    if (list) {
        for (int i = 0; i < list->length(); ++i) {
            UserModel *u = list->at(i);
            if (u->memberId == id)
                u->unreadCount = count;
        }
        list->refresh();
    }
    AppState::setValue(AppState::ConversationsChanged, QVariant());
    return 0;
}

int PersonLists::unreadCount(UserList *list, UserModel *user)
{
    if (!list || !user)
        return 0;
    const int i = indexOfPerson(list, user->memberId);
    return i < 0 ? 0 : list->at(i)->unreadCount;
}

int PersonLists::totalUnreadCount(UserList *list)
{
    if (!list)
        return 0;
    int total = 0;
    for (int i = 0; i < list->length(); ++i) {
        const int nu = list->at(i)->unreadCount;
        if (nu > 0)
            total += nu;
    }
    return total;
}

void PersonLists::removeEntryAt(ObjectListModel *list, int index)
{
    if (list)
        list->removeItemAt(index);
}

double PersonLists::indexOfEmoticon(EmoticonList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (list->at(i)->id == id)
            return i;
    }
    return -1;
}

void PersonLists::putEmoticon(EmoticonList *list, Emoticon *entry)
{
    if (!list || !entry)
        return;
    const int i = int(indexOfEmoticon(list, entry->id));
    if (i < 0)
        list->addItem(entry);
    else
        list->setItemAt(entry, i);
}

double PersonLists::indexOfVersionEntry(VersionList *list, quint32 id)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->length(); ++i) {
        if (quint32(list->at(i)->version) == id)
            return i;
    }
    return -1;
}

void PersonLists::putVersionEntry(VersionList *list, VersionEntry *entry)
{
    if (!list || !entry)
        return;
    const int i = int(indexOfVersionEntry(list, quint32(entry->version)));
    if (i < 0)
        list->addItem(entry);
    else
        list->setItemAt(entry, i);
}

} // namespace zavri
