// Two members talk through the real private-message connection and web-API
// client and the whole local test service: amy's side is the app (the
// conversation page and its views), bob's side posts through a web-API
// client of his own.

#include "private_world.h"

#include "model/AppConfig.h"
#include "platform/core/Settings.h"
#include "support/DevService.h"

#include <QtTest>

using namespace privateview;

// Plays both ends of a private conversation against a local test service and checks that the app's
// screens, the person lists and the service's stored messages agree. Amy's lines go from the view
// through the web-API client to the service. Bob's arrive from a second client, or from the
// service's own answerer. The init slot runs before each test and gives it a new world and a new
// service, so tests share no messages. Most waits poll for up to ten seconds, because replies come
// over real sockets.
class TestConversation : public QObject {
    Q_OBJECT

private:
    ConversationWorld w;
    std::unique_ptr<DevService> m_service;
    ServiceMember amy;
    ServiceMember bob;
    ServiceMember cat;

    // Filters by UID1 because amy's client and Bob's client post to the same service. In a say
    // request UID1 is the person written to, so passing Bob's id leaves amy's lines to him. An
    // empty uid1 turns the filter off.
    QList<TestWebService::Request> posts(const QString &path, const QString &uid1 = QString()) const
    {
        QList<TestWebService::Request> out;
        for (const TestWebService::Request &r : m_service->web().requests(path))
            if (uid1.isEmpty() || r.field(QStringLiteral("UID1")) == uid1)
                out << r;
        return out;
    }
    // Gives -1 when the lists have no row for the person. A result of 0 therefore proves two
    // things: the row exists and its count was cleared.
    int unreadOf(const QString &id) const
    {
        const int i = PersonLists::indexOfPerson(PersonLists::conversations(), id);
        return i < 0 ? -1 : PersonLists::conversations()->at(i)->unreadCount;
    }
    // Also true when no message between the two is stored, so a test must first see it false, or
    // see the message arrive, before a true result means anything.
    bool allReadBy(const QString &toId, const QString &fromId) const
    {
        for (const ServicePrivateMessage &m : m_service->data().privateMessages)
            if (m.toId == toId && m.fromId == fromId && !m.read)
                return false;
        return true;
    }

private slots:
    void init()
    {
        w.setUp();
        m_service = std::make_unique<DevService>();
        // A failed check in init makes Qt Test skip the test function, so no test runs against a
        // service that did not start.
        QVERIFY(m_service->start());
        const auto env = m_service->environment();
        // Works on a copy of the current settings, so the fields not named here keep their values
        // when the copy is put back.
        Settings s = Settings::current();
        s.webBase = env.value(QStringLiteral("ZAVRI_WEB_BASE"));
        s.privateHost = env.value(QStringLiteral("ZAVRI_PRIVATE_HOST"));
        s.rtmpPorts = env.value(QStringLiteral("ZAVRI_RTMP_PORTS")).split(QLatin1Char(','));
        Settings::setCurrent(s);
        // The config holds its own list of web-API bases. Its first entry needs the same address
        // as the settings, or the client would post somewhere else than the service started here.
        AppState::config()->webApiBases[0] = s.webBase;
        // Copies the records out of the service's data, which must already hold both accounts, as
        // the results are dereferenced directly.
        amy = *m_service->data().memberByAccount(QStringLiteral("amy"));
        bob = *m_service->data().memberByAccount(QStringLiteral("bob"));
        cat.id = QStringLiteral("10003");
        cat.idType = QStringLiteral("U");
        cat.account = QStringLiteral("cat");
        cat.password = QStringLiteral("cat123");
        cat.name = QStringLiteral("小貓");
        cat.sex = QStringLiteral("0");
        // Cat is added only while her id is free, so the service never gets two members with one
        // id from here.
        if (!m_service->data().memberById(cat.id))
            m_service->data().members << cat;
        // The tests compare exact row kinds and counts, so any message stored beforehand would
        // break them.
        m_service->data().privateMessages.clear();
    }
    void cleanup()
    {
        // The world, with the page and its views, goes before the service they talk to.
        w.tearDown();
        m_service.reset();
    }

