#pragma once

namespace zavri {

class ConversationHostPort;
class ContactListPort;

// What the private-message connection reads on its owner, the root view.
// Implemented by the root view; the connection holds a non-owning pointer.
class RootViewPort {
public:
    virtual ~RootViewPort() = default;
    // The private conversation host (ConversationPage), or null while none exists.
    virtual ConversationHostPort *privateHost() const = 0;
    // The contact-list screen (_CHAT_ROOM_U_LIST), or null while none exists.
    virtual ContactListPort *contactList() const = 0;
};

} // namespace zavri
