// A person the member chose in a room stays chosen, whatever the room's
// member list does meanwhile: amy's app (a roadclient process) in 午後咖啡,
// the test service's console bringing 阿芳 in and taking her out. The
// addressee picked through the person menu (from the member list or from a
// name in the transcript) keeps every line going to her, as the addressee
// bar says, until amy changes it; the person menu acts on the member it was
// opened for, present or not.
#include "road.h"
#include "support/DemoConsole.h"
#include "support/DemoSeed.h"
#include "support/DevService.h"

#include <QtTest>

#include <memory>

using namespace zavri::test;
using road::Instance;

namespace {

const QString kLine = QStringLiteral("/API/sent.phtml");
const QString kRoom = QStringLiteral("1001");
const QString kFay = QStringLiteral("阿芳");
const QString kFayId = QStringLiteral("10006");
const QString kDan = QStringLiteral("大丹");

// The rows of the instance's transcript that show the line addressed to name.
int linesTo(const Instance &who, const QString &name, const QString &line)
{
    int n = 0;
    for (const QString &row : who.state())
        n += row.startsWith(QStringLiteral("ROW [to %1] ").arg(name)) && row.contains(line) ? 1 : 0;
    return n;
}

} // namespace

class TestChosenPerson : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<DemoConsole> m_console;
    std::unique_ptr<Instance> m_amy;

    // The service, its console, and amy signed in and in 午後咖啡 with 阿芳.
    bool startWithFay()
    {
        m_service = std::make_unique<DevService>();
        m_amy = std::make_unique<Instance>();
        if (!m_service->start())
            return false;
        // The seeded members: 阿芳 and 大丹 among them.
        DemoSeed::install(*m_service);
        if (!m_amy->start(m_service->environment()))
            return false;
        m_console = std::make_unique<DemoConsole>(*m_service);
        Instance &amy = *m_amy;
        amy.send(QStringLiteral("login amy amy123"));
        if (!QTest::qWaitFor([&] { return amy.refresh() && !amy.value(QStringLiteral("USER")).isEmpty()
                                          && amy.value(QStringLiteral("ROOMS")).contains(kRoom + QLatin1Char(':')); },
                             20000))
            return false;
        amy.send(QStringLiteral("enter ") + kRoom);
        if (!QTest::qWaitFor([&] { return amy.refresh() && amy.rows(QStringLiteral("連線完成")) == 1 && amy.members() == 1; },
                             20000))
            return false;
        return come(QStringLiteral("fay"), kFay);
    }

    // The member enters through the console; true once amy's list shows her.
    bool come(const QString &account, const QString &name)
    {
        if (const QString answer = m_console->run(QStringLiteral("come %1 %2").arg(kRoom, account));
            !answer.startsWith(QLatin1String("ok"))) {
            qWarning().noquote() << answer;
            return false;
        }
        Instance &amy = *m_amy;
        const int before = amy.members();
        return QTest::qWaitFor([&] { return amy.refresh() && amy.members() == before + 1
                                            && amy.count(QStringLiteral("NOTICE +") + name) == 1; },
                               20000);
    }

    // 阿芳 leaves through the console; true once amy's list shows her gone.
    bool fayLeaves()
    {
        if (!m_console->run(QStringLiteral("go %1 fay").arg(kRoom)).startsWith(QLatin1String("ok")))
            return false;
        Instance &amy = *m_amy;
        return QTest::qWaitFor([&] { return amy.refresh() && amy.members() == 1
                                            && amy.count(QStringLiteral("NOTICE -") + kFay) == 1; },
                               20000);
    }

    // Opens amy's person menu for the member, the way the road says, and
    // waits until it stands for her.
    bool openMenu(const QString &from, const QString &name)
    {
        Instance &amy = *m_amy;
        amy.send((from == QLatin1String("list") ? QStringLiteral("panel ") : QStringLiteral("tapname ")) + name);
        return QTest::qWaitFor([&] { return amy.refresh() && amy.value(QStringLiteral("PANEL")) == name; }, 20000);
    }

