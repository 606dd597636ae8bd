// The commands a person types into the running demo service, seen through a
// real room client (room web API, room connection, transcript) and plain web
// requests: lines, photos, members coming and going, dropped media
// connections and web API faults; and the devservice program reading them
// from its standard input.
#include "chat/transcript/TranscriptText.h"
#include "e2e_client.h"

#include "support/DemoCamera.h"
#include "support/DemoConsole.h"
#include "support/DemoSeed.h"
#include "support/RoomService.h"
#include "support/VersionService.h"

#include "platform/rtmp/NetConnection.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace zavri;
using namespace zavri::test;
using e2e::RoomClient;

namespace {

const QString kRoom = QStringLiteral("1001");
const QString kTitle = QStringLiteral("午後咖啡");

struct WebAnswer {
    bool finished = false;
    int status = 0;
    QByteArray body;
};

} // namespace

class TestConsole : public QObject {
    Q_OBJECT

    std::unique_ptr<DevService> m_service;
    std::unique_ptr<DemoConsole> m_console;
    std::unique_ptr<RoomClient> m_client;
    QStringList m_answers;

    int lineCount() const { return int(m_service->data().roomHistory.value(kRoom).size()); }
    int present(const QString &name) const
    {
        int n = 0;
        for (TestRtmpSession *s : m_service->rooms()->members(kRoom))
            n += s->userData.value(QStringLiteral("name")).toString() == name ? 1 : 0;
        return n;
    }
    void enterAsAmy()
    {
        m_client = std::make_unique<RoomClient>();
        m_client->start(*m_service);
        RoomClient::signIn(QStringLiteral("amy"), QStringLiteral("amy123"));
        m_client->enter(kRoom, kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), 1, 10000);
    }
    // A GET of path; waits at most timeoutMs for the answer.
    WebAnswer fetch(const QString &path, int timeoutMs = 10000)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(m_service->web().baseUrl() + path));
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(timeoutMs + 5000);
        WebAnswer answer;
        answer.finished = reply->error() != QNetworkReply::OperationCanceledError
                          && reply->error() != QNetworkReply::TimeoutError && done.size() == 1;
        if (answer.finished) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
        }
        delete reply;
        return answer;
    }

