#pragma once

#include "chat/comps/FormScreen.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zavri {

class ProfileRootPort;
class UserModel;

// The verification screen (Page::Verification and Page::Telephone): has the
// verification service send a 6-digit code to the member's stored e-mail
// address or mobile number and sends the code the member types back for
// confirmation.
//
// A kind picks the address: "TEL" the mobile number, any other text the
// e-mail address. Four view states: "EMAIL" and "TEL" before a code was
// asked for, "EMAIL_CODE" and "TEL_CODE" with the code input. The requests
// go to the verification service's own base address (a setting) with the
// member's id and credential; the address sent is always the stored one,
// never what the member typed over it. Replies set the title line and the
// title bar's colour (#333333 after a success, #099099 after a failure).
class VerificationScreen : public FormScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY barColorChanged)
    // The member's stored address and number, as shown.
    Q_PROPERTY(QString memberEmail READ memberEmail NOTIFY memberEmailChanged)
    Q_PROPERTY(QString memberPhone READ memberPhone NOTIFY memberPhoneChanged)
    // The codes typed by the member.
    Q_PROPERTY(QString emailCode READ emailCode WRITE setEmailCode NOTIFY emailCodeChanged)
    Q_PROPERTY(QString phoneCode READ phoneCode WRITE setPhoneCode NOTIFY phoneCodeChanged)

public:
    explicit VerificationScreen(QQuickItem *parent = nullptr);
    ~VerificationScreen() override;

    ProfileRootPort *rootView() const { return m_rootView; }
    void setRootView(ProfileRootPort *rootView);

    QString currentState() const { return m_state; }
    QColor barColor() const { return m_barColor; }
    QString memberEmail() const;
    QString memberPhone() const;
    QString emailCode() const { return m_emailCode; }
    void setEmailCode(const QString &text);
    QString phoneCode() const { return m_phoneCode; }
    void setPhoneCode(const QString &text);

    // Opens the flow for the kind: its first state, title and the entry
    // request (no busy mask). A code the host already sent moves it on to
    // the code input.
    Q_INVOKABLE void enter(const QString &kind = QString());
    // The send buttons: ask the host to send a code.
    Q_INVOKABLE void sendCode(const QString &kind);
    // The confirm buttons: check the typed code and send it back.
    Q_INVOKABLE void confirmCode(const QString &kind);
    // The close mark: back to the profile screen.
    Q_INVOKABLE void close() override;
    // The title bar's sub-menu (0 "帳號修改", 1 "聊天設定", 2 "編輯好友",
    // 3 "系統設定").
    Q_INVOKABLE void openSubMenu(int index);

signals:
    void currentStateChanged();
    void barColorChanged();
    void memberEmailChanged();
    void memberPhoneChanged();
    void emailCodeChanged();
    void phoneCodeChanged();
    // The view moves the keyboard focus to the named code input
    // ("emailCode" or "phoneCode").
    void focusRequested(const QString &field);

private:
    enum class Step { Enter, Send, Confirm };
    static bool isPhone(const QString &kind) { return kind == QLatin1String("TEL"); }
    // Whether the current view state belongs to the e-mail flow.
    bool emailState() const;
    void setState(const QString &state);
    void setBarColor(const QColor &color);
    // Title and code state of the kind, set at the start of a send or a
    // confirmation.
    void startCodeStep(const QString &kind);
    void post(Step step);
    // asked: the page in front when the request went out; a reply that
    // comes after the member has moved on changes no page.
    void onEnterReply(const QJsonObject &reply, const std::optional<Page> &asked);
    void onSendReply(const QJsonObject &reply);
    void onConfirmReply(const QJsonObject &reply, const std::optional<Page> &asked);
    void succeeded(const QString &message);
    void failed(const QString &message);

    ProfileRootPort *m_rootView = nullptr;
    QPointer<UserModel> m_user;
    QString m_state = QStringLiteral("EMAIL");
    QColor m_barColor{0x33, 0x33, 0x33};
    QString m_emailCode;
    QString m_phoneCode;
};

} // namespace zavri
