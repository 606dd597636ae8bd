#pragma once

#include "chat/comps/Navigator.h"

#include <QString>
#include <QVariant>

namespace zavri {

class ContactListPort;
class RoomModel;
class UserModel;

// What the login screen reaches through the root view: the router, the
// contact-list screen's tab labels and conversation opening, the room host
// and the private-message connection. Implemented by the root view; the
// screen holds a non-owning pointer. The router is a virtual base, so the
// root view may also derive from Navigator itself (or from other screens'
// ports) and still hold one router.
class LoginRootPort : public virtual Navigator {
public:
    // The contact-list screen, or null while none exists.
    virtual ContactListPort *contactList() const = 0;
    // The contact-list screen opens the conversation with person,
    // remembering the page to go back to and its data.
    virtual void openConversation(UserModel *person, Page backPage, const QVariant &backPageData) = 0;
    // The room page host shows the room page and enters room.
    virtual void enterRoom(RoomModel *room) = 0;
    // True while a room is open in the room page (entered and not left).
    virtual bool roomOpen() const = 0;
    // After a sign-in whose reply came once the user had moved on: the room
    // in front, if it is, takes the account signed in now, as choosing it
    // again does (entered again when it knows the user under another).
    virtual void roomInFrontTakesAccount() = 0;
    // Tells the user, where they are, that a sign-in did not go through: a
    // room in front shows it in its transcript.
    virtual void reportInFront(const QString &text) = 0;
    // (Re)connects the private-message connection as this member; a held
    // connection is replaced, never doubled.
    virtual void connectPrivateMessages(const QString &uid, const QString &uidType, const QString &password,
                                        const QString &mid) = 0;
};

} // namespace zavri
