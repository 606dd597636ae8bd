/*
 * Reads the signed-in member's profile from the web host into the member record, fills the inputs
 * from that record and posts the edits back. enter sends the read and onProfileReply stores its
 * answer; submit checks the inputs and posts, and onUpdateReply stores what was accepted. Both
 * reply handlers compare the member id noted at sending with the record's present id before they
 * write. m_enteredFor, m_readingFor and m_filledFor hold whose profile was asked for, is under way
 * and is in the form; itemChange decides from them whether a new display reads again.
 */
#include "chat/profile/ProfileScreen.h"

#include "chat/comps/EmailAddress.h"
#include "chat/profile/ProfileRootPort.h"
#include "model/AppState.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <functional>

namespace zavri {

namespace {

const QString kLogonPath = QStringLiteral("/API/u_logon.phtml");
const QString kUpdatePath = QStringLiteral("/API/u_update.phtml");
// Sent as ACTION by the read and expected back in CHK, so both uses must share this text.
const QString kAction = QStringLiteral("UID_LOGON");

QVariantMap sexEntry(const QString &label, const QString &icon)
{
    return QVariantMap{{QStringLiteral("label"), label},
                       {QStringLiteral("icon"), QStringLiteral("qrc:/zavri/icons/sex/%1.svg").arg(icon)}};
}

// Present and not null: a key the answer lacks leaves its field as it was,
// so an answer without "UID" cannot sign the member out.
bool carries(const QJsonObject &reply, const QString &key)
{
    // A missing key gives an undefined value. An empty text is neither undefined nor null, so it
    // counts as carried and overwrites the stored one.
    const QJsonValue value = reply.value(key);
    return !value.isUndefined() && !value.isNull();
}

void putText(const QJsonObject &reply, const QString &key, const std::function<void(const QString &)> &set)
{
    if (carries(reply, key))
        set(FormScreen::replyText(reply, key));
}

// Field errors of the update: message and the input that takes the focus.
struct FieldError {
    const char *code;
    const char *message;
    const char *field;
};
// Tried from top to bottom by onUpdateReply. An ERR of "TEL_R", for example, shows 電話重覆 and sends
// the focus to "phone", so the third column must be an input name the view knows.
const FieldError kFieldErrors[] = {
    {"NAME", "網名必需是3到24字元", "name"},   {"NAME_R", "網名重覆", "name"},
    {"EMAIL", "[電子郵件]格式錯誤", "email"},  {"EMAIL_R", "[電子郵件]重覆", "email"},
    {"TEL", "電話格式錯誤", "phone"},          {"TEL_R", "電話重覆", "phone"},
};

} // namespace

// The record is looked up once, here. The QPointer turns null if the record is destroyed, so the
// methods that use it test it first.
ProfileScreen::ProfileScreen(QQuickItem *parent)
    : FormScreen(QStringLiteral("修改帳號資料"), parent), m_user(AppState::user())
{
}

ProfileScreen::~ProfileScreen() = default;

void ProfileScreen::setRootView(ProfileRootPort *rootView)
{
    m_rootView = rootView;
    setNavigator(rootView);
}

// Returning on an equal text keeps a two-way binding from echoing the same value. QString compares
// null and empty as equal, so going from one to the other emits nothing.
void ProfileScreen::setEmail(const QString &text)
{
    if (m_email == text)
        return;
    m_email = text;
    emit emailChanged();
}

void ProfileScreen::setPhone(const QString &text)
{
    if (m_phone == text)
        return;
    m_phone = text;
    emit phoneChanged();
}

void ProfileScreen::setName(const QString &text)
{
    if (m_name == text)
        return;
    m_name = text;
    emit nameChanged();
}

void ProfileScreen::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void ProfileScreen::componentComplete()
{
    FormScreen::componentComplete();
    enter();
}

void ProfileScreen::itemChange(ItemChange change, const ItemChangeData &value)
{
    FormScreen::itemChange(change, value);
    // Shown again: the form is kept for the member it was read for, or
    // while that member's read is on its way. A read that failed is read
    // again; for anyone else the form is emptied first.
    if (change != ItemParentHasChanged || !value.item || !isComponentComplete() || !m_entered)
        return;
    // With A's profile in the form, a display for A returns early. Once B has signed in, B matches
    // none of the three ids, so A's texts are emptied and B is read. If A's own read failed,
    // m_filledFor is empty but m_enteredFor is still A: the texts stay and only the read is
    // repeated. After a sign-out the empty id differs from A too, so the form is emptied and enter
    // sends nothing.
    const QString member = m_user ? m_user->memberId : QString();
    if (member == m_filledFor || (!member.isEmpty() && member == m_readingFor))
        return;
    if (member != m_enteredFor) {
        const QString empty = QStringLiteral("");
        setEmail(empty);
        setPhone(empty);
        setName(empty);
    }
    enter();
}

// Only "0" selects female; any other text, null and empty included, shows male. The order of the
// entries is fixed, and pickSex relies on female being index 0.
void ProfileScreen::showSex(const QString &sex)
{
    // The selected entry carries the icon without "2".
    const bool female = sex == QLatin1String("0");
    // The highlight lives in the icon names, "-chosen-16" against "-16", so a new selection needs
    // a new list.
    m_sexEntries = female ? QVariantList{sexEntry(QStringLiteral("女生"), QStringLiteral("female-chosen-16")),
                                         sexEntry(QStringLiteral("男生"), QStringLiteral("male-16"))}
                          : QVariantList{sexEntry(QStringLiteral("女生"), QStringLiteral("female-16")),
                                         sexEntry(QStringLiteral("男生"), QStringLiteral("male-chosen-16"))};
    emit sexEntriesChanged();
    const int index = female ? 0 : 1;
    if (m_sexIndex != index) {
        m_sexIndex = index;
        emit sexIndexChanged();
    }
}

void ProfileScreen::enter()
{
    qCDebug(lcProfile) << "profile enter";
    m_entered = true;
    showSex(m_user ? m_user->sex() : QString());
    const QString member = m_user ? m_user->memberId : QString();
    // Kept even if the read fails, so that a retry for the same member can be told from a change
    // of member.
    m_enteredFor = member;
    // Nobody signed in: there is no profile to read, and the form stays
    // empty until a member's display reads one.
    m_filledFor = member.isEmpty() ? member : QString();
    if (member.isEmpty())
        return;
    // Marked before the post, so that a display during the read does not send a second one.
    m_readingFor = member;
    showBusyMask(true);
    const FormFields fields{{QStringLiteral("UID"), member},
                            {QStringLiteral("NICKNAME"), m_user ? m_user->nickname() : QString()},
                            {QStringLiteral("PASSWORD"), m_user ? m_user->credential : QString()},
                            {QStringLiteral("ACTION"), kAction},
                            {QStringLiteral("PUT"), QStringLiteral("")}};
    // Only a read that brought the profile counts: after any other end the
    // next display reads again.
    const auto ended = [this, member] {
        // The late end of an older read must not clear a newer mark: if A's read ends after B's
        // has begun, m_readingFor is B and stays.
        if (m_readingFor == member)
            m_readingFor.clear();
    };
    const std::optional<Page> asked = frontPage();
    FormHandlers handlers{[this, member, ended, asked](const QJsonObject &reply) {
                              ended();
                              onProfileReply(reply, member, asked);
                          },
                          ended, ended};
    handlers.lostMessage = QStringLiteral("讀取個人資料未完成~請檢查網路連線");
    postForm(kLogonPath, fields, std::move(handlers));
}

void ProfileScreen::onProfileReply(const QJsonObject &reply, const QString &requestedFor,
                                   const std::optional<Page> &asked)
{
    // An answer about a member who has since left is no one's profile now.
    if (!m_user || m_user->memberId != requestedFor) {
        qCDebug(lcProfile) << "profile answer for an earlier member dropped";
        return;
    }
    // CHK has to repeat the ACTION that was sent. Otherwise the record stays untouched,
    // m_filledFor is not set, and the login page comes up unless the member has moved on.
    if (!replyEquals(reply, QStringLiteral("CHK"), kAction)) {
        showPageUnlessMovedOn(asked, Page::Login, QStringLiteral("會員登入"));
        return;
    }
    UserModel *user = m_user;
    // The id is "U_ID" in this answer but "UID" in the update's. Keys that are not carried leave
    // their values alone, so a partial answer is accepted.
    putText(reply, QStringLiteral("U_ID"), [user](const QString &v) { user->memberId = v; });
    putText(reply, QStringLiteral("NICKNAME"), [user](const QString &v) { user->setNickname(v); });
    putText(reply, QStringLiteral("PASSWORD"), [user](const QString &v) { user->credential = v; });
    putText(reply, QStringLiteral("NAME"), [user](const QString &v) { user->setName(v); });
    putText(reply, QStringLiteral("PHOTO"), [user](const QString &v) { user->photo = v; });
    if (carries(reply, QStringLiteral("LEVEL")))
        user->memberLevel = replyInt32(reply, QStringLiteral("LEVEL"));
    putText(reply, QStringLiteral("SEX"), [user](const QString &v) { user->setSex(v); });
    putText(reply, QStringLiteral("TEL"), [user](const QString &v) { user->setPhone(v); });
    putText(reply, QStringLiteral("EMAIL"), [user](const QString &v) { user->setEmail(v); });
    if (carries(reply, QStringLiteral("AC")))
        user->accountBalance = replyNumber(reply, QStringLiteral("AC"));
    if (carries(reply, QStringLiteral("AC_R")))
        user->accountBalanceR = replyNumber(reply, QStringLiteral("AC_R"));
    // Taken from the record and not from requestedFor, because the U_ID just stored may differ and
    // itemChange compares with the record.
    m_filledFor = user->memberId;
    setMessage(QStringLiteral("修改個人資料"));
    fillForm();
}

void ProfileScreen::fillForm()
{
    if (!m_user)
        return;
    setName(m_user->name().isNull() ? QStringLiteral("") : m_user->name());
    setEmail(m_user->email().isNull() ? QStringLiteral("") : m_user->email());
    setPhone(m_user->phone().isNull() ? QStringLiteral("") : m_user->phone());
    showSex(m_user->sex());
}

// Index 0 becomes "0", any other index "1". submit takes the sex from the record and not from the
// bar, so without a record the choice is only displayed.
void ProfileScreen::pickSex(int index)
{
    const QString sex = index == 0 ? QStringLiteral("0") : QStringLiteral("1");
    showSex(sex);
    if (m_user)
        m_user->setSex(sex);
}

bool ProfileScreen::acceptableEmail(const QString &text)
{
    return text.size() >= 6 && text.size() <= 100 && isWellFormedEmail(text);
}

// Takes 6 to 15 ASCII digits and nothing else: "0912345678" passes, while "+886912345678" fails on
// its plus sign, as would spaces or full-width digits.
bool ProfileScreen::acceptablePhone(const QString &text)
{
    if (text.size() < 6 || text.size() > 15)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Ends a submit before anything is sent and lowers the mask that submit raised. With no field
// given it emits nothing, because an empty name would take the focus away.
void ProfileScreen::refuse(const QString &message, const QString &field)
{
    setMessage(message);
    if (!field.isEmpty())
        emit focusRequested(field);
    showBusyMask(false);
}

void ProfileScreen::submit(const QString &put)
{
    qCDebug(lcProfile) << "profile update";
    // Raised before the checks, so an early exit has to go through refuse to lower it again.
    showBusyMask(true);
    // Only a filled-in address or number is checked; an empty one is posted as it is.
    if (!m_email.isEmpty() && !acceptableEmail(m_email)) {
        refuse(QStringLiteral("電子郵件格式不正確"), QString());
        return;
    }
    if (!m_phone.isEmpty() && !acceptablePhone(m_phone)) {
        refuse(QStringLiteral("電話格式不正確"), QString());
        return;
    }
    if (m_name.isEmpty()) {
        refuse(QStringLiteral("請輸入您的會員網名"), QStringLiteral("name"));
        return;
    }
    if (m_name.size() < 2 || m_name.size() > 24) {
        refuse(QStringLiteral("會員網名必須大於2個字元"), QStringLiteral("name"));
        return;
    }

    const FormFields fields{{QStringLiteral("PUT"), put},
                            {QStringLiteral("PASSWORD"), m_user ? m_user->credential : QString()},
                            {QStringLiteral("UID"), m_user ? m_user->memberId : QString()},
                            {QStringLiteral("EMAIL"), m_email},
                            {QStringLiteral("TEL"), m_phone},
                            {QStringLiteral("NAME"), m_name},
                            {QStringLiteral("SEX"), m_user ? m_user->sex() : QString()}};
    setState(QStringLiteral("LOADING"));
    const QString member = m_user ? m_user->memberId : QString();
    const std::optional<Page> asked = frontPage();
    FormHandlers handlers{[this, member, asked](const QJsonObject &reply) { onUpdateReply(reply, member, asked); },
                          [this] { setState(QStringLiteral("UPDATE")); }, {}};
    handlers.lostMessage = QStringLiteral("修改個人資料未完成~請檢查網路連線");
    postForm(kUpdatePath, fields, std::move(handlers));
}

void ProfileScreen::onUpdateReply(const QJsonObject &reply, const QString &sentFor,
                                  const std::optional<Page> &asked)
{
    // The record now belongs to someone else: the answer is not theirs.
    if (!m_user || m_user->memberId != sentFor) {
        qCDebug(lcProfile) << "update answer for an earlier member dropped";
        setState(QStringLiteral("UPDATE"));
        return;
    }
    if (replyEquals(reply, QStringLiteral("ERR"), QStringLiteral(""))) {
        if (replyEquals(reply, QStringLiteral("RESULT"), QStringLiteral("1"))) {
            // The record is written only on RESULT "1"; other results here just reset the state.
            // Unlike after a read, the inputs are not refilled from the record.
            UserModel *user = m_user;
            putText(reply, QStringLiteral("UID"), [user](const QString &v) { user->memberId = v; });
            putText(reply, QStringLiteral("NICKNAME"), [user](const QString &v) { user->setNickname(v); });
            putText(reply, QStringLiteral("NAME"), [user](const QString &v) { user->setName(v); });
            putText(reply, QStringLiteral("PASSWORD"), [user](const QString &v) { user->credential = v; });
            if (carries(reply, QStringLiteral("LEVEL")))
                user->memberLevel = replyInt32(reply, QStringLiteral("LEVEL"));
            putText(reply, QStringLiteral("SEX"), [user](const QString &v) { user->setSex(v); });
            putText(reply, QStringLiteral("SEXTYPE"), [user](const QString &v) { user->sexType = v; });
            putText(reply, QStringLiteral("TEL"), [user](const QString &v) { user->setPhone(v); });
            putText(reply, QStringLiteral("EMAIL"), [user](const QString &v) { user->setEmail(v); });
            // Follows an id the answer may have changed; with the old one, the next display would
            // empty the form and read again.
            m_filledFor = user->memberId;
            // A member who has gone elsewhere meanwhile (closed the form,
            // then into a room) stays there.
            showPageUnlessMovedOn(asked, Page::MemberMenu, QStringLiteral("會員功能選單"));
        }
        setState(QStringLiteral("UPDATE"));
        return;
    }
    for (const FieldError &error : kFieldErrors) {
        if (replyEquals(reply, QStringLiteral("ERR"), QString::fromLatin1(error.code))) {
            setMessage(QString::fromUtf8(error.message));
            emit focusRequested(QString::fromLatin1(error.field));
            return;
        }
    }
    if (replyEquals(reply, QStringLiteral("ERR"), QStringLiteral("PASSWORD"))) {
        setMessage(QStringLiteral("[會員帳號密碼錯誤]"));
        showPageUnlessMovedOn(asked, Page::Login, QStringLiteral("聊天室列表"));
        return;
    }
    // An ERR that matched nothing above shows no message; the form only becomes UPDATE again.
    setState(QStringLiteral("UPDATE"));
}

void ProfileScreen::close()
{
    showPage(Page::MemberMenu, QStringLiteral("聊天室列表"));
}

// Opens the page only while the stored emailState is 0; with another value or no record the call
// does nothing. The phone variant tests phoneState in the same way.
void ProfileScreen::openEmailVerification()
{
    if (m_user && m_user->emailState == 0)
        showPage(Page::Verification, QStringLiteral("驗證電子郵件"));
}

void ProfileScreen::openPhoneVerification()
{
    if (m_user && m_user->phoneState == 0)
        showPage(Page::Telephone, QStringLiteral("驗證電話"));
}

void ProfileScreen::inputAccepted(const QString &field)
{
    emit focusRequested(field == QLatin1String("email") ? QStringLiteral("phone") : QString());
}

} // namespace zavri
