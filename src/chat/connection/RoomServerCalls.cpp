/*
 * Carries out the calls that the media server makes on the room's link. registerMethods binds the
 * server's method names to lambdas that convert positional arguments and forward them to the
 * member functions. Those reach the connection, screen and transcript through the session at the
 * moment of the call. Member records from read and readArray meet in applyMember, which updates
 * the screen's two lists. The list state held on the connection decides whether arrivals and
 * departures are announced; startMemberList sets it to "0", and chatState later changes it and
 * ends the silent list.
 */
#include "RoomServerCalls.h"

#include "chat/connection/RoomConnection.h"
#include "chat/connection/RoomSession.h"
#include "chat/connection/WebApiFrame.h"
#include "chat/connection/WireRecords.h"
#include "chat/connection/ports/RoomTranscriptPort.h"
#include "chat/connection/ports/RoomScreenPort.h"
#include "model/VideoPanels.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/core/Logging.h"
#include "platform/rtmp/ClientMethods.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <utility>

namespace zavri {

using rtmp::arg;

// The owner user is held through a guarded pointer and reads as null once it is destroyed. The
// session is a plain pointer, so it has to stay alive for as long as calls can arrive here.
RoomServerCalls::RoomServerCalls(RoomSession *session, UserModel *ownerUser_, QObject *parent)
    : QObject(parent), ownerUser(ownerUser_), m_session(session)
{
}

// Asked of the session on every call instead of being kept, since the session creates its
// connection only when first needed. Null means that there is no session or no connection yet.
RoomConnection *RoomServerCalls::connection() const
{
    return m_session ? m_session->connection() : nullptr;
}

RoomScreenPort *RoomServerCalls::view() const
{
    return m_session ? m_session->screen() : nullptr;
}

RoomTranscriptPort *RoomServerCalls::transcript() const
{
    return m_session ? m_session->transcript() : nullptr;
}

void RoomServerCalls::alert(const QString &text) const
{
    if (RoomTranscriptPort *t = transcript())
        t->addSystemMessage(text);
}

void RoomServerCalls::registerMethods(rtmp::ClientMethodTable &table)
{
    // The lambdas live in the table, which may be kept longer than this object. The guarded
    // pointer turns null on destruction, so a late call stops at the self test.
    QPointer<RoomServerCalls> self(this);
    // A call with fewer arguments than the method requires does nothing.
    table.setVoid(QStringLiteral("read"), [self](const amf::Values &a) {
        if (!self || a.size() < 2)
            return;
        self->read(a);
    });
    table.setVoid(QStringLiteral("read_array"), [self](const amf::Values &a) {
        if (!self || a.isEmpty())
            return;
        self->readArray(a);
    });
    table.setVoid(QStringLiteral("SAY"), [self](const amf::Values &a) {
        if (!self || a.size() < 22)
            return;
        self->showLine(wire::roomLineFromPush(a));
    });
    // Registered with set instead of setVoid because this call has an answer: the code itself, or
    // "0" when the code is empty.
    table.set(QStringLiteral("CHAT_STAT"), [self](const amf::Values &a) -> amf::Value {
        if (!self)
            return amf::Value();
        return amf::Value(self->chatState(arg<QString>(a, 0), arg<QString>(a, 1), arg<QString>(a, 2)));
    });
    table.setVoid(QStringLiteral("READ_STAT"), [self](const amf::Values &a) {
        if (self && !a.isEmpty())
            self->readState(arg<QString>(a, 0));
    });
    // A missing third argument becomes an AMF null, which videoStateReport takes as "no list" and
    // keeps apart from an empty list.
    table.set(QStringLiteral("FCS_STAT"), [self](const amf::Values &a) -> amf::Value {
        if (!self || a.size() < 2)
            return amf::Value();
        return amf::Value(self->videoStateReport(arg<QString>(a, 0), arg<QString>(a, 1),
                                         arg<amf::Value>(a, 2, amf::Value::null())));
    });
    table.setVoid(QStringLiteral("LIVE_BYTES"), [self](const amf::Values &a) {
        if (self)
            self->liveBytes(arg<QString>(a, 0), arg<QString>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3));
    });
    table.setVoid(QStringLiteral("U_PLAY"), [self](const amf::Values &a) {
        if (!self || a.isEmpty())
            return;
        // The last four texts default to empty, not null, matching the defaults in the declaration
        // of playOnPanel.
        const QString empty = QStringLiteral("");
        self->playOnPanel(arg<quint32>(a, 0), arg<QString>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3),
                     arg<QString>(a, 4, empty), arg<QString>(a, 5, empty), arg<QString>(a, 6, empty),
                     arg<QString>(a, 7, empty));
    });
    table.setVoid(QStringLiteral("U_PLAY_STOP"), [self](const amf::Values &a) {
        if (!self || a.isEmpty())
            return;
        self->stopPanel(arg<quint32>(a, 0), arg<QString>(a, 1), arg<QString>(a, 2), arg<QString>(a, 3));
    });
    table.setVoid(QStringLiteral("U_PUBLISH"), [self](const amf::Values &a) {
        if (self && !a.isEmpty())
            self->publishingChanged(arg<QString>(a, 0), arg<QString>(a, 1));
    });
    table.setVoid(QStringLiteral("U_PUBLISH_STOP"), [self](const amf::Values &a) {
        if (self && !a.isEmpty())
            self->publishingStopped(arg<QString>(a, 0), arg<QString>(a, 1));
    });
    table.setVoid(QStringLiteral("CONFORM_PUBLISH"), [self](const amf::Values &a) {
        if (self && a.size() >= 2)
            self->publishConfirmed(arg<QString>(a, 0), arg<quint32>(a, 1));
    });
    table.setVoid(QStringLiteral("CHANGE_CAM_STAT"), [self](const amf::Values &a) {
        if (self && !a.isEmpty())
            self->cameraStateAnswered(arg<qint32>(a, 0));
    });
    table.setVoid(QStringLiteral("SET_CLEVEL"), [self](const amf::Values &a) {
        if (self && a.size() >= 5)
            self->rankChanged(arg<QString>(a, 0), arg<qint32>(a, 1), arg<QString>(a, 2), arg<qint32>(a, 3),
                             arg<qint32>(a, 4));
    });
    table.setVoid(QStringLiteral("GIFT_SENT"), [self](const amf::Values &a) {
        if (self && a.size() >= 7)
            self->giftSent(arg<QString>(a, 0), arg<QString>(a, 1), arg<qint32>(a, 2), arg<qint32>(a, 3),
                            arg<QString>(a, 4), arg<double>(a, 5), arg<double>(a, 6));
    });
    table.setVoid(QStringLiteral("AC_UPDATE"), [self](const amf::Values &a) {
        if (self && a.size() >= 3)
            self->balanceUpdated(arg<double>(a, 0), arg<double>(a, 1), arg<double>(a, 2));
    });
    table.setVoid(QStringLiteral("close"), [self](const amf::Values &) {
        if (self)
            self->close();
    });
    table.setVoid(QStringLiteral("DEV_DEBUG"), [self](const amf::Values &a) {
        if (self)
            self->devDebug(arg<QString>(a, 0));
    });
}

