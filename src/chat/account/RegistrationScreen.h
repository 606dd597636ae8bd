#pragma once

#include "chat/comps/FormScreen.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class AccountRootPort;

// The registration screen (Page::Registration): account name, password twice, the
// terms box, e-mail address, mobile number, display name and sex, and the
// button "確定送出". A submission checks the entries in a fixed order and
// reports the first fault in the title line; entries that pass are posted to
// "/API/u_reg.phtml". A refused reply names the refused entry in the title
// line and turns the title bar teal; an accepted one goes back to the login
// page. The screen keeps its entries between visits.
//
// The sex shown by the bar is the sex that is sent: the choice stays in the
// screen and reaches the signed-in user's record only with a submission.
class RegistrationScreen : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString passwordRepeat READ passwordRepeat WRITE setPasswordRepeat NOTIFY passwordRepeatChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    // 0 female ("女生"), 1 male ("男生").
    Q_PROPERTY(int sexIndex READ sexIndex NOTIFY sexIndexChanged)
    // The sex bar's icons: the chosen sex in its full mark, the other dimmed.
    Q_PROPERTY(QString femaleIcon READ femaleIcon NOTIFY sexIndexChanged)
    Q_PROPERTY(QString maleIcon READ maleIcon NOTIFY sexIndexChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY barColorChanged)

public:
    explicit RegistrationScreen(QQuickItem *parent = nullptr);
    ~RegistrationScreen() override;

    AccountRootPort *rootView() const { return m_rootView; }
    void setRootView(AccountRootPort *rootView);

    QString nickname() const { return m_nickname; }
    void setNickname(const QString &text);
    QString password() const { return m_password; }
    void setPassword(const QString &text);
    QString passwordRepeat() const { return m_passwordRepeat; }
    void setPasswordRepeat(const QString &text);
    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString phone() const { return m_phone; }
    void setPhone(const QString &text);
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &text);
    bool agreed() const { return m_agreed; }
    void setAgreed(bool agreed);
    int sexIndex() const { return m_sexIndex; }
    QString femaleIcon() const;
    QString maleIcon() const;
    QColor barColor() const { return m_barColor; }
    // "0" or "1": what a submission sends.
    QString chosenSex() const { return m_sexIndex == 0 ? QStringLiteral("0") : QStringLiteral("1"); }

    // Once, when the screen is made: the sex bar follows the user's sex.
    Q_INVOKABLE void initialize();
    // The sex bar's selection changed to index (0 female, anything else male).
    Q_INVOKABLE void chooseSex(int index);
    Q_INVOKABLE void submit();
    // The close mark: back to the login page.
    Q_INVOKABLE void close() override;
    // The link "檢視使用條款": nothing to open.
    Q_INVOKABLE void showRules() {}
    // Enter in an input: the next input, or the keyboard closes.
    Q_INVOKABLE void fieldAccepted(const QString &field);

    // The account-name rule the login shares: letters or digits, with at
    // most one "_", "." or "-" between two of them.
    static bool validAccount(const QString &account);

signals:
    void nicknameChanged();
    void passwordChanged();
    void passwordRepeatChanged();
    void emailChanged();
    void phoneChanged();
    void displayNameChanged();
    void agreedChanged();
    void sexIndexChanged();
    void barColorChanged();
    // The view moves the keyboard focus to the input with that object name.
    void focusRequested(const QString &field);
    // The view takes the focus away (the soft keyboard closes).
    void focusReleased();

protected:
    void componentComplete() override;

private:
    // The first fault of the form, reported; false when there is one.
    bool checkForm();
    void refuse(const QString &message, const QString &field);
    void onReply(const QJsonObject &reply);
    void setBarColor(const QColor &color);
    void setSexIndex(int index);

    AccountRootPort *m_rootView = nullptr;
    QString m_nickname;
    QString m_password;
    QString m_passwordRepeat;
    QString m_email;
    QString m_phone;
    QString m_displayName;
    bool m_agreed = false;
    int m_sexIndex = 0;
    QColor m_barColor;
    bool m_initialized = false;
};

} // namespace zavri
