#pragma once

namespace zavri {

// What the private-message connection calls on the contact-list screen after
// it has changed the person lists: refresh the tab labels. Implemented by the
// contact-list screen; callers hold a non-owning pointer.
class ContactListPort {
public:
    virtual ~ContactListPort() = default;
    // Conversations tab label from the conversation list's unread total.
    virtual void refreshConversationsTab() = 0;
    // Friends tab label from the friend list's unread total.
    virtual void refreshFriendsTab() = 0;
    // Invitations tab label from the invitation list's length.
    virtual void refreshInvitationsTab() = 0;
};

} // namespace zavri