    // Follows one conversation through unread, opened, answered, read while in front, and reopened
    // after another. The steps build on each other: later row lists and request counts include
    // what earlier steps produced.
    void membersTalkThroughTheirConversations()
    {
        ConversationWorld::signIn(amy.id, amy.password, amy.name);
        // A local object, so it is gone before cleanup destroys the root view it was given.
        PrivateConnection link(w.root.get());
        link.connectToServer(amy.id, amy.idType, amy.password, QString(""));
        // Bob must not write before the link is up, since the first check is about a line reaching
        // a connected amy.
        QTRY_COMPARE_WITH_TIMEOUT(link.linkStatus, 1.0, 10000);

        // Bob writes first: amy's conversation row counts it unread.
        UserModel bobUser;
        // Bob gets a user record apart from the app's signed-in user, which is amy. It is declared
        // before the view that takes its address, so it outlives that view.
        bobUser.memberId = bob.id;
        bobUser.credential = bob.password;
        FakeConversation bobsView(&bobUser, amy.id, amy.name);
        bobsView.http->sendMessage(QStringLiteral("嗨小美"), amy.name, amy.id, amy.sex);
        QTRY_COMPARE_WITH_TIMEOUT(unreadOf(bob.id), 1, 10000);
        QVERIFY(!allReadBy(amy.id, bob.id));

        // Amy opens it: one view, the history asked twice and shown once,
        // the unread count gone here and on the service.
        QObject holder;
        w.page->openConversation(ConversationWorld::person(bob.id, bob.name, &holder), Page::Default, QVariant());
        QCOMPARE(w.page->conversationCount(), 1);
        ConversationScreen *toBob = w.page->screenFor(bob.id);
        QVERIFY(toBob);
        QCOMPARE(toBob->title(), bob.name);
        QTRY_COMPARE_WITH_TIMEOUT(posts(QStringLiteral("/API/get_say.phtml"), bob.id).size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(toBob, QStringLiteral("嗨小美")), 1, 10000);
        QCOMPARE(unreadOf(bob.id), 0);
        QTRY_VERIFY_WITH_TIMEOUT(allReadBy(amy.id, bob.id), 10000);
        QCOMPARE(PersonLists::currentPage(), QStringLiteral("U_CHAT"));
        QCOMPARE(PersonLists::currentPageData().toString(), bob.id);

        // Amy answers: the line shows when the service has stored it.
        toBob->setInputText(QStringLiteral("你好阿明"));
        toBob->sendTypedLine();
        QCOMPARE(toBob->inputText(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(toBob, QStringLiteral("你好阿明")), 1, 10000);
        // One request is expected although Bob has posted too: his line was addressed to amy, so
        // the UID1 filter leaves it out.
        const QList<TestWebService::Request> says = posts(QStringLiteral("/API/say.phtml"), bob.id);
        QCOMPARE(says.size(), 1);
        QCOMPARE(says.first().field(QStringLiteral("UID")), amy.id);
        QCOMPARE(says.first().field(QStringLiteral("SAY")), QStringLiteral("你好阿明"));

        // Bob writes while amy's conversation is in front: shown at once and
        // marked read, never counted.
        bobsView.http->sendMessage(QStringLiteral("今晚見"), amy.name, amy.id, amy.sex);
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(toBob, QStringLiteral("今晚見")), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(allReadBy(amy.id, bob.id), 10000);
        QCOMPARE(unreadOf(bob.id), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::kinds(toBob), (QStringList{"other", "own", "other"}), 10000);

        // Bob, then cat, then bob again: two views, bob's in front with its
        // rows, cat's below it with none of bob's.
        w.page->openConversation(ConversationWorld::person(cat.id, cat.name, &holder));
        w.page->openConversation(ConversationWorld::person(bob.id, bob.name, &holder));
        QCOMPARE(w.page->conversationCount(), 2);
        ConversationScreen *toCat = w.page->screenFor(cat.id);
        QVERIFY(toCat && toCat != toBob);
        QCOMPARE(w.page->screenFor(bob.id), toBob);
        // Qt Quick draws siblings of equal z in child order, so the last child is the one in
        // front. The cast gives both sides of the comparison the same type.
        QCOMPARE(w.page->container()->childItems().last(), static_cast<QQuickItem *>(toBob));
        QCOMPARE(ConversationWorld::rowsWith(toBob, QStringLiteral("嗨小美")), 1);
        // Two history requests from the first opening and two from the reopening make four. Cat's
        // requests carry another UID1 and are not counted.
        QTRY_COMPARE_WITH_TIMEOUT(posts(QStringLiteral("/API/get_say.phtml"), bob.id).size(), 4, 10000);
        // The service counts a request before its reply has been handled here. The pause lets the
        // replies arrive, so the next check can show that the reloaded history added no second
        // copy of a row.
        QTest::qWait(200);
        QCOMPARE(ConversationWorld::kinds(toBob), (QStringList{"other", "own", "other"}));
        QCOMPARE(ConversationWorld::rowsWith(toCat, QStringLiteral("嗨小美")), 0);
        QCOMPARE(PersonLists::currentPageData().toString(), bob.id);
    }

    // The demo's members answer the first line of a new conversation, then
    // every third, while no client of theirs is connected.
    void demoMemberAnswersANewConversation()
    {
        m_service->privateMessages()->setAnswerers({bob.id}, 10);
        ConversationWorld::signIn(amy.id, amy.password, amy.name);
        PrivateConnection link(w.root.get());
        link.connectToServer(amy.id, amy.idType, amy.password, QString(""));
        QTRY_COMPARE_WITH_TIMEOUT(link.linkStatus, 1.0, 10000);
        QObject holder;
        w.page->openConversation(ConversationWorld::person(bob.id, bob.name, &holder));
        ConversationScreen *v = w.page->screenFor(bob.id);
        QVERIFY(v);
        // Waiting for the row of one line before sending the next keeps the four lines in order at
        // the service.
        for (const QString &text : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")}) {
            v->setInputText(text);
            v->sendTypedLine();
            QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(v, text), 1, 10000);
        }
        // Lines one and four are answered, two and three are not, so four own lines bring two
        // answers.
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::kinds(v).count(QStringLiteral("other")), 2, 10000);
        QCOMPARE(ConversationWorld::kinds(v).count(QStringLiteral("own")), 4);
    }

    // The message the screen's client shows, and the own line of an emoticon.
    void emoticonLineGoesOutWithItsMood()
    {
        zavri::test::fillTestFaces();
        ConversationWorld::signIn(amy.id, amy.password, amy.name);
        QObject holder;
        w.page->openConversation(ConversationWorld::person(bob.id, bob.name, &holder));
        ConversationScreen *v = w.page->screenFor(bob.id);
        QVERIFY(v);
        // The picker index counts from 0, while the mood sent for that first face is "1".
        v->chooseEmoticon(0);
        QTRY_COMPARE_WITH_TIMEOUT(posts(QStringLiteral("/API/say.phtml"), bob.id).size(), 1, 10000);
        const TestWebService::Request said = posts(QStringLiteral("/API/say.phtml"), bob.id).first();
        QCOMPARE(said.field(QStringLiteral("SAY")), QStringLiteral("傳微笑的表情"));
        QCOMPARE(said.field(QStringLiteral("WORD_MOOD")), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(ConversationWorld::rowsWith(v, QStringLiteral("傳微笑的表情")), 1, 10000);
        // The selection falls back to -1, meaning no face chosen, some time after the send, so it
        // is polled.
        QTRY_COMPARE(v->emoticonSelected(), -1);
    }
};

QTEST_MAIN(TestConversation)
#include "tst_conversation.moc"
