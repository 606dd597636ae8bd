// Private lines with whole app instances (roadclient processes) against one
// in-process test service with the demo data: lines said while the media
// server has dropped every link reach the other side once, in the order
// they were said, and count in a closed conversation; and a blocked
// person's lines, which the service keeps delivering, bring back no
// conversation, no unread count and no badge until the person is unblocked.
#include "road.h"
#include "support/DemoConsole.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"

#include <QtTest>

#include <memory>

using namespace zavri::test;
using road::Instance;

namespace {

// The texts of the conversation's rows in front, top to bottom.
QStringList privateRows(const Instance &who)
{
    QStringList rows;
    for (const QString &line : who.state())
        if (line.startsWith(QLatin1String("PROW ")))
            rows << line.mid(5);
    return rows;
}

// How many rows of the conversation in front hold the text.
int privateRowsWith(const Instance &who, const QString &text)
{
    int n = 0;
    for (const QString &row : privateRows(who))
        n += row.contains(text) ? 1 : 0;
    return n;
}

// The row of the conversation in front that holds each text, in the order
// of the texts: true when they stand in that order.
bool inThisOrder(const Instance &who, const QStringList &texts)
{
    const QStringList rows = privateRows(who);
    int last = -1;
    for (const QString &text : texts) {
        int at = -1;
        for (int i = 0; i < rows.size() && at < 0; ++i)
            if (rows.at(i).contains(text))
                at = i;
        if (at <= last)
            return false;
        last = at;
    }
    return true;
}

// The unread total of the conversation list "name:unread|...".
int unreadTotal(const Instance &who)
{
    int total = 0;
    for (const QString &entry : who.value(QStringLiteral("CONVERSATIONS")).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        total += entry.section(QLatin1Char(':'), -1).toInt();
    return total;
}

// The block list "name|..." holds the person.
bool isBlocked(const Instance &who, const QString &name)
{
    return who.value(QStringLiteral("BLOCKED")).split(QLatin1Char('|')).contains(name);
}

// Every row of the block list shows no unread count.
bool blockListCountsNothing(const Instance &who)
{
    for (const QString &entry : who.value(QStringLiteral("BLOCKEDNU")).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (entry.section(QLatin1Char(':'), -1).toInt() != 0)
            return false;
    return true;
}

QString tabLabel(int unread)
{
    return unread > 0 ? QStringLiteral("閒聊(%1)").arg(unread) : QStringLiteral("閒聊");
}

} // namespace

class TestPrivateLines : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<DemoConsole> m_console;
    std::unique_ptr<Instance> m_amy;
    std::unique_ptr<Instance> m_bob;

    bool startService()
    {
        m_service = std::make_unique<DevService>();
        if (!m_service->start())
            return false;
        DemoSeed::install(*m_service);
        // Nobody answers in an absent member's name: every line is one a test said.
        m_service->privateMessages()->setAnswerers({});
        m_console = std::make_unique<DemoConsole>(*m_service);
        return true;
    }

    // A new app instance signed in as the account, its private link up.
    std::unique_ptr<Instance> signedIn(const QString &account)
    {
        auto who = std::make_unique<Instance>();
        if (!who->start(m_service->environment()))
            return nullptr;
        who->send(QStringLiteral("login ") + account + QLatin1Char(' ') + account + QStringLiteral("123"));
        if (!QTest::qWaitFor([&] { return who->refresh() && !who->value(QStringLiteral("USER")).isEmpty()
                                          && who->value(QStringLiteral("LINK")) == QLatin1String("1"); },
                             20000))
            return nullptr;
        return who;
    }

    // Opens the conversation with the partner from the conversation list.
    static bool openConversation(Instance &who, const QString &partner)
    {
        who.send(QStringLiteral("tab conversations"));
        who.send(QStringLiteral("open ") + partner);
        return QTest::qWaitFor([&] { return who.refresh() && who.value(QStringLiteral("PRIVATE")) == partner; },
                               20000);
    }

    // The lines the service holds, in the order it stored them (the order said).
    QStringList saidInOrder(const QStringList &texts) const
    {
        QStringList said;
        for (const ServicePrivateMessage &m : std::as_const(m_service->data().privateMessages))
            if (texts.contains(m.say))
                said << m.say;
        return said;
    }

private slots:
    void cleanup()
    {
        m_amy.reset();
        m_bob.reset();
        m_console.reset();
        m_service.reset();
    }

    // amy and bob have their conversation with each other open; the media
    // server drops every link and, before the links are back, bob says a
    // line (and amy too, while hers is open). When the links are back, each
    // side shows the other's line once, in the order said, before a line
    // said afterwards; with amy's conversation closed, its unread count
    // and tab labels count bob's line, and opening it shows the line once.
    void linesSaidWhileTheLinkIsDown_data()
    {
        QTest::addColumn<bool>("amyOpen");
        QTest::newRow("both conversations open") << true;
        QTest::newRow("amy's conversation closed") << false;
    }
    void linesSaidWhileTheLinkIsDown()
    {
        QFETCH(bool, amyOpen);
        QVERIFY(startService());
        m_amy = signedIn(QStringLiteral("amy"));
        m_bob = signedIn(QStringLiteral("bob"));
        QVERIFY(m_amy && m_bob);
        Instance &amy = *m_amy;
        Instance &bob = *m_bob;
        QVERIFY(openConversation(amy, QStringLiteral("阿明")));
        QVERIFY(openConversation(bob, QStringLiteral("小美")));
        ROAD_WAIT(amy, privateRowsWith(amy, QStringLiteral("晚上去咖啡廳嗎?")) == 1);
        ROAD_WAIT(bob, privateRowsWith(bob, QStringLiteral("晚上去咖啡廳嗎?")) == 1);
        if (!amyOpen) {
            amy.send(QStringLiteral("pleave"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("PRIVATE")).isEmpty()
                               && amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("阿明:0")));
        }

        QVERIFY(m_console->run(QStringLiteral("drop")).startsWith(QLatin1String("ok")));
        ROAD_WAIT(amy, amy.value(QStringLiteral("LINK")) == QLatin1String("0"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("LINK")) == QLatin1String("0"));
        const QString bobs = QStringLiteral("斷線時阿明說");
        const QString amys = QStringLiteral("斷線時小美說");
        QStringList during{bobs};
        bob.send(QStringLiteral("psay ") + bobs);
        if (amyOpen) {
            amy.send(QStringLiteral("psay ") + amys);
            during << amys;
            ROAD_WAIT(amy, privateRowsWith(amy, amys) == 1);
        }
        ROAD_WAIT(bob, privateRowsWith(bob, bobs) == 1);
        QCOMPARE(saidInOrder(during).size(), during.size());

        // The links come back by themselves (the watchdog's few seconds).
        ROAD_WAIT(amy, amy.value(QStringLiteral("LINK")) == QLatin1String("1"));
        ROAD_WAIT(bob, bob.value(QStringLiteral("LINK")) == QLatin1String("1"));
        if (!amyOpen) {
            ROAD_WAIT(amy, amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("阿明:1")));
            QCOMPARE(amy.value(QStringLiteral("LISTTAB")), tabLabel(unreadTotal(amy)));
            QCOMPARE(amy.value(QStringLiteral("BARTAB")), tabLabel(unreadTotal(amy)));
            QVERIFY(unreadTotal(amy) >= 1);
            QVERIFY(openConversation(amy, QStringLiteral("阿明")));
        }
        ROAD_WAIT(amy, privateRowsWith(amy, bobs) == 1);
        if (amyOpen)
            ROAD_WAIT(bob, privateRowsWith(bob, amys) == 1);

