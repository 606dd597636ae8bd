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

namespace zavri {

namespace {

const char *const kSelected = "#394353";
const char *const kOther = "#222222";
const char *const kListSelected = "#707C8D";
const char *const kListOther = "#394353";

// The view's own record of the room: the directory replaces its records when
// the directory server pushes a room again, and the room login writes the
// room's limits here.
RoomModel *copyRoom(const RoomModel *from, QObject *parent)
{
    auto *r = new RoomModel(parent);
    r->AID = from->AID;
    r->MID = from->MID;
    r->STAT = from->STAT;
    r->ONLINE = from->ONLINE;
    r->NU = from->NU;
    r->CAM = from->CAM;
    r->MIC = from->MIC;
    r->UID = from->UID;
    r->NAME = from->NAME;
    r->SEX = from->SEX;
    r->UPHOTO = from->UPHOTO;
    r->MEMO = from->MEMO;
    r->PHOTO = from->PHOTO;
    r->MAX_NUMBER = from->MAX_NUMBER;
    r->MAX_VIDEO_NUMBER = from->MAX_VIDEO_NUMBER;
    r->PM_LEVEL = from->PM_LEVEL;
    r->INOUT_LEVEL = from->INOUT_LEVEL;
    r->SENT_LEVEL = from->SENT_LEVEL;
    r->CAM_LEVEL = from->CAM_LEVEL;
    r->MIC_LEVEL = from->MIC_LEVEL;
    r->VIDEO_LEVEL = from->VIDEO_LEVEL;
    r->AUDIO_LEVEL = from->AUDIO_LEVEL;
    r->FMS_A_SERVER_IP = from->FMS_A_SERVER_IP;
    r->setTITLE(from->TITLE());
    return r;
}

} // namespace

RoomScreen::RoomScreen(QQuickItem *parent)
    : QQuickItem(parent)
    , CID_RECONNECT(new QTimer(this))
    , m_room(new RoomModel(this))
    , m_transcript(new transcript::RoomTranscript(this))
    , m_uListData(new UserList(this))
    , m_u1ListData(new UserList(this))
    , m_faceIcon(BuiltinPictures::ICON_CHAT_EMOTICON())
{
    CID_RECONNECT->setInterval(300);
    connect(m_room, &RoomModel::TITLEChanged, this, &RoomScreen::ROOMChanged);
    connect(AppState::getModel(), &AppState::WChanged, this, &RoomScreen::appWChanged);
    connect(BuiltinPictures::getModel(), &BuiltinPictures::ICON_CHAT_EMOTICONChanged, this, [this] {
        m_faceIcon = BuiltinPictures::ICON_CHAT_EMOTICON();
        emit inputChanged();
    });
    connect(m_transcript, &transcript::TranscriptBase::memberTapped, this, &RoomScreen::memberTapped);
}

RoomScreen::~RoomScreen()
{
    // The connection calls back into the view while it closes.
    delete m_session;
    m_session = nullptr;
}

RoomRootPort *RoomScreen::rootView() const
{
    return _root ? _root->_root : nullptr;
}

ObjectListModel *RoomScreen::U3_LIST_DATA() const
{
    return PersonLists::U3_LIST_DATA();
}

ObjectListModel *RoomScreen::FACE_DATA() const
{
    return PersonLists::FACE_DATA();
}

int RoomScreen::appW() const
{
    return AppState::W();
}

int RoomScreen::toInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double t = std::trunc(x);
    if (t > double(std::numeric_limits<int>::max()) || t < double(std::numeric_limits<int>::min()))
        return 0;
    return int(t);
}

void RoomScreen::later(int ms, std::function<void()> work)
{
    QTimer::singleShot(ms, this, std::move(work));
}

