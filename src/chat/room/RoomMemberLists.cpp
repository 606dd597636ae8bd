/*
 * Holds the member pane's state: which list shows, the button colours and the selected rows.
 * Choosing a list and selecting a row are independent, each with its own signal. Both member lists
 * are created here; conversations come from PersonLists.
 */
#include "RoomMemberLists.h"

#include "model/PersonLists.h"

namespace zavri {

namespace {

const char *const kListSelected = "#707C8D";
const char *const kListOther = "#394353";

} // namespace

RoomMemberLists::RoomMemberLists(QObject *parent)
    : QObject(parent), m_members(new UserList(this)), m_cameraMembers(new UserList(this))
{
}

ObjectListModel *RoomMemberLists::conversations() const
{
    return PersonLists::conversations();
}

void RoomMemberLists::show(List which)
{
    // Any other value would hide both lists, since each flag is an equality test.
    if (which != Members && which != CameraMembers)
        return;
    m_membersShown = which == Members;
    m_cameraMembersShown = which == CameraMembers;
    m_membersColor = QLatin1String(which == Members ? kListSelected : kListOther);
    m_cameraMembersColor = QLatin1String(which == CameraMembers ? kListSelected : kListOther);
    emit shownListChanged();
}

void RoomMemberLists::setMemberSelected(int index)
{
    setSelected(Members, index);
}

void RoomMemberLists::setCameraMemberSelected(int index)
{
    setSelected(CameraMembers, index);
}

void RoomMemberLists::setSelected(List which, int index)
{
    // Anything but Members counts as the camera list here.
    int &selected = which == Members ? m_memberSelected : m_cameraMemberSelected;
    if (selected == index)
        return;
    selected = index;
    emit selectionChanged();
}

void RoomMemberLists::setConversationSelected(int index)
{
    if (index == m_conversationSelected)
        return;
    m_conversationSelected = index;
    emit selectionChanged();
}

QString RoomMemberLists::onlineLabel() const
{
    // The count is read at call time: with 3 members present the label is 在線名單(3).
    return QStringLiteral("在線名單(") + QString::number(m_members->length()) + QLatin1Char(')');
}

void RoomMemberLists::clear()
{
    // Selections and the shown list are left as they were.
    m_members->removeAll();
    m_cameraMembers->removeAll();
}

} // namespace zavri