        // A line said now comes live, after them.
        const QString later = QStringLiteral("連線後阿明說");
        bob.send(QStringLiteral("psay ") + later);
        ROAD_WAIT(amy, privateRowsWith(amy, later) == 1);
        ROAD_WAIT(bob, privateRowsWith(bob, later) == 1);
        const QStringList order = saidInOrder(during) << later;
        for (Instance *who : {&amy, &bob}) {
            who->refresh();
            for (const QString &text : order)
                QCOMPARE(privateRowsWith(*who, text), 1);
            QVERIFY2(inThisOrder(*who, QStringList{QStringLiteral("晚上去咖啡廳嗎?")} + order),
                     qPrintable(privateRows(*who).join(QLatin1Char('\n'))));
        }
        QCOMPARE(amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("阿明:0")), true);
    }

    // amy has blocked the person: bob from the conversation's menu, or 大丹,
    // blocked in the demo data from the start (with a line amy never read).
    // The service still delivers their lines: they bring back no conversation
    // row, no unread count and no tab badge, and the block list shows no
    // count. After an unblock, the next line comes back as before.
    void blockedPersonsLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("blockFromMenu");
        QTest::newRow("bob, blocked from the conversation menu") << "阿明" << "10002" << true;
        QTest::newRow("大丹, blocked from the start") << "大丹" << "10004" << false;
    }
    void blockedPersonsLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(bool, blockFromMenu);
        QVERIFY(startService());
        m_amy = signedIn(QStringLiteral("amy"));
        QVERIFY(m_amy);
        Instance &amy = *m_amy;
        PrivateService &service = *m_service->privateMessages();
        if (blockFromMenu) {
            QVERIFY(openConversation(amy, name));
            amy.send(QStringLiteral("pblock"));
        }
        ROAD_WAIT(amy, isBlocked(amy, name) && !amy.value(QStringLiteral("CONVERSATIONS")).contains(name));
        QVERIFY(blockListCountsNothing(amy));
        amy.send(QStringLiteral("tab conversations"));
        ROAD_WAIT(amy, !amy.value(QStringLiteral("LISTTAB")).isEmpty());
        const int unreadBefore = unreadTotal(amy);

        // The blocked person's line, then one from 小貓: once hers is counted,
        // the first was handled too.
        service.send(id, QStringLiteral("10001"), QStringLiteral("封鎖中還在說"));
        service.send(QStringLiteral("10003"), QStringLiteral("10001"), QStringLiteral("小貓來了"));
        ROAD_WAIT(amy, unreadTotal(amy) == unreadBefore + 1
                           && amy.value(QStringLiteral("CONVERSATIONS")).contains(QStringLiteral("小貓")));
        QVERIFY(!amy.value(QStringLiteral("CONVERSATIONS")).contains(name));
        QVERIFY(isBlocked(amy, name));
        QVERIFY(blockListCountsNothing(amy));
        QCOMPARE(amy.value(QStringLiteral("LISTTAB")), tabLabel(unreadBefore + 1));
        QCOMPARE(amy.value(QStringLiteral("BARTAB")), tabLabel(unreadBefore + 1));

        // Unblocked from the block list: the next line is a conversation again.
        amy.send(QStringLiteral("menu U6_LIST"));
        amy.send(QStringLiteral("unblock ") + name);
        ROAD_WAIT(amy, amy.value(QStringLiteral("UNBLOCK")) == name);
        amy.send(QStringLiteral("unblockok"));
        ROAD_WAIT(amy, !isBlocked(amy, name));
        service.send(id, QStringLiteral("10001"), QStringLiteral("解除封鎖後再說"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("CONVERSATIONS")).contains(name + QStringLiteral(":1"))
                           && unreadTotal(amy) == unreadBefore + 2);
        amy.send(QStringLiteral("tab conversations"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("LISTTAB")) == tabLabel(unreadBefore + 2)
                           && amy.value(QStringLiteral("BARTAB")) == tabLabel(unreadBefore + 2));
        QVERIFY(openConversation(amy, name));
        ROAD_WAIT(amy, privateRowsWith(amy, QStringLiteral("解除封鎖後再說")) == 1);
    }
};

QTEST_MAIN(TestPrivateLines)
#include "tst_privatelines.moc"
