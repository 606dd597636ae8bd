/*
 * Drives one room's screen from entry to exit, passing taps, typed lines and session callbacks on
 * to the parts that show them. enterRoom() puts up the loading state, swaps in its own copy of the
 * room and starts the login through the session; showChatPage() ends the loading, and leave()
 * stops the timer and empties the parts. Actions meant for members pass requireMember(), and
 * sending a line also needs roomLinkUp(). Much layout and selection work is put off through
 * later(), so it sees the state of the moment it runs, not of the call that asked for it.
 */
#include "RoomScreen.h"

#include "RoomRootPort.h"
#include "RoomPage.h"
#include "VideoPanel.h"
#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/RoomWebApi.h"
#include "model/BuiltinPictures.h"
#include "model/AppState.h"
#include "model/VideoPanels.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "platform/core/SoftKeyboard.h"

#include <QQmlEngine>

#include <memory>

namespace zavri {

namespace {

// The view's own record of the room: the directory replaces its records when
// the directory server pushes a room again, and the room login writes the
// room's limits here.
RoomModel *copyRoom(const RoomModel *from, QObject *parent)
{
    // The copy is made field by field: a field added to RoomModel must be added here too, or the
    // screen sees only its default. The new record belongs to parent.
    auto *r = new RoomModel(parent);
    r->hostId = from->hostId;
    r->roomId = from->roomId;
    r->status = from->status;
    r->online = from->online;
    r->memberCount = from->memberCount;
    r->cameraCount = from->cameraCount;
    r->microphoneCount = from->microphoneCount;
    r->uid = from->uid;
    r->hostName = from->hostName;
    r->hostSex = from->hostSex;
    r->hostPhoto = from->hostPhoto;
    r->memo = from->memo;
    r->photo = from->photo;
    r->maxMembers = from->maxMembers;
    r->maxVideos = from->maxVideos;
    r->privateMessageLevel = from->privateMessageLevel;
    r->entryNoticeLevel = from->entryNoticeLevel;
    r->sendLevel = from->sendLevel;
    r->cameraLevel = from->cameraLevel;
    r->microphoneLevel = from->microphoneLevel;
    r->videoLevel = from->videoLevel;
    r->audioLevel = from->audioLevel;
    r->directoryHost = from->directoryHost;
    r->setTitle(from->title());
    return r;
}

} // namespace

// m_videoArea is built from m_sizes, so m_sizes must stay declared before it in the class: members
// are initialised in the order of declaration, not of this list.
RoomScreen::RoomScreen(QQuickItem *parent)
    : QQuickItem(parent)
    , m_screenTimer(new QTimer(this))
    , m_room(new RoomModel(this))
    , m_transcript(new transcript::RoomTranscript(this))
    , m_inputBar(new RoomInputBar(this))
    , m_tabs(new RoomTabs(this))
    , m_memberLists(new RoomMemberLists(this))
    , m_sizes(new RoomSizes(this))
    , m_videoArea(new RoomVideoArea(m_sizes, this))
{
    // Only the interval is set here. initialize() connects the ticks and enterRoom() starts the
    // timer.
    m_screenTimer->setInterval(300);
    connect(m_videoArea, &RoomVideoArea::relayoutWanted, this, &RoomScreen::relayout);
    connect(m_videoArea, &RoomVideoArea::controlsRestored, this, &RoomScreen::restoreAfterVideoTap);
    connect(m_room, &RoomModel::titleChanged, this, &RoomScreen::roomChanged);
    connect(AppState::getModel(), &AppState::appWidthChanged, this, &RoomScreen::appWidthChanged);
    connect(m_transcript, &transcript::TranscriptBase::memberTapped, this, &RoomScreen::memberTapped);
}

// The session goes first, while the view's members and parts still exist. Left to the QObject
// base, children are deleted only after the RoomScreen part is gone, and a callback would then
// reach destroyed members.
RoomScreen::~RoomScreen()
{
    // The connection calls back into the view while it closes.
    delete m_session;
    m_session = nullptr;
    // Panels that outlive this view (or go with it) no longer reach it.
    for (int n = 0; n < VideoPanels::panelCount; ++n)
        if (VideoPanelPort *panel = VideoPanels::panel(n); panel && panel->roomScreen == this)
            panel->roomScreen = nullptr;
}

RoomRootPort *RoomScreen::rootView() const
{
    return m_page ? m_page->rootView() : nullptr;
}

int RoomScreen::appWidth() const
{
    return AppState::appWidth();
}

void RoomScreen::later(int ms, std::function<void()> work)
{
    // The view is the timer's context object, so work still pending when the view is destroyed is
    // dropped. This is what lets the callers capture this in their lambdas.
    QTimer::singleShot(ms, this, std::move(work));
}

void RoomScreen::setState(State state)
{
    // A repeated state stays silent, so showChatPage() can set Chat twice and notify once.
    if (state == m_state)
        return;
    m_state = state;
    emit currentStateChanged();
}

void RoomScreen::clearFocus()
{
    ++m_focusClears;
    emit focusClearRequested();
}

void RoomScreen::componentComplete()
{
    QQuickItem::componentComplete();
    creationComplete();
}

void RoomScreen::creationComplete()
{
    // QML completion and a direct call from C++ both arrive here; whichever comes first runs
    // initialize() and the other returns.
    if (m_initDone)
        return;
    m_initDone = true;
    initialize();
}

void RoomScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes no height and is skipped. The heights come from the last
    // setScreenSize(), not from newGeometry.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

// ---------------------------------------------------------------------------
// State, entry and exit

void RoomScreen::initialize()
{
    // Set here as well because QML can call initialize() directly; a later creationComplete() then
    // does not run it again.
    m_initDone = true;
    setState(State::Loading);
    m_tabs->setLoadingVisible(true);
    // The client made by the first entry keeps its outstanding room login;
    // it stays with the view until the view goes.
    if (!m_session)
        m_session = new RoomSession(AppState::user(), this, m_transcript, this);
    bindPanels();
    // initialize() can run more than once. Without the unique connection each further run would
    // add another tick() per timeout, and the video area's idle counter would run too fast.
    connect(m_screenTimer, &QTimer::timeout, m_videoArea, &RoomVideoArea::tick, Qt::UniqueConnection);
    // The conversation tab's badge follows every change of the unread counts.
    connect(AppState::getModel(), &AppState::announced, this, &RoomScreen::onAnnounced, Qt::UniqueConnection);
}

void RoomScreen::onAnnounced(const QString &key, const QVariant &)
{
    if (key == AppState::ConversationsChanged)
        updateConversationsBadge();
}

void RoomScreen::bindPanels()
{
    QQmlEngine *engine = qmlEngine(this);
    for (int n = 0; n < VideoPanels::panelCount; ++n) {
        VideoPanelPort *panel = VideoPanels::panel(n);
        // Panels are kept in VideoPanels, outside the view, so only an empty slot gets a new one.
        // Existing panels are just pointed at this view, which means the view that bound them last
        // receives their calls.
        if (!panel) {
            auto *made = new VideoPanel(this);
            VideoPanels::setPanel(n, made);
            panel = made;
        }
        panel->roomScreen = this;
        // A slot may hold another kind of VideoPanelPort; only a VideoPanel has a look to build.
        // The engine can be null when the view was made without QML.
        if (auto *mine = dynamic_cast<VideoPanel *>(panel)) {
            mine->buildLook(engine);
            mine->prepare(n);
        }
    }
}

void RoomScreen::enterRoom(RoomModel *room)
{
    if (!room)
        return;
    // Comes first because it raises m_disconnects, which cancels a delayed chat-page step left
    // over from the previous room.
    showInitialPage();
    m_sizes->resetInputAreaHeight();
    bindPanels();
    // requireMember() hands m_room out as the page data to return with, so room could be the
    // current record itself. The copy is therefore taken before the old record is released.
    RoomModel *old = m_room;
    m_room = copyRoom(room, this);
    connect(m_room, &RoomModel::titleChanged, this, &RoomScreen::roomChanged);
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        // Deletion waits for the event loop, so bindings that still read the old record are moved
        // to the new one by roomChanged() below before it goes.
        old->deleteLater();
    }
    // Emitted by hand: copyRoom() set the title before titleChanged was connected, so nothing has
    // announced the new room yet.
    emit roomChanged();
    if (!m_session)
        m_session = new RoomSession(AppState::user(), this, m_transcript, this);
    closePartnerMenu();
    m_enteredAs = AppState::user() ? AppState::user()->nickname() : QString();
    m_session->enterRoom(m_room->roomId);
    if (!m_screenTimer->isActive())
        m_screenTimer->start();
    clearAddressee();
    updateConversationsBadge();
}