// ---------------------------------------------------------------------------
// Members

void RoomServerCalls::read(const amf::Values &record)
{
    // applyMember uses the connection without testing it, so this test has to come first.
    if (!connection())
        return;
    auto textAt = [&record](int p) { return rtmp::arg<QString>(record, p); };
    const QString state = textAt(wire::MemberState);
    // The counter is reset before the level test below, so a record with state "1" counts as a
    // sign of life even when it is then dropped for lack of a level.
    if (state == QLatin1String("1"))
        connection()->secondsSinceRead = 0;
    // Only a record with state "0" may come without a level; removing a member does not need one.
    if (state != QLatin1String("0") && textAt(wire::MemberLevel).isNull())
        return;
    applyMember(textAt);
    refreshOnlineLabel();
}

void RoomServerCalls::readArray(const amf::Values &lists)
{
    if (!connection())
        return;
    // The server sends columns, not rows. Columns it left out become empty lists, so that
    // columns.at(p) is valid for every position applyMember may ask for.
    QList<amf::Values> columns;
    for (int p = 0; p < wire::MemberFieldCount; ++p)
        columns << (p < lists.size() ? lists.at(p).toList() : amf::Values());
    // The first column sets the number of members. A shorter column yields null text for the rest:
    // with 3 entries in column 0 and 2 in column 5, the third member has null at position 5.
    const qsizetype count = columns.at(0).size();
    for (qsizetype i = 0; i < count; ++i) {
        applyMember([&columns, i](int p) {
            return i < columns.at(p).size() ? columns.at(p).at(i).toText() : QString();
        });
    }
    // Done once after the whole batch, because applyMember leaves the label alone.
    refreshOnlineLabel();
}

