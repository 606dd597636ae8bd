// The form screens' one request pattern when the exchange brings back
// nothing usable: a web host that never answers (the web time-out ends the
// request), a port nobody listens on, an error page, garbage or an empty
// body. The mask goes, the screen's own handler runs, and the message line
// says that the form was not taken; a screen that names no such message
// keeps its message line, and a readable reply never shows it.
#include "chat/comps/FormScreen.h"
#include "model/AppConfig.h"
#include "model/AppState.h"
#include "platform/core/Settings.h"
#include "support/DeadPort.h"
#include "support/TestWebService.h"

#include <QtTest>

using namespace zavri;
using zavri::test::TestWebService;

namespace {

const QString kPath = QStringLiteral("/API/form.phtml");
const QString kTitle = QStringLiteral("表單");
const QString kLost = QStringLiteral("送出未完成~請檢查網路連線");

// A form screen with one request and a record of which handler ran.
class ProbeForm : public FormScreen {
public:
    ProbeForm() : FormScreen(kTitle) {}
    QStringList outcomes;

    void send(bool withLostMessage)
    {
        showBusyMask(true);
        FormHandlers handlers{[this](const QJsonObject &reply) {
                                  outcomes << QStringLiteral("complete");
                                  setMessage(reply.value(QStringLiteral("MSG")).toString());
                              },
                              [this] { outcomes << QStringLiteral("failure"); },
                              [this] { outcomes << QStringLiteral("unreadable"); }};
        if (withLostMessage)
            handlers.lostMessage = kLost;
        postForm(kPath, {{QStringLiteral("A"), QStringLiteral("1")}}, std::move(handlers));
    }
};

} // namespace

class TestFormScreen : public QObject {
    Q_OBJECT
    TestWebService m_web;

private slots:
    void initTestCase() { QVERIFY(m_web.start()); }
    void init()
    {
        Settings s = Settings::current();
        s.webTimeoutMs = 400;
        Settings::setCurrent(s);
        AppState::create();
        AppState::config()->webApiBases = QStringList{m_web.baseUrl()};
        m_web.clearPath(kPath);
    }
    void cleanup() { AppState::destroy(); }

    void unusableExchangeSaysSo_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("withLostMessage");
        QTest::addColumn<QString>("outcome");
        const QStringList faults{QStringLiteral("hang"), QStringLiteral("no listener"), QStringLiteral("garbage"),
                                 QStringLiteral("error page 500"), QStringLiteral("empty 200"),
                                 QStringLiteral("json null")};
        for (const QString &fault : faults) {
            const bool exchangeFailed = fault == QLatin1String("hang") || fault == QLatin1String("no listener");
            const QString outcome = exchangeFailed ? QStringLiteral("failure") : QStringLiteral("unreadable");
            QTest::addRow("%s, message named", qPrintable(fault)) << fault << true << outcome;
            QTest::addRow("%s, no message named", qPrintable(fault)) << fault << false << outcome;
        }
    }
    void unusableExchangeSaysSo()
    {
        QFETCH(QString, fault);
        QFETCH(bool, withLostMessage);
        QFETCH(QString, outcome);
        if (fault == QLatin1String("hang"))
            m_web.setHang(kPath);
        else if (fault == QLatin1String("no listener"))
            AppState::config()->webApiBases = QStringList{QStringLiteral("http://127.0.0.1:%1").arg(test::deadPort())};
        else if (fault == QLatin1String("garbage"))
            m_web.setReply(kPath, QByteArray("{\"MSG\":\"ok\x01\xff"));
        else if (fault == QLatin1String("error page 500"))
            m_web.setReply(kPath, QByteArray("<html><body><h1>Internal Server Error</h1></body></html>"), 500);
        else if (fault == QLatin1String("empty 200"))
            m_web.setReply(kPath, QByteArray());
        else
            m_web.setReply(kPath, QByteArray("null"));

        ProbeForm form;
        form.send(withLostMessage);
        QVERIFY(form.busy());
        QTRY_COMPARE_WITH_TIMEOUT(form.outcomes, QStringList{outcome}, 10000);
        QVERIFY(!form.busy());
        QCOMPARE(form.message(), withLostMessage ? kLost : kTitle);

        // The host answers again: the same form goes through, and its own
        // reply has the last word.
        AppState::config()->webApiBases = QStringList{m_web.baseUrl()};
        m_web.setReply(kPath, QByteArray("{\"MSG\":\"好了\"}"));
        form.send(withLostMessage);
        QTRY_COMPARE_WITH_TIMEOUT(form.outcomes.size(), 2, 10000);
        QCOMPARE(form.outcomes.last(), QStringLiteral("complete"));
        QCOMPARE(form.message(), QStringLiteral("好了"));
        QVERIFY(!form.busy());
    }
};

QTEST_MAIN(TestFormScreen)
#include "tst_formscreen.moc"