void RoomScreen::showInitialPage()
{
    ++m_disconnects;
    setState(State::Loading);
    m_tabs->setLoadingVisible(true);
    m_tabs->select(RoomTabs::ChatTab);
}

void RoomScreen::resetRoom()
{
    // Only the connection is reset; the session stays for the next entry.
    if (RoomConnection *connection = m_session ? m_session->connection() : nullptr)
        connection->reset();
    // No stream, picture or thumbnail outlives the room.
    m_videoArea->stopAll();
    m_memberLists->clear();
    updateConversationsBadge();
    // Read after the lists are cleared, so that the label describes the emptied lists.
    setOnlineTabLabel(m_memberLists->onlineLabel());
    clearAddressee();
    m_transcript->reset();
}

void RoomScreen::leave()
{
    m_screenTimer->stop();
    emit scrollTopRequested();
    resetRoom();
}

void RoomScreen::leaveRoom()
{
    // The root view is reached through the page, so a view without a page only resets itself and
    // no page change follows.
    if (m_page)
        m_page->leaveRooms();
    else
        leave();
    if (RoomRootPort *root = rootView())
        root->showPage(Page::RoomDirectory, QStringLiteral("返回列表"));
}

bool RoomScreen::requireMember()
{
    // Both conditions must hold: an account with an id and level 0 passes, while one with level -1
    // or an empty id is sent to the login page.
    const UserModel *user = AppState::user();
    if (!user->memberId.isEmpty() && user->memberLevel >= 0)
        return true;
    clearFocus();
    const QVariant room = QVariant::fromValue<QObject *>(m_room);
    RoomRootPort *root = rootView();
    if (root)
        root->setLogonBackPage(Page::Room, room);
    // The way back is recorded in PersonLists even when there is no root view to take it above.
    PersonLists::setAfterLoginPage(QStringLiteral("A_CHAT"));
    PersonLists::setAfterLoginData(room);
    if (root)
        root->showPage(Page::Login, QStringLiteral("會員登入"));
    return false;
}

