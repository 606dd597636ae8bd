/*
 * Turns a selected tab into the colours and pane flags that the QML layout binds to, and builds
 * the conversations tab's badge text. The setters write plain members and emit the one shared
 * changed signal, so a binding on any property is read again after each emit. Until the first
 * select, the three colours are #000000 and every pane flag is true.
 */
#include "RoomTabs.h"

namespace zavri {

namespace {

const char *const kSelected = "#394353";
const char *const kOther = "#222222";

} // namespace

RoomTabs::RoomTabs(QObject *parent) : QObject(parent) {}

void RoomTabs::select(Tab tab)
{
    // The members tab shows its pane alone. The other two keep the chat area and input, and differ
    // in whether the transcript or the conversation pane fills it.
    m_chatColor = QLatin1String(tab == ChatTab ? kSelected : kOther);
    m_conversationsColor = QLatin1String(tab == ConversationsTab ? kSelected : kOther);
    m_membersColor = QLatin1String(tab == MembersTab ? kSelected : kOther);
    m_memberPane = tab == MembersTab;
    m_chatArea = tab != MembersTab;
    m_transcript = tab == ChatTab;
    m_conversationPane = tab == ConversationsTab;
    m_inputArea = tab != MembersTab;
    emit changed();
}

void RoomTabs::setLoadingVisible(bool visible)
{
    m_loading = visible;
    emit changed();
}

void RoomTabs::setUnreadConversations(int count)
{
    // 100 gives "閒聊(99+)", 99 gives "閒聊(99)", and zero or a negative count gives the bare label.
    QString text;
    if (count >= 100)
        text = QStringLiteral("閒聊(99+)");
    else if (count >= 1)
        text = QStringLiteral("閒聊(") + QString::number(count) + QLatin1Char(')');
    else
        text = QStringLiteral("閒聊");
    if (text == m_conversationsText)
        return;
    m_conversationsText = text;
    emit changed();
}

void RoomTabs::setMembersTabText(const QString &text)
{
    if (text == m_membersText)
        return;
    m_membersText = text;
    emit changed();
}

QString RoomTabs::paneSummary() const
{
    // With the chat tab selected the text reads "#394353/#222222/#222222 panes:01101".
    auto b = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    return m_chatColor + QLatin1Char('/') + m_conversationsColor + QLatin1Char('/') + m_membersColor
         + QStringLiteral(" panes:") + b(m_memberPane) + b(m_chatArea) + b(m_transcript) + b(m_conversationPane)
         + b(m_inputArea);
}

} // namespace zavri