// textAt gives the text at one record position, so that a single pushed record and one row of
// readArray's columns take the same path. The caller must have made sure that a connection exists.
void RoomServerCalls::applyMember(const std::function<QString(int)> &textAt)
{
    RoomScreenPort *v = view();
    if (!v)
        return;
    // Owned here until the end of the function, where it is released only if a list or a parent
    // has taken it.
    auto user = std::make_unique<UserModel>();
    UserModel *u = user.get();
    wire::fillRoomMember(*u, textAt);

    UserList *all = v->memberList();
    UserList *broadcasters = v->cameraMemberList();
    // States "1" and "11" mean present, "0" and "00" mean gone. With any other state neither list
    // changes and the record is discarded.
    const QString stat = u->status;
    if (stat == QLatin1String("1") || stat == QLatin1String("11")) {
        // Ids are collected only while a started list is running; dropUnnamedMembers later keeps
        // just the entries whose ids are in this set.
        if (m_listStarted)
            m_namedIds.insert(u->memberId);
        // Camera states "9" and "99" put the member in the camera list and any other takes them
        // out, so someone who stops showing video leaves that list but stays in the member list.
        if (u->cameraState == QLatin1String("9") || u->cameraState == QLatin1String("99"))
            PersonLists::putPerson(broadcasters, u);
        else
            PersonLists::removePerson(broadcasters, u);
        const bool added = PersonLists::putPerson(all, u);
        // While the initial list is coming in, the state is "0", so members who were already there
        // are not announced as arrivals.
        if (added && connection()->memberListState == QLatin1String("1")) {
            if (RoomTranscriptPort *t = transcript())
                t->addEntryNotice(u);
        }
    } else if (stat == QLatin1String("0") || stat == QLatin1String("00")) {
        // A member may be named and then leave before the list ends. Without this line the id
        // would still count as present when the list is pruned.
        m_namedIds.remove(u->memberId);
        PersonLists::removePerson(broadcasters, u);
        const bool removed = PersonLists::removePerson(all, u);
        // The notice is made from the pushed record, not from the removed list entry, and it has
        // to happen before that record is destroyed at the end of this function.
        if (removed && connection()->memberListState == QLatin1String("1")) {
            if (RoomTranscriptPort *t = transcript())
                t->addExitNotice(u);
        }
    }
    // A record that went into a list belongs to it now; one that did not is
    // only a carrier of the push and goes.
    if ((all && all->contains(u)) || (broadcasters && broadcasters->contains(u)) || u->parent())
        user.release();
}

void RoomServerCalls::startMemberList()
{
    // applyMember announces members only in state "1", so this keeps the coming list silent until
    // chatState sets "1".
    if (RoomConnection *fms = connection())
        fms->memberListState = QStringLiteral("0");
    m_listStarted = true;
    // Ids left from a list that never reached its end must not count for the new one, or members
    // who have gone would be kept.
    m_namedIds.clear();
}