void RoomScreen::showSystemMessage(const QString &, const QString &, const QString &, const QString &text)
{
    m_transcript->addSystemMessage(text);
}

void RoomScreen::setOnlineTabLabel(const QString &text)
{
    m_tabs->setMembersTabText(text);
}

// ---------------------------------------------------------------------------
// Input bar

void RoomScreen::inputPressed()
{
    // The result is not needed: the call is made for its side effect of sending a visitor to the
    // login page.
    requireMember();
}

bool RoomScreen::canSendTypedLine()
{
    // The gate comes before the text check, so a visitor is sent to the login page even with an
    // empty input.
    if (!requireMember())
        return false;
    return m_inputBar->textSendable();
}

bool RoomScreen::roomLinkUp() const
{
    // All three are needed: a link in state Up whose netConnection() is still missing does not
    // count.
    const RoomConnection *connection = m_session ? m_session->connection() : nullptr;
    return connection && connection->linkState() == RoomConnection::LinkState::Up && connection->netConnection();
}

void RoomScreen::sendTypedLine()
{
    closePartnerMenu();
    if (!canSendTypedLine())
        return;
    // Without the room link the line could not reach the room: it stays in
    // the input for another try.
    if (!roomLinkUp()) {
        m_transcript->addSystemMessage(RoomWebApi::lineNotSentText());
        return;
    }
    // Without an addressee the name, id and sex go out as empty strings.
    const UserModel *to = m_inputBar->addressee();
    if (RoomWebApi *web = m_session ? m_session->webApi() : nullptr)
        web->postChatLine(m_inputBar->text(), to ? to->name() : QStringLiteral(""), to ? to->memberId : QStringLiteral(""),
                              to ? to->sex() : QStringLiteral(""), QStringLiteral(""), 0);
    m_inputBar->clearText();
    // A phone's keyboard closes after a line; on a real keyboard the member
    // types the next line at once.
    if (hasSoftKeyboard())
        clearFocus();
}

void RoomScreen::closePicker()
{
    m_inputBar->closePicker();
}

