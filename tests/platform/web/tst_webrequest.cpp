/*
 * Checks WebRequest against a local TestWebService: form fields must arrive unchanged, and a
 * request must end in exactly one outcome or, when aborted, in none. Most tests go through run(),
 * which posts a form, records the signals that come back and waits until the request object has
 * deleted itself. The service is shared by all tests, so a test sets up the path it needs and the
 * record of requests is cleared before each one.
 */
#include "platform/web/WebRequest.h"
#include "support/DeadPort.h"
#include "support/TestWebService.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using zavri::FormFields;
using zavri::WebRequest;
using zavri::test::TestWebService;

namespace {

// The events are a list and not a flag, so a repeated or a second, different outcome makes the
// comparison with a one-entry list fail.
struct Outcome {
    QStringList events;  // "done", "io", "security" in the order they came
    QString text;
};

// Starts a request and waits for its outcome plus a little longer, so a
// second outcome would be caught too.
void run(Outcome &out, const QString &url, const FormFields &fields, int timeoutMs = 0)
{
    WebRequest *request = WebRequest::post(url, fields, timeoutMs);
    QPointer<WebRequest> alive(request);
    // The handlers are connected after post() has returned, so even an address that is refused at
    // once has to report its error later, from the event loop. The lambdas write to the caller's
    // Outcome, which must outlive the request.
    QObject::connect(request, &WebRequest::done, [&](const QString &t) { out.events << "done"; out.text = t; });
    QObject::connect(request, &WebRequest::ioError, [&](const QString &) { out.events << "io"; });
    QObject::connect(request, &WebRequest::securityError, [&](const QString &) { out.events << "security"; });
    QTRY_VERIFY_WITH_TIMEOUT(!out.events.isEmpty(), 10000);
    QTest::qWait(50);
    QTRY_VERIFY(alive.isNull()); // deletes itself after its outcome
}

} // namespace

class TestWebRequest : public QObject {
    Q_OBJECT
    TestWebService service;

private slots:
    void initTestCase() { QVERIFY(service.start()); }
    // Also runs before each data row, so a count of 1 refers to that row's request alone.
    void init() { service.clearRequests(); }

    void fieldsArriveInOrderAndIntact_data()
    {
        QTest::addColumn<FormFields>("fields");
        QTest::newRow("plain") << FormFields{{"AID", "1001"}, {"UID", "abc"}, {"FID", "10000"}};
        QTest::newRow("reserved characters") << FormFields{{"SAY", "a&b=c+d%e f"}, {"X", "100%"}};
        QTest::newRow("chinese") << FormFields{{"SAY", "生活圈 你好"}, {"NAME", "閒聊"}};
        // The repeated "A" stands on both sides of "B": a map would merge the two or move them
        // together.
        QTest::newRow("empty values and repeated names") << FormFields{{"A", ""}, {"B", "1"}, {"A", "2"}};
        QTest::newRow("order is the caller's, not sorted") << FormFields{{"Z", "1"}, {"A", "2"}, {"M", "3"}};
        QTest::newRow("no fields") << FormFields{};
    }
    void fieldsArriveInOrderAndIntact()
    {
        QFETCH(FormFields, fields);
        service.setReply("/API/echo.phtml", "ok");
        Outcome out;
        run(out, service.baseUrl() + "/API/echo.phtml", fields);
        QCOMPARE(out.events, QStringList{"done"});
        const auto received = service.requests("/API/echo.phtml");
        QCOMPARE(received.size(), 1);
        // Compares the fields as the service decoded them, including their order, so encoding and
        // sequence are tested at once.
        QCOMPARE(received.first().fields, fields);
    }

    void replyTextIsDeliveredWhateverTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200 json") << 200 << QByteArray(R"({"ERR":"","CHK":"UID_LOGON"})");
        QTest::newRow("200 chinese") << 200 << QByteArray("連線完成");
        QTest::newRow("200 empty") << 200 << QByteArray();
        QTest::newRow("404 page") << 404 << QByteArray("<html>not here</html>");
        QTest::newRow("500 page") << 500 << QByteArray("<html>oops</html>");
    }
    void replyTextIsDeliveredWhateverTheStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        service.setReply("/API/status.phtml", body, status);
        Outcome out;
        run(out, service.baseUrl() + "/API/status.phtml", {{"A", "1"}});
        QCOMPARE(out.events, QStringList{"done"});
        // An error page is still a delivered reply: 404 and 500 end in "done" with their body. The
        // body is read as UTF-8, and an empty one gives an empty text.
        QCOMPARE(out.text, QString::fromUtf8(body));
    }

    void failuresEndInExactlyOneError_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused port") << "refused" << "io";
        QTest::newRow("hung server times out") << "hang" << "io";
        QTest::newRow("server closes without answering") << "close" << "io";
        QTest::newRow("not an http address") << "file" << "security";
    }
    void failuresEndInExactlyOneError()
    {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        QTcpServer raw;
        QString url;
        if (which == "refused") {
            // A port of 0 means no unused port was found, and the row could not test a refusal.
            const quint16 port = zavri::test::deadPort();
            QVERIFY(port != 0);
            url = QStringLiteral("http://127.0.0.1:%1/API/x.phtml").arg(port);
        } else if (which == "hang") {
            service.setHang("/API/hang.phtml");
            url = service.baseUrl() + "/API/hang.phtml";
        } else if (which == "close") {
            QVERIFY(raw.listen(QHostAddress::LocalHost));
            QObject::connect(&raw, &QTcpServer::newConnection, [&raw] {
                QTcpSocket *s = raw.nextPendingConnection();
                // Accepts the connection and closes it without writing a reply. The socket belongs
                // to the server object, which deletes it.
                s->close();
            });
            url = QStringLiteral("http://127.0.0.1:%1/API/x.phtml").arg(raw.serverPort());
        } else {
            url = QStringLiteral("file:///etc/passwd");
        }
        Outcome out;
        // The 300 ms limit is given to every row but matters for the hanging path, which would
        // otherwise never answer.
        run(out, url, {{"PASSWORD", "secret"}}, 300);
        QCOMPARE(out.events, QStringList{expected});
    }

    void abortDeliversNothing()
    {
        service.setHang("/API/hang.phtml");
        WebRequest *request = WebRequest::post(service.baseUrl() + "/API/hang.phtml", {{"A", "1"}}, 5000);
        QPointer<WebRequest> alive(request);
        QSignalSpy finished(request, &WebRequest::finished);
        // Waits until the service has the request, so that abort() meets one that is truly under
        // way. The 5000 ms limit leaves time to do so before a timeout could end it.
        QTRY_COMPARE(service.requests("/API/hang.phtml").size(), 1);
        request->abort();
        // An aborted request still deletes itself, but without emitting finished.
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(finished.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWebRequest)
#include "tst_webrequest.moc"
