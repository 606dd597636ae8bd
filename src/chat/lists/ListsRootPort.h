#pragma once

#include "chat/comps/Navigator.h"
#include "chat/comps/Page.h"

#include <QVariant>

namespace zavri {

class UserModel;
class BlockListScreen;
class PersonListScreen;
class PersonPanel;
class UnblockPanel;

// What the person-list screens (contact lists, room member panel, person
// panel, block list, unblock panel) reach through the root view: the router,
// the private-conversation host, the tab bar, the login hand-off, the room
// view that opened the member panel, and each other.
// Implemented by the root view; the router is a virtual base so the root
// view keeps one router for all its screens' ports. A screen of this folder
// that needs more of the root view adds it here.
class ListsRootPort : public virtual Navigator {
public:
    // Opens (or re-opens) the conversation with person on the private
    // conversation host, remembering the page to go back to. The caller has
    // already brought the host to the front.
    virtual void openConversationView(UserModel *person, Page backPage, const QVariant &backPageData) = 0;

    // The tab bar's button for page (Page::Conversations, Page::Friends or
    // Page::MemberMenu) as if it were tapped: it lights the button and opens
    // the page for a member, the login page (with the page kept for after
    // the login) for anyone else.
    virtual void openTabBarPage(Page page) = 0;

    // The login screen's return page and its data, for a visitor sent to
    // the login page.
    virtual void setLogonBackPage(Page page, const QVariant &data) = 0;

    // The room view whose room record is roomOfView (the view that opened
    // the member panel) addresses its next lines to person and brings its
    // chat tab to the front. Nothing happens when no view shows that record.
    virtual void addressInRoom(const QVariant &roomOfView, UserModel *person) = 0;
    // The same room view shows text as a system line of its transcript.
    virtual void showRoomMessage(const QVariant &roomOfView, const QString &text) = 0;

    // The screens of this folder, made when first needed.
    virtual PersonListScreen *personListScreen() const = 0;
    virtual BlockListScreen *blockListScreen() const = 0;
    virtual UnblockPanel *unblockPanel() const = 0;
    virtual PersonPanel *personPanel() const = 0;
    // Shows or hides a panel (the router never does).
    virtual void setRoomMemberPanelVisible(bool visible) = 0;
    virtual void setUnblockPanelVisible(bool visible) = 0;
    virtual void setPersonPanelVisible(bool visible) = 0;
};

} // namespace zavri