void RoomScreen::toggleEmoticonPicker()
{
    if (!requireMember())
        return;
    closePartnerMenu();
    // Picker and keyboard take turns: closing the picker asks for the input focus, and opening it
    // first gives the focus up.
    if (m_inputBar->pickerOpen()) {
        closePicker();
        emit inputFocusRequested();
    } else {
        clearFocus();
        m_inputBar->openPicker();
    }
    // Put off so that the focus and picker changes can settle; relayout() asks for the picker
    // space when it runs.
    later(AppState::deferralInterval(), [this] { relayout(); });
}

void RoomScreen::chooseEmoticon(int index)
{
    EmoticonList *faces = PersonLists::emoticons();
    if (index < 0 || index >= faces->length())
        return;
    // Scheduled before the checks below, so the selection is dropped even when no line is sent.
    Emoticon *e = faces->at(index);
    // The same emoticon can be chosen again at once.
    later(100, [this] { m_inputBar->setEmoticonSelected(-1); });
    if (!e)
        return;
    // An emoticon line is a chat line like any other: members only.
    if (!requireMember())
        return;
    if (!roomLinkUp()) {
        m_transcript->addSystemMessage(RoomWebApi::lineNotSentText());
        return;
    }
    // The line carries the code without its prefix: "PHOTO_12" goes out as "12", and a code
    // without the prefix goes unchanged.
    QString mood = e->code;
    mood.remove(QStringLiteral("PHOTO_"));
    // A title "笑" gives the line "傳笑的表情". A line already typed stays in the input, since only the
    // emoticon line is sent here.
    m_inputBar->setLastEmoticonLine(QStringLiteral("傳") + e->title + QStringLiteral("的表情"));
    const UserModel *to = m_inputBar->addressee();
    if (RoomWebApi *web = m_session ? m_session->webApi() : nullptr)
        web->postChatLine(m_inputBar->lastEmoticonLine(), to ? to->name() : QStringLiteral(""), to ? to->memberId : QStringLiteral(""),
                              to ? to->sex() : QStringLiteral(""), mood, 0);
}

void RoomScreen::addressTo(UserModel *person)
{
    m_inputBar->setAddressee(person);
    // The addressee bar's height is part of the input area, so the heights must be worked out
    // again.
    relayout();
}

void RoomScreen::clearAddressee()
{
    m_inputBar->clearAddressee();
    relayout();
}

// ---------------------------------------------------------------------------
// Tabs, member lists and person menu

void RoomScreen::showChatPage()
{
    m_tabs->setLoadingVisible(false);
    setState(State::Chat);
    m_tabs->select(RoomTabs::ChatTab);
    // Takes the count now for comparison later: noted as 4 and raised to 5 by showInitialPage() in
    // between, the delayed step returns and the loading notice stays.
    const quint64 at = m_disconnects;
    later(AppState::deferralInterval() * 10, [this, at] {
        // A connection lost in the meantime keeps its loading notice.
        if (at != m_disconnects)
            return;
        m_tabs->setLoadingVisible(false);
        setState(State::Chat);
    });
}

void RoomScreen::showConversationsTab()
{
    if (!requireMember())
        return;
    m_tabs->select(RoomTabs::ConversationsTab);
}

void RoomScreen::showMembersTab()
{
    m_tabs->select(RoomTabs::MembersTab);
    showMemberList(RoomMemberLists::Members);
}

void RoomScreen::showMemberList(RoomMemberLists::List list)
{
    m_memberLists->show(list);
}

void RoomScreen::updateConversationsBadge()
{
    m_tabs->setUnreadConversations(PersonLists::totalUnreadCount(PersonLists::conversations()));
}

void RoomScreen::chooseMember(RoomMemberLists::List list, int index)
{
    UserList *data = m_memberLists->list(list);
    if (index < 0 || index >= data->length())
        return;
    // Guarded because requireMember() runs other code before the record is used; if the record is
    // deleted meanwhile, openMemberPanel() gets null and returns.
    QPointer<UserModel> person = data->at(index);
    later(AppState::deferralInterval() * 10, [this, list] { m_memberLists->setSelected(list, -1); });
    if (!person)
        return;
    if (requireMember())
        openMemberPanel(person);
}

