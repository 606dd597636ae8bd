#pragma once

#include "chat/shell/standins/StandInScreen.h"
#include <QVariant>

#include <QtQml/qqmlregistration.h>

namespace zavri {

// Stand-in for the login screen.
class CHAT_ROOM_UP_LOGON : public StandInScreen {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CHAT_ROOM_UP_LOGON(QQuickItem *parent = nullptr) : StandInScreen(QStringLiteral("會員登入"), parent) {}

    // A login to post without the form; empty texts mean the form is used.
    QString NICKNAME_DATA;
    QString PASSWORD_DATA; // never logged or shown
    // Where the login reply returns to.
    QString BACK_PAGE;
    QVariant BACK_PAGE_DATA;

    // Posts the login. The stand-in records the call and the page it would
    // return to; the stored values stay in the fields for tests to read.
    Q_INVOKABLE void UP_LOGON_SUBMIT() { record(QStringLiteral("UP_LOGON_SUBMIT")); }
};

} // namespace zavri
