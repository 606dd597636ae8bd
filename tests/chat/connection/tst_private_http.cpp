// The private-conversation web-API client against the test web service:
// the form fields of its four requests and what each reply does.
#include "support/PrivateWorld.h"

#include "model/AppConfig.h"
#include "model/AppState.h"
#include "model/PersonLists.h"
#include "support/DeadPort.h"

#include <QtTest>

using namespace zavri;
using namespace zavri::test;

namespace {
// Drives PrivateWebApi against a local web server and checks both ends: the form fields the server
// recorded, and the lines and alerts the client wrote into a FakeConversation. The signed-in user
// is 10001 and the partner 10002. A test that needs a certain reply sets it before sending, then
// waits on the request count, on awaitingReply or on the view's lists, since nothing arrives until
// the event loop runs.
const QString kHistory = QStringLiteral("/API/get_say.phtml");
const QString kSay = QStringLiteral("/API/say.phtml");
const QString kResetView = QStringLiteral("/API/reset_view.phtml");
const QString kUpGood = QStringLiteral("/API/up_good.phtml");
} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so no row sees
// the requests, lines or alerts of the one before.
class TestPrivateHttp : public QObject {
    Q_OBJECT
private:
    PrivateWorld m_world;
    std::unique_ptr<FakeConversation> m_view;
    // Set by signIn in init and not deleted here; the view's client is built with this same
    // pointer.
    UserModel *me = nullptr;

    // Replaces the first web-API base, which lets a test point the client at an address where
    // requests fail. It has to be called before the request is made.
    void setBase(const QString &base) { AppState::config()->webApiBases[0] = base; }

private slots:
    void init()
    {
        m_world.setUp();
        // The password holds & and =, the two characters that separate form fields, so a client
        // that failed to escape them would break the field checks.
        QVERIFY(m_world.startWeb());
        me = m_world.signIn(QStringLiteral("10001"), QStringLiteral("s3cret&="), QStringLiteral("Amy"),
                            QStringLiteral("0"));
        // Differs from the display name only in case, so a mix-up shows: the NICKNAME field must
        // carry "amy", while transcript lines must carry "Amy".
        me->setNickname(QStringLiteral("amy"));
        m_view = std::make_unique<FakeConversation>(me, QStringLiteral("10002"), QStringLiteral("Ben"),
                                                    QStringLiteral("1"));
    }
    void cleanup()
    {
        // The view goes first because its client still refers to the user and the server that
        // belong to the world.
        m_view.reset();
        m_world.tearDown();
    }

    // ---- Form fields, in order --------------------------------------------

