#pragma once

#include "chat/comps/FormScreen.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ProfileRootPort;
class UserModel;

// The profile update screen (Page::Profile), opened from the member menu:
// e-mail address, mobile number, nickname and sex of the signed-in member.
//
// At its first display the screen reads the profile afresh from the web
// host ("/API/u_logon.phtml") and fills the form; it reads it again on a
// later display when that read did not bring the profile, and when another
// member has signed in since, so one member's values are never shown, or
// sent, as another's. The submit button checks the form and posts it to
// "/API/u_update.phtml"; a success writes the answer into the member record
// and returns to the member menu, a refusal shows its message in the title
// line.
//
// The sex bar changes the member record's sex at once; it reaches the web
// host with the next update.
class ProfileScreen : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    // The texts of the three inputs.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The sex bar: its two entries (maps with "label" and "icon", an image
    // address) and the selected one (0 female, 1 male).
    Q_PROPERTY(QVariantList sexEntries READ sexEntries NOTIFY sexEntriesChanged)
    Q_PROPERTY(int sexIndex READ sexIndex NOTIFY sexIndexChanged)
    // "UPDATE", or "LOADING" while an update is under way.
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)

public:
    explicit ProfileScreen(QQuickItem *parent = nullptr);
    ~ProfileScreen() override;

    ProfileRootPort *rootView() const { return m_rootView; }
    void setRootView(ProfileRootPort *rootView);

    QString email() const { return m_email; }
    void setEmail(const QString &text);
    QString phone() const { return m_phone; }
    void setPhone(const QString &text);
    QString name() const { return m_name; }
    void setName(const QString &text);
    QVariantList sexEntries() const { return m_sexEntries; }
    int sexIndex() const { return m_sexIndex; }
    QString currentState() const { return m_state; }
    // The member id the form was last read for.
    QString filledFor() const { return m_filledFor; }

    // Shows the stored sex and reads the profile from the web host (when a
    // member is signed in).
    Q_INVOKABLE void enter();
    // Fills the form from the member record.
    Q_INVOKABLE void fillForm();
    // The member picked an entry of the sex bar (0 female, else male).
    Q_INVOKABLE void pickSex(int index);
    // The submit button ("NAME"): checks the form and posts the update.
    Q_INVOKABLE void submit(const QString &put);
    // The close mark: back to the member menu.
    Q_INVOKABLE void close() override;
    // To the verification screen for the e-mail address or the mobile
    // number, while it is unverified.
    Q_INVOKABLE void openEmailVerification();
    Q_INVOKABLE void openPhoneVerification();
    // Enter in an input ("email", "phone", "name"): from the e-mail address
    // to the mobile number; elsewhere it only closes the keyboard.
    Q_INVOKABLE void inputAccepted(const QString &field);

    // The e-mail and mobile-number checks of the form (lengths in UTF-16
    // code units; an empty text is not checked).
    static bool acceptableEmail(const QString &text);
    static bool acceptablePhone(const QString &text);

signals:
    void emailChanged();
    void phoneChanged();
    void nameChanged();
    void sexEntriesChanged();
    void sexIndexChanged();
    void currentStateChanged();
    // The view moves the keyboard focus to the named input ("email",
    // "phone", "name"); an empty name takes the focus away.
    void focusRequested(const QString &field);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void showSex(const QString &sex);
    void setState(const QString &state);
    void refuse(const QString &message, const QString &field);
    // asked: the page in front when the request went out; a reply that
    // comes after the member has moved on changes no page.
    void onProfileReply(const QJsonObject &reply, const QString &requestedFor, const std::optional<Page> &asked);
    void onUpdateReply(const QJsonObject &reply, const QString &sentFor, const std::optional<Page> &asked);

    ProfileRootPort *m_rootView = nullptr;
    QPointer<UserModel> m_user;
    QString m_email;
    QString m_phone;
    QString m_name;
    QVariantList m_sexEntries;
    int m_sexIndex = 0;
    QString m_state = QStringLiteral("UPDATE");
    QString m_filledFor;  // the member whose profile the form holds
    QString m_enteredFor; // the member the form was last entered for
    QString m_readingFor; // the member whose read is on its way
    bool m_entered = false;
};

} // namespace zavri
