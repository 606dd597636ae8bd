// The checked opener every screen uses for addresses from servers: web
// addresses go on, everything else is refused before it reaches the browser.
#include "chat/comps/WebAddressOpener.h"

#include <QtTest>

using namespace zavri;

namespace {

// Stands in for the browser end of the opener. The test calls open(), which does the checking and
// hands accepted addresses to openChecked(); the override here just records them, so nothing is
// launched.
struct RecordingOpener : WebAddressOpener {
    QList<QUrl> opened;
    void openChecked(const QUrl &url) override { opened << url; }
};

} // namespace

class TestWebAddress : public QObject {
    Q_OBJECT
private slots:
    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://dl.example/app" << true;
        QTest::newRow("http") << "http://dl.example/app?v=2" << true;
        // QUrl lower-cases the scheme when parsing, so capitals make no difference.
        QTest::newRow("upper-case scheme") << "HTTPS://dl.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "itms-services://?action=download" << false;
        QTest::newRow("no scheme") << "dl.example/app" << false;
        // Starting with "https" is not enough; the whole scheme has to match.
        QTest::newRow("scheme lookalike") << "https-evil://dl.example/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        RecordingOpener opener;
        QCOMPARE(opener.open(url), opened);
        // Checks the effect as well as the return value: an accepted address arrives exactly once,
        // a refused one not at all.
        QCOMPARE(opener.opened, opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
    }
};

QTEST_GUILESS_MAIN(TestWebAddress)
#include "tst_webaddress.moc"
