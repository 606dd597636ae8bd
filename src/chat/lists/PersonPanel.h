#pragma once

#include "PersonActionPanel.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

class UserModel;

// The strip that acts on one person of the person lists: name, unread count
// and friend status, and the buttons "加入好友", "封鎖此人" (after a
// confirmation), "私下聊天" and "關閉". The root view keeps it hidden; a
// caller fills it through setPerson and then shows it. The person list
// screen hides it. PersonPanelView.qml draws it.
class PersonPanel : public PersonActionPanel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY filledChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY filledChanged)
    // "default" or "disabled": the look of the friend and block buttons (a
    // tap acts the same in both).
    Q_PROPERTY(QString friendButtonState READ friendButtonState NOTIFY filledChanged)
    Q_PROPERTY(QString blockButtonState READ blockButtonState NOTIFY filledChanged)
public:
    explicit PersonPanel(QQuickItem *parent = nullptr) : PersonActionPanel(parent) {}

    // Fills the panel for person; leaves its visibility as it is.
    void setPerson(UserModel *person);

    QString unreadText() const { return m_unread; }
    QString statusText() const { return m_status; }
    QString friendButtonState() const { return m_friendState; }
    QString blockButtonState() const { return m_blockState; }

    // "加入好友": hides the panel and sends the friend mark.
    Q_INVOKABLE void befriend();
    // "封鎖此人": opens the confirmation.
    Q_INVOKABLE void askBlock();
    // "確定封鎖此人": hides the panel and sends the block mark.
    Q_INVOKABLE void confirmBlock();
    // "私下聊天": opens the conversation with the person, then hides the panel.
    Q_INVOKABLE void openConversation();

protected:
    void notReached(const QString &text, const QVariant &context) override;

private:
    QString m_unread;
    QString m_status;
    QString m_friendState = QStringLiteral("default");
    QString m_blockState = QStringLiteral("default");
};

} // namespace zavri