void RoomScreen::chooseConversation(int index)
{
    UserList *data = PersonLists::conversations();
    if (index < 0 || index >= data->length())
        return;
    UserModel *person = data->at(index);
    // Deselecting lets the same row be chosen again, and is scheduled before the checks so that it
    // also happens for a visitor.
    later(AppState::deferralInterval() * 10, [this] { m_memberLists->setConversationSelected(-1); });
    if (!person)
        return;
    if (requireMember()) {
        if (RoomRootPort *root = rootView())
            root->openConversation(person, Page::Room, QVariant(QStringLiteral("")));
    }
}

void RoomScreen::openMemberPanel(const UserModel *person)
{
    if (!requireMember())
        return;
    if (!person || person->memberId == AppState::user()->memberId)
        return;
    RoomRootPort *root = rootView();
    if (!root)
        return;
    root->setRoomMemberPanelVisible(true);
    // The member as chosen now: the panel is filled a moment later, and
    // acts on this member even if the member has left by then.
    auto chosen = std::make_shared<UserModel>();
    chosen->takePerson(*person);
    // The lambda shares ownership of the copy, which is freed once the lambda is done; the panel
    // has to take what it needs during the call. Root view and room are looked up again, as either
    // may have changed during the delay.
    later(AppState::deferralInterval(), [this, chosen] {
        if (RoomRootPort *r = rootView())
            r->roomMemberPanelSetData(chosen.get(), Page::Room, QVariant::fromValue<QObject *>(m_room));
    });
}

void RoomScreen::memberTapped(const QString &uid, const QString &name, const QString &sex)
{
    // What the row knows of the member; the panel takes a copy.
    UserModel person;
    person.memberId = uid;
    person.setName(name);
    person.setSex(sex);
    // Passing a local is fine because openMemberPanel() copies the record before it puts anything
    // off.
    openMemberPanel(&person);
}

void RoomScreen::closePartnerMenu()
{
    if (RoomRootPort *root = rootView())
        root->setPartnerMenuVisible(false);
}

// ---------------------------------------------------------------------------
// Video area

void RoomScreen::showVideoPanel(int n)
{
    m_videoArea->showPanel(n);
}

void RoomScreen::stopVideoPanel(int n)
{
    m_videoArea->stopPanel(n);
}

QString RoomScreen::ownRoomName() const
{
    const RoomConnection *connection = m_session ? m_session->connection() : nullptr;
    return connection ? connection->memberName : QStringLiteral("");
}

void RoomScreen::askPanelPublisher(int n)
{
    if (RoomConnection *connection = m_session ? m_session->connection() : nullptr)
        connection->requestStream(n);
}

void RoomScreen::tapVideoArea(QPointF scenePos)
{
    m_videoArea->tap(scenePos);
}

void RoomScreen::restoreAfterVideoTap()
{
    closePicker();
    clearFocus();
    later(AppState::deferralInterval(), [this] { relayout(); });
}

// ---------------------------------------------------------------------------
// Sizing and soft keyboard

void RoomScreen::setScreenSize(int width, int height)
{
    // The sizes take the new values first, because setWidth() and setHeight() can each lead to
    // geometryChange(), which lays out from m_sizes at once.
    m_sizes->setScreenSize(width, height);
    setWidth(width);
    setHeight(height);
    relayout();
}

void RoomScreen::relayout()
{
    m_sizes->recompute(m_inputBar->addresseeBarHeight(), m_inputBar->pickerSpace());
    // Laying out also shows the view, so a deferred relayout() makes a view visible that was
    // hidden in the meantime.
    setVisible(true);
}

void RoomScreen::tapChatArea()
{
    // One tap closes one thing, the keyboard before the picker. The new layout for a closed
    // keyboard is left to keyboardClosed().
    if (m_keyboardOpen) {
        clearFocus();
        return;
    }
    if (!m_inputBar->pickerOpen())
        return;
    closePartnerMenu();
    closePicker();
    later(AppState::deferralInterval(), [this] { relayout(); });
}

void RoomScreen::keyboardOpened()
{
    closePartnerMenu();
    closePicker();
    m_keyboardOpen = true;
    later(AppState::deferralInterval(), [this] { relayout(); });
}

void RoomScreen::keyboardClosed()
{
    // The picker is left alone here: toggleEmoticonPicker() gives up the focus while opening it,
    // and closing it when the keyboard goes would undo that.
    closePartnerMenu();
    m_keyboardOpen = false;
    later(AppState::deferralInterval(), [this] { relayout(); });
}

} // namespace zavri
