#pragma once

#include "ConversationRootPort.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ConversationScreen;
class UserModel;

// The overlay a member opens from a conversation to act on the partner: the
// partner's name, friend status and unread count, and the buttons to make
// the partner a friend, to block the partner (after a confirmation) and to
// close. The root view keeps one for every conversation; the conversation
// view fills it for its partner before showing it.
//
// The marks go out through the conversation view's web-API client, so a
// mark that never reaches the service is reported in that conversation.
// The lists change when the private-message server pushes the person's new
// status. While the menu holds no conversation its buttons do nothing.
class PartnerMenu : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString partnerName READ partnerName NOTIFY filled)
    Q_PROPERTY(QString statusText READ statusText NOTIFY filled)
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY filled)
    Q_PROPERTY(QString friendButtonColor READ friendButtonColor NOTIFY filled)
    Q_PROPERTY(QString blockButtonColor READ blockButtonColor NOTIFY filled)
    Q_PROPERTY(bool confirmVisible READ confirmVisible NOTIFY confirmVisibleChanged)
    Q_PROPERTY(int appWidth READ appWidth NOTIFY appWidthChanged)
public:
    static inline const QString kPlainColor = QStringLiteral("#394353");
    static inline const QString kCurrentColor = QStringLiteral("#707C8D");
    static inline const QString kUnfilledColor = QStringLiteral("#000000");

    explicit PartnerMenu(QQuickItem *parent = nullptr);

    // The root view; set by it right after creation.
    ConversationRootPort *rootView() const { return m_rootView; }
    void setRootView(ConversationRootPort *rootView) { m_rootView = rootView; }

    // Fills the menu for the partner of the conversation view and hides
    // the block confirmation.
    void setConversation(ConversationScreen *screen);
    ConversationScreen *conversation() const;
    // The partner the buttons act on; null while the menu holds none.
    UserModel *partner() const;

    // "加入好友": closes the menu and marks the partner a friend.
    Q_INVOKABLE void addFriend();
    // "封鎖此人": shows the block confirmation.
    Q_INVOKABLE void askBlock();
    // "確定封鎖此人": closes the menu, marks the partner blocked and goes to
    // the contact lists.
    Q_INVOKABLE void confirmBlock();
    // "取消": hides the confirmation; the menu stays open.
    Q_INVOKABLE void cancelBlock();
    // "關閉" and the dimmed area: closes the menu (through the
    // conversation page, so the views' arrows follow).
    Q_INVOKABLE void close();

    QString partnerName() const { return m_partnerName; }
    QString statusText() const { return m_statusText; }
    QString unreadText() const { return m_unreadText; }
    QString friendButtonColor() const { return m_friendButtonColor; }
    QString blockButtonColor() const { return m_blockButtonColor; }
    bool confirmVisible() const { return m_confirmVisible; }
    int appWidth() const;

signals:
    void filled();
    void confirmVisibleChanged();
    void appWidthChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setConfirmVisible(bool visible);
    // Sends the mark for the partner; false when the menu holds none.
    bool sendMark(int mark);

    ConversationRootPort *m_rootView = nullptr;
    QPointer<ConversationScreen> m_screen;
    QString m_partnerName;
    QString m_statusText;
    QString m_unreadText;
    QString m_friendButtonColor = kUnfilledColor;
    QString m_blockButtonColor = kUnfilledColor;
    bool m_confirmVisible = false;
};

} // namespace zavri