void RoomScreen::setState(const QString &state)
{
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

void RoomScreen::tabs(const char *chat1, const char *chat2, const char *uList)
{
    m_chat1Color = QLatin1String(chat1);
    m_chat2Color = QLatin1String(chat2);
    m_uListColor = QLatin1String(uList);
}

void RoomScreen::panes(bool list, bool main, bool transcript, bool u3, bool last)
{
    m_mainList = list;
    m_main = main;
    m_transcriptShown = transcript;
    m_u3Pane = u3;
    m_last = last;
    emit panesChanged();
}

QString RoomScreen::paneSummary() const
{
    auto b = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    return m_chat1Color + QLatin1Char('/') + m_chat2Color + QLatin1Char('/') + m_uListColor + QStringLiteral(" panes:")
         + b(m_mainList) + b(m_main) + b(m_transcriptShown) + b(m_u3Pane) + b(m_last);
}

void RoomScreen::componentComplete()
{
    QQuickItem::componentComplete();
    creationComplete();
}

void RoomScreen::creationComplete()
{
    if (m_initDone)
        return;
    m_initDone = true;
    INIT();
}

void RoomScreen::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        RESIZE();
}

// ---------------------------------------------------------------------------
// State, entry and exit

void RoomScreen::INIT()
{
    m_initDone = true;
    setState(QStringLiteral("INIT"));
    m_topInit = true;
    emit panesChanged();
    // The client made by the first entry keeps its outstanding room login;
    // it stays with the view until the view goes.
    if (!m_session)
        m_session = new RoomSession(AppState::USER(), this, m_transcript, this);
    bindPanels();
    // The screen timer's ticks belong to the video area, which is not built
    // yet; nothing listens to them. The conversation tab's badge follows every change of the unread counts.
    connect(AppState::getModel(), &AppState::announced, this, &RoomScreen::onAnnounced, Qt::UniqueConnection);
}

void RoomScreen::onAnnounced(const QString &key, const QVariant &)
{
    if (key == AppState::EVENT_U3_LIST_DATA)
        SET_BTN_CHAT2();
}

void RoomScreen::bindPanels()
{
    for (int n = 0; n < VideoPanels::PANEL_COUNT; ++n) {
        VideoPanelPort *panel = VideoPanels::_VIDEO(n);
        if (!panel) {
            auto *made = new VideoPanel(this);
            VideoPanels::set_VIDEO(n, made);
            panel = made;
        }
        panel->_root = this;
        if (auto *mine = dynamic_cast<VideoPanel *>(panel))
            mine->INIT(n);
    }
}

