/*
 * Keeps one signed-in member linked to the private-message server and turns what it pushes into
 * transcript lines and list entries. connectToServer stores the member and opens the link;
 * netStatusHandler records success and has missed lines fetched, while any other status leaves
 * reconnecting to the watchdog, which comes back through watchdogReconnect. Pushed messages run
 * through receiveMessage, which shows them, and then fileMessage, which lists them; fetched ones
 * enter at fileMessage. memberId doubles as the signed-in flag, and m_latestLineId, kept across
 * reconnects of the same member, separates missed lines from seen ones.
 */
#include "PrivateConnection.h"

#include "chat/connection/PrivateWebApi.h"
#include "chat/connection/ports/ContactListPort.h"
#include "chat/connection/ports/ConversationPort.h"
#include "chat/connection/ports/PrivateTranscriptPort.h"
#include "chat/connection/ports/RootViewPort.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "chat/connection/WireRecords.h"
#include "model/ChatLine.h"
#include "model/UserModel.h"
#include "platform/amf/AmfValue.h"
#include "platform/core/Logging.h"
#include "platform/core/Settings.h"
#include "platform/rtmp/NetConnection.h"

#include <QDateTime>
#include <QRegularExpression>

#include <memory>

namespace zavri {

using rtmp::arg;

namespace {

// Replaces every match of re by the literal text `with` (no back-references).
QString replaceAll(const QString &text, const QRegularExpression &re, const QString &with)
{
    // Joins the pieces between matches with the replacement. For "a-35x35.jpg" and the pattern
    // "-35x35." the match runs from 1 to 8, so the result is "a", the new text and "jpg". A null
    // text comes back null, without a search.
    if (text.isNull())
        return text;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += with;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QList<ConversationPort *> conversationViews(RootViewPort *root)
{
    ConversationHostPort *host = root ? root->privateHost() : nullptr;
    return host ? host->conversationViews() : QList<ConversationPort *>();
}

} // namespace

PrivateConnection::PrivateConnection(RootViewPort *rootView, QObject *parent)
    : QObject(parent), WatchedNetConnection(this), m_rootView(rootView), m_watchdog(this, this),
      m_clock([] { return double(QDateTime::currentMSecsSinceEpoch()); })
{
}

PrivateConnection::~PrivateConnection()
{
    // The watchdog was given this object to call back, so it is detached before the connection is
    // taken down.
    m_watchdog.detach();
    dropConnection();
}

// --- Connection ------------------------------------------------------------

void PrivateConnection::signOut()
{
    m_watchdog.stop();
    dropConnection();
    linkStatus = 0;
    // An empty memberId makes signedIn() false, and that is what turns away late pushes, late
    // history replies and a reconnect after this point.
    memberId.clear();
    memberIdType.clear();
    password.clear();
    siteKey.clear();
    m_latestLineId = 0;
}

void PrivateConnection::watchdogReconnect()
{
    // The arguments are references to the very members connectToServer assigns, so each assignment
    // there is a self-assignment. Clearing those members before they are read would wipe the
    // arguments too. As the id is unchanged, m_latestLineId survives and the new link can tell
    // which lines it missed.
    if (signedIn())
        connectToServer(memberId, memberIdType, password, siteKey);
}

void PrivateConnection::connectToServer(const QString &id, const QString &idType, const QString &credential,
                                        const QString &key)
{
    // A reconnect keeps the mark, say 500, so only lines from 501 on count as missed; another
    // member starts again from 0.
    if (id != memberId)
        m_latestLineId = 0;
    memberId = id;
    memberIdType = idType;
    password = credential;
    siteKey = key;
    m_watchdog.stop();
    // Never two live sessions: a held connection is closed first.
    dropConnection();

    auto *nc = new rtmp::NetConnection(this);
    m_nc = nc;
    nc->setObjectEncoding(0);
    nc->client().setVoid(QStringLiteral("S"), [this](const amf::Values &a) {
        qint32 kind = 0;
        const ChatLine line = wire::privateLineFromPush(a, &kind);
        receiveMessage(kind, line);
    });
    nc->client().setVoid(QStringLiteral("U"), [this](const amf::Values &a) {
        receivePersonStatus(wire::personStatusFromPush(a));
    });

    serverHost = Settings::current().privateHost;
    const AppConfig *app = AppState::config();
    const QString url = m_watchdog.url(serverHost, QStringLiteral("FCS_S/"));
    qCDebug(lcConnection) << "private messages: connecting on port" << m_watchdog.port();
    // The push handlers above and this status handler are in place before connect() is called, so
    // nothing it brings about goes unheard.
    connect(nc, &rtmp::NetConnection::netStatus, this, &PrivateConnection::netStatusHandler);
    // The server receives these by position: id, id type, password, site key, then the version
    // number as text, "0" when there is no configuration.
    nc->connect(url, amf::Values{amf::Value(memberId), amf::Value(memberIdType), amf::Value(password),
                                 amf::Value(siteKey),
                                 amf::Value(QString::number(app ? app->versionNumber : 0))});
    m_watchdog.start();
    // The address above was built before this call, so whatever it changes can only affect the
    // next attempt.
    m_watchdog.advance();
}

void PrivateConnection::netStatusHandler(const rtmp::NetStatusEvent &event)
{
    if (event.code == QLatin1String("NetConnection.Connect.Success")) {
        linkStatus = 1;
        m_watchdog.resetPorts();
        askForMissedLines();
        return;
    }
    markLinkDown();
}

void PrivateConnection::askForMissedLines()
{
    // Lines pushed while the link was down never come again: every kept
    // conversation asks for its history and shows the lines it did not hold
    // yet. Those numbered after every line pushed so far were said while the
    // link was down; they go into the lists as their pushes would have (an
    // earlier line the view had not fetched yet is only shown).
    const QPointer<PrivateConnection> self(this);
    // Both values are taken now because the replies come later. With 100 as the last line seen, a
    // push numbered 105 may arrive before a reply holding 101 to 104; compared with the live
    // m_latestLineId those four would pass for seen and not be filed.
    const QString member = memberId;
    const qint32 seenUpTo = m_latestLineId;
    for (ConversationPort *view : conversationViews(m_rootView)) {
        const UserModel *partner = view ? view->partner() : nullptr;
        PrivateWebApi *http = view ? view->httpClient() : nullptr;
        if (!partner || partner->memberId.isEmpty() || !http)
            continue;
        const QString partnerId = partner->memberId;
        http->loadHistory(partnerId, [self, member, seenUpTo, partnerId](const QList<ChatLine> &lines) {
            // Only for the member who asked, while still signed in.
            if (!self || self->memberId != member || !self->signedIn())
                return;
            bool filed = false;
            for (const ChatLine &line : lines) {
                if (line.id <= seenUpTo)
                    continue;
                self->m_latestLineId = qMax(self->m_latestLineId, line.id);
                // The read mark is held back here, so three missed lines lead to one request after
                // the loop and not three.
                self->fileMessage(line, false);
                filed = true;
            }
            // One read mark for all of them when the conversation is in front.
            if (filed && PersonLists::currentPage() == QLatin1String("U_CHAT")
                && PersonLists::currentPageData().toString() == partnerId)
                self->postReadMarkFor(partnerId);
        });
    }
}

// --- One private message -------------------------------------------------------

void PrivateConnection::receiveMessage(qint32 kind, const ChatLine &line)
{
    if (kind != 1 || !signedIn())
        return;

    // Show it in every open conversation it belongs to.
    const UserModel *me = AppState::user();
    const QString empty(QStringLiteral(""));
    const QString meName = me ? me->name() : empty;
    const QString meSex = me ? me->sex() : empty;
    const QString meId = me ? me->memberId : empty;
    const QList<ConversationPort *> views = conversationViews(m_rootView);
    for (ConversationPort *view : views) {
        const UserModel *p = view ? view->partner() : nullptr;
        PrivateTranscriptPort *transcript = view ? view->transcript() : nullptr;
        if (!p || !transcript)
            continue;
        // Sender and addressee as this conversation's two people know them.
        ChatLine shown;
        // A fresh line is filled field by field, so whatever is not set here, the id types among
        // them, stays at ChatLine's default. The pushed line itself goes unchanged to fileMessage,
        // which needs those types.
        shown.id = line.id;
        shown.time = line.time;
        shown.fontColor = line.fontColor;
        shown.text = line.text;
        shown.mood = line.mood;
        shown.addresseeSex = line.addresseeSex;
        shown.roomKey = empty;
        shown.roomId = empty;
        shown.roomAppId = empty;
        // The member's own line shows only where the partner is the addressee: with views on B and
        // C, a line to B appears in B's view alone. This test comes first, so a conversation with
        // oneself gets the line once.
        if (memberId == line.senderId && p->memberId == line.addresseeId) {
            shown.senderSex = meSex;
            shown.senderName = meName;
            shown.senderId = memberId;
            shown.senderPhoto = line.senderPhoto;
            shown.addresseeName = p->name();
            shown.addresseeId = p->memberId;
            shown.privateMark = QStringLiteral("1");
            transcript->addLine(shown);
        } else if (p->memberId == line.senderId) {
            shown.senderSex = p->sex();
            shown.senderName = p->name();
            shown.senderId = p->memberId;
            shown.senderPhoto = p->photo;
            shown.addresseeName = meName;
            shown.addresseeId = meId;
            shown.privateMark = line.privateMark;
            transcript->addLine(shown);
        }
    }

    // Raised before filing, so a line that fileMessage turns away as a repeat or as blocked still
    // counts as seen. The maximum keeps a late 12 from lowering a mark of 15.
    m_latestLineId = qMax(m_latestLineId, line.id);
    fileMessage(line, true);
}

void PrivateConnection::fileMessage(const ChatLine &line, bool postReadMark)
{
    if (!rememberMessage(line.id, line.roomKey))
        return;  // handled before: no list change, no second announcement
    const QString empty(QStringLiteral(""));

    // The kept copy: no address, no addressee picture, room "0", the
    // site key also as the room's application id.
    auto *say = new ChatLine(line);
    say->senderIp = empty;
    say->addresseePhoto = QStringLiteral("");
    say->roomId = QStringLiteral("0");
    say->roomAppId = line.roomKey;
    // Handed over and not deleted here. This precedes the block check, so a blocked person's line
    // is still added to the recent messages.
    PersonLists::addRecentMessage(say);

    // Id and type must both match: the same id under another type is a different person. A line
    // from the member to the member sets both flags; it skips the block check and the conversation
    // entry but is still announced.
    const bool toMe = line.addresseeId == memberId && line.addresseeIdType == memberIdType;
    const bool fromMe = line.senderId == memberId && line.senderIdType == memberIdType;
    // The member's block holds whatever the service delivers: a line with
    // someone in the block list brings back no conversation entry, no unread
    // count and no badge.
    const QString otherId = toMe ? line.senderId : line.addresseeId;
    if (!(toMe && fromMe) && PersonLists::isBlocked(otherId))
        return;
    if (!(toMe && fromMe)) {
        // The other person of the conversation.
        auto *counterpart = new UserModel();
        if (toMe) {
            counterpart->memberId = line.senderId;
            counterpart->memberIdType = line.senderIdType;
            counterpart->setName(line.senderName);
            counterpart->photo = line.senderPhoto;
            counterpart->setSex(line.senderSex);
        } else {
            counterpart->memberId = line.addresseeId;
            counterpart->memberIdType = line.addresseeIdType;
            counterpart->setName(line.addresseeName);
            counterpart->photo = line.addresseePhoto;
            counterpart->setSex(line.addresseeSex);
        }
        counterpart->lastSenderId = line.senderId;
        counterpart->lastMessage = line.text;
        counterpart->lastMessageTime = m_clock();

        const bool inFront = PersonLists::currentPage() == QLatin1String("U_CHAT")
            && PersonLists::currentPageData().toString() == counterpart->memberId;
        if (inFront) {
            counterpart->unreadCount = 0;
            if (postReadMark)
                postReadMarkFor(counterpart->memberId);
        } else {
            counterpart->unreadCount = PersonLists::unreadCount(PersonLists::conversations(), counterpart) + 1;
        }
        // Copied out before putPerson takes the record: the lists own and may delete what they
        // hold, so counterpart is not read afterwards. The friends list then gets the same count
        // as the conversation entry.
        const QString id = counterpart->memberId;
        const int nu = counterpart->unreadCount;
        PersonLists::putPerson(PersonLists::conversations(), counterpart);
        PersonLists::setUnreadCount(PersonLists::friends(), id, nu);
    }
    AppState::setValue(AppState::ConversationsChanged, QVariant());
}

void PrivateConnection::postReadMarkFor(const QString &partnerId)
{
    // The read mark goes through a conversation view's client; with no view
    // there is no conversation in front to mark.
    const QList<ConversationPort *> views = conversationViews(m_rootView);
    // The first view need not be the one for partnerId, since markRead takes the person as its
    // argument.
    if (!views.isEmpty() && views.first()) {
        if (PrivateWebApi *http = views.first()->httpClient())
            http->markRead(partnerId);
    }
}

bool PrivateConnection::rememberMessage(qint32 id, const QString &siteKey)
{
    // The separator keeps pairs apart that would otherwise run together: 12 with "3" and 1 with
    // "23" would both read "123".
    const QString key = QString::number(id) + QLatin1Char('\x1f') + siteKey;
    if (m_recentIndex.contains(key))
        return false;
    // Queue and set must hold the same keys. After 1000 keys the next one pushes the oldest out of
    // both, and a repeat of that oldest line would then pass as new.
    m_recentIds.enqueue(key);
    m_recentIndex.insert(key);
    while (m_recentIds.size() > kRecentIdLimit)
        m_recentIndex.remove(m_recentIds.dequeue());
    return true;
}

// --- One person update ----------------------------------------------------------

QString PrivateConnection::largePhoto(const QString &photo, const QString &webBase)
{
    static const QRegularExpression smallSize(QStringLiteral("-35x35."));
    static const QRegularExpression smallGif(QStringLiteral("_30.gif"));
    static const QRegularExpression placeholder(QStringLiteral("http://RED5_API"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Only the size part of the name changes here and in the next step: "x-35x35.jpg" becomes
    // "x-135x135.jpg" and "x_30.gif" becomes "x_135.png". A photo with none of the three patterns
    // comes back as it was.
    QString out = replaceAll(photo, smallSize, QStringLiteral("-135x135."));
    out = replaceAll(out, smallGif, QStringLiteral("_135.png"));
    return replaceAll(out, placeholder, webBase);
}

// Builds a record from the update and offers it to at most one list: states 0 and 1 go to friends,
// 9 to invitations, -9 to the block list. Any other state only takes the person off the block
// list.
void PrivateConnection::receivePersonStatus(const wire::PersonStatus &status)
{
    if (status.kind != 1 || status.id.isEmpty() || status.name.isEmpty() || !signedIn())
        return;
    const qint32 friendState = status.friendState;

    auto user = std::make_unique<UserModel>();
    user->memberId = status.id;
    user->memberIdType = status.idType;
    user->type = status.type;
    user->setName(status.name);
    user->setSex(status.sex);
    const AppConfig *app = AppState::config();
    user->photo = largePhoto(status.photo, app ? app->webApiBases.value(0) : QString());
    // The block list counts nothing unread, whatever the service counts.
    user->unreadCount = friendState == -9 ? 0 : status.unread;
    user->relation = friendState;
    user->online = status.online;
    user->lastMessageTime = double(status.lastDate);

    UserModel *u = user.get();
    // May be null, in which case the lists still change and only the tab refresh is left out.
    ContactListPort *lists = m_rootView ? m_rootView->contactList() : nullptr;
    UserList *conversations = PersonLists::conversations();
    UserList *friends = PersonLists::friends();
    UserList *invitations = PersonLists::invitations();
    UserList *blocked = PersonLists::blockList();
    if (friendState == 0 || friendState == 1) {
        if (PersonLists::putPerson(friends, u) && lists)
            lists->refreshFriendsTab();
    } else if (friendState == 9) {
        if (PersonLists::putPerson(invitations, u) && lists)
            lists->refreshInvitationsTab();
    }
    // Blocking also takes the person out of conversations and friends, each tab being refreshed
    // only when its removal reports a change.
    if (friendState == -9) {
        if (PersonLists::removePerson(conversations, u) && lists)
            lists->refreshConversationsTab();
        if (PersonLists::removePerson(friends, u) && lists)
            lists->refreshFriendsTab();
        PersonLists::putPerson(blocked, u);
    } else {
        PersonLists::removePerson(blocked, u);
    }
    // A list that took the record owns it now; otherwise it goes with us.
    if (friends->contains(u) || invitations->contains(u) || blocked->contains(u))
        user.release();
}

} // namespace zavri
