// The main road with two app instances (two processes: the registries are
// process-wide) against one in-process test service: the directory, a room
// entered as a visitor while its host's camera plays, the login gate of the input bar, the login and the
// way back into the same room, a line and an emoticon that the other user
// sees, entry and exit notices, and the way back to the directory; then two
// members past the room: a private conversation from the member panel, the
// unread count and read mark, friends and invitations, block and unblock, and
// logout. The account road: a visitor registers, signs in, updates the
// profile, changes the password, signs out and back in, and is signed in by
// itself at the next start. A room chosen again after a sign-in or sign-out
// elsewhere takes the account signed in now. The host's pictures come back
// after the media server restarts.
#include "road.h"
#include "support/DemoCamera.h"
#include "support/DevService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace zavri::test;

using road::Instance;

class TestRoad : public QObject {
    Q_OBJECT

private slots:
    void mainRoad()
    {
        DevService service;
        QVERIFY(service.start());
        // The room's host is on camera (live video on the main panel).
        DemoCamera camera(*service.rooms(), service.media());
        const QString noCamera = DemoCamera::unavailable();
        if (noCamera.isEmpty())
            QVERIFY(camera.start(QStringLiteral("1001")));
        else
            qWarning("no live video on the road: %s", qPrintable(noCamera));
        const QMap<QString, QString> env = service.environment();
        Instance visitor;
        Instance other;
        QVERIFY(visitor.start(env));
        QVERIFY(other.start(env));
        if (noCamera.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(camera.isPublishing(), 20000);

        // Start: the directory lists the service's rooms.
        ROAD_WAIT(visitor, visitor.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:午後咖啡"))
                               && visitor.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1002:夜貓子")));
        QCOMPARE(visitor.page(), QStringLiteral("A_LIST"));

        // The other user is a member already in the room.
        other.send(QStringLiteral("login bob bob123"));
        // A login nobody asked for continues to the member menu.
        ROAD_WAIT(other, other.page() == QLatin1String("UP_MENU"));
        ROAD_WAIT(other, other.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        other.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(other, other.page() == QLatin1String("A_CHAT") && other.rows(QStringLiteral("連線完成")) == 1
                             && other.members() == 1);

        // The visitor enters: the history is replayed, the member list holds both.
        visitor.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(visitor, visitor.page() == QLatin1String("A_CHAT") && visitor.rows(QStringLiteral("連線完成")) == 1
                               && visitor.members() == 2);
        QCOMPARE(visitor.rows(QStringLiteral("大家午安")), 1);
        QCOMPARE(visitor.value(QStringLiteral("TAB")), QStringLiteral("在線名單(2)"));
        ROAD_WAIT(other, other.count(QStringLiteral("NOTICE +")) == 1 && other.members() == 2);

        // Both see the host's camera on the main panel, picture after picture.
        if (noCamera.isEmpty()) {
            for (Instance *viewer : {&visitor, &other}) {
                ROAD_WAIT(*viewer, viewer->video(1).pictures > 0 && viewer->video(1).place == QLatin1String("large")
                                       && viewer->video(1).size == DemoCamera::pictureSize());
                const qint64 seen = viewer->video(1).pictures;
                ROAD_WAIT(*viewer, viewer->video(1).pictures > seen + 10
                                       && viewer->video(1).size == DemoCamera::pictureSize());
            }
        }

        // Writing needs a member: the input bar sends the visitor to the login page.
        visitor.send(QStringLiteral("say 哈囉"));
        ROAD_WAIT(visitor, visitor.page() == QLatin1String("UP_LOGON"));
        QCOMPARE(visitor.rows(QStringLiteral("哈囉")), 0);

        // The login leads back into the same room, now as a member.
        visitor.send(QStringLiteral("login amy amy123"));
        ROAD_WAIT(visitor, visitor.page() == QLatin1String("A_CHAT")
                               && visitor.rows(QStringLiteral("會員登入[午後咖啡]生活圈")) == 1
                               && visitor.rows(QStringLiteral("連線完成")) == 1 && visitor.members() == 2);
        ROAD_WAIT(other, other.count(QStringLiteral("NOTICE -")) == 1
                             && other.count(QStringLiteral("NOTICE +小美")) == 1 && other.members() == 2);

        // A line and an emoticon: both users see both.
        visitor.send(QStringLiteral("say 大家好,我是小美"));
        ROAD_WAIT(visitor, visitor.rows(QStringLiteral("大家好,我是小美")) == 1);
        visitor.send(QStringLiteral("face 30"));
        ROAD_WAIT(visitor, visitor.rows(QStringLiteral("[mood 31]")) == 1);
        ROAD_WAIT(other, other.rows(QStringLiteral("大家好,我是小美")) == 1
                             && other.rows(QStringLiteral("[mood 31]")) == 1);

        // Leaving: back to the directory; the other user sees the exit.
        visitor.send(QStringLiteral("leave"));
        ROAD_WAIT(visitor, visitor.page() == QLatin1String("A_LIST"));
        ROAD_WAIT(other, other.count(QStringLiteral("NOTICE -小美")) == 1 && other.members() == 1);
        QCOMPARE(other.value(QStringLiteral("TAB")), QStringLiteral("在線名單(1)"));
    }

    // The media server goes away while the host's video plays and comes back
    // on the same port: the camera publishes again by itself, the room's
    // connection and the panel's subscription find their way back, and the
    // panel shows the camera's pictures again.
    void videoComesBackAfterMediaRestart()
    {
        if (const QString why = DemoCamera::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        DevService service;
        QVERIFY(service.start());
        TestRtmpServer &media = service.media();
        DemoCamera camera(*service.rooms(), media);
        camera.setRestartDelay(200);
        QVERIFY(camera.start(QStringLiteral("1001")));
        Instance viewer;
        QVERIFY(viewer.start(service.environment()));
        QTRY_VERIFY_WITH_TIMEOUT(camera.isPublishing(), 20000);
        ROAD_WAIT(viewer, viewer.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        viewer.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(viewer, viewer.page() == QLatin1String("A_CHAT") && viewer.video(1).pictures > 10
                              && viewer.video(1).size == DemoCamera::pictureSize());

        // The server stops: every connection ends, the camera's ffmpeg with
        // its own. Then it comes back where it was.
        QVERIFY(viewer.refresh());
        const qint64 before = viewer.video(1).pictures;
        const quint16 port = media.port();
        const int restarts = camera.restarts();
        const qsizetype callsBefore = media.calls().size();
        media.stop();
        QVERIFY(!camera.isPublishing());
        QTRY_VERIFY_WITH_TIMEOUT(camera.restarts() > restarts, 10000);
        QVERIFY(media.start());
        QCOMPARE(media.port(), port);
        QTRY_VERIFY_WITH_TIMEOUT(camera.isPublishing(), 20000);

        // The pictures come back on the main panel, of the camera's size,
        // well beyond the few that were on their way at the stop: the room
        // logged on again at its re-check and the panel plays the stream
        // on a new connection.
        ROAD_WAIT_MS(viewer, viewer.video(1).pictures > before + 30 && viewer.video(1).place == QLatin1String("large")
                                 && viewer.video(1).size == DemoCamera::pictureSize(),
                     40000);
        const QList<TestRtmpServer::Call> after = media.calls().mid(callsBefore);
        const auto called = [&after](const QString &name, const QString &app) {
            return std::any_of(after.cbegin(), after.cend(), [&](const TestRtmpServer::Call &c) {
                return c.name == name && c.app == app;
            });
        };
        QVERIFY(called(QStringLiteral("UID_LOGON"), QStringLiteral("FCS_CHAT3/1001")));
        QVERIFY(called(QStringLiteral("play"), QStringLiteral("CAM/1001")));
    }

    // Two members in one room: the member panel opens a private
    // conversation, lines go both ways, the other side's conversation list
    // shows the unread count until the conversation is opened.
    void privateRoad()
    {
        DevService service;
        QVERIFY(service.start());
        const QMap<QString, QString> env = service.environment();
        Instance amy;
        Instance bob;
        QVERIFY(amy.start(env));
        QVERIFY(bob.start(env));

        for (Instance *member : {&amy, &bob}) {
            member->send(member == &amy ? QStringLiteral("login amy amy123") : QStringLiteral("login bob bob123"));
            ROAD_WAIT(*member, !member->value(QStringLiteral("USER")).isEmpty()
                                   && member->value(QStringLiteral("LINK")) == QLatin1String("1")
                                   && member->value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
            QCOMPARE(member->value(QStringLiteral("STORED")), QStringLiteral("1"));
            member->send(QStringLiteral("enter 1001"));
            ROAD_WAIT(*member, member->page() == QLatin1String("A_CHAT")
                                   && member->rows(QStringLiteral("連線完成")) == 1);
        }
        ROAD_WAIT(amy, amy.members() == 2);

        // The member panel on bob, then its private conversation button.
        amy.send(QStringLiteral("panel 阿明"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PANEL")) == QStringLiteral("阿明"));
        amy.send(QStringLiteral("chat"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PRIVATE")) == QStringLiteral("阿明"));
        amy.send(QStringLiteral("psay 私下問你一件事"));
        ROAD_WAIT(amy, amy.count(QStringLiteral("PROW ")) > 0
                           && amy.value(QStringLiteral("PROW")).contains(QStringLiteral("私下問你一件事")));

        // Bob's conversation list counts the unread line; opening it reads it.
        bob.send(QStringLiteral("tab conversations"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("小美:1")));
        bob.send(QStringLiteral("open 小美"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("PRIVATE")) == QStringLiteral("小美")
                           && bob.value(QStringLiteral("PROW")).contains(QStringLiteral("私下問你一件事"))
                           && bob.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("小美:0")));

        // The answer reaches amy's open conversation.
        bob.send(QStringLiteral("psay 好啊,你說"));
        ROAD_WAIT(amy, amy.count(QStringLiteral("PROW ")) >= 2
                           && amy.state().join(QLatin1Char('\n')).contains(QStringLiteral("好啊,你說")));

        // Friends: amy's friend mark from the member panel is an invitation
        // for bob, who accepts it from the conversation's partner menu.
        amy.send(QStringLiteral("pleave"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.value(QStringLiteral("PRIVATE")).isEmpty());
        amy.send(QStringLiteral("panel 阿明"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PANEL")) == QStringLiteral("阿明"));
        amy.send(QStringLiteral("befriend"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("FRIENDS")) == QStringLiteral("阿明"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("INVITATIONS")) == QStringLiteral("小美"));
        bob.send(QStringLiteral("pleave"));
        bob.send(QStringLiteral("tab invitations"));
        bob.send(QStringLiteral("open 小美"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("PRIVATE")) == QStringLiteral("小美"));
        bob.send(QStringLiteral("pfriend"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("FRIENDS")) == QStringLiteral("小美"));
        bob.send(QStringLiteral("tab friends"));
        ROAD_WAIT(bob, bob.page() == QLatin1String("U4_LIST") && bob.value(QStringLiteral("PRIVATE")).isEmpty());

        // Block from the member panel, then unblock from the block list.
        amy.send(QStringLiteral("panel 阿明"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PANEL")) == QStringLiteral("阿明"));
        amy.send(QStringLiteral("block"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("BLOCKED")) == QStringLiteral("阿明")
                           && amy.value(QStringLiteral("FRIENDS")).isEmpty()
                           && !amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("阿明")));
        amy.send(QStringLiteral("menu U6_LIST"));
        amy.send(QStringLiteral("unblock 阿明"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("UNBLOCK")) == QStringLiteral("阿明"));
        amy.send(QStringLiteral("unblockok"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("BLOCKED")).isEmpty());

        // Logout through the member menu: the private link closes, the lists
        // empty and the remembered login is gone.
        bob.send(QStringLiteral("menu UP_LOGOUT"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("USER")).isEmpty() && bob.value(QStringLiteral("LINK")) == QLatin1String("0")
                           && bob.value(QStringLiteral("CONVERSATIONS")).isEmpty()
                           && bob.value(QStringLiteral("FRIENDS")).isEmpty()
                           && bob.value(QStringLiteral("STORED")) == QLatin1String("0"));

        // The next start signs in by itself only when a login is remembered:
        // amy's is, bob's is gone.
        QVERIFY(amy.restart());
        ROAD_WAIT(amy, amy.value(QStringLiteral("USER")) == QLatin1String("10001")
                           && amy.value(QStringLiteral("LINK")) == QLatin1String("1"));
        QVERIFY(bob.restart());
        ROAD_WAIT(bob, bob.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        QCOMPARE(bob.page(), QStringLiteral("A_LIST"));
        QCOMPARE(bob.value(QStringLiteral("USER")), QString());
        QCOMPARE(bob.value(QStringLiteral("STORED")), QStringLiteral("0"));
    }

    // A visitor in a room signs in by the tab bar's member menu instead of
    // the room's own login prompt, then chooses the same room again: the
    // room takes the member, whose lines go out. Signed out with the room
    // still open, the member is a visitor in it again on the next choice,
    // and the login form holds the account name but no password.
    void roomFollowsTheSignedInAccount()
    {
        DevService service;
        QVERIFY(service.start());
        Instance amy;
        QVERIFY(amy.start(service.environment()));
        const auto field = [&amy](const QString &name) {
            for (const QString &line : amy.state())
                if (line.startsWith(QStringLiteral("FIELD ") + name + QLatin1Char(' ')))
                    return line.mid(7 + name.size());
            return QString();
        };
        const QString asVisitor = QStringLiteral("訪客登入[午後咖啡]生活圈");
        const QString asMember = QStringLiteral("會員登入[午後咖啡]生活圈");
        ROAD_WAIT(amy, amy.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));

        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.rows(asVisitor) == 1 && amy.members() == 1);
        amy.send(QStringLiteral("say 哈囉"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_LOGON"));

        // Not the login form the room opened: the member menu's tab, then the login.
        amy.send(QStringLiteral("tabmenu"));
        amy.send(QStringLiteral("login amy amy123"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_MENU") && amy.value(QStringLiteral("USER")) == QLatin1String("10001"));
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.rows(asMember) == 1 && amy.members() == 1);
        QCOMPARE(amy.rows(asVisitor), 0);
        amy.send(QStringLiteral("say 我是小美"));
        ROAD_WAIT(amy, amy.rows(QStringLiteral("我是小美")) == 1);
        QCOMPARE(amy.rows(QStringLiteral("會員才能傳送訊息")), 0);

        // Signed out while the room stays open.
        amy.send(QStringLiteral("menu UP_LOGOUT"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_LIST") && amy.value(QStringLiteral("USER")).isEmpty());
        amy.send(QStringLiteral("enter 1001"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("A_CHAT") && amy.rows(asVisitor) == 1 && amy.members() == 1);
        QCOMPARE(amy.rows(asMember), 0);
        amy.send(QStringLiteral("say 還在嗎"));
        ROAD_WAIT(amy, amy.page() == QLatin1String("UP_LOGON")
                           && amy.value(QStringLiteral("FORM")) == QLatin1String("UP_LOGON"));
        QCOMPARE(field(QStringLiteral("nickname")), QStringLiteral("amy"));
        QCOMPARE(field(QStringLiteral("password")), QString());
    }

    // A visitor becomes a member through the registration form, signs in,
    // changes the profile and the password, signs out, is refused with the
    // old password and let in with the new one, and the next start signs in
    // by itself with the remembered (new) login. Each step through the
    // screens, checked on the screen and in what the service stored.
    void accountRoad()
    {
        DevService service;
        QVERIFY(service.start());
        Instance kiwi;
        QVERIFY(kiwi.start(service.environment()));
        const auto field = [&kiwi](const QString &name) {
            for (const QString &line : kiwi.state())
                if (line.startsWith(QStringLiteral("FIELD ") + name + QLatin1Char(' ')))
                    return line.mid(7 + name.size());
            return QString();
        };
        const auto title = [&kiwi] { return kiwi.value(QStringLiteral("TITLE")); };
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("ROOMS")).contains(QStringLiteral("1001:")));
        QCOMPARE(kiwi.page(), QStringLiteral("A_LIST"));
        QCOMPARE(kiwi.value(QStringLiteral("USER")), QString());
        QCOMPARE(kiwi.value(QStringLiteral("STORED")), QStringLiteral("0"));

        // The visitor's member menu is the login page; its button leads to
        // the registration form, empty, its title bar dark.
        kiwi.send(QStringLiteral("tabmenu"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("UP_LOGON") && title() == QStringLiteral("會員登入"));
        kiwi.send(QStringLiteral("toregister"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("FORM")) == QLatin1String("UP_REG"));
        QCOMPARE(title(), QStringLiteral("加入會員"));
        QCOMPARE(kiwi.value(QStringLiteral("BAR")), QStringLiteral("#333333"));
        QCOMPARE(field(QStringLiteral("nickname")), QString());
        QCOMPARE(field(QStringLiteral("agreed")), QStringLiteral("0"));

        // Every input filled as a user fills them; an account name in use
        // first: the service refuses it, the bar turns teal, nothing typed is lost.
        for (const QString &line : {QStringLiteral("field nickname amy"), QStringLiteral("field password kiwi2026"),
                                    QStringLiteral("field passwordRepeat kiwi2026"), QStringLiteral("field agreed 1"),
                                    QStringLiteral("field email kiwi@example.test"),
                                    QStringLiteral("field phone 0933123456"), QStringLiteral("field displayName 奇異果"),
                                    QStringLiteral("field sex 0"), QStringLiteral("submit")})
            kiwi.send(line);
        ROAD_WAIT(kiwi, title() == QStringLiteral("註冊失敗。帳號重覆") && kiwi.value(QStringLiteral("BUSY")) == QLatin1String("0"));
        QCOMPARE(kiwi.value(QStringLiteral("BAR")), QStringLiteral("#099099"));
        QCOMPARE(kiwi.page(), QStringLiteral("UP_REG"));
        QCOMPARE(field(QStringLiteral("password")), QStringLiteral("********"));
        QCOMPARE(field(QStringLiteral("email")), QStringLiteral("kiwi@example.test"));
        QCOMPARE(field(QStringLiteral("displayName")), QStringLiteral("奇異果"));
        QCOMPARE(field(QStringLiteral("sexIndex")), QStringLiteral("0"));
        QCOMPARE(service.data().memberByAccount(QStringLiteral("amy"))->name, QStringLiteral("小美"));

        // A free account name: the member is registered, the login page follows.
        kiwi.send(QStringLiteral("field nickname kiwi_88"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("UP_LOGON"));
        const ServiceMember *stored = service.data().memberByAccount(QStringLiteral("kiwi_88"));
        QVERIFY(stored);
        const QString id = stored->id;
        QCOMPARE(stored->password, QStringLiteral("kiwi2026"));
        QCOMPARE(stored->name, QStringLiteral("奇異果"));
        QCOMPARE(stored->email, QStringLiteral("kiwi@example.test"));
        QCOMPARE(stored->tel, QStringLiteral("0933123456"));
        QCOMPARE(stored->sex, QStringLiteral("0"));
        QCOMPARE(kiwi.value(QStringLiteral("USER")), QString());

        // The new account signs in: user, private link, remembered login; the
        // member menu shows the member.
        kiwi.send(QStringLiteral("field nickname kiwi_88"));
        kiwi.send(QStringLiteral("field password kiwi2026"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("USER")) == id && kiwi.value(QStringLiteral("LINK")) == QLatin1String("1")
                            && kiwi.page() == QLatin1String("UP_MENU"));
        QCOMPARE(kiwi.value(QStringLiteral("STORED")), QStringLiteral("1"));
        QCOMPARE(kiwi.value(QStringLiteral("ME")),
                 QStringLiteral("kiwi_88|奇異果|kiwi@example.test|0933123456|0"));
        QVERIFY2(kiwi.value(QStringLiteral("MENU")).startsWith(QStringLiteral("奇異果:剩餘點數:0點|")),
                 qPrintable(kiwi.value(QStringLiteral("MENU"))));
        QVERIFY(kiwi.value(QStringLiteral("MENU")).contains(QStringLiteral("帳號資料:編號 LV") + id));

        // The profile: read afresh from the service into the form.
        kiwi.send(QStringLiteral("menurow 帳號資料"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("FORM")) == QLatin1String("UP_UPDATE")
                            && title() == QStringLiteral("修改個人資料") && kiwi.value(QStringLiteral("BUSY")) == QLatin1String("0"));
        QCOMPARE(field(QStringLiteral("name")), QStringLiteral("奇異果"));
        QCOMPARE(field(QStringLiteral("email")), QStringLiteral("kiwi@example.test"));
        QCOMPARE(field(QStringLiteral("phone")), QStringLiteral("0933123456"));
        QCOMPARE(field(QStringLiteral("sexIndex")), QStringLiteral("0"));

        // An e-mail address another member has is refused and kept in the
        // form; a free one, a new nickname and the other sex are stored, and
        // the member menu shows them.
        kiwi.send(QStringLiteral("field email amy@example.test"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, title() == QStringLiteral("[電子郵件]重覆"));
        QCOMPARE(kiwi.page(), QStringLiteral("UP_UPDATE"));
        QCOMPARE(field(QStringLiteral("email")), QStringLiteral("amy@example.test"));
        QCOMPARE(service.data().memberById(id)->email, QStringLiteral("kiwi@example.test"));
        kiwi.send(QStringLiteral("field name 奇異果汁"));
        kiwi.send(QStringLiteral("field email kiwi.juice@example.test"));
        kiwi.send(QStringLiteral("field sex 1"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("UP_MENU"));
        QCOMPARE(service.data().memberById(id)->name, QStringLiteral("奇異果汁"));
        QCOMPARE(service.data().memberById(id)->email, QStringLiteral("kiwi.juice@example.test"));
        QCOMPARE(service.data().memberById(id)->tel, QStringLiteral("0933123456"));
        QCOMPARE(service.data().memberById(id)->sex, QStringLiteral("1"));
        QCOMPARE(kiwi.value(QStringLiteral("ME")),
                 QStringLiteral("kiwi_88|奇異果汁|kiwi.juice@example.test|0933123456|1"));
        QVERIFY2(kiwi.value(QStringLiteral("MENU")).startsWith(QStringLiteral("奇異果汁:")),
                 qPrintable(kiwi.value(QStringLiteral("MENU"))));

        // The password change: a wrong current password is refused and the
        // inputs are emptied; the right one changes it at the service.
        kiwi.send(QStringLiteral("menurow 修改密碼"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("FORM")) == QLatin1String("UP_MPASSWORD"));
        QCOMPARE(title(), QStringLiteral("修改密碼"));
        QCOMPARE(field(QStringLiteral("accountName")), QStringLiteral("kiwi_88"));
        for (const QString &line : {QStringLiteral("field currentPassword kiwi9999"),
                                    QStringLiteral("field newPassword kiwi2027"),
                                    QStringLiteral("field confirmPassword kiwi2027"), QStringLiteral("submit")})
            kiwi.send(line);
        ROAD_WAIT(kiwi, title() == QStringLiteral("[密碼錯誤]") && field(QStringLiteral("newPassword")).isEmpty());
        QCOMPARE(kiwi.page(), QStringLiteral("UP_MPASSWORD"));
        QCOMPARE(service.data().memberById(id)->password, QStringLiteral("kiwi2026"));
        for (const QString &line : {QStringLiteral("field currentPassword kiwi2026"),
                                    QStringLiteral("field newPassword kiwi2027"),
                                    QStringLiteral("field confirmPassword kiwi2027")})
            kiwi.send(line);
        ROAD_WAIT(kiwi, field(QStringLiteral("confirmPassword")) == QLatin1String("********"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("UP_MENU"));
        QCOMPARE(service.data().memberById(id)->password, QStringLiteral("kiwi2027"));
        QCOMPARE(kiwi.value(QStringLiteral("STORED")), QStringLiteral("1"));

        // The remembered login follows the change: the next start signs in
        // by itself, which the service allows only with the new password.
        QVERIFY(kiwi.restart());
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("USER")) == id && kiwi.value(QStringLiteral("LINK")) == QLatin1String("1"));
        QCOMPARE(kiwi.value(QStringLiteral("ME")),
                 QStringLiteral("kiwi_88|奇異果汁|kiwi.juice@example.test|0933123456|1"));

        // Logout from the member menu: nobody signed in, nothing remembered.
        kiwi.send(QStringLiteral("tabmenu"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("UP_MENU"));
        kiwi.send(QStringLiteral("menurow 登出帳號"));
        ROAD_WAIT(kiwi, kiwi.page() == QLatin1String("A_LIST") && kiwi.value(QStringLiteral("USER")).isEmpty()
                            && kiwi.value(QStringLiteral("STORED")) == QLatin1String("0"));

        // The old password is refused with the login page's message...
        kiwi.send(QStringLiteral("tabmenu"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("FORM")) == QLatin1String("UP_LOGON"));
        kiwi.send(QStringLiteral("field nickname kiwi_88"));
        kiwi.send(QStringLiteral("field password kiwi2026"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, title() == QStringLiteral("登入失敗") && kiwi.value(QStringLiteral("BUSY")) == QLatin1String("0"));
        QCOMPARE(kiwi.page(), QStringLiteral("UP_LOGON"));
        QCOMPARE(kiwi.value(QStringLiteral("USER")), QString());
        QCOMPARE(kiwi.value(QStringLiteral("STORED")), QStringLiteral("0"));

        // ...the new one lets the member in.
        kiwi.send(QStringLiteral("field password kiwi2027"));
        kiwi.send(QStringLiteral("submit"));
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("USER")) == id && kiwi.page() == QLatin1String("UP_MENU")
                            && kiwi.value(QStringLiteral("LINK")) == QLatin1String("1"));
        QCOMPARE(kiwi.value(QStringLiteral("STORED")), QStringLiteral("1"));

        // And the next start signs in by itself with the remembered login.
        QVERIFY(kiwi.restart());
        ROAD_WAIT(kiwi, kiwi.value(QStringLiteral("USER")) == id && kiwi.value(QStringLiteral("LINK")) == QLatin1String("1"));
        QCOMPARE(kiwi.value(QStringLiteral("ME")).section(QLatin1Char('|'), 0, 1), QStringLiteral("kiwi_88|奇異果汁"));
    }
};

QTEST_GUILESS_MAIN(TestRoad)
#include "tst_road.moc"
