/*
 * Runs one private conversation view: it turns taps, keyboard events and app-wide announcements
 * into property changes and web requests. Entering copies the partner, requests the history and
 * zeroes the unread counts; sending then works from that copy, and leaving from the stored return
 * page. The router and the shared partner menu are reached through the owning page, so without a
 * page or root view those steps are skipped. Picker, keyboard and size changes all end in
 * relayout, which recomputes the heights. Entry may come before or after initialization; whichever
 * runs first makes the web client.
 */
#include "ConversationScreen.h"

#include "ConversationPage.h"
#include "ConversationRootPort.h"
#include "chat/connection/PrivateWebApi.h"
#include "model/AppState.h"
#include "model/BuiltinPictures.h"
#include "model/ChatLine.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "platform/core/SoftKeyboard.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"

#include <QTimer>

#include <cmath>

namespace zavri {

ConversationScreen::ConversationScreen(QQuickItem *parent)
    : QQuickItem(parent)
    , m_partner(new UserModel(this))
    , m_transcript(new transcript::PrivateTranscript(this))
    , m_emoticonButtonIcon(BuiltinPictures::emoticonIcon())
{
    connect(AppState::getModel(), &AppState::appWidthChanged, this, &ConversationScreen::appWidthChanged);
    // The button shows the keyboard picture while the picker is open, so a changed emoticon
    // picture is taken up only when it is closed.
    connect(BuiltinPictures::getModel(), &BuiltinPictures::emoticonIconChanged, this, [this] {
        m_emoticonButtonIcon = m_pickerOpen ? BuiltinPictures::keyboardIcon() : BuiltinPictures::emoticonIcon();
        emit pickerChanged();
    });
}

ConversationScreen::~ConversationScreen() = default;

ConversationRootPort *ConversationScreen::rootView() const
{
    return m_page ? m_page->rootView() : nullptr;
}

int ConversationScreen::appWidth() const
{
    return AppState::appWidth();
}

ObjectListModel *ConversationScreen::emoticons() const
{
    return PersonLists::emoticons();
}

// The view is the timer's context object, so work still pending when the view is destroyed never
// runs. The callers' lambdas capture this and depend on that.
void ConversationScreen::later(int ms, std::function<void()> work)
{
    QTimer::singleShot(ms, this, std::move(work));
}

// Each call queues its own timer, but the heights are worked out from the state at the time it
// fires. Several pending calls therefore end in the same heights, and setHeights signals only a
// real change.
void ConversationScreen::relayoutLater()
{
    later(AppState::deferralInterval(), [this] { relayout(); });
}

void ConversationScreen::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void ConversationScreen::clearFocus()
{
    ++m_focusClears;
    emit focusClearRequested();
}

void ConversationScreen::componentComplete()
{
    QQuickItem::componentComplete();
    creationComplete();
}

// A view made in QML gets here through componentComplete; one made in C++ needs a direct call. The
// check lives here because initialize does not test the flag itself.
void ConversationScreen::creationComplete()
{
    if (m_initDone)
        return;
    initialize();
}

void ConversationScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone cannot change the heights. Once setScreenSize has run, relayout counts from the
    // given height and not from the item's.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

PrivateWebApi *ConversationScreen::makeClient()
{
    return new PrivateWebApi(AppState::user(), AppState::room(), this, this);
}

// ---------------------------------------------------------------------------
// State, entry and exit

void ConversationScreen::initialize()
{
    // A repeated direct call keeps the client, and the unique connection below keeps onAnnounced
    // from running twice for one announcement.
    m_initDone = true;
    setState(State::Default);
    // One client serves the view for good: the one the first entry made
    // keeps delivering the replies of the requests it sent.
    if (!m_http)
        m_http = makeClient();
    setHeights(BarHeight, int(std::trunc(height())) - BarHeight - BarHeight, BarHeight);
    // The badge follows every change of the unread counts.
    connect(AppState::getModel(), &AppState::announced, this, &ConversationScreen::onAnnounced, Qt::UniqueConnection);
}

// The announced value is ignored, because updateBadge counts the total again from the lists.
void ConversationScreen::onAnnounced(const QString &key, const QVariant &)
{
    if (key == AppState::ConversationsChanged)
        updateBadge();
}

void ConversationScreen::enter(UserModel *person, Page backPage, const QVariant &backPageData)
{
    if (!person)
        return;
    m_backPage = backPage;
    m_backPageData = backPageData;
    if (m_title != person->name()) {
        m_title = person->name();
        emit titleChanged();
    }
    // The view's own copy: the lists replace and delete their records.
    m_partner->takePerson(*person);
    if (!m_http)
        m_http = makeClient();
    toggleMenu(false);
    // Read from the copy, so it must come after takePerson; before that the copy still holds the
    // partner of the previous entry, or none.
    const QString id = m_partner->memberId;
    m_http->loadHistory(id);
    // The service learns that the member has read this conversation, so
    // its unread count does not come back with the next login.
    m_http->markRead(id);
    // Page name and partner id together tell the person lists which conversation is in front.
    // leave clears both, so they have to be set as a pair.
    PersonLists::setCurrentPage(QStringLiteral("U_CHAT"));
    PersonLists::setCurrentPageData(id);
    // The partner can be in either list, so the count is zeroed by id in both. The badge sums the
    // conversations list only.
    PersonLists::setUnreadCount(PersonLists::conversations(), id, 0);
    PersonLists::setUnreadCount(PersonLists::friends(), id, 0);
    setVisible(true);
}

void ConversationScreen::leave()
{
    emit scrollTopRequested();
    setVisible(false);
    if (ConversationRootPort *root = rootView())
        root->setPartnerMenuVisible(false);
    // Cleared before showPage, so that code run by the page change no longer finds this
    // conversation named as the current one.
    PersonLists::setCurrentPage(QStringLiteral(""));
    PersonLists::setCurrentPageData(QVariant());
    if (ConversationRootPort *root = rootView()) {
        if (m_backPage == Page::Room)
            root->showPage(Page::Room, QStringLiteral(""));
        else
            root->showPage(Page::PersonLists, QStringLiteral("返回列表"));
    }
}

void ConversationScreen::setMenuArrowUp(bool up)
{
    if (up == m_menuArrowUp)
        return;
    m_menuArrowUp = up;
    emit menuArrowUpChanged();
}

void ConversationScreen::toggleMenu(bool show)
{
    // A second tap on the arrow passes true while the menu is visible, fails this test and falls
    // through to the closing part. Without a root view only the arrow is lowered.
    ConversationRootPort *root = rootView();
    if (show && root && !root->partnerMenuVisible()) {
        // Filled before it shows: no action of the menu can reach the
        // partner it showed before.
        root->fillPartnerMenu(this);
        setMenuArrowUp(true);
        root->setPartnerMenuVisible(true);
        return;
    }
    if (root)
        root->setPartnerMenuVisible(false);
    setMenuArrowUp(false);
}

// ---------------------------------------------------------------------------
// Sending

bool ConversationScreen::memberMaySend()
{
    // A missing user, an empty id or a negative level each refuse: level 0 may send, level -1 may
    // not.
    const UserModel *me = AppState::user();
    return me && !me->memberId.isEmpty() && me->memberLevel >= 0;
}

bool ConversationScreen::canSendTypedLine() const
{
    if (!memberMaySend())
        return false;
    // size counts UTF-16 units, so 511 pass and 512 do not, and a character outside the basic
    // plane uses up two. A line of spaces counts as text.
    return !m_inputText.isEmpty() && m_inputText.size() < SendLimit;
}

void ConversationScreen::sendTypedLine()
{
    toggleMenu(false);
    if (!canSendTypedLine() || !m_http)
        return;
    m_http->sendMessage(m_inputText, m_partner->name(), m_partner->memberId, m_partner->sex(), QStringLiteral(""), 0);
    // Emptied as soon as the request is handed over, without waiting for the reply. A refused line
    // stays in the field, since the return above comes first.
    setInputText(QString());
    // A phone's keyboard closes after a line; on a real keyboard the member
    // types the next line at once.
    if (hasSoftKeyboard())
        clearFocus();
}

void ConversationScreen::chooseEmoticon(int index)
{
    EmoticonList *faces = PersonLists::emoticons();
    if (index < 0 || index >= faces->length())
        return;
    Emoticon *e = faces->at(index);
    // The same emoticon can be chosen again at once.
    later(100, [this] { setEmoticonSelected(-1); });
    // Tested after the reset is scheduled, so a choice that cannot be sent loses its highlight
    // too.
    if (!e || !memberMaySend() || !m_http)
        return;
    // A code like PHOTO_7 goes out as 7; a code without that part goes out unchanged.
    QString mood = e->code;
    mood.remove(QStringLiteral("PHOTO_"));
    m_lastEmoticonLine = QStringLiteral("傳") + e->title + QStringLiteral("的表情");
    m_http->sendMessage(m_lastEmoticonLine, m_partner->name(), m_partner->memberId, m_partner->sex(), mood, 0);
}

// Alerts become lines of the transcript instead of dialogs, and only the last argument is shown.
void ConversationScreen::showAlert(const QString &, const QString &, const QString &, const QString &message)
{
    ChatLine line;
    line.id = 0;
    line.time = QStringLiteral("0");
    line.text = message;
    m_transcript->addLine(line);
}

// ---------------------------------------------------------------------------
// Badge

void ConversationScreen::updateBadge()
{
    // Counts every conversation, not just this partner's: a total of 3 reads (3), and 0 gives an
    // empty text.
    const int total = PersonLists::totalUnreadCount(PersonLists::conversations());
    const QString text = total >= 1 ? QStringLiteral("(") + QString::number(total) + QStringLiteral(")") : QString();
    if (text == m_unreadBadge)
        return;
    m_unreadBadge = text;
    emit unreadBadgeChanged();
}

// ---------------------------------------------------------------------------
// Sizing, soft keyboard and picker

void ConversationScreen::setHeights(int top, int main, int last)
{
    // One signal serves all three heights, so they are stored together before it goes out and a
    // binding never reads a mixed set.
    if (top == m_topHeight && main == m_mainHeight && last == m_lastHeight)
        return;
    m_topHeight = top;
    m_mainHeight = main;
    m_lastHeight = last;
    emit heightsChanged();
}

void ConversationScreen::setScreenSize(int width, int height)
{
    // Stored before setWidth and setHeight, because each of these can run relayout through
    // geometryChange, which must already see the new height.
    m_givenWidth = width;
    m_givenHeight = height;
    m_sizeGiven = true;
    setWidth(width);
    setHeight(height);
    relayout();
}

void ConversationScreen::relayout()
{
    // Only the heights: a relayout still pending after the member left
    // must not bring the view back.
    const int base = m_sizeGiven ? m_givenHeight : int(std::trunc(height()));
    // With a height of 600 the transcript gets 600 - 45 - 45 = 510, and 330 while the picker takes
    // its 180.
    setHeights(BarHeight, base - BarHeight - BarHeight - (m_pickerOpen ? PickerFullHeight : 0), BarHeight);
}

void ConversationScreen::openPicker()
{
    // pickerChanged covers the icon, the flag and the picker height, so both fields are set before
    // it. The transcript height follows only when the caller runs relayoutLater.
    m_emoticonButtonIcon = BuiltinPictures::keyboardIcon();
    m_pickerOpen = true;
    emit pickerChanged();
}

void ConversationScreen::closePicker()
{
    m_emoticonButtonIcon = BuiltinPictures::emoticonIcon();
    m_pickerOpen = false;
    emit pickerChanged();
}

void ConversationScreen::toggleEmoticonPicker()
{
    toggleMenu(false);
    if (m_pickerOpen) {
        closePicker();
        emit inputFocusRequested();
    } else {
        // Picker and soft keyboard take turns: focus goes away before the picker opens, because an
        // opening keyboard closes the picker in keyboardOpened.
        clearFocus();
        openPicker();
    }
    relayoutLater();
}

void ConversationScreen::keyboardOpened()
{
    toggleMenu(false);
    closePicker();
    m_keyboardOpen = true;
    relayoutLater();
}

void ConversationScreen::keyboardClosed()
{
    toggleMenu(false);
    // The picker is left alone here. Opening it takes the focus away, which closes the keyboard,
    // and closing the picker in answer would undo that tap.
    m_keyboardOpen = false;
    relayoutLater();
}

void ConversationScreen::tapChatArea()
{
    // Only the focus is dropped here; the flag, the menu and the heights follow when the layout
    // reports the closed keyboard to keyboardClosed.
    if (m_keyboardOpen) {
        clearFocus();
        return;
    }
    if (!m_pickerOpen)
        return;
    toggleMenu(false);
    closePicker();
    relayoutLater();
}

void ConversationScreen::setInputText(const QString &text)
{
    // Stops the round trip when a text field writes back the text it has just been given.
    if (text == m_inputText)
        return;
    m_inputText = text;
    emit inputTextChanged();
}

void ConversationScreen::setEmoticonSelected(int index)
{
    if (index == m_emoticonSelected)
        return;
    m_emoticonSelected = index;
    emit emoticonSelectedChanged();
}

} // namespace zavri
