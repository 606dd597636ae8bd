/*
 * Keeps the state behind the room's input area and announces it by signals. Addressee and picker
 * changes set their related fields together before one changed signal, so bindings never read a
 * half-updated bar. Text and emoticon selection signal separately, and only when the value
 * differs.
 */
#include "RoomInputBar.h"

#include "model/BuiltinPictures.h"
#include "model/PersonLists.h"

#include <utility>

namespace zavri {

RoomInputBar::RoomInputBar(QObject *parent)
    : QObject(parent), m_emoticonButtonIcon(BuiltinPictures::emoticonIcon())
{
    // With this as context object, the connection ends when the bar is destroyed.
    connect(BuiltinPictures::getModel(), &BuiltinPictures::emoticonIconChanged, this, [this] {
        m_emoticonButtonIcon = BuiltinPictures::emoticonIcon();
        emit changed();
    });
}

void RoomInputBar::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void RoomInputBar::setAddressee(const UserModel *person)
{
    m_addresseeBarVisible = true;
    m_addresseeBarHeight = AddresseeBarFullHeight;
    delete std::exchange(m_addressee, UserModel::copyOf(person, this));
    // A null person gives an empty name, yet the bar still shows.
    m_addresseeName = person ? person->name() : QString();
    emit changed();
}

void RoomInputBar::clearAddressee()
{
    // The member is already null when the old copy is deleted, so clearing twice is harmless.
    delete std::exchange(m_addressee, nullptr);
    m_addresseeName = QStringLiteral("對所有人發言");
    m_addresseeBarVisible = false;
    m_addresseeBarHeight = 0;
    emit changed();
}

void RoomInputBar::openPicker()
{
    m_emoticonButtonIcon = BuiltinPictures::keyboardIcon();
    m_pickerOpen = true;
    m_pickerHeight = PickerFullHeight;
    m_pickerVisible = true;
    emit changed();
}

void RoomInputBar::closePicker()
{
    m_emoticonButtonIcon = BuiltinPictures::emoticonIcon();
    m_pickerOpen = false;
    m_pickerHeight = 0;
    m_pickerVisible = false;
    emit changed();
}

ObjectListModel *RoomInputBar::emoticons() const
{
    return PersonLists::emoticons();
}

void RoomInputBar::setEmoticonSelected(int index)
{
    if (index == m_emoticonSelected)
        return;
    m_emoticonSelected = index;
    emit selectionChanged();
}

} // namespace zavri
