#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The room screen's tab bar (public chat, the member's conversations, the
// room's members) and the panes under it: which tab is lit, the tabs'
// labels, which panes show, and the loading notice in the top bar.
class RoomTabs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room screen")
    Q_PROPERTY(QString chatTabColor READ chatTabColor NOTIFY changed)
    Q_PROPERTY(QString conversationsTabColor READ conversationsTabColor NOTIFY changed)
    Q_PROPERTY(QString membersTabColor READ membersTabColor NOTIFY changed)
    Q_PROPERTY(QString conversationsTabText READ conversationsTabText NOTIFY changed)
    Q_PROPERTY(QString membersTabText READ membersTabText NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)
    Q_PROPERTY(bool memberPaneVisible READ memberPaneVisible NOTIFY changed)
    Q_PROPERTY(bool chatAreaVisible READ chatAreaVisible NOTIFY changed)
    Q_PROPERTY(bool transcriptVisible READ transcriptVisible NOTIFY changed)
    Q_PROPERTY(bool conversationPaneVisible READ conversationPaneVisible NOTIFY changed)
    Q_PROPERTY(bool inputAreaVisible READ inputAreaVisible NOTIFY changed)
public:
    enum Tab { ChatTab, ConversationsTab, MembersTab };
    Q_ENUM(Tab)

    explicit RoomTabs(QObject *parent = nullptr);

    QString chatTabColor() const { return m_chatColor; }
    QString conversationsTabColor() const { return m_conversationsColor; }
    QString membersTabColor() const { return m_membersColor; }
    QString conversationsTabText() const { return m_conversationsText; }
    QString membersTabText() const { return m_membersText; }
    bool loadingVisible() const { return m_loading; }
    bool memberPaneVisible() const { return m_memberPane; }
    bool chatAreaVisible() const { return m_chatArea; }
    bool transcriptVisible() const { return m_transcript; }
    bool conversationPaneVisible() const { return m_conversationPane; }
    bool inputAreaVisible() const { return m_inputArea; }

    // Lights tab and shows its panes.
    void select(Tab tab);
    // Shows or hides the loading notice ("系統載入中..") in the top bar.
    void setLoadingVisible(bool visible);
    // The conversations tab's label with the unread count as its badge.
    void setUnreadConversations(int count);
    // The members tab's label ("在線名單(<n>)").
    void setMembersTabText(const QString &text);

    // Tab and pane state as one text, for tests and traces:
    // "<chat>/<conversations>/<members> panes:<members><chat area><transcript><conversations><input>".
    QString paneSummary() const;

signals:
    void changed();

private:
    QString m_chatColor = QStringLiteral("#000000");
    QString m_conversationsColor = QStringLiteral("#000000");
    QString m_membersColor = QStringLiteral("#000000");
    QString m_conversationsText = QStringLiteral("閒聊");
    QString m_membersText = QStringLiteral("在線名單(0)");
    bool m_loading = false;
    bool m_memberPane = true;
    bool m_chatArea = true;
    bool m_transcript = true;
    bool m_conversationPane = true;
    bool m_inputArea = true;
};

} // namespace zavri