private slots:
    void init()
    {
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->start());
        DemoSeed::install(*m_service);
        m_console = std::make_unique<DemoConsole>(*m_service);
        m_answers.clear();
        connect(m_console.get(), &DemoConsole::answered, this, [this](const QString &a) { m_answers << a; });
    }
    void cleanup()
    {
        m_client.reset();
        m_console.reset();
        m_service.reset();
    }

    // Each line gets one answer; a bad one changes nothing.
    void answers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer"); // its start
        QTest::addColumn<int>("newLines");   // lines stored in room 1001
        const QString usage = QStringLiteral("error: usage: ");
        QTest::newRow("unknown command") << "frobnicate 1 2" << "error: unknown command \"frobnicate\"" << 0;
        QTest::newRow("say without arguments") << "say" << usage + "say ROOM MEMBER TEXT" << 0;
        QTest::newRow("say without text") << "say 1001 amy   " << usage + "say ROOM MEMBER TEXT" << 0;
        QTest::newRow("say in unknown room") << "say 9999 amy hi" << "error: no room \"9999\"" << 0;
        QTest::newRow("say by unknown member") << "say 1001 nobody hi" << "error: no member \"nobody\"" << 0;
        QTest::newRow("huge unknown room is cut short")
            << "say " + QString(5000, QLatin1Char('9')) + " amy hi"
            << "error: no room \"" + QString(40, QLatin1Char('9')) + "...\"" << 0;
        QTest::newRow("photo without address") << "photo amy" << usage + "photo MEMBER URL" << 0;
        QTest::newRow("photo of unknown member") << "photo ghost http://x/y.png" << "error: no member \"ghost\"" << 0;
        QTest::newRow("come without member") << "come 1001" << usage + "come ROOM MEMBER" << 0;
        QTest::newRow("come to unknown room") << "come 77 amy" << "error: no room \"77\"" << 0;
        QTest::newRow("go of an absent member") << "go 1001 amy" << QString::fromUtf8("error: 小美 is not in 1001") << 0;
        QTest::newRow("drop with an argument") << "drop all" << usage + "drop" << 0;
        QTest::newRow("hang without path") << "hang" << usage + "hang PATH" << 0;
        QTest::newRow("garbage with a bad status") << "garbage /API/v.phtml 99"
                                                   << "error: \"99\" is no HTTP status (100-599)" << 0;
        QTest::newRow("html with a word for status") << "html /API/v.phtml abc"
                                                     << "error: \"abc\" is no HTTP status (100-599)" << 0;
        QTest::newRow("normal with two paths") << "normal /a /b" << usage + "normal PATH" << 0;
        QTest::newRow("slow without seconds") << "slow /API/v.phtml" << usage + "slow PATH SECONDS" << 0;
        QTest::newRow("slow by a word") << "slow /API/v.phtml soon"
                                        << "error: \"soon\" is no number of seconds" << 0;
        QTest::newRow("slow by no time") << "slow /API/v.phtml 0" << "error: \"0\" is no number of seconds" << 0;
        QTest::newRow("help in capitals") << "  HELP  " << "say ROOM MEMBER TEXT" << 0;
        QTest::newRow("say by account") << "say 1001 amy hello" << QString::fromUtf8("ok 小美 says line") << 1;
        QTest::newRow("say by id and room title") << QString::fromUtf8("say 午後咖啡 10002 嗨")
                                                  << QString::fromUtf8("ok 阿明 says line") << 1;
        QTest::newRow("command in capitals, member by name")
            << QString::fromUtf8("SAY 1001 小貓 x") << QString::fromUtf8("ok 小貓 says line") << 1;
        QTest::newRow("percent signs in a path stay as typed")
            << "garbage /a%2b" << "ok /a%2b answers garbage (status 200)" << 0;
    }
    void answers()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        QFETCH(int, newLines);
        const int before = lineCount();
        m_console->feed(line.toUtf8() + '\n');
        QCOMPARE(m_answers.size(), 1);
        QVERIFY2(m_answers.first().startsWith(answer), qPrintable(m_answers.first()));
        QCOMPARE(lineCount(), before + newLines);
    }

    // A blank line is no command and gets no answer.
    void blankLinesAreSkipped()
    {
        m_console->feed("\n   \n\t\r\n");
        QCOMPARE(m_answers, QStringList());
    }

    // Input arrives in pieces: lines run once complete (CR LF or LF), a line
    // over the limit is refused whole and what follows it still runs, the
    // last line without its line end runs at the end of input, and bytes that
    // are no UTF-8 do no harm.
    void inputIsSplitIntoLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("answers"); // their starts
        const QString said = QString::fromUtf8("ok 小美 says line");
        const QByteArray huge(DemoConsole::kMaxLineBytes + 1, 'a');
        QTest::newRow("one line in pieces") << QList<QByteArray>{"say 10", "01 amy h", "i\n"} << QStringList{said};
        QTest::newRow("two lines in one piece, CR LF")
            << QList<QByteArray>{"say 1001 amy a\r\nsay 1001 amy b\r\n"} << QStringList{said, said};
        QTest::newRow("last line without line end")
            << QList<QByteArray>{"help\n", "say 1001 amy end"} << QStringList{"say ROOM", said};
        QTest::newRow("line over the limit, then a good one")
            << QList<QByteArray>{huge, huge, "\nsay 1001 amy after\n"}
            << QStringList{"error: line longer than", said};
        QTest::newRow("line over the limit in one piece")
            << QList<QByteArray>{"say 1001 amy " + huge + "\nbogus\n"}
            << QStringList{"error: line longer than", "error: unknown command"};
        QTest::newRow("line over the limit at the end of input")
            << QList<QByteArray>{huge} << QStringList{"error: line longer than"};
        QTest::newRow("line just at the limit")
            << QList<QByteArray>{"say 1001 amy " + QByteArray(DemoConsole::kMaxLineBytes - 13, 'b') + "\n"}
            << QStringList{said};
        QTest::newRow("bytes that are no UTF-8")
            << QList<QByteArray>{"say 1001 amy \xff\xfe\x01\n", "\xc3\n"}
            << QStringList{said, "error: unknown command"};
    }
    void inputIsSplitIntoLines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, answers);
        for (const QByteArray &piece : pieces)
            m_console->feed(piece);
        m_console->finish();
        QCOMPARE(m_answers.size(), answers.size());
        for (int i = 0; i < answers.size(); ++i)
            QVERIFY2(m_answers.at(i).startsWith(answers.at(i)), qPrintable(m_answers.at(i).left(80)));
    }

    // A member's line reaches everyone in the room as typed, however long.
    void aMemberSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks inside") << QStringLiteral("one  two   three");
        QTest::newRow("markup") << QStringLiteral("<b>bold</b> & <i>x</i>");
        QTest::newRow("a hundred thousand characters") << QString(100000, QLatin1Char('y')) + QStringLiteral("END");
    }
    void aMemberSays()
    {
        QFETCH(QString, text);
        enterAsAmy();
        const int rows = m_client->rows().size();
        m_console->feed(QByteArray("say 1001 bob ") + text.toUtf8() + '\n');
        QCOMPARE(m_answers.size(), 1);
        QVERIFY2(m_answers.first().startsWith(QString::fromUtf8("ok 阿明 says line")), qPrintable(m_answers.first()));
        const ServiceLine stored = m_service->data().roomHistory.value(kRoom).last();
        QCOMPARE(stored.say, text);
        QCOMPARE(stored.name, QString::fromUtf8("阿明"));
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rows().size(), rows + 1, 10000);
        // The client shows a line past its display bound cut, with an ellipsis.
        QVERIFY(m_client->rows().last().contains(transcript::shownText(text).right(20).toHtmlEscaped()));
        const transcript::TranscriptRows *shown = m_client->chat.rows();
        QCOMPARE(shown->at(shown->size() - 1).name, QString::fromUtf8("阿明"));
    }

    // A member comes into the room and leaves again; a simulated resident
    // can be sent away too. Others see the entry and exit notices.
    void membersComeAndGo()
    {
        DemoCrowd crowd(m_service->data(), m_service->media().port());
        crowd.addResident(kRoom, QStringLiteral("eve"));
        enterAsAmy();
        QTRY_VERIFY_WITH_TIMEOUT(m_client->memberNames().contains(QString::fromUtf8("小雯")), 10000);

        m_console->feed("come 1001 cat\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小貓 comes into 1001"));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->notices().contains(QString::fromUtf8("+小貓")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->memberNames().contains(QString::fromUtf8("小貓")), 10000);
        m_console->feed("come 1001 cat\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("error: 小貓 is in 1001 already"));

        m_console->feed("go 1001 10003\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小貓 leaves 1001"));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->notices().contains(QString::fromUtf8("-小貓")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小貓")), 0, 10000);
        QVERIFY(!m_client->memberNames().contains(QString::fromUtf8("小貓")));

        m_console->feed(QString::fromUtf8("go 午後咖啡 小雯\n").toUtf8());
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小雯 leaves 1001"));
        QTRY_VERIFY_WITH_TIMEOUT(m_client->notices().contains(QString::fromUtf8("-小雯")), 10000);
        QVERIFY(m_client->loggedOn());

        // Back again after leaving.
        m_console->feed("come 1001 cat\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小貓 comes into 1001"));
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小貓")), 1, 10000);
    }

    // A member the room refuses (it is full) is not kept as being there:
    // asked again once there is room, the member comes in.
    void aRefusedMemberCanComeLater()
    {
        m_service->data().room(kRoom)->maxNumber = 0;
        const int connects = int(m_service->media().calls(QStringLiteral("connect")).size());
        m_console->feed("come 1001 cat\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小貓 comes into 1001"));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_service->media().calls(QStringLiteral("connect")).size()), connects + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_console->findChildren<rtmp::NetConnection *>().isEmpty(), 10000);

        m_service->data().room(kRoom)->maxNumber = 100;
        m_console->feed("come 1001 cat\n");
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小貓 comes into 1001"));
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小貓")), 1, 10000);
    }

    // A new photo address is what the service hands out from then on: in
    // the member list of a newcomer, on the member's next line, and in the
    // record of the member already in the room.
    void aPhotoChanges()
    {
        enterAsAmy();
        const QString url = QStringLiteral("http://127.0.0.1:9/elsewhere/amy.png");
        m_console->feed("photo amy " + url.toUtf8() + '\n');
        QCOMPARE(m_answers.last(), QString::fromUtf8("ok 小美's photo is ") + url);
        QCOMPARE(m_service->data().memberByAccount(QStringLiteral("amy"))->photo, url);
        const QList<TestRtmpSession *> here = m_service->rooms()->members(kRoom);
        QCOMPARE(here.size(), 1);
        QCOMPARE(m_service->rooms()->memberRecord(here.first(), QStringLiteral("1")).at(18).toText(), url);

        m_console->feed("say 1001 amy new face\n");
        QCOMPARE(m_service->data().roomHistory.value(kRoom).last().photo, url);
        const transcript::TranscriptRows *rows = m_client->chat.rows();
        QTRY_VERIFY_WITH_TIMEOUT(rows->size() > 0 && rows->at(rows->size() - 1).html.contains(QStringLiteral("new face")),
                                 10000);
        QCOMPARE(rows->at(rows->size() - 1).photoUrl, url);

        m_console->feed("photo cat http://127.0.0.1:9/c.png\n");
        m_console->feed("come 1001 cat\n");
        QTRY_VERIFY_WITH_TIMEOUT(m_client->memberNames().contains(QString::fromUtf8("小貓")), 10000);
        for (int i = 0; i < m_client->users.length(); ++i)
            if (m_client->users.at(i)->name() == QString::fromUtf8("小貓"))
                QCOMPARE(m_client->users.at(i)->photo, QStringLiteral("http://127.0.0.1:9/c.png"));
    }

    // Every media connection is dropped: the client reconnects by itself and
    // a member brought in by hand comes back too.
    void dropEveryConnection()
    {
        enterAsAmy();
        m_console->feed("come 1001 cat\n");
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小貓")), 1, 10000);
        QSignalSpy dropped(m_console.get(), &DemoConsole::mediaDropped);

        m_console->feed("drop\n");
        QVERIFY2(m_answers.last().startsWith(QStringLiteral("ok dropped ")), qPrintable(m_answers.last()));
        QVERIFY(m_answers.last().section(QLatin1Char(' '), 2, 2).toInt() >= 2);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(m_service->rooms()->members(kRoom).size(), 0);
        for (TestRtmpSession *s : m_service->media().sessions())
            QVERIFY(!s->isOpen());

        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小貓")), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小美")), 1, 10000);
    }

    // A guest dropped twice over: after each reconnection the client lists
    // exactly whom the room lists, as after entering anew, and announces none
    // of them. The guest's own entry of each dropped connection goes (each
    // connection lists a guest under a new id), and so does a resident who
    // did not come back.
    void dropsLeaveNoGhosts()
    {
        DemoCrowd crowd(m_service->data(), m_service->media().port());
        crowd.addResident(kRoom, QStringLiteral("eve"));
        QTRY_COMPARE_WITH_TIMEOUT(present(QString::fromUtf8("小雯")), 1, 10000);
        m_client = std::make_unique<RoomClient>();
        m_client->start(*m_service);
        m_client->enter(kRoom, kTitle);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->loggedOn(), 15000);
        auto listed = [this] {
            QStringList ids;
            for (int i = 0; i < m_client->users.length(); ++i)
                ids << m_client->users.at(i)->memberId;
            ids.sort();
            return ids;
        };
        auto inRoom = [this] {
            QStringList ids;
            for (TestRtmpSession *s : m_service->rooms()->members(kRoom))
                ids << s->userData.value(QStringLiteral("uid")).toString();
            ids.sort();
            return ids;
        };
        // Whether the room tells the client of the others' drop before its
        // own depends on the order of the drop; entries it must not show.
        auto entries = [this] {
            QStringList out;
            for (const QString &n : m_client->notices())
                if (n.startsWith(QLatin1Char('+')))
                    out << n;
            return out;
        };
        QCOMPARE(listed().size(), 2);
        QCOMPARE(listed(), inRoom());
        const QStringList entered = entries();

        for (int drop = 1; drop <= 2; ++drop) {
            m_console->feed("drop\n");
            QTRY_COMPARE_WITH_TIMEOUT(m_client->rowsContaining(QStringLiteral("連線完成")), drop + 1, 15000);
            QCOMPARE(inRoom().size(), 1);
            QCOMPARE(listed(), inRoom());
            QCOMPARE(m_client->tabLabel, QStringLiteral("在線名單(1)"));
            QCOMPARE(entries(), entered);
        }
    }

    // A web API path hangs, answers garbage or an error page, or answers
    // late until it is set back; then it answers exactly as before, at once.
    void webFaults_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("bodyStart"); // empty: the usual answer
        QTest::addColumn<int>("lateMs");
        QTest::newRow("garbage") << "garbage /API/v.phtml" << true << 200 << QByteArray("{\"CHK\":\"UID_LO\x01\xff") << 0;
        QTest::newRow("garbage, status given, path without slash")
            << "garbage API/v.phtml 503" << true << 503 << QByteArray("{\"CHK\"") << 0;
        QTest::newRow("html") << "html /API/v.phtml" << true << 500 << QByteArray("<html>") << 0;
        QTest::newRow("html with status 200") << "html /API/v.phtml 200" << true << 200 << QByteArray("<html>") << 0;
        QTest::newRow("hang") << "hang /API/v.phtml" << false << 0 << QByteArray() << 0;
        QTest::newRow("slow") << "slow /API/v.phtml 1.5" << true << 200 << QByteArray() << 1500;
    }
    void webFaults()
    {
        QFETCH(QString, command);
        QFETCH(bool, answers);
        QFETCH(int, status);
        QFETCH(QByteArray, bodyStart);
        QFETCH(int, lateMs);
        const WebAnswer before = fetch(VersionService::kPath);
        QVERIFY(before.finished);
        QCOMPARE(before.status, 200);

        m_console->feed(command.toUtf8() + '\n');
        QVERIFY2(m_answers.last().startsWith(QStringLiteral("ok /API/v.phtml ")), qPrintable(m_answers.last()));
        if (lateMs > 0) {
            // A client that gives up before the late answer gets none, and
            // the service goes on serving.
            QVERIFY(!fetch(VersionService::kPath, lateMs / 5).finished);
        }
        QElapsedTimer clock;
        clock.start();
        const WebAnswer faulty = fetch(VersionService::kPath, answers ? 10000 + lateMs : 500);
        QCOMPARE(faulty.finished, answers);
        QVERIFY2(clock.elapsed() >= lateMs - 50, qPrintable(QString::number(clock.elapsed())));
        if (answers) {
            QCOMPARE(faulty.status, status);
            QVERIFY2(faulty.body.startsWith(bodyStart.isEmpty() ? before.body : bodyStart), faulty.body.constData());
        } else {
            QCOMPARE(m_service->web().requests(VersionService::kPath).size(), 2);
        }
        // Other paths are untouched.
        QCOMPARE(fetch(QStringLiteral("/API/nothing-here")).status, 404);

        m_console->feed("normal /API/v.phtml\n");
        QCOMPARE(m_answers.last(), QStringLiteral("ok /API/v.phtml answers as usual"));
        clock.restart();
        const WebAnswer after = fetch(VersionService::kPath);
        QVERIFY(after.finished);
        if (lateMs > 0)
            QVERIFY2(clock.elapsed() < lateMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(after.status, before.status);
        QCOMPARE(after.body, before.body);
    }

    // Commands come through a pipe; its end stops the reading and runs the
    // unterminated last line, and the service keeps serving. Input that is
    // empty from the start (/dev/null) gives no answers at all.
    void readsADescriptorToItsEnd()
    {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        m_console->readFrom(fds[0]);
        const QByteArray input = "say 1001 amy piped\nbogus\nsay 1001 bob last";
        QCOMPARE(::write(fds[1], input.constData(), size_t(input.size())), ssize_t(input.size()));
        ::close(fds[1]);
        QTRY_COMPARE_WITH_TIMEOUT(m_answers.size(), 3, 10000);
        QVERIFY(m_answers.at(0).startsWith(QString::fromUtf8("ok 小美 says line")));
        QVERIFY(m_answers.at(1).startsWith(QStringLiteral("error: unknown command")));
        QVERIFY(m_answers.at(2).startsWith(QString::fromUtf8("ok 阿明 says line")));
        QCOMPARE(m_service->data().roomHistory.value(kRoom).last().say, QStringLiteral("last"));
        ::close(fds[0]);
        QVERIFY(fetch(VersionService::kPath).finished);

        const int null = ::open("/dev/null", O_RDONLY);
        QVERIFY(null >= 0);
        DemoConsole quiet(*m_service);
        QSignalSpy answered(&quiet, &DemoConsole::answered);
        quiet.readFrom(null);
        QTest::qWait(100);
        QCOMPARE(answered.size(), 0);
        ::close(null);
    }

#ifdef E2E_DEVSERVICE
    // The program: --help lists the commands and states the defaults;
    // commands on its standard input are answered on its standard output,
    // one line each; after the end of its input it still serves.
    void theProgramTakesCommands()
    {
        QProcess help;
        help.start(QStringLiteral(E2E_DEVSERVICE), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(30000));
        const QString usage = QString::fromUtf8(help.readAllStandardOutput());
        for (const char *command : {"say ROOM MEMBER TEXT", "photo MEMBER URL", "come ROOM MEMBER", "go ROOM MEMBER",
                                    "drop", "hang PATH", "garbage PATH", "html PATH", "slow PATH SECONDS", "normal PATH"})
            QVERIFY2(usage.contains(QLatin1String(command)), command);
        // The options' defaults.
        for (const char *stated : {"(default: 0, any free port)", "(default: 6000)"})
            QVERIFY2(usage.simplified().contains(QLatin1String(stated)), stated);

        QProcess service;
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start(QStringLiteral(E2E_DEVSERVICE), {QStringLiteral("--no-crowd"), QStringLiteral("--no-camera")});
        QVERIFY(service.waitForStarted(30000));
        QString web;
        QByteArray line;
        while (line != "READY\n") {
            QVERIFY(service.canReadLine() || service.waitForReadyRead(30000));
            line = service.readLine();
            if (line.startsWith("ZAVRI_WEB_BASE="))
                web = QString::fromUtf8(line.mid(15).trimmed());
        }
        QVERIFY(!web.isEmpty());
        service.write("say 1001 amy from the terminal\nnonsense\n");
        QStringList answers;
        while (answers.size() < 2) {
            QVERIFY(service.canReadLine() || service.waitForReadyRead(30000));
            answers << QString::fromUtf8(service.readLine()).trimmed();
        }
        QVERIFY2(answers.at(0).startsWith(QString::fromUtf8("ok 小美 says line")), qPrintable(answers.at(0)));
        QVERIFY2(answers.at(1).startsWith(QStringLiteral("error: unknown command")), qPrintable(answers.at(1)));

        service.closeWriteChannel();
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(web + VersionService::kPath));
        request.setTransferTimeout(10000);
        QNetworkReply *reply = manager.get(request);
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(15000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        delete reply;
        QCOMPARE(service.state(), QProcess::Running);

        service.terminate();
        QVERIFY(service.waitForFinished(30000));
        QCOMPARE(service.exitStatus(), QProcess::NormalExit);
        QCOMPARE(service.exitCode(), 0);
    }

    // A drop while the demo camera publishes: the camera's link goes with
    // the others, and ffmpeg ends and is started again; the program still
    // answers the command with its one line and says nothing more.
    void aDropIsAnsweredInOneLine()
    {
        if (const QString why = DemoCamera::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QProcess service;
        service.setProcessChannelMode(QProcess::MergedChannels);
        service.start(QStringLiteral(E2E_DEVSERVICE), {QStringLiteral("--no-crowd")});
        QVERIFY(service.waitForStarted(30000));
        QByteArray output;
        QVERIFY(QTest::qWaitFor(
            [&] {
                output += service.readAll();
                return output.contains("READY\n");
            },
            30000));
        // The camera's ffmpeg has connected and publishes by then.
        QTest::qWait(4000);
        output = service.readAll();
        service.write("drop\n");
        // Long enough for ffmpeg to end and come back.
        QTest::qWait(5000);
        output += service.readAll();
        const QList<QByteArray> lines = output.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        // The camera's was among the connections dropped.
        QVERIFY2(lines.first().startsWith("ok dropped ") && !lines.first().startsWith("ok dropped 0 "), output);

        service.terminate();
        QVERIFY(service.waitForFinished(30000));
    }
#endif
};

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
