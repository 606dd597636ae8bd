#pragma once

#include "PersonActionPanel.h"

#include <QtQml/qqmlregistration.h>

namespace zavri {

class UserModel;

// The block list's action panel, over the bottom of the window: the tapped
// person's name and unread count, "解除封鎖" (after a confirmation) and
// "關閉". The block list shows it on a row tap and fills it a moment later
// through setPerson. UnblockPanelView.qml draws it.
class UnblockPanel : public PersonActionPanel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString unreadText READ unreadText NOTIFY filledChanged)
public:
    explicit UnblockPanel(QQuickItem *parent = nullptr) : PersonActionPanel(parent) {}

    // Fills the panel for person; leaves its visibility as it is.
    void setPerson(UserModel *person);
    QString unreadText() const { return m_unread; }

    // "解除封鎖": opens the confirmation.
    Q_INVOKABLE void askUnblock();
    // "確定解除封鎖": hides the panel and sends the friend mark, which
    // lifts the block.
    Q_INVOKABLE void confirmUnblock();

protected:
    void notReached(const QString &text, const QVariant &context) override;
    QString notReachedMessage(int mark) const override;
    int buttonGap() const override { return 0; }

private:
    QString m_unread;
};

} // namespace zavri