void RoomServerCalls::dropUnnamedMembers()
{
    // The flag and the ids are reset before the screen is tested, so the waiting ends even when
    // there is no screen to prune.
    m_listStarted = false;
    const QSet<QString> named = std::exchange(m_namedIds, {});
    RoomScreenPort *v = view();
    if (!v)
        return;
    for (UserList *list : {v->memberList(), v->cameraMemberList()}) {
        // Runs from the last entry to the first, because a removal shifts the entries behind it.
        // With 3 entries it visits 2, 1, 0; a missing list starts at -1 and is skipped.
        for (int i = list ? list->length() - 1 : -1; i >= 0; --i) {
            if (!named.contains(list->at(i)->memberId))
                list->removeItemAt(i);
        }
    }
    refreshOnlineLabel();
}

void RoomServerCalls::refreshOnlineLabel()
{
    RoomScreenPort *v = view();
    if (!v)
        return;
    // A missing list counts as 0. With 12 members the label reads 在線名單(12).
    const int count = v->memberList() ? v->memberList()->length() : 0;
    v->setOnlineTabLabel(QStringLiteral("在線名單(") + QString::number(count) + QStringLiteral(")"));
}

// ---------------------------------------------------------------------------
// Lines and list state

void RoomServerCalls::showLine(const ChatLine &line)
{
    if (RoomTranscriptPort *tr = transcript())
        tr->addLine(line);
}

// Looks the code up in a table and applies that row: list state first, then the message, then
// leaving the room. A code that is not in the table changes nothing. The code is returned
// unchanged in either case, except that an empty one returns "0".
QString RoomServerCalls::chatState(const QString &code, const QString &b, const QString &c)
{
    Q_UNUSED(b)
    Q_UNUSED(c)
    if (code.isEmpty())
        return QStringLiteral("0");
    if (!connection())
        return code;
    // A non-empty override wins. Otherwise the title comes from the screen's room, and if there is
    // no screen or room it stays empty, which leaves the message for "-777" without a title.
    const QString title3 = roomTitleOverride.isEmpty() && view() && view()->room()
                               ? view()->room()->title()
                               : roomTitleOverride;
    // What each chat-state code does: the online list's state it sets
    // (empty: unchanged), the message it shows (empty: none) and whether it
    // sends the member out of the room.
    struct ChatStatAnswer {
        const char *code;
        // Empty text, never null, stands for "unchanged", because the code below reads the first
        // character without testing the pointer.
        const char *listStat;
        QString message;
        bool sendsOut;
    };
    // Built anew on each call because several messages contain titles that can change at run time.
    const ChatStatAnswer answers[] = {
        {"999", "1", QStringLiteral("連線完成"), false},
        {"111", "1", QString(), false},
        {"-111", "0", QString(), false},
        {"-101", "", QStringLiteral("您發言太頻繁~每一秒鐘只能送出一句發言"), false},
        {"-406", "", QStringLiteral("您必需付費啟動") + tier2Title + QStringLiteral("才可以發言"), false},
        {"-405", "", QStringLiteral("您必需付費") + tier2Title + QStringLiteral("才可以發言"), false},
        {"-4040", "", QStringLiteral("您必需等版主同意你邀請並開始計費才可以發言"), false},
        {"-404", "", QStringLiteral("您必需付費") + tier1Title + QStringLiteral("才可以發言"), false},
        {"-403", "", QStringLiteral("您必需付費") + tier1Title + QStringLiteral("才可以發言"), false},
        {"-402", "", QStringLiteral("您必需[購買過點數會員]才可以發言"), false},
        {"-401", "", QStringLiteral("您必需是[會員]才可以發言"), false},
        {"-660", "", QStringLiteral("不可以對自己發言"), false},
        {"-666", "", QStringLiteral("您的對象不在線上"), false},
        {"-777", "0", QStringLiteral("發言不當被請出") + title3, true},
        {"-880", "0", QStringLiteral("您的網名和版主的網名相同~請更改網名再重新登入"), true},
        {"-888", "0", QStringLiteral("名字重覆~請更改名字重新登入"), true},
    };
    const ChatStatAnswer *answer =
        findCodedAnswer(answers, [&code](const char *c) { return code == QLatin1String(c); });
    if (!answer)
        return code;
    if (*answer->listStat) {
        connection()->memberListState = QLatin1String(answer->listStat);
        // State "1" ends the list opened by startMemberList. The flag matters: a later "1" would
        // otherwise prune against an empty set of ids and remove everyone.
        if (m_listStarted && connection()->memberListState == QLatin1String("1"))
            dropUnnamedMembers();
    }
    if (!answer->message.isEmpty())
        alert(answer->message);
    // Sent out of the room: the view goes back to its initial page and no
    // further attempt logs the member back in until they enter again;
    // closing the link is left to the server.
    if (answer->sendsOut) {
        connection()->stopAttempts();
        if (view())
            view()->showInitialPage();
    }
    return code;
}