void RoomScreen::ENTER(RoomModel *room)
{
    if (!room)
        return;
    DISCONNECT();
    if (m_lastH != 85) {
        m_lastH = 85;
        emit sizesChanged();
    }
    bindPanels();
    RoomModel *old = m_room;
    m_room = copyRoom(room, this);
    connect(m_room, &RoomModel::TITLEChanged, this, &RoomScreen::ROOMChanged);
    if (old) {
        disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    emit ROOMChanged();
    if (!m_session)
        m_session = new RoomSession(AppState::USER(), this, m_transcript, this);
    // Entering is the member's own choice: a room that sent them out earlier
    // may be tried again.
    m_session->openConnection()->allowAttempts();
    U_MENU(false);
    m_session->webApi()->UID_LOGON(m_room->MID);
    if (!CID_RECONNECT->isActive())
        CID_RECONNECT->start();
    _TO_CLEAN();
    SET_BTN_CHAT2();
}

void RoomScreen::DISCONNECT()
{
    ++m_disconnects;
    setState(QStringLiteral("INIT"));
    m_topInit = true;
    tabs(kSelected, kOther, kOther);
    panes(false, true, true, false, true);
}

void RoomScreen::RESET_ROOM()
{
    if (RoomConnection *connection = m_session ? m_session->connection() : nullptr)
        connection->RESET();
    m_uListData->removeAll();
    m_u1ListData->removeAll();
    SET_BTN_CHAT2();
    setBTN_U_LIST_text(QStringLiteral("在線名單(") + QString::number(m_uListData->length()) + QLatin1Char(')'));
    _TO_CLEAN();
    m_transcript->RESET();
}

void RoomScreen::EXIT()
{
    CID_RECONNECT->stop();
    emit scrollTopRequested();
    if (_root) {
        const auto views = _root->roomScreens();
        for (auto it = views.crbegin(); it != views.crend(); ++it)
            if (*it)
                (*it)->RESET_ROOM();
    } else {
        RESET_ROOM();
    }
    if (RoomRootPort *root = rootView())
        root->SET_CURRENTSTATE(QStringLiteral("A_LIST"), QStringLiteral("返回列表"));
}

quint32 RoomScreen::CHECK_LEVEL()
{
    const UserModel *user = AppState::USER();
    if (!user->U_ID.isEmpty() && user->LEVEL >= 0)
        return 1;
    clearFocus();
    const QVariant room = QVariant::fromValue<QObject *>(m_room);
    RoomRootPort *root = rootView();
    if (root)
        root->setLogonBackPage(QStringLiteral("A_CHAT"), room);
    PersonLists::setLOGON_ACTION(QStringLiteral("A_CHAT"));
    PersonLists::setLOGON_ACTION_DATA(room);
    if (root)
        root->SET_CURRENTSTATE(QStringLiteral("UP_LOGON"), QStringLiteral("會員登入"));
    return 0;
}

void RoomScreen::ALERT_R1(const QString &, const QString &, const QString &, const QString &text)
{
    m_transcript->ALERT(text);
}

void RoomScreen::setBTN_U_LIST_text(const QString &text)
{
    if (text == m_uListText)
        return;
    m_uListText = text;
    emit panesChanged();
}

// ---------------------------------------------------------------------------
// Input bar

void RoomScreen::setSAY_text(const QString &text)
{
    if (text == m_say)
        return;
    m_say = text;
    emit SAY_textChanged();
}

void RoomScreen::setCHAT_VIDEO_H(double h)
{
    if (h == m_chatVideoH)
        return;
    m_chatVideoH = h;
    emit sizesChanged();
}

void RoomScreen::SAY_CLICK()
{
    CHECK_LEVEL();
}

quint32 RoomScreen::CHECK_SEND()
{
    if (CHECK_LEVEL() != 1)
        return 0;
    const qsizetype n = m_say.size();
    if (n < 1)
        return 0;
    return n < SEND_LIMIT ? 1 : 0;
}

bool RoomScreen::roomLinkUp() const
{
    const RoomConnection *connection = m_session ? m_session->connection() : nullptr;
    return connection && connection->LOAD_CHK == 1 && connection->CLIENT_NC;
}

void RoomScreen::_SAY()
{
    U_MENU(false);
    if (CHECK_SEND() != 1)
        return;
    // Without the room link the line could not reach the room: it stays in
    // the input for another try.
    if (!roomLinkUp()) {
        m_transcript->ALERT(RoomWebApi::lineNotSentText());
        return;
    }
    const UserModel *to = TO_USER;
    if (RoomWebApi *web = m_session ? m_session->webApi() : nullptr)
        web->FREECHAT_SENT(m_say, to ? to->NAME() : QStringLiteral(""), to ? to->U_ID : QStringLiteral(""),
                              to ? to->SEX() : QStringLiteral(""), QStringLiteral(""), 0);
    m_say.clear();
    emit SAY_textChanged();
    clearFocus();
}

void RoomScreen::closePicker()
{
    m_faceIcon = BuiltinPictures::ICON_CHAT_EMOTICON();
    FACE_STAT = false;
    m_faceH = 0;
    m_faceShown = false;
    emit inputChanged();
}

void RoomScreen::FACE_CLICK(bool)
{
    if (CHECK_LEVEL() != 1)
        return;
    U_MENU(false);
    if (FACE_STAT) {
        closePicker();
        emit sayFocusRequested();
    } else {
        clearFocus();
        m_faceIcon = BuiltinPictures::ICON_CHAT_KEYBOARD();
        FACE_STAT = true;
        m_faceH = ZAVRI_MAIN2_CHAT_FACE_H();
        m_faceShown = true;
        emit inputChanged();
    }
    later(AppState::DELAY_TIME(), [this] { RESIZE(); });
}

void RoomScreen::FACE_CHANGING(int newIndex)
{
    EList *faces = PersonLists::FACE_DATA();
    if (newIndex < 0 || newIndex >= faces->length())
        return;
    Emoticon *e = faces->at(newIndex);
    // The same emoticon can be chosen again at once.
    later(100, [this] {
        m_faceSel = -1;
        emit selectionChanged();
    });
    if (!e)
        return;
    // An emoticon line is a chat line like any other: members only.
    if (CHECK_LEVEL() != 1)
        return;
    if (!roomLinkUp()) {
        m_transcript->ALERT(RoomWebApi::lineNotSentText());
        return;
    }
    QString mood = e->CODE;
    mood.remove(QStringLiteral("PHOTO_"));
    SAY_MSG = QStringLiteral("傳") + e->TITLE + QStringLiteral("的表情");
    const UserModel *to = TO_USER;
    if (RoomWebApi *web = m_session ? m_session->webApi() : nullptr)
        web->FREECHAT_SENT(SAY_MSG, to ? to->NAME() : QStringLiteral(""), to ? to->U_ID : QStringLiteral(""),
                              to ? to->SEX() : QStringLiteral(""), mood, 0);
}

void RoomScreen::_TO_NAME(UserModel *person)
{
    m_lastMenu = true;
    m_lastMenuH = 40;
    TO_USER = person;
    m_toName = person ? person->NAME() : QString();
    emit inputChanged();
    RESIZE();
}

void RoomScreen::_TO_CLEAN()
{
    TO_USER = nullptr;
    m_toName = QStringLiteral("對所有人發言");
    m_lastMenu = false;
    m_lastMenuH = 0;
    emit inputChanged();
    RESIZE();
}

// ---------------------------------------------------------------------------
// Tabs, member lists and person menu

void RoomScreen::BTN_CHAT1_CLICK()
{
    m_topInit = false;
    setState(QStringLiteral("CHAT1"));
    tabs(kSelected, kOther, kOther);
    panes(false, true, true, false, true);
    const quint64 at = m_disconnects;
    later(AppState::DELAY_TIME() * 10, [this, at] {
        // A connection lost in the meantime keeps its loading notice.
        if (at != m_disconnects)
            return;
        m_topInit = false;
        emit panesChanged();
        setState(QStringLiteral("CHAT1"));
    });
}

void RoomScreen::BTN_CHAT2_CLICK()
{
    if (CHECK_LEVEL() != 1)
        return;
    tabs(kOther, kSelected, kOther);
    panes(false, true, false, true, true);
}

void RoomScreen::BTN_U_LIST_CLICK()
{
    tabs(kOther, kOther, kSelected);
    panes(true, false, false, false, false);
    SHOW(QStringLiteral("U_LIST"));
}

void RoomScreen::SHOW(const QString &list)
{
    if (list == QLatin1String("U_LIST")) {
        m_menuUColor = QLatin1String(kListSelected);
        m_uList = true;
        m_menuU1Color = QLatin1String(kListOther);
        m_u1List = false;
    } else if (list == QLatin1String("U1_LIST")) {
        m_menuU1Color = QLatin1String(kListSelected);
        m_u1List = true;
        m_menuUColor = QLatin1String(kListOther);
        m_uList = false;
    } else {
        return;
    }
    emit panesChanged();
}

void RoomScreen::SET_BTN_CHAT2()
{
    const int n = PersonLists::GET_U_LIST_TOTAL_NU(PersonLists::U3_LIST_DATA());
    QString text;
    if (n >= 100)
        text = QStringLiteral("閒聊(99+)");
    else if (n >= 1)
        text = QStringLiteral("閒聊(") + QString::number(n) + QLatin1Char(')');
    else
        text = QStringLiteral("閒聊");
    if (text == m_chat2Text)
        return;
    m_chat2Text = text;
    emit panesChanged();
}

void RoomScreen::U_LIST_CHANGING(MemberList list, int newIndex)
{
    UserList *data = list == U_LIST ? m_uListData : m_u1ListData;
    if (newIndex < 0 || newIndex >= data->length())
        return;
    QPointer<UserModel> person = data->at(newIndex);
    later(AppState::DELAY_TIME() * 10, [this, list] {
        (list == U_LIST ? m_uSel : m_u1Sel) = -1;
        emit selectionChanged();
    });
    if (!person)
        return;
    if (CHECK_LEVEL() == 1)
        U_MENU_SHOW(true, person);
}

void RoomScreen::U3_LIST_CHANGING(int newIndex)
{
    UserList *data = PersonLists::U3_LIST_DATA();
    if (newIndex < 0 || newIndex >= data->length())
        return;
    UserModel *person = data->at(newIndex);
    later(AppState::DELAY_TIME() * 10, [this] {
        m_u3Sel = -1;
        emit selectionChanged();
    });
    if (!person)
        return;
    if (CHECK_LEVEL() == 1) {
        if (RoomRootPort *root = rootView())
            root->U_LIST_CHAT_GO(person, QStringLiteral("A_CHAT"), QVariant(QStringLiteral("")));
    }
}

void RoomScreen::U_MENU_SHOW(bool show, UserModel *person)
{
    if (CHECK_LEVEL() != 1)
        return;
    if (!person || person->U_ID == AppState::USER()->U_ID)
        return;
    RoomRootPort *root = rootView();
    if (!root)
        return;
    if (!show) {
        root->setRoomMemberPanelVisible(false);
        return;
    }
    root->setRoomMemberPanelVisible(true);
    QPointer<UserModel> who(person);
    later(AppState::DELAY_TIME(), [this, who] {
        RoomRootPort *r = rootView();
        if (r && who)
            r->roomMemberPanelSetData(who, QStringLiteral("A_CHAT"), QVariant::fromValue<QObject *>(m_room));
    });
}

void RoomScreen::memberTapped(const QString &uid, const QString &name, const QString &sex)
{
    // The record the panel gets holds what the row knows of the member. One
    // record serves every tap, so a long stay in a busy room does not pile
    // up records.
    if (!m_tappedMember)
        m_tappedMember = new UserModel(this);
    UserModel *person = m_tappedMember;
    person->U_ID = uid;
    person->setNAME(name);
    person->setSEX(sex);
    U_MENU_SHOW(true, person);
}

void RoomScreen::U_MENU(bool show)
{
    if (RoomRootPort *root = rootView())
        root->setPartnerMenuVisible(show);
}

// ---------------------------------------------------------------------------
// Sizing and soft keyboard

void RoomScreen::SET_SIZE(int W, int H)
{
    m_defaultH = H;
    m_defaultW = W;
    emit sizesChanged();
    setWidth(W);
    setHeight(H);
    RESIZE();
}

void RoomScreen::RESIZE()
{
    m_topH = 45;
    m_lastH = toInt(m_lastMenuH + 45);
    double h = m_defaultH - m_lastH;
    if (FACE_STAT)
        h -= ZAVRI_MAIN2_CHAT_FACE_H();
    m_mainH = toInt(h - m_chatVideoH - 40);
    m_u3ListH = toInt(m_defaultH - m_chatVideoH - 40);
    m_listH = toInt(m_defaultH - m_chatVideoH - 40 - 40);
    emit sizesChanged();
    setVisible(true);
}

void RoomScreen::CHAT_MAIN_CLICK()
{
    if (KEYBOARD_ACTIVATE_B) {
        clearFocus();
        return;
    }
    if (!FACE_STAT)
        return;
    U_MENU(false);
    if (FACE_STAT)
        closePicker();
    later(AppState::DELAY_TIME(), [this] { RESIZE(); });
}

void RoomScreen::KEYBOARD_ACTIVATE()
{
    U_MENU(false);
    closePicker();
    KEYBOARD_ACTIVATE_B = true;
    later(AppState::DELAY_TIME(), [this] { RESIZE(); });
}

void RoomScreen::KEYBOARD_DEACTIVATE()
{
    U_MENU(false);
    KEYBOARD_ACTIVATE_B = false;
    later(AppState::DELAY_TIME(), [this] { RESIZE(); });
}

} // namespace zavri
