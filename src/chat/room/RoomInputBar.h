#pragma once

#include "model/ObjectListModel.h"
#include "model/UserModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zavri {

// The room screen's bottom: the addressee bar, the typed line and the
// emoticon picker. It holds what they show; the room screen decides when
// they change (login gate, sending) and asks for a new layout after.
class RoomInputBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the room screen")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString addresseeName READ addresseeName NOTIFY changed)
    Q_PROPERTY(bool addresseeBarVisible READ addresseeBarVisible NOTIFY changed)
    Q_PROPERTY(int addresseeBarHeight READ addresseeBarHeight NOTIFY changed)
    Q_PROPERTY(QUrl emoticonButtonIcon READ emoticonButtonIcon NOTIFY changed)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)
    Q_PROPERTY(bool pickerVisible READ pickerVisible NOTIFY changed)
    Q_PROPERTY(int pickerHeight READ pickerHeight NOTIFY changed)
    Q_PROPERTY(zavri::ObjectListModel *emoticons READ emoticons CONSTANT)
    // The chosen emoticon, cleared a moment after a choice.
    Q_PROPERTY(int emoticonSelected READ emoticonSelected WRITE setEmoticonSelected NOTIFY selectionChanged)
public:
    static constexpr int MaxChars = 200;     // what the input field accepts
    static constexpr int SendLimit = 512;    // a line must be shorter
    static constexpr int PickerFullHeight = 180;
    static constexpr int AddresseeBarFullHeight = 40;

    explicit RoomInputBar(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // The input field stops typing at MaxChars; text set here is taken whole.
    void setText(const QString &text);
    // Empties the typed line.
    void clearText() { setText(QString()); }
    // True when the typed line may be sent: not empty, shorter than SendLimit.
    bool textSendable() const { return !m_text.isEmpty() && m_text.size() < SendLimit; }

    // The member the next line goes to, as chosen; null for everyone.
    const UserModel *addressee() const { return m_addressee; }
    QString addresseeName() const { return m_addresseeName; }
    bool addresseeBarVisible() const { return m_addresseeBarVisible; }
    int addresseeBarHeight() const { return m_addresseeBarHeight; }
    // Addresses the next lines to person and shows the addressee bar. The
    // bar keeps a copy: the lines go to that person, present or not, until
    // the addressee is changed or cleared.
    void setAddressee(const UserModel *person);
    // Addresses the next lines to everyone and hides the addressee bar.
    void clearAddressee();

    QUrl emoticonButtonIcon() const { return m_emoticonButtonIcon; }
    bool pickerOpen() const { return m_pickerOpen; }
    bool pickerVisible() const { return m_pickerVisible; }
    int pickerHeight() const { return m_pickerHeight; }
    // The picker's share of the screen's height: PickerFullHeight while open.
    int pickerSpace() const { return m_pickerOpen ? PickerFullHeight : 0; }
    void openPicker();
    void closePicker();

    ObjectListModel *emoticons() const;
    int emoticonSelected() const { return m_emoticonSelected; }
    void setEmoticonSelected(int index);

    // The last emoticon line sent ("傳<title>的表情").
    QString lastEmoticonLine() const { return m_lastEmoticonLine; }
    void setLastEmoticonLine(const QString &line) { m_lastEmoticonLine = line; }

signals:
    void textChanged();
    void changed();
    void selectionChanged();

private:
    QString m_text;
    UserModel *m_addressee = nullptr; // owned
    QString m_addresseeName = QStringLiteral("對所有人發言");
    bool m_addresseeBarVisible = true;
    int m_addresseeBarHeight = AddresseeBarFullHeight;
    QUrl m_emoticonButtonIcon;
    bool m_pickerOpen = false;
    bool m_pickerVisible = false;
    int m_pickerHeight = 0;
    int m_emoticonSelected = -1;
    QString m_lastEmoticonLine = QStringLiteral("");
};

} // namespace zavri
