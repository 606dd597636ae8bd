#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace zavri {

// The pages of the root view. Screens ask the router for one of these; the
// login screen and the panels carry one as the page to return to.
enum class Page {
    VersionCheck,    // the version screen; the root view's first state
    Login,           // member login
    MemberMenu,      // member menu
    Registration,    // new member
    PasswordReset,   // forgotten password
    SecondPassword,  // second password form
    Profile,         // profile
    PasswordChange,  // password change
    Verification,    // e-mail verification
    Telephone,       // the verification screen on the mobile number
    Conversation,    // the private conversation host in front
    Room,            // the room page in front
    RoomDirectory,   // the room directory
    PersonLists,     // the contact lists as last shown
    PersonListsU1,   // contact-list state with no screen of its own yet
    PersonListsU2,   // contact-list state with no screen of its own yet
    Conversations,   // the contact lists on the conversations tab
    Friends,         // the contact lists on the friends tab
    BlockList,       // the block list
    RoomList,        // room-list state with no screen of its own yet
    Starting,        // waiting for the room information
    Default,
    Exit,
    Closed,
};

// The page's system name ("A_LIST", "UP_LOGON", ...): what the contact lists'
// registry stores as the page in front, what a login gate stores as the page
// to go on to, and what debug traces show. (The app's --page option has
// names of its own, see main.cpp.)
QString pageName(Page page);
// The page with that system name; none for any other text.
std::optional<Page> pageFromName(const QString &name);

} // namespace zavri

Q_DECLARE_METATYPE(zavri::Page)
