#pragma once

// A root view for the person-list screens: records what they ask of it
// (pages, conversations, tab-bar pages, the login hand-off, the room view's
// addressee and messages, panel visibility) and holds the real screens and
// panels they reach each other through. Deferred work runs only when a test
// says so (runLater), so nothing here waits on a clock.

#include "chat/lists/BlockListScreen.h"
#include "chat/lists/ListsRootPort.h"
#include "chat/lists/PersonListScreen.h"
#include "chat/lists/PersonPanel.h"
#include "chat/lists/RoomMemberPanel.h"
#include "chat/lists/UnblockPanel.h"
#include "model/UserModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace zavri::test {

class ListsWorld : public ListsRootPort {
public:
    // Every request in order: "page UP_CHAT", "conversation <id> <back page>",
    // "tab bar U3_LIST", "logon back A_CHAT", "address <id>", "room message
    // <text>", "member panel shown", "unblock panel hidden", ...
    QStringList calls;
    // The room record handed to addressInRoom / showRoomMessage last.
    QVariant lastRoom;
    QVariant lastBackData;
    // Deferred work and its interval, in order.
    QList<std::pair<int, std::function<void()>>> pending;

    std::unique_ptr<PersonListScreen> lists;
    std::unique_ptr<BlockListScreen> blocked;
    std::unique_ptr<RoomMemberPanel> memberPanel;
    std::unique_ptr<PersonPanel> personPanelItem;
    std::unique_ptr<UnblockPanel> unblockPanelItem;

    ListsWorld()
        : lists(new PersonListScreen), blocked(new BlockListScreen), memberPanel(new RoomMemberPanel),
          personPanelItem(new PersonPanel), unblockPanelItem(new UnblockPanel)
    {
        const auto later = [this](int ms, std::function<void()> work) { pending.append({ms, std::move(work)}); };
        lists->setRootView(this);
        lists->setLater(later);
        lists->initialize();
        blocked->setRootView(this);
        blocked->setLater(later);
        blocked->initialize();
        memberPanel->setRootView(this);
        personPanelItem->setRootView(this);
        unblockPanelItem->setRootView(this);
        for (QQuickItem *panel : {static_cast<QQuickItem *>(memberPanel.get()),
                                  static_cast<QQuickItem *>(personPanelItem.get()),
                                  static_cast<QQuickItem *>(unblockPanelItem.get())})
            panel->setVisible(false);
    }

    // Runs the deferred work so far; returns the intervals it waited for.
    QList<int> runLater()
    {
        QList<int> waited;
        const auto work = std::exchange(pending, {});
        for (const auto &[ms, job] : work) {
            waited << ms;
            job();
        }
        return waited;
    }

    void showPage(Page page, const QString &) override { calls << QStringLiteral("page ") + pageName(page); }
    void openConversationView(UserModel *person, Page backPage, const QVariant &backPageData) override
    {
        calls << QStringLiteral("conversation %1 %2").arg(person ? person->memberId : QStringLiteral("-"),
                                                          pageName(backPage));
        lastBackData = backPageData;
    }
    void openTabBarPage(Page page) override { calls << QStringLiteral("tab bar ") + pageName(page); }
    void setLogonBackPage(Page page, const QVariant &data) override
    {
        calls << QStringLiteral("logon back ") + pageName(page);
        lastBackData = data;
    }
    void addressInRoom(const QVariant &roomOfView, UserModel *person) override
    {
        calls << QStringLiteral("address ") + (person ? person->memberId : QStringLiteral("-"));
        lastRoom = roomOfView;
    }
    void showRoomMessage(const QVariant &roomOfView, const QString &text) override
    {
        calls << QStringLiteral("room message ") + text;
        lastRoom = roomOfView;
    }
    PersonListScreen *personListScreen() const override { return lists.get(); }
    BlockListScreen *blockListScreen() const override { return blocked.get(); }
    UnblockPanel *unblockPanel() const override { return unblockPanelItem.get(); }
    PersonPanel *personPanel() const override { return personPanelItem.get(); }
    void setRoomMemberPanelVisible(bool visible) override
    {
        calls << QStringLiteral("member panel ") + (visible ? "shown" : "hidden");
        memberPanel->setVisible(visible);
    }
    void setUnblockPanelVisible(bool visible) override
    {
        calls << QStringLiteral("unblock panel ") + (visible ? "shown" : "hidden");
        unblockPanelItem->setVisible(visible);
    }
    void setPersonPanelVisible(bool visible) override
    {
        calls << QStringLiteral("person panel ") + (visible ? "shown" : "hidden");
        personPanelItem->setVisible(visible);
    }
};

// A person record for the lists (no parent: the list that takes it owns it).
inline UserModel *person(const QString &id, const QString &name, double lastTime = -99, int unread = 0,
                         int good = -99)
{
    auto *p = new UserModel;
    p->memberId = id;
    p->setName(name);
    p->lastMessageTime = lastTime;
    p->unreadCount = unread;
    p->relation = good;
    return p;
}

// The panels' button widths by application width: a quarter or a half of
// it less 2, the unblock panel's halves without the gap.
inline void panelWidthRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("half");
    QTest::addColumn<int>("unblockHalf");
    QTest::newRow("320") << 320 << 78 << 158 << 160;
    QTest::newRow("375") << 375 << 91 << 185 << 187;
}

} // namespace zavri::test
