#pragma once

#include "chat/comps/FormScreen.h"
#include "model/Bindable.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class LoginRootPort;
class UserModel;

// A loosely typed field that may hold a record (a room, a person): reads as
// null once that record is gone. Assigned and read as a QVariant.
class HeldVariant {
public:
    HeldVariant &operator=(const QVariant &value)
    {
        m_value.set(value);
        return *this;
    }
    operator QVariant() const { return m_value.get(); }
    QVariant get() const { return m_value.get(); }
    bool isNull() const { return get().isNull(); }

private:
    HeldValue m_value;
};

// The member login screen (Page::Login): account name and password, the
// login button, and the ways to registration and password reset. Besides the
// visitor's own login it serves the automatic login at start (the root view
// fills storedAccount and storedPassword and calls submit) and the
// login gates of other screens, which fill backPage, backPageData and
// PersonLists.afterLoginPage(_DATA) before they open this page.
//
// A successful reply signs the member in: AppState.user, the remembered login,
// the person lists, the list announcement, the page that asked for the login
// and the private-message connection. A reply that comes after the user has
// gone to another page leaves them there: a room in front takes the member,
// and a failure is told in it.
class LoginScreen : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    // The texts typed into the form.
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    // The screen's one view state.
    Q_PROPERTY(QString currentState READ currentState CONSTANT)

public:
    explicit LoginScreen(QQuickItem *parent = nullptr);
    ~LoginScreen() override;

    // A login to send instead of the form's (the automatic login); both must
    // be non-empty to be used. Emptied when a login fails.
    QString storedAccount;
    QString storedPassword; // never logged or shown
    // The page that sent the visitor here and its data (the room for
    // Page::Room); written by the login gates, never reset here.
    Page backPage = Page::RoomDirectory;
    HeldVariant backPageData;

    // What the login reaches through the root view; set by the root view.
    LoginRootPort *rootView() const { return m_rootView; }
    void setRootView(LoginRootPort *rootView);

    QString nickname() const { return m_nickname; }
    void setNickname(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString currentState() const { return QStringLiteral("LOGON"); }

    // Once, when the screen is made.
    Q_INVOKABLE void initialize();
    Q_INVOKABLE void showLoginTitle();
    // The login: checks the form (unless both stored values are set) and
    // posts it to "/API/u_logon.phtml".
    Q_INVOKABLE void submit();
    // The close mark: back to the room page when the room sent the visitor
    // here and is still open, else to the room directory.
    Q_INVOKABLE void close() override;
    // The "註冊會員" and "忘記密碼" buttons.
    Q_INVOKABLE void openRegistration();
    Q_INVOKABLE void openPasswordReset();
    // Enter in the account field.
    Q_INVOKABLE void nicknameAccepted();

    // The account text rule: letters or digits, with at most one "_", "."
    // or "-" between two of them.
    static bool validAccount(const QString &account);

signals:
    void nicknameChanged();
    void passwordChanged();
    // The view moves the keyboard focus to the named field ("nickname" or
    // "password", the fields' object names).
    void focusRequested(const QString &field);

protected:
    void componentComplete() override;

private:
    bool checkForm();
    void refuseForm(const QString &message, const QString &field);
    // asked: the page in front when the login went out.
    void onLoginReply(const QJsonObject &data, const std::optional<Page> &asked);
    void onLoginFailed(const std::optional<Page> &asked);
    void showFailure(const std::optional<Page> &asked, const QString &text);
    void addConversationRecord(const QJsonObject &record);
    void addRelationRecord(const QJsonObject &record);
    void showNextPage();
    void toRoomDirectory();

    LoginRootPort *m_rootView = nullptr;
    QString m_nickname;
    QString m_password;
};

} // namespace zavri
