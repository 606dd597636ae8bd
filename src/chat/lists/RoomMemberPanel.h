#pragma once

#include "PersonActionPanel.h"
#include "chat/comps/Page.h"
#include "model/Bindable.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class UserModel;

// The action panel for another member met in a room: befriend, block (after
// a confirmation), a private conversation (through the login page for a
// visitor) and addressing the member in the room's chat. The room view
// shows it and fills it a moment later through setPerson; it covers the
// whole root view with a dimmed area and its buttons at the bottom.
// RoomMemberPanelView.qml draws it.
class RoomMemberPanel : public PersonActionPanel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit RoomMemberPanel(QQuickItem *parent = nullptr) : PersonActionPanel(parent) {}

    // The person the panel is about and the page its conversation returns
    // to, with that page's data (the opening room view's room record).
    void setPerson(UserModel *person, Page backPage, const QVariant &backData);
    Page backPage() const { return m_backPage; }
    QVariant backPageData() const { return m_backData.get(); }

    // "加入好友": hides the panel and sends the friend mark.
    Q_INVOKABLE void befriend();
    // "封鎖此人": opens the confirmation.
    Q_INVOKABLE void askBlock();
    // "確定封鎖此人": hides the panel and sends the block mark.
    Q_INVOKABLE void confirmBlock();
    // "私下聊天": hides the panel and opens the conversation, through the
    // login page for a visitor.
    Q_INVOKABLE void openConversation();
    // "對談": hides the panel; the opening room view addresses the member
    // and shows its chat.
    Q_INVOKABLE void addressInRoom();

protected:
    void notReached(const QString &text, const QVariant &roomOfView) override;

private:
    Page m_backPage = Page::PersonLists;
    // The room record of the opening view; reads null once it is gone.
    HeldValue m_backData;
};

} // namespace zavri