void RoomServerCalls::readState(const QString &stat)
{
    // Together with read, this restarts the connection's counter of seconds; values other than "1"
    // are ignored.
    if (connection() && stat == QLatin1String("1"))
        connection()->secondsSinceRead = 0;
}

// Returns 100 for code "0" and 1 in every other case, including a missing connection.
double RoomServerCalls::videoStateReport(const QString &code, const QString &text, const amf::Value &list)
{
    Q_UNUSED(text)
    if (!connection())
        return 1;
    const bool hasList = !(list.isNull() || list.isUndefined());
    amf::Values values = hasList ? list.toList() : amf::Values();
    // Texts are unescaped before any position is read. Null and undefined entries are left as they
    // are, so the test on position 10 below can still recognise them.
    for (amf::Value &value : values) {
        if (value.isNull() || value.isUndefined())
            continue;
        const QString t = value.toText();
        if (!t.isEmpty())
            value = amf::Value(webjson::unescape(t));
    }
    RoomConnection *fms = connection();
    // Returns at once, so the view mode stays as it is and videoTitleChanged is not raised.
    if (code == QLatin1String("0")) {
        fms->videoState = QStringLiteral("0");
        return 100;
    }
    if (code == QLatin1String("200")) {
        fms->videoState = QStringLiteral("200");
        fms->stopPanel();
        // The mode is tested before it is set to 1 below; the other way round, publishing would
        // never be stopped here.
        if (fms->viewMode == 2 || fms->viewMode == 3 || fms->viewMode == 4 || fms->viewMode == 5)
            fms->stopPublishing();
        fms->viewMode = 1;
    } else if (code == QLatin1String("-2000")) {
        // A refusal ends in the same state and mode as "200", but it shows a notice and stops
        // neither panel nor publishing.
        fms->videoState = QStringLiteral("200");
        fms->viewMode = 1;
        alert(QStringLiteral("版主不同意啟動視訊"));
    } else if (code == QLatin1String("100")) {
        if (hasList) {
            // value() gives a default entry when the list is too short. The paid total is replaced
            // only by real text: null, empty text and the word "undefined" keep the old number.
            const amf::Value e10 = values.value(10);
            const QString t10 = e10.toText();
            if (!(e10.isNull() || e10.isUndefined()) && !t10.isEmpty() && t10 != QLatin1String("undefined"))
                fms->totalPaid = amf::textToNumber(t10);
            // Unlike the paid total, the name is always overwritten when a list came, with empty
            // text if position 14 has none.
            const QString show = values.value(14).toText();
            fms->publisherName = show.isNull() ? QStringLiteral("") : show;
        }
        fms->videoState = QStringLiteral("110");
        fms->viewMode = 1;
        fms->showMessageState = 1;
    }
    // Reached for every code but "0", unknown ones included.
    fms->videoTitleChanged = 1;
    return 1;
}