private slots:
    void cleanup()
    {
        m_amy.reset();
        m_console.reset();
        m_service.reset();
    }

    // Amy picks 阿芳 through the person menu (opened from the member list or
    // from her name in the transcript); then something changes the room's
    // list before amy types a line. The line is posted to 阿芳 (her id,
    // name and sex), never to everyone, and the bar still names her: with
    // her present, amy's bubble shows the line addressed to her; with her
    // gone, the room answers that she is offline.
    void addresseeStaysChosen_data()
    {
        QTest::addColumn<QString>("from"); // "list" or "transcript"
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("present"); // 阿芳 in the room when the line goes
        const QList<std::pair<QString, bool>> roads{
            // 阿芳 leaves after amy addressed her.
            {QStringLiteral("she leaves"), false},
            // 阿芳 leaves while amy's menu for her is open; amy taps 對談 after.
            {QStringLiteral("she leaves with the menu open"), false},
            // Amy opens the menu for 大丹 and closes it again.
            {QStringLiteral("another menu"), true},
            // The media server drops the room; amy's app and 阿芳 come back.
            {QStringLiteral("link drops"), true},
        };
        for (const char *from : {"list", "transcript"})
            for (const auto &[then, present] : roads)
                QTest::addRow("%s, %s", from, qPrintable(then)) << QString::fromLatin1(from) << then << present;
    }
    void addresseeStaysChosen()
    {
        QFETCH(QString, from);
        QFETCH(QString, then);
        QFETCH(bool, present);
        QVERIFY(startWithFay());
        DevService &service = *m_service;
        Instance &amy = *m_amy;

        QVERIFY(openMenu(from, kFay));
        if (then == QLatin1String("she leaves with the menu open")) {
            QVERIFY(fayLeaves());
        }
        amy.send(QStringLiteral("address"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("ADDRESSEE")) == kFay && amy.value(QStringLiteral("PANEL")).isEmpty());

        if (then == QLatin1String("she leaves")) {
            QVERIFY(fayLeaves());
        } else if (then == QLatin1String("another menu")) {
            QVERIFY(come(QStringLiteral("dan"), kDan));
            QVERIFY(openMenu(from, kDan));
            amy.send(QStringLiteral("panelclose"));
            ROAD_WAIT(amy, amy.value(QStringLiteral("PANEL")).isEmpty());
        } else if (then == QLatin1String("link drops")) {
            QVERIFY(m_console->run(QStringLiteral("drop")).startsWith(QLatin1String("ok")));
            ROAD_WAIT_MS(amy, amy.rows(QStringLiteral("連線完成")) == 2 && amy.members() == 2, 40000);
        }
        QCOMPARE(amy.value(QStringLiteral("ADDRESSEE")), kFay);

        const QString line = QStringLiteral("阿芳妳還在嗎");
        service.web().clearRequests();
        amy.send(QStringLiteral("say ") + line);
        ROAD_WAIT(amy, service.web().requests(kLine).size() == 1);
        const TestWebService::Request posted = service.web().requests(kLine).constFirst();
        QCOMPARE(posted.field(QStringLiteral("SAY")), line);
        QCOMPARE(posted.field(QStringLiteral("TO_UID")), kFayId);
        QCOMPARE(posted.field(QStringLiteral("TO_NAME")), kFay);
        QCOMPARE(posted.field(QStringLiteral("TO_SEX")), QStringLiteral("0"));
        if (present) {
            ROAD_WAIT(amy, linesTo(amy, kFay, line) == 1);
        } else {
            // The room says she is gone; nobody is told the line.
            ROAD_WAIT(amy, amy.rows(QStringLiteral("訊息傳送失敗~[阿芳]離線")) == 1);
            QCOMPARE(amy.rows(line), 0);
        }
        QCOMPARE(amy.value(QStringLiteral("ADDRESSEE")), kFay);
    }

    // The person menu is open for 阿芳 when she leaves: its 私下聊天 still
    // opens the conversation with her.
    void menuOutlivesTheMember_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("list") << QStringLiteral("list");
        QTest::newRow("transcript") << QStringLiteral("transcript");
    }
    void menuOutlivesTheMember()
    {
        QFETCH(QString, from);
        QVERIFY(startWithFay());
        Instance &amy = *m_amy;
        QVERIFY(openMenu(from, kFay));
        QVERIFY(fayLeaves());

        amy.send(QStringLiteral("chat"));
        ROAD_WAIT(amy, amy.value(QStringLiteral("PRIVATE")) == kFay && amy.value(QStringLiteral("PANEL")).isEmpty());
    }
};

QTEST_MAIN(TestChosenPerson)
#include "tst_chosen.moc"
