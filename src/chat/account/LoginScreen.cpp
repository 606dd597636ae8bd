#include "chat/account/LoginScreen.h"

#include "chat/account/LoginRootPort.h"
#include "chat/connection/ports/ContactListPort.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "model/LoginStore.h"
#include "platform/core/Logging.h"

#include <QRegularExpression>

namespace zavri {

namespace {

const QString kLogonPath = QStringLiteral("/API/u_logon.phtml");
const QString kAction = QStringLiteral("UID_LOGON");
const QString kLogonTitle = QStringLiteral("會員登入");
const QString kLoginLost = QStringLiteral("登入未完成~請檢查網路連線");

// Record photos are sent in their small size; the lists show the large one.
QString largePhoto(const QString &photo)
{
    if (photo.isNull())
        return photo;
    static const QRegularExpression small35(QStringLiteral("-35x35."));
    static const QRegularExpression small30(QStringLiteral("_30.gif"));
    QString out = photo;
    out.replace(small35, QStringLiteral("-135x135."));
    out.replace(small30, QStringLiteral("_135.png"));
    return out;
}

// Records without an id, with the id "0" or with an empty name are no person.
bool skipRecord(const QJsonObject &record)
{
    const QJsonValue uid = record.value(QStringLiteral("UID"));
    return uid.isUndefined() || uid.isNull() || FormScreen::replyEquals(record, QStringLiteral("UID"), QStringLiteral("0"))
        || FormScreen::replyEquals(record, QStringLiteral("NAME"), QString(QLatin1String("")));
}

// The fields both record sets carry.
UserModel *personFrom(const QJsonObject &record)
{
    auto *user = new UserModel;
    user->memberId = FormScreen::replyText(record, QStringLiteral("UID"));
    user->memberIdType = FormScreen::replyText(record, QStringLiteral("UID_TYPE"));
    user->setName(FormScreen::replyText(record, QStringLiteral("NAME")));
    user->photo = largePhoto(FormScreen::replyText(record, QStringLiteral("PHOTO")));
    user->setSex(FormScreen::replyText(record, QStringLiteral("SEX")));
    return user;
}

// A record that entered no list is not kept.
void dropIfUnlisted(UserModel *user)
{
    for (UserList *list : {PersonLists::conversations(), PersonLists::friends(), PersonLists::invitations(),
                           PersonLists::blockList()})
        if (list->contains(user))
            return;
    delete user;
}

} // namespace

LoginScreen::LoginScreen(QQuickItem *parent)
    : FormScreen(QStringLiteral("請輸入你的網名性別年齡區域"), parent)
{
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::setRootView(LoginRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

void LoginScreen::setNickname(const QString &text)
{
    updateField(m_nickname, text, &LoginScreen::nicknameChanged);
}

void LoginScreen::setPassword(const QString &text)
{
    updateField(m_password, text, &LoginScreen::passwordChanged);
}

void LoginScreen::componentComplete()
{
    FormScreen::componentComplete();
    initialize();
}

void LoginScreen::initialize()
{
    showLoginTitle();
}

void LoginScreen::showLoginTitle()
{
    setMessage(kLogonTitle);
}

void LoginScreen::close()
{
    // Back to the room that sent the visitor here while it is open; a room
    // left since would show only its loading page.
    if (backPage == Page::Room && m_rootView && m_rootView->roomOpen()) {
        showPage(Page::Room, QString(QLatin1String("")));
        return;
    }
    showLoginTitle();
    showPage(Page::RoomDirectory, QStringLiteral("聊天室列表"));
}

void LoginScreen::openRegistration()
{
    showPage(Page::Registration, QStringLiteral("聊天室列表"));
}

void LoginScreen::openPasswordReset()
{
    showPage(Page::PasswordReset, QStringLiteral("忘記密碼"));
}

void LoginScreen::nicknameAccepted()
{
    emit focusRequested(QStringLiteral("password"));
}

bool LoginScreen::validAccount(const QString &account)
{
    static const QRegularExpression rule(QStringLiteral("^([a-zA-Z0-9])+([_.-])?([a-zA-Z0-9])+$"));
    return rule.match(account).hasMatch();
}

void LoginScreen::refuseForm(const QString &message, const QString &field)
{
    // Shown even when the automatic login at start ran into the check.
    showPage(Page::Login, kLogonTitle);
    setMessage(message);
    emit focusRequested(field);
}

bool LoginScreen::checkForm()
{
    const QString account = m_nickname;
    const QString password = m_password;
    if (account.isEmpty()) {
        refuseForm(QStringLiteral("請輸入您的會員帳號"), QStringLiteral("nickname"));
    } else if (account.size() < 1 || account.size() > 24) {
        refuseForm(QStringLiteral("會員帳號必須大於3個字元"), QStringLiteral("nickname"));
    } else if (!validAccount(account)) {
        refuseForm(QStringLiteral("系統僅接受英文、數字、下劃線、連接字符"), QStringLiteral("nickname"));
    } else if (password.isEmpty()) {
        refuseForm(QStringLiteral("請輸入您的會員密碼"), QStringLiteral("password"));
    } else if (password.size() < 6 || password.size() > 32) {
        refuseForm(QStringLiteral("會員密碼必須大於6個字元"), QStringLiteral("password"));
        setPassword(QString(QLatin1String("")));
    } else {
        return true;
    }
    showBusyMask(false);
    return false;
}

void LoginScreen::submit()
{
    qCDebug(lcAccount) << "submit";
    showBusyMask(true);
    QString account;
    QString password;
    if (!storedPassword.isEmpty() && !storedAccount.isEmpty()) {
        account = storedAccount;
        password = storedPassword;
    } else {
        if (!checkForm())
            return;
        account = m_nickname;
        password = m_password;
    }

    const FormFields fields{{QStringLiteral("ROOM"), QStringLiteral("0")},
                            {QStringLiteral("NICKNAME"), account},
                            {QStringLiteral("PASSWORD"), password},
                            {QStringLiteral("ACTION"), kAction}};
    // A reply that cannot be read (an error page, say) is no refusal: it is
    // handled like a failed exchange, and the remembered login stays. The
    // reply knows the page in front now, to leave a user who moves on
    // meanwhile where they go.
    const std::optional<Page> asked = frontPage();
    FormHandlers handlers{[this, asked](const QJsonObject &reply) { onLoginReply(reply, asked); },
                          [this, asked] { onLoginFailed(asked); }, [this, asked] { onLoginFailed(asked); }};
    handlers.lostMessage = kLoginLost;
    postForm(kLogonPath, fields, std::move(handlers));
}

void LoginScreen::showFailure(const std::optional<Page> &asked, const QString &text)
{
    // A user who has moved on meanwhile (into a room, say) is told there and
    // stays; the form keeps the text for when it is opened again.
    if (movedOnSince(asked)) {
        if (m_rootView)
            m_rootView->reportInFront(text);
        return;
    }
    showPage(Page::Login, kLogonTitle);
}

void LoginScreen::onLoginFailed(const std::optional<Page> &asked)
{
    qCDebug(lcAccount) << "login request failed";
    storedPassword = QString(QLatin1String(""));
    storedAccount = QString(QLatin1String(""));
    // The remembered login stays: a start without network must not lose it.
    // (The busy mask is already down.)
    showFailure(asked, kLoginLost);
}

void LoginScreen::onLoginReply(const QJsonObject &data, const std::optional<Page> &asked)
{
    if (!replyEquals(data, QStringLiteral("CHK"), kAction)) {
        qCDebug(lcAccount) << "login refused";
        storedPassword = QString(QLatin1String(""));
        storedAccount = QString(QLatin1String(""));
        AppState::loginStore()->reset();
        setMessage(QStringLiteral("登入失敗"));
        showFailure(asked, QStringLiteral("登入失敗"));
        return;
    }

    // The stored pair has served its login; a later press of the button
    // sends what the form holds.
    storedAccount.clear();
    storedPassword.clear();

    UserModel *user = AppState::user();
    const QString member = replyText(data, QStringLiteral("U_ID"));
    // The lists held belong to another member: they are not this one's.
    const QString owner = PersonLists::listsOwner();
    if (!owner.isEmpty() && owner != member)
        PersonLists::clearPersonLists();
    PersonLists::setListsOwner(member);

    user->memberId = member;
    user->memberIdType = replyText(data, QStringLiteral("U_ID_TYPE"));
    user->setNickname(replyText(data, QStringLiteral("NICKNAME")));
    user->credential = replyText(data, QStringLiteral("PASSWORD"));
    user->setName(replyText(data, QStringLiteral("NAME")));
    user->photo = replyText(data, QStringLiteral("PHOTO"));
    user->memberLevel = replyInt32(data, QStringLiteral("LEVEL"));
    user->setSex(replyText(data, QStringLiteral("SEX")));
    user->setPhone(replyText(data, QStringLiteral("TEL")));
    user->setEmail(replyText(data, QStringLiteral("EMAIL")));
    user->accountBalance = replyNumber(data, QStringLiteral("AC"));
    user->accountBalanceR = replyNumber(data, QStringLiteral("AC_R"));

    // The next automatic login sends the credential of this answer.
    AppState::loginStore()->create(user);

    for (const QJsonValue &record : replyRecords(data.value(QStringLiteral("SI"))))
        if (record.isObject())
            addConversationRecord(record.toObject());
    for (const QJsonValue &record : replyRecords(data.value(QStringLiteral("U"))))
        if (record.isObject())
            addRelationRecord(record.toObject());

    AppState::setValue(AppState::ConversationsChanged, QVariant());
    // A user who has moved on since the login went out stays where they
    // went; a room they went to takes the member in.
    if (!movedOnSince(asked))
        showNextPage();
    else if (m_rootView)
        m_rootView->roomInFrontTakesAccount();
    if (m_rootView)
        m_rootView->connectPrivateMessages(user->memberId, user->memberIdType, user->credential, QString(QLatin1String("")));
}

// A conversation record: unread count, relation, last line.
void LoginScreen::addConversationRecord(const QJsonObject &record)
{
    if (skipRecord(record))
        return;
    UserModel *person = personFrom(record);
    person->unreadCount = replyInt32(record, QStringLiteral("N"));
    person->relation = replyInt32(record, QStringLiteral("S"));
    person->online = replyInt32(record, QStringLiteral("O"));
    person->lastSenderId = replyText(record, QStringLiteral("LU"));
    person->lastMessage = replyText(record, QStringLiteral("LS"));
    person->lastMessageTime = replyNumber(record, QStringLiteral("L"));

    if (person->relation == 9)
        PersonLists::putPerson(PersonLists::invitations(), person);
    else if (person->relation == 1)
        PersonLists::putPerson(PersonLists::friends(), person);
    if (person->relation != -9)
        PersonLists::putPerson(PersonLists::conversations(), person);
    dropIfUnlisted(person);
}

// A relation record: friend, invitation or block mark.
void LoginScreen::addRelationRecord(const QJsonObject &record)
{
    if (skipRecord(record))
        return;
    UserModel *person = personFrom(record);
    person->relation = replyInt32(record, QStringLiteral("S"));
    // The block list counts nothing unread, whatever the service counts.
    person->unreadCount = person->relation == -9 ? 0 : replyInt32(record, QStringLiteral("NU"));
    person->online = replyInt32(record, QStringLiteral("O"));
    person->lastMessageTime = replyNumber(record, QStringLiteral("L"));

    ContactListPort *lists = m_rootView ? m_rootView->contactList() : nullptr;
    const int good = person->relation;
    if (good == 0 || good == 1) {
        if (PersonLists::putPerson(PersonLists::friends(), person) && lists)
            lists->refreshFriendsTab();
    } else if (good == 9) {
        if (PersonLists::putPerson(PersonLists::invitations(), person) && lists)
            lists->refreshInvitationsTab();
    }
    if (good != -9) {
        PersonLists::removePerson(PersonLists::blockList(), person);
    } else {
        if (PersonLists::removePerson(PersonLists::conversations(), person) && lists)
            lists->refreshConversationsTab();
        if (PersonLists::removePerson(PersonLists::friends(), person) && lists)
            lists->refreshFriendsTab();
        PersonLists::putPerson(PersonLists::blockList(), person);
    }
    dropIfUnlisted(person);
}

void LoginScreen::toRoomDirectory()
{
    setMessage(QStringLiteral("進入閒聊列表"));
    showPage(Page::RoomDirectory, kLogonTitle);
}

// The page that asked for the login. The registry keeps it as its system
// name; the tab bar's member menu asks with "SETUP", which is no page.
void LoginScreen::showNextPage()
{
    const std::optional<Page> action = pageFromName(PersonLists::afterLoginPage());
    switch (action.value_or(Page::MemberMenu)) {
    case Page::Conversation: {
        auto *person = qobject_cast<UserModel *>(PersonLists::afterLoginData().value<QObject *>());
        // Nobody to talk to: the room directory instead of an empty conversation.
        if (!person) {
            toRoomDirectory();
            return;
        }
        setMessage(QStringLiteral("進入閒聊"));
        if (m_rootView)
            m_rootView->openConversation(person, backPage, backPageData.get());
        return;
    }
    case Page::Room: {
        auto *room = qobject_cast<RoomModel *>(backPageData.get().value<QObject *>());
        if (!room) {
            toRoomDirectory();
            return;
        }
        showPage(Page::Room, QString(QLatin1String("")));
        if (m_rootView)
            m_rootView->enterRoom(room);
        return;
    }
    case Page::Conversations:
        setMessage(QStringLiteral("進入好友"));
        showPage(Page::Conversations, kLogonTitle);
        return;
    case Page::Friends:
        setMessage(QStringLiteral("進入閒聊列表"));
        showPage(Page::Friends, kLogonTitle);
        return;
    case Page::RoomDirectory:
        toRoomDirectory();
        return;
    default:
        setMessage(QStringLiteral("進入設定選單"));
        showPage(Page::MemberMenu, kLogonTitle);
        return;
    }
}

} // namespace zavri