void RoomServerCalls::liveBytes(const QString &bytesIn, const QString &bytesOut, const QString &clock,
                                const QString &unused)
{
    Q_UNUSED(unused)
    if (!connection())
        return;
    RoomConnection *fms = connection();
    // An empty clock leaves the shown time as it was. Text that is not a number gives 0, since NaN
    // is caught before the conversion to an unsigned integer.
    if (!clock.isEmpty()) {
        if (clock == QLatin1String("00:00")) {
            fms->showTime = 0;
        } else {
            const double d = amf::textToNumber(clock);
            fms->showTime = std::isnan(d) ? 0 : amf::toUint32(d);
        }
    }
    // A "-1" in either direction resets both: "-1" in and "512" out gives "0" and "0". "NaN", in
    // contrast, is replaced by dashes only in the direction it came for.
    if (bytesIn == QLatin1String("-1") || bytesOut == QLatin1String("-1")) {
        fms->bytesIn = QStringLiteral("0");
        fms->bytesOut = QStringLiteral("0");
    } else {
        fms->bytesIn = bytesIn == QLatin1String("NaN") ? QStringLiteral("---") : bytesIn;
        fms->bytesOut = bytesOut == QLatin1String("NaN") ? QStringLiteral("---") : bytesOut;
    }
}

// ---------------------------------------------------------------------------
// Video and publishing orders

void RoomServerCalls::playOnPanel(quint32 n, const QString &name, const QString &stream, const QString &unused,
                                  const QString &cam, const QString &mic, const QString &mx, const QString &ip)
{
    if (connection())
        connection()->playOnPanel(n, name, stream, unused, cam, mic, mx, ip);
}

void RoomServerCalls::stopPanel(quint32 n, const QString &name, const QString &b, const QString &c)
{
    // n is unsigned, so one comparison covers the whole range and keeps the cast to int below
    // within the panel numbers.
    Q_UNUSED(b)
    Q_UNUSED(c)
    if (!connection() || n >= quint32(VideoPanels::panelCount))
        return;
    VideoPanelPort *panel = VideoPanels::panel(int(n));
    // Stops the panel only while it still shows the named member. A late stop for someone whose
    // panel has since gone to another member has no effect.
    if (panel && panel->shownMember == name)
        connection()->stopPanel(qint32(n));
}

void RoomServerCalls::publishingChanged(const QString &stat, const QString &name)
{
    if (!connection())
        return;
    // Only "0" stops; any other state starts publishing. The name is stored first, so it is
    // already in place when the connection starts or stops.
    if (stat == QLatin1String("0")) {
        connection()->publisherName = QStringLiteral("");
        connection()->stopPublishing();
    } else {
        connection()->publisherName = name;
        connection()->startPublishing();
    }
}

void RoomServerCalls::publishingStopped(const QString &stat, const QString &name)
{
    Q_UNUSED(stat)
    Q_UNUSED(name)
    if (!connection())
        return;
    // Has the same effect as publishingChanged with state "0", whatever state and name were sent.
    connection()->publisherName = QStringLiteral("");
    connection()->stopPublishing();
}

void RoomServerCalls::publishConfirmed(const QString &text, quint32 number)
{
    // Accepted and ignored: the room connection has no use for it.
    Q_UNUSED(text)
    Q_UNUSED(number)
}

void RoomServerCalls::cameraStateAnswered(qint32 stat)
{
    if (!connection())
        return;
    // Only 99 is consent. Any other number counts as a refusal and puts the camera state back to
    // 0.
    if (stat == 99) {
        alert(QStringLiteral("狀態改為上公訊~(版主/副版主/守麥員)同意上公訊~開始上公訊"));
        connection()->cameraState = 99;
    } else {
        connection()->cameraState = 0;
        alert(QStringLiteral("(版主/副版主/守麥員)不同意上公訊~"));
    }
}