    void formFields_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("GET_SAY") << "GET_SAY" << kHistory
                                 << QStringList{"UID", "NICKNAME", "PASSWORD", "UID1"}
                                 << QStringList{"10001", "amy", "s3cret&=", "10002"};
        // The text has a space, an & and non-ASCII characters, so it arrives intact only if it is
        // encoded properly.
        QTest::newRow("SAY") << "SAY" << kSay
                             << QStringList{"UID", "PASSWORD", "SAY", "COLOR", "PM", "UID1", "NAME1", "SEX1", "WORD_MOOD"}
                             << QStringList{"10001", "s3cret&=", "你好 a&b", "#000000", "1", "10002", "Ben", "1", "7"};
        QTest::newRow("RESET_VIEW") << "RESET_VIEW" << kResetView << QStringList{"UID", "UID1"}
                                    << QStringList{"10001", "10002"};
        // UID1 is the signed-in user in the two UP_GOOD rows and UID2 the partner; in the rows
        // above, UID1 is the partner.
        QTest::newRow("UP_GOOD block") << "UP_GOOD-9" << kUpGood
                                       << QStringList{"UID1", "TYPE1", "STAT1", "NICKNAME", "PASSWORD", "UID2", "TYPE2"}
                                       << QStringList{"10001", "UP", "-9", "amy", "s3cret&=", "10002", "UP"};
        QTest::newRow("UP_GOOD friend") << "UP_GOOD1" << kUpGood
                                        << QStringList{"UID1", "TYPE1", "STAT1", "NICKNAME", "PASSWORD", "UID2", "TYPE2"}
                                        << QStringList{"10001", "UP", "1", "amy", "s3cret&=", "10002", "UP"};
    }
    void formFields()
    {
        QFETCH(QString, request);
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        PrivateWebApi *http = m_view->http.get();
        // Any request name not matched here falls through to setFriendMark, where the ending picks
        // the mark: "UP_GOOD-9" gives -9 and "UP_GOOD1" gives 1.
        if (request == QLatin1String("GET_SAY"))
            http->loadHistory(QStringLiteral("10002"));
        else if (request == QLatin1String("SAY"))
            http->sendMessage(QStringLiteral("你好 a&b"), QStringLiteral("Ben"), QStringLiteral("10002"), QStringLiteral("1"),
                      QStringLiteral("7"), 0);
        else if (request == QLatin1String("RESET_VIEW"))
            http->markRead(QStringLiteral("10002"));
        else
            http->setFriendMark(QStringLiteral("10002"), request.endsWith(QLatin1String("-9")) ? -9 : 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(path).size(), 1, 10000);
        const auto req = m_world.web->requests(path).first();
        // Compares the whole list of names, so a missing, extra or reordered field fails before
        // any value is looked at.
        QCOMPARE(req.names(), names);
        QStringList got;
        for (const QString &n : names)
            got << req.field(n);
        QCOMPARE(got, values);
    }

    // ---- History --------------------------------------------------------------

    void history_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<QStringList>>("expected");
        // The expected line for ownRec. The record holds no names, so "Amy" and "Ben" must come
        // from the signed-in user and the view's partner.
        const QStringList own{"5", "0", "12:00", "0", "Amy", "10001", "#111111", "hi Ben", "Ben", "10002", "1", "1",
                              "", "http://me.jpg", "", "3", "", "0", "77", "1"};
        const QStringList partner{"6", "0", "12:01", "1", "Ben", "10002", "#222222", "hi Amy", "Amy", "10001", "0",
                                  "1", "", "http://photo/10002.jpg", "", "", "", "0", "77", "0"};
        const QByteArray ownRec = "{\"ID\":5,\"UID\":\"10001\",\"TO_UID\":\"10002\",\"LTIME\":\"12:00\",\"COLOR\":\"#111111\",\"SAY\":\"hi Ben\",\"PM\":\"1\",\"PHOTO\":\"http://me.jpg\",\"WORD_MOOD\":\"3\",\"ROOM\":\"0\",\"AID\":\"77\",\"TO_SEX\":\"1\"}";
        // ID is a string and ROOM a number here, the other way round from ownRec; both forms must
        // give the same text in the line.
        const QByteArray partnerRec = "{\"ID\":\"6\",\"UID\":\"10002\",\"TO_UID\":\"10001\",\"LTIME\":\"12:01\",\"COLOR\":\"#222222\",\"SAY\":\"hi Amy\",\"PM\":\"1\",\"PHOTO\":\"http://other.jpg\",\"WORD_MOOD\":\"\",\"ROOM\":0,\"AID\":\"77\",\"TO_SEX\":\"0\"}";
        QTest::newRow("own and partner, in order")
            << ("{\"S\":[" + ownRec + "," + partnerRec + "]}") << QList<QStringList>{own, partner};
        // An unusable record is dropped by itself: records 1 to 4 add no line, yet the valid one
        // after them is still shown.
        QTest::newRow("skips: no UID, null UID, own to another, third person")
            << ("{\"S\":[{\"ID\":1,\"SAY\":\"x\"},{\"ID\":2,\"UID\":null},"
                "{\"ID\":3,\"UID\":\"10001\",\"TO_UID\":\"10009\"},{\"ID\":4,\"UID\":\"10009\",\"TO_UID\":\"10001\"},"
                + partnerRec + "]}")
            << QList<QStringList>{partner};
        // This row and the next three must add no line and raise no alert, and the client must
        // still stop waiting.
        QTest::newRow("no S") << QByteArray("{\"CHK\":\"UID_LOGON\"}") << QList<QStringList>{};
        QTest::newRow("empty S") << QByteArray("{\"S\":[]}") << QList<QStringList>{};
        QTest::newRow("empty reply") << QByteArray() << QList<QStringList>{};
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << QList<QStringList>{};
        // Key "10" is written first and also sorts first as text. Only numeric order, 2 before 10,
        // puts the own line ahead of the partner's.
        QTest::newRow("S as object, numeric keys in order")
            << ("{\"S\":{\"10\":" + partnerRec + ",\"2\":" + ownRec + "}}") << QList<QStringList>{own, partner};
    }
    void history()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<QStringList>, expected);
        m_world.web->setReply(kHistory, reply);
        PrivateWebApi *http = m_view->http.get();
        http->loadHistory(QStringLiteral("10002"));
        // Checked before the event loop runs again, so the reply cannot have been handled yet and
        // the count must still be 1.
        QCOMPARE(http->awaitingReply, 1);
        QTRY_COMPARE_WITH_TIMEOUT(http->awaitingReply, 0, 10000);
        QCOMPARE(m_view->lines.lines, expected);
        QVERIFY(m_view->alerts.isEmpty());
    }

    void historyLineBreakBecomesMark()
    {
        // The C++ escapes put real CR and LF characters into the reply. CR and LF each become a
        // mark, so the pair gives two marks and the single LF gives one.
        m_world.web->setReply(kHistory, "{\"S\":[{\"ID\":9,\"UID\":\"10002\",\"SAY\":\"one\r\ntwo\nthree\"}]}");
        m_view->http->loadHistory(QStringLiteral("10002"));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->lines.lines.size(), 1, 10000);
        QCOMPARE(m_view->lines.lines.first().at(7), QStringLiteral("one<BR><BR>two<BR>three"));
    }

    // Unlike a failed send, a failed history request raises no alert; it only has to bring
    // awaitingReply back to 0.
    void historyFailureIsSilent()
    {
        setBase(QStringLiteral("http://127.0.0.1:%1").arg(deadPort()));
        PrivateWebApi *http = m_view->http.get();
        http->loadHistory(QStringLiteral("10002"));
        QTRY_COMPARE_WITH_TIMEOUT(http->awaitingReply, 0, 10000);
        QVERIFY(m_view->lines.lines.isEmpty());
        QVERIFY(m_view->alerts.isEmpty());
    }

    // ---- Sending ------------------------------------------------------------

    void sendStampsPartnerAndFilesConversation_data()
    {
        // good is the relation on the view's partner record, inBlockList adds a -9 record to the
        // block list, and listed tells whether the partner should end up among the conversations.
        QTest::addColumn<int>("good");
        QTest::addColumn<bool>("inBlockList");
        QTest::addColumn<bool>("listed");
        QTest::newRow("friend") << 1 << false << true;
        QTest::newRow("unknown") << -99 << false << true;
        QTest::newRow("blocked") << -9 << true << false;
        // Blocked after the conversation was entered from a record that did
        // not say so: the block list still holds.
        QTest::newRow("in the block list only") << -99 << true << false;
    }
    void sendStampsPartnerAndFilesConversation()
    {
        QFETCH(int, good);
        QFETCH(bool, inBlockList);
        QFETCH(bool, listed);
        m_world.web->setReply(kSay, "{\"CHK\":\"UID_LOGON\",\"ID\":1}");
        m_view->partner()->relation = good;
        if (inBlockList) {
            // A separate object with the partner's id, so the block can only be found by comparing
            // ids, not pointers.
            auto *blocked = new UserModel;
            blocked->memberId = QStringLiteral("10002");
            blocked->relation = -9;
            PersonLists::putPerson(PersonLists::blockList(), blocked);
        }
        // A fixed clock, set before sending, lets the stamped time be compared exactly.
        m_view->http->setClock([] { return 1700000000123.0; });
        m_view->http->sendMessage(QStringLiteral("x"), QStringLiteral("Ben"), QStringLiteral("10002"), QStringLiteral("1"));
        QCOMPARE(m_view->partner()->lastMessageTime, 1700000000123.0);
        // Checked without waiting, so the conversation must be filed during sendMessage and not
        // when the reply comes.
        QCOMPARE(PersonLists::indexOfPerson(PersonLists::conversations(), QStringLiteral("10002")) >= 0, listed);
        // The request goes out either way.
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(kSay).size(), 1, 10000);
        // The sent line appears in the open view even for a blocked partner, who is only kept out
        // of the conversation list.
        QTRY_COMPARE_WITH_TIMEOUT(m_view->lines.lines.size(), 1, 10000);
    }

    void sendReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("alert");
        // The reply has no sender or addressee name, so the client must fill in "Amy" and "Ben"
        // itself; the addressee's sex appears twice in the line, at positions 10 and 19.
        QTest::newRow("stored")
            << QByteArray("{\"CHK\":\"UID_LOGON\",\"ID\":\"41\",\"LTIME\":\"2026-12-16 21:00:00\",\"COLOR\":\"#000000\",\"SAY\":\"hello\",\"PHOTO\":\"http://me.jpg\",\"WORD_MOOD\":\"2\",\"ROOM\":\"0\",\"AID\":\"\",\"SEX1\":\"1\"}")
            << QStringList{"41", "0", "2026-12-16 21:00:00", "0", "Amy", "10001", "#000000", "hello", "Ben", "10002",
                           "1", "1", "", "http://me.jpg", "", "2", "", "0", "", "1"}
            << QString();
        // A reply that refuses, is empty or cannot be parsed leads to the same alert, so the user
        // hears of each failed send.
        QTest::newRow("refused") << QByteArray("{\"CHK\":\"ERR_UID\"}") << QStringList{}
                                 << PrivateWebApi::kSendRefusedMessage;
        QTest::newRow("empty") << QByteArray() << QStringList{} << PrivateWebApi::kSendRefusedMessage;
        QTest::newRow("unreadable") << QByteArray("{\"CHK\":") << QStringList{}
                                    << PrivateWebApi::kSendRefusedMessage;
    }
    void sendReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, line);
        QFETCH(QString, alert);
        m_world.web->setReply(kSay, reply);
        m_view->http->sendMessage(QStringLiteral("hello"), QStringLiteral("Ben"), QStringLiteral("10002"), QStringLiteral("1"),
                          QStringLiteral("2"), 0);
        // An empty expected line marks a row that must fail, which then has to give one alert and
        // no line.
        if (!line.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(m_view->lines.lines.size(), 1, 10000);
            QCOMPARE(m_view->lines.lines.first(), line);
            QVERIFY(m_view->alerts.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_view->alerts.size(), 1, 10000);
            QCOMPARE(m_view->alerts.first(), (QStringList{"0", "", "", alert}));
            QVERIFY(m_view->lines.lines.isEmpty());
        }
    }

    void sendErrorsAreReported_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("alert");
        QTest::newRow("input-output") << QStringLiteral("http://127.0.0.1:%1").arg(deadPort())
                                      << PrivateWebApi::kSendIoErrorMessage;
        // A base with the file scheme must give the security message instead of the input-output
        // one.
        QTest::newRow("security") << QStringLiteral("file:///etc") << PrivateWebApi::kSendSecurityErrorMessage;
    }
    void sendErrorsAreReported()
    {
        QFETCH(QString, base);
        QFETCH(QString, alert);
        // The texts are spelled out because the two differ only in their last digit, 3 or 2;
        // comparing constants alone would not notice a changed text.
        QCOMPARE(PrivateWebApi::kSendIoErrorMessage,
                 QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!3"));
        QCOMPARE(PrivateWebApi::kSendSecurityErrorMessage,
                 QStringLiteral("發言訊息未正常傳送~請檢查您的電腦網路是否正常連線或電腦網路不穩!!2"));
        setBase(base);
        m_view->http->sendMessage(QStringLiteral("x"), QStringLiteral("Ben"), QStringLiteral("10002"));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->alerts.size(), 1, 10000);
        QCOMPARE(m_view->alerts.first(), (QStringList{"0", "", "", alert}));
    }

    // A member panel's client has no conversation view: only setFriendMark is used,
    // and a reply to anything else finds no view to write into.
    void clientWithoutView()
    {
        // The third argument is the conversation view, which is null here.
        PrivateWebApi panel(me, nullptr, nullptr);
        m_world.web->setReply(kSay, "{\"CHK\":\"UID_LOGON\",\"ID\":1}");
        m_world.web->setReply(kHistory, "{\"S\":[{\"ID\":1,\"UID\":\"10002\"}]}");
        panel.sendMessage(QStringLiteral("x"));
        panel.loadHistory(QStringLiteral("10002"));
        panel.setFriendMark(QStringLiteral("10002"), 1);
        // Without a path, requests() covers all addresses: one send, one history load and one
        // friend mark make 3. Waiting for awaitingReply to reach 0 then makes sure the replies
        // were handled while the panel still exists.
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests().size(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(panel.awaitingReply, 0, 10000);
    }

    // A client dropped while its request is out: the reply goes nowhere.
    void clientGoneBeforeReply()
    {
        m_world.web->setReply(kSay, "{\"CHK\":\"UID_LOGON\",\"ID\":1}");
        m_view->http->sendMessage(QStringLiteral("x"));
        // Destroyed before the event loop runs again, so the reply cannot have been delivered. The
        // view stays alive, which keeps the checks on its lists valid.
        m_view->http.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_world.web->requests(kSay).size(), 1, 10000);
        // No signal tells that a reply was ignored, so the test allows a fixed time for a stray
        // one to show up.
        QTest::qWait(100);
        QVERIFY(m_view->lines.lines.isEmpty());
        QVERIFY(m_view->alerts.isEmpty());
    }

    void textConversion()
    {
        // The results fit folding three marks into one until fewer than three are left: five go to
        // three and then one, four go to two.
        QCOMPARE(PrivateWebApi::lineBreaksToMarks(QStringLiteral("a\n\n\n\n\nb")), QStringLiteral("a<BR>b"));
        QCOMPARE(PrivateWebApi::lineBreaksToMarks(QStringLiteral("a\n\n\n\nb")), QStringLiteral("a<BR><BR>b"));
        // The way back is not an exact inverse: three marks in a row give one line break, the same
        // as a single mark.
        QCOMPARE(PrivateWebApi::marksToLineBreaks(QStringLiteral("a<BR><BR><BR>b<BR>c")), QStringLiteral("a\nb\nc"));
    }
};

QTEST_GUILESS_MAIN(TestPrivateHttp)
#include "tst_private_http.moc"
