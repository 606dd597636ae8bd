#pragma once

// The member's person lists (conversations, friends, invitations, block
// list), the emoticon and version entries, the page in front and the page
// to continue with after a login; plus the list operations that match person
// records by memberId alone in any person list (also the room view's member
// lists). State is class-level and made afresh by AppState::create().

#include "model/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zavri {

class UserModel;
class ChatLine;
class Emoticon;
class VersionEntry;

class PersonLists : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zavri::ObjectListModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *friends READ friends CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *invitations READ invitations CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *blockList READ blockList CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *emoticons READ emoticons CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *versions READ versions CONSTANT)
    Q_PROPERTY(QString currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QVariant currentPageData READ currentPageData WRITE setCurrentPageData NOTIFY currentPageDataChanged)
    Q_PROPERTY(QString afterLoginPage READ afterLoginPage WRITE setAfterLoginPage NOTIFY afterLoginPageChanged)
    Q_PROPERTY(QVariant afterLoginData READ afterLoginData WRITE setAfterLoginData NOTIFY afterLoginDataChanged)

public:
    static PersonLists *getModel();
    // Makes the state afresh (AppState::create() calls it).
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    // The collections; made once per state, never replaced.
    static UserList *otherPersons();
    static UserList *conversations(); // conversations, unreadCount per person
    static UserList *friends(); // friends
    static UserList *invitations(); // invitations awaiting this member's consent
    static UserList *blockList(); // block list
    static EmoticonList *emoticons();
    static VersionList *versions();

    // The latest private messages (at most 20, oldest dropped); the list owns them.
    static const QList<ChatLine *> &recentMessages();
    static void addRecentMessage(ChatLine *say);

    // Announced fields.
    static QString currentPage();
    static void setCurrentPage(const QString &value);
    static QVariant currentPageData();
    static void setCurrentPageData(const QVariant &value);
    static QString afterLoginPage();
    static void setAfterLoginPage(const QString &value);
    // Holds a UserModel* / RoomModel* (as QVariant::fromValue<QObject*>) or
    // null; reads null once the held record is destroyed.
    static QVariant afterLoginData();
    static void setAfterLoginData(const QVariant &value);

    // The member whose contacts the person lists hold ("" while they hold
    // nobody's). Kept apart from AppState.user, whose id a failed room logon
    // can clear while the lists still hold the member's contacts.
    static QString listsOwner();
    static void setListsOwner(const QString &memberId);
    // Empties the conversation, friend, invitation and block lists and
    // forgets their owner.
    static void clearPersonLists();
    // Puts the one order of the conversation, friend and invitation lists on
    // them: latest message first, then more unread first, then the name later
    // in collation order first. Every view of these lists shows it, and later
    // entries take their places. Installed at start.
    static void sortPersonLists();

    // Replaces the first record with the user's memberId by user (false), or
    // appends user (true).
    static bool putPerson(UserList *list, UserModel *user);
    // Removes the first record with the user's memberId; false when none.
    static bool removePerson(UserList *list, UserModel *user);
    // Sets unreadCount of every record with memberId == id, refreshes the list and
    // announces AppState::ConversationsChanged (also when none matched). Returns 0.
    static int setUnreadCount(UserList *list, const QString &id, int count);
    // Position of the first record with memberId == id, or -1.
    static int indexOfPerson(UserList *list, const QString &id);
    // True while the member of that id is in the block list.
    static bool isBlocked(const QString &id);
    // unreadCount of the first record with the user's memberId, or 0.
    static int unreadCount(UserList *list, UserModel *user);
    // Sum of the unreadCount values above 0.
    static int totalUnreadCount(UserList *list);
    static void removeEntryAt(ObjectListModel *list, int index);

    // Emoticons by id, version entries by version: replace the first match or append.
    static void putEmoticon(EmoticonList *list, Emoticon *entry);
    static double indexOfEmoticon(EmoticonList *list, quint32 id);
    static void putVersionEntry(VersionList *list, VersionEntry *entry);
    static double indexOfVersionEntry(VersionList *list, quint32 id);

signals:
    void announced(const QString &key, const QVariant &value);
    void currentPageChanged();
    void currentPageDataChanged();
    void afterLoginPageChanged();
    void afterLoginDataChanged();
    void recentMessagesChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit PersonLists(QObject *parent = nullptr);
};

} // namespace zavri
