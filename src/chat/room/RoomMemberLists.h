#pragma once

#include "model/ObjectListModel.h"
#include "model/UserModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The lists the room screen shows: the room's present members, the present
// members on camera (the two lists of the members pane, one shown at a
// time, chosen in its sort menu) and the member's conversations. Holds the
// lists, which one shows, and each list's selection, which the screen
// clears a moment after a choice.
class RoomMemberLists : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room screen")
    Q_PROPERTY(zavri::ObjectListModel *members READ members CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *cameraMembers READ cameraMembers CONSTANT)
    Q_PROPERTY(zavri::ObjectListModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(bool membersVisible READ membersVisible NOTIFY shownListChanged)
    Q_PROPERTY(bool cameraMembersVisible READ cameraMembersVisible NOTIFY shownListChanged)
    Q_PROPERTY(QString membersButtonColor READ membersButtonColor NOTIFY shownListChanged)
    Q_PROPERTY(QString cameraMembersButtonColor READ cameraMembersButtonColor NOTIFY shownListChanged)
    Q_PROPERTY(int memberSelected READ memberSelected WRITE setMemberSelected NOTIFY selectionChanged)
    Q_PROPERTY(int cameraMemberSelected READ cameraMemberSelected WRITE setCameraMemberSelected NOTIFY selectionChanged)
    Q_PROPERTY(int conversationSelected READ conversationSelected WRITE setConversationSelected NOTIFY selectionChanged)
public:
    // Which member list a choice came from, or which one to show.
    enum List { Members, CameraMembers };
    Q_ENUM(List)

    explicit RoomMemberLists(QObject *parent = nullptr);

    // The members present, and the present members whose camera state is
    // "9" or "99"; the room connection fills them.
    UserList *memberList() const { return m_members; }
    UserList *cameraMemberList() const { return m_cameraMembers; }
    UserList *list(List which) const { return which == Members ? m_members : m_cameraMembers; }
    ObjectListModel *members() const { return m_members; }
    ObjectListModel *cameraMembers() const { return m_cameraMembers; }
    // The member's conversations (shared by every screen).
    ObjectListModel *conversations() const;

    bool membersVisible() const { return m_membersShown; }
    bool cameraMembersVisible() const { return m_cameraMembersShown; }
    QString membersButtonColor() const { return m_membersColor; }
    QString cameraMembersButtonColor() const { return m_cameraMembersColor; }
    // Shows one of the two lists and lights its button; another value does
    // nothing.
    void show(List which);

    int memberSelected() const { return m_memberSelected; }
    int cameraMemberSelected() const { return m_cameraMemberSelected; }
    int conversationSelected() const { return m_conversationSelected; }
    int selected(List which) const { return which == Members ? m_memberSelected : m_cameraMemberSelected; }
    void setMemberSelected(int index);
    void setCameraMemberSelected(int index);
    void setConversationSelected(int index);
    void setSelected(List which, int index);

    // "在線名單(<n>)": the members tab's label for the present members.
    QString onlineLabel() const;
    // Empties both member lists.
    void clear();

signals:
    void shownListChanged();
    void selectionChanged();

private:
    UserList *m_members;
    UserList *m_cameraMembers;
    // Before the first choice both lists show.
    bool m_membersShown = true;
    bool m_cameraMembersShown = true;
    QString m_membersColor = QStringLiteral("#000000");
    QString m_cameraMembersColor = QStringLiteral("#000000");
    int m_memberSelected = -1;
    int m_cameraMemberSelected = -1;
    int m_conversationSelected = -1;
};

} // namespace zavri