void RoomServerCalls::rankChanged(const QString &byName, qint32 byRank, const QString &name, qint32 rank, qint32 number)
{
    Q_UNUSED(number)
    if (!connection())
        return;
    connection()->rank = rank;
    alert(RoomConnection::rankTitle(byRank) + QStringLiteral(" [ ") + byName + QStringLiteral(" ] ~把 [ ") + name
          + QStringLiteral(" ] 等級調為~") + RoomConnection::rankTitle(rank));
}

void RoomServerCalls::giftSent(const QString &state, const QString &recipient, qint32 points, qint32 number, const QString &privateMark,
                               double balance, double totalPaid)
{
    Q_UNUSED(privateMark)
    Q_UNUSED(balance)
    Q_UNUSED(totalPaid)
    QString gift;
    // The texts begin with the counting word, so the number can be put directly in front. Points
    // outside this table leave the gift unnamed.
    switch (points) {
    case 1: gift = QStringLiteral("個 拍手(1)點"); break;
    case 100: gift = QStringLiteral("個 愛心(100)點"); break;
    case 500: gift = QStringLiteral("個 巧克力(500)點"); break;
    case 1000: gift = QStringLiteral("個 鮮花(1000)點"); break;
    case 1500: gift = QStringLiteral("個 項鍊(1500)點"); break;
    case 2000: gift = QStringLiteral("個 香水(2000)點"); break;
    case 3000: gift = QStringLiteral("個 手表(3000)點"); break;
    case 5000: gift = QStringLiteral("個 鑽石(5000)點"); break;
    case 10000: gift = QStringLiteral("個 汽車(10000)點"); break;
    default: break;
    }
    // For 500 points and number 3 this gives "送 3個 巧克力(500)點". With an unnamed gift the text stays
    // empty, and the success message then names only the recipient.
    const QString giftText = gift.isEmpty() ? QString() : QStringLiteral("送 ") + QString::number(number) + gift;
    if (state == QLatin1String("1")) {
        // Success is shown through the screen, while refusals go to the transcript through alert.
        if (RoomScreenPort *v = view())
            v->showSystemMessage(QStringLiteral("0"), QStringLiteral(""), QStringLiteral(""),
                        QStringLiteral("送禮完成 : ") + giftText + QStringLiteral(" 給 ") + QStringLiteral("[ ")
                            + recipient + QStringLiteral(" ]"));
        return;
    }
    // Why the gift was refused; any other answer gets the plain message.
    struct GiftRefusal {
        const char *code;
        // Plain UTF-16 literals let the table be constexpr; they become a QString only when shown.
        // fromUtf16 is given no length, so each text must end in a zero, as literals do.
        const char16_t *message;
    };
    static constexpr GiftRefusal refusals[] = {
        {"PASSWORD", u"送禮失敗 : 會員帳號密碼錯誤請重新登入"},
        {"RESEND", u"送禮失敗 : 每3分鐘只能送一次禮物"},
        {"AC", u"送禮失敗 : 點數不足"},
    };
    const GiftRefusal *refusal = findCodedAnswer(refusals, [&state](const char *c) { return state == QLatin1String(c); });
    alert(QString::fromUtf16(refusal ? refusal->message : u"送禮失敗"));
}

void RoomServerCalls::balanceUpdated(double balance, double bonusBalance, double totalPaid)
{
    // The connection's own paid total is set by videoStateReport, not from this argument. The two
    // balances go straight to the owner user, so no connection is needed.
    Q_UNUSED(totalPaid)
    if (!ownerUser)
        return;
    ownerUser->accountBalance = balance;
    ownerUser->accountBalanceR = bonusBalance;
}

void RoomServerCalls::close()
{
    if (connection())
        connection()->unload(QStringLiteral("系統登出!"));
}

void RoomServerCalls::devDebug(const QString &text)
{
    // The name is registered, but its text is dropped without any effect.
    Q_UNUSED(text)
}

} // namespace zavri
