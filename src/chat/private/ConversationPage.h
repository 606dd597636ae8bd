#pragma once

#include "ConversationRootPort.h"
#include "chat/comps/Page.h"
#include "chat/connection/ports/ConversationPort.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zavri {

class ConversationScreen;
class UserModel;

// The private-conversation page: keeps one conversation view per partner.
// The first opening with a partner makes the view; every later one brings
// the same view to the front, enters it again and reloads its history, so
// the earlier rows show at once. ConversationPageView.qml holds the
// container (objectName "screenContainer") the views are added to; views are made from
// ConversationScreenView.qml when the page lives in a QML engine, else in
// C++.
class ConversationPage : public QQuickItem, public ConversationHostPort {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int conversationCount READ conversationCount NOTIFY conversationsChanged)
public:
    explicit ConversationPage(QQuickItem *parent = nullptr);
    ~ConversationPage() override;

    // The root view; set by it right after creation.
    ConversationRootPort *rootView() const { return m_rootView; }
    void setRootView(ConversationRootPort *rootView) { m_rootView = rootView; }

    // Opens the conversation with person (a new view or the kept one).
    // backPage is where leaving the conversation goes: the room page for
    // Page::Room, the contact lists for any other.
    void openConversation(UserModel *person, Page backPage = Page::Default,
                          const QVariant &backPageData = QVariant());
    // Closes the partner menu on every kept view.
    void closeMenus();
    // Drops every kept conversation view (logout, another member signs in):
    // the next member never sees the previous member's messages.
    void dropConversations();

    // Keeps the conversations for the member signing in: those of another
    // member are dropped first.
    void keepFor(const QString &memberId);
    // The member whose conversations the page keeps ("" while none).
    QString owner() const { return m_owner; }

    // ConversationHostPort
    QList<ConversationPort *> conversationViews() const override;

    // The kept views, in order of creation.
    QList<ConversationScreen *> screens() const;
    int conversationCount() const { return int(m_screens.size()); }
    // The kept view of a partner id; null when there is none.
    ConversationScreen *screenFor(const QString &partnerId) const;
    // The container the views are added to (the page itself until the
    // layout names one).
    QQuickItem *container() const;

    // Makes conversation views (tests); an empty function restores the
    // ordinary way.
    void setScreenFactory(std::function<ConversationScreen *()> factory) { m_factory = std::move(factory); }

signals:
    void conversationsChanged();

private:
    ConversationScreen *makeScreen();
    void bringToFront(ConversationScreen *screen);

    ConversationRootPort *m_rootView = nullptr;
    QList<QPointer<ConversationScreen>> m_screens;
    std::function<ConversationScreen *()> m_factory;
    QString m_owner;
};

} // namespace zavri
