#pragma once

// The member's person lists (conversations, friends, invitations, block
// list), the emoticon and version entries, the page in front and the page
// to continue with after a login; plus the list operations that match person
// records by U_ID alone in any person list (also the room view's member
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
    Q_PROPERTY(zavri::ObjectListModel *U3_LIST_DATA READ U3_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U4_LIST_DATA READ U4_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U5_LIST_DATA READ U5_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *U6_LIST_DATA READ U6_LIST_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *FACE_DATA READ FACE_DATA CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *VER_DATA READ VER_DATA CONSTANT)
    Q_PROPERTY(QString VIEW_PAGE READ VIEW_PAGE WRITE setVIEW_PAGE NOTIFY VIEW_PAGEChanged)
    Q_PROPERTY(QVariant VIEW_PAGE_DATA READ VIEW_PAGE_DATA WRITE setVIEW_PAGE_DATA NOTIFY VIEW_PAGE_DATAChanged)
    Q_PROPERTY(QString LOGON_ACTION READ LOGON_ACTION WRITE setLOGON_ACTION NOTIFY LOGON_ACTIONChanged)
    Q_PROPERTY(QVariant LOGON_ACTION_DATA READ LOGON_ACTION_DATA WRITE setLOGON_ACTION_DATA NOTIFY LOGON_ACTION_DATAChanged)

public:
    static PersonLists *getModel();
    // Makes the state afresh (AppState::create() calls it).
    static void create();
    static void destroy();

    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    // The collections; made once per state, never replaced.
    static UserList *U2_LIST_DATA();
    static UserList *U3_LIST_DATA(); // conversations, NU = unread count
    static UserList *U4_LIST_DATA(); // friends
    static UserList *U5_LIST_DATA(); // invitations awaiting this member's consent
    static UserList *U6_LIST_DATA(); // block list
    static EList *FACE_DATA();
    static VERList *VER_DATA();

    // The latest private messages (at most 20, oldest dropped); the list owns them.
    static const QList<ChatLine *> &S_DATA();
    static void ADD_S_DATA(ChatLine *say);

    // Announced fields.
    static QString VIEW_PAGE();
    static void setVIEW_PAGE(const QString &value);
    static QVariant VIEW_PAGE_DATA();
    static void setVIEW_PAGE_DATA(const QVariant &value);
    static QString LOGON_ACTION();
    static void setLOGON_ACTION(const QString &value);
    // Holds a UserModel* / RoomModel* (as QVariant::fromValue<QObject*>) or
    // null; reads null once the held record is destroyed.
    static QVariant LOGON_ACTION_DATA();
    static void setLOGON_ACTION_DATA(const QVariant &value);

    // The member whose contacts the person lists hold ("" while they hold
    // nobody's). Kept apart from AppState.USER, whose id a failed room logon
    // can clear while the lists still hold the member's contacts.
    static QString listsOwner();
    static void setListsOwner(const QString &memberId);
    // Empties the conversation, friend, invitation and block lists and
    // forgets their owner.
    static void clearPersonLists();

    // Replaces the first record with the user's U_ID by user (false), or
    // appends user (true).
    static bool SET_U_LIST_DATA(UserList *list, UserModel *user);
    // Removes the first record with the user's U_ID; false when none.
    static bool SUB_U_LIST_DATA(UserList *list, UserModel *user);
    // Sets NU of every record with U_ID == id, refreshes the list and
    // announces AppState::EVENT_U3_LIST_DATA (also when none matched). Returns 0.
    static int SET_U_LIST_NU(UserList *list, const QString &id, int count);
    // Position of the first record with U_ID == id, or -1.
    static int GET_U_LIST_DATA(UserList *list, const QString &id);
    // NU of the first record with the user's U_ID, or 0.
    static int GET_U_LIST_NU(UserList *list, UserModel *user);
    // Sum of the NU values above 0.
    static int GET_U_LIST_TOTAL_NU(UserList *list);
    static void REMOVE_CHAT_LIST_DATA(ObjectListModel *list, int index);

    // Emoticons by ID, version entries by VER: replace the first match or append.
    static void SET_FACE_DATA(EList *list, Emoticon *entry);
    static double GET_FACE_DATA(EList *list, quint32 id);
    static void SET_VER_DATA(VERList *list, VersionEntry *entry);
    static double GET_VER_DATA(VERList *list, quint32 id);

signals:
    void announced(const QString &key, const QVariant &value);
    void VIEW_PAGEChanged();
    void VIEW_PAGE_DATAChanged();
    void LOGON_ACTIONChanged();
    void LOGON_ACTION_DATAChanged();
    void S_DATAChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

private:
    explicit PersonLists(QObject *parent = nullptr);
};

} // namespace zavri
