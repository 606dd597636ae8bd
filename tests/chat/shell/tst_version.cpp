// The version check against the test service: the request it sends, the
// decision against this client's version 80000014, and what the screen does
// with replies it cannot use.
#include "ShellFixture.h"

#include "chat/shell/ShellRootPort.h"
#include "chat/shell/VersionCheckScreen.h"
#include "chat/shell/VersionRow.h"
#include "model/PersonLists.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"
#include "support/AppQml.h"
#include "support/VersionService.h"


ZAVRI_IMPORT_APP_QML_MODULES

using namespace zavri;
using zavri::test::TestWebService;
using zavri::test::VersionService;
using Entries = QList<VersionService::Entry>;
using State = VersionCheckScreen::ViewState;

namespace {

struct FakeNavigator : ShellRootPort {
    QStringList pages;
    void showPage(Page page, const QString &title) override { pages << pageName(page) + QLatin1Char('|') + title; }
    void leaveRooms() override { pages << QStringLiteral("LEAVE ROOMS"); }
    std::optional<Page> front;
    std::optional<Page> frontPage() const override { return front; }
};

VersionService::Entry entry(const QString &version, const QString &url = QString())
{
    return {version, url.isEmpty() ? QStringLiteral("https://dl.example/") + version : url,
            QStringLiteral("T") + version, QStringLiteral("M") + version, 1};
}

// Records the web addresses that pass the check.
struct RecordingOpener : WebAddressOpener {
    QList<QUrl> opened;
    void openChecked(const QUrl &url) override { opened << url; }
};

// A version screen with its opened addresses recorded.
struct Screen {
    VersionCheckScreen ver;
    FakeNavigator navigator;
    RecordingOpener opener;
    QList<QUrl> &opened = opener.opened;
    Screen()
    {
        ver.setRootView(&navigator);
        ver.setVisible(false);
        ver.setWebAddressOpener(&opener);
    }
    bool waitForResult(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return ver.viewState() != State::Checking; }, ms);
    }
};

} // namespace

class TestVersion : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TestWebService service;

private slots:
    void initTestCase() { QVERIFY(service.start()); }
    void init()
    {
        service.clearRequests();
        service.clearPath(VersionService::kPath);
        test::makeRegistries(dir, service.baseUrl());
    }
    void cleanupTestCase() { AppState::destroy(); }

    void requestCarriesTheFourFields()
    {
        VersionService::install(service, {entry(QStringLiteral("80000014"))}, QStringLiteral("10.1.2.3"));
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        const auto requests = service.requests(VersionService::kPath);
        QCOMPARE(requests.size(), 1);
        const QList<QPair<QString, QString>> expected = {
            {"M", ""}, {"R", ""}, {"OS", "ios"}, {"VER", "80000014"}};
        QCOMPARE(requests.first().fields, expected);
        QCOMPARE(AppState::user()->ipAddress, QStringLiteral("10.1.2.3"));
    }

    void decisionTable_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("show");
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("title1");
        QTest::addColumn<int>("listed");

        const QString ok = QStringLiteral("你目前使用的是最新版本");
        const QString offer = QStringLiteral("你目前使用的不是最新版本可以選擇立即升級");
        const QString must = QStringLiteral("你必需更新版本才能進入");
        QTest::newRow("only our version, silent") << Entries{entry("80000014")} << false << State::UpToDate << false << ok << 1;
        QTest::newRow("only our version, shown") << Entries{entry("80000014")} << true << State::UpToDate << true << ok << 1;
        QTest::newRow("one below, one above") << Entries{entry("80000010"), entry("80000020")} << false << State::UpdateOffered
                                              << true << offer << 2;
        QTest::newRow("equal to lowest, below highest") << Entries{entry("80000014"), entry("80000015")} << false
                                                        << State::UpdateOffered << true << offer << 2;
        QTest::newRow("below every version") << Entries{entry("80000015"), entry("80000030")} << false << State::UpdateRequired
                                             << true << must << 2;
        QTest::newRow("above every version") << Entries{entry("70000000"), entry("80000013")} << false << State::UpToDate
                                             << false << ok << 2;
        QTest::newRow("empty list, first check") << Entries{} << false << State::UpToDate << false << ok << 0;
        QTest::newRow("same number twice") << Entries{entry("80000020", "https://a/"), entry("80000020", "https://b/")}
                                           << false << State::UpdateRequired << true << must << 1;
        QTest::newRow("numeric text with spaces") << Entries{entry(" 80000015 ")} << false << State::UpdateRequired << true << must << 1;
    }
    void decisionTable()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, show);
        QFETCH(State, state);
        QFETCH(bool, visible);
        QFETCH(QString, title1);
        QFETCH(int, listed);

        VersionService::install(service, entries);
        Screen s;
        s.ver.checkVersion(show);
        QCOMPARE(s.ver.statusTitle(), QStringLiteral("版本確認中請稍候.."));
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), state);
        QCOMPARE(s.ver.isVisible(), visible);
        QCOMPARE(s.ver.statusTitle(), title1);
        QCOMPARE(s.ver.versionTitle(), QStringLiteral("V0.1"));
        QCOMPARE(s.ver.mustUpdate(), state == State::UpdateRequired);
        QCOMPARE(PersonLists::versions()->length(), listed);
    }

    void downloadOpensHighestAndLowest()
    {
        VersionService::install(service, {entry("80000020", "https://dl.example/new"),
                                          entry("80000010", "https://dl.example/old"),
                                          entry("80000010", "https://dl.example/old-again")});
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), State::UpdateOffered);
        s.ver.downloadNewest();
        s.ver.downloadLowest();
        // Among equal lowest numbers the first gives the address.
        QCOMPARE(s.opened, (QList<QUrl>{QUrl("https://dl.example/new"), QUrl("https://dl.example/old")}));
        // The list keeps one record per number, the later one in place.
        const auto *second = qobject_cast<VersionEntry *>(PersonLists::versions()->getItemAt(1));
        QCOMPARE(second->url, QStringLiteral("https://dl.example/old-again"));
        QCOMPARE(PersonLists::versions()->length(), 2);
    }

    void laterCheckKeepsOlderMinimum()
    {
        VersionService::install(service, {entry("80000010"), entry("80000014")});
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), State::UpToDate);
        QCOMPARE(s.ver.lowestVersion, 80000010);

        VersionService::install(service, {entry("80000016")});
        s.ver.checkVersion(true);
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.lowestVersion, 80000010); // never raised
        QCOMPARE(s.ver.highestVersion, 80000016);
        QCOMPARE(s.ver.viewState(), State::UpdateOffered);
        QCOMPARE(PersonLists::versions()->length(), 3); // omitted versions stay listed
    }

    void cancelLeadsToRoomsUnlessUpdateIsRequired()
    {
        VersionService::install(service, {entry("80000014")});
        Screen s;
        s.ver.checkVersion(true);
        QVERIFY(s.waitForResult());
        s.ver.cancel();
        QCOMPARE(s.navigator.pages, QStringList{QStringLiteral("A_LIST|會員登入")});

        // Laid over a room the user went to: the room stays in front.
        VersionService::install(service, {entry("80000014"), entry("90000000")});
        Screen overRoom;
        overRoom.navigator.front = Page::Room;
        overRoom.ver.checkVersion(false);
        QVERIFY(overRoom.waitForResult());
        QCOMPARE(overRoom.ver.viewState(), State::UpdateOffered);
        QVERIFY(overRoom.ver.isVisible());
        overRoom.ver.cancel();
        QVERIFY(overRoom.navigator.pages.isEmpty());
        QVERIFY(!overRoom.ver.isVisible());

        // A required update leaves the open rooms, and offers no way on.
        VersionService::install(service, {entry("90000000")});
        Screen fresh;
        fresh.ver.checkVersion(false);
        QVERIFY(fresh.waitForResult());
        QCOMPARE(fresh.ver.viewState(), State::UpdateRequired);
        fresh.ver.cancel();
        QCOMPARE(fresh.navigator.pages, QStringList{QStringLiteral("LEAVE ROOMS")});
        QCOMPARE(fresh.ver.viewState(), State::UpdateRequired);
        QCOMPARE(fresh.ver.errorText(), QStringLiteral("你必需更新版本才能進入"));
    }

    void mustUpdateShowsItselfAgainAfterASecond()
    {
        VersionService::install(service, {entry("90000000")});
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        QVERIFY(s.ver.isVisible());
        s.ver.setVisible(false); // a page change right after the result
        QTRY_VERIFY_WITH_TIMEOUT(s.ver.isVisible(), 5000);
    }

    // Replies the screen cannot use: a shown check gets the way back, a
    // silent one stays quiet; nothing is decided.
    void unusableReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("listed");
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << 0;
        QTest::newRow("json null") << QByteArray("null") << 0;
        QTest::newRow("json array") << QByteArray("[1,2]") << 0;
        QTest::newRow("null entry after one good entry")
            << QByteArray("{\"IP\":\"1.2.3.4\",\"V\":[{\"V\":\"90000000\",\"U\":\"https://x/\"},null,{\"V\":\"1\"}]}") << 1;
    }
    void unusableReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, listed);
        service.setReply(VersionService::kPath, body);

        Screen silent;
        silent.ver.checkVersion(false);
        QTRY_COMPARE_WITH_TIMEOUT(service.requests(VersionService::kPath).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(PersonLists::versions()->length(), listed, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!silent.ver.checkRunning(), 10000);
        QCOMPARE(silent.ver.viewState(), State::Checking);
        QVERIFY(!silent.ver.isVisible());

        Screen shown;
        shown.ver.checkVersion(true);
        QVERIFY(shown.waitForResult());
        QCOMPARE(shown.ver.viewState(), State::CheckFailed);
        QVERIFY(shown.ver.isVisible());
        QVERIFY(!shown.ver.mustUpdate());
        shown.ver.cancel();
        if (listed == 0)
            QCOMPARE(shown.navigator.pages, QStringList{QStringLiteral("A_LIST|會員登入")});
    }

    void securityErrorOffersWayBack()
    {
        AppState::config()->webApiBases[0] = QStringLiteral("ftp://127.0.0.1");
        Screen s;
        s.ver.checkVersion(true);
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), State::CheckFailed);
        QVERIFY(!s.ver.checkRunning()); // not retried
    }

    void ioErrorsRetryWithGrowingPause()
    {
        Settings settings = Settings::current();
        settings.webTimeoutMs = 100;
        Settings::setCurrent(settings);
        service.setHang(VersionService::kPath);
        Screen s;
        s.ver.setRetryDelays(20, 80);
        s.ver.checkVersion(true);
        QTRY_VERIFY_WITH_TIMEOUT(service.requests(VersionService::kPath).size() >= 4, 15000);
        QCOMPARE(s.ver.nextRetryDelay(), 80); // 20, 40, 80, then capped
        QCOMPARE(s.ver.viewState(), State::Checking);

        // The service answers again: the next attempt decides, and the pause
        // starts over.
        VersionService::install(service, {entry("80000014"), entry("80000020")});
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), State::UpdateOffered);
        QCOMPARE(s.ver.nextRetryDelay(), 20);
        QVERIFY(!s.ver.checkRunning());
        settings.webTimeoutMs = 30000;
        Settings::setCurrent(settings);
    }

    void newerCheckReplacesOlder()
    {
        service.setHang(VersionService::kPath);
        Screen s;
        s.ver.checkVersion(false);
        QTRY_COMPARE_WITH_TIMEOUT(service.requests(VersionService::kPath).size(), 1, 10000);
        VersionService::install(service, {entry("80000014")});
        s.ver.checkVersion(true);
        QVERIFY(s.waitForResult());
        QCOMPARE(s.ver.viewState(), State::UpToDate);
        QVERIFY(!s.ver.checkRunning()); // the hanging one was dropped
        QCOMPARE(service.requests(VersionService::kPath).size(), 2);
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://dl.example/app" << true;
        QTest::newRow("http") << "http://dl.example/app" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "itms-services://?action=download" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        VersionService::install(service, {VersionService::Entry{"80000020", url, "T", "M", 1}});
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        s.ver.downloadNewest();
        s.ver.openVersion(0);
        QCOMPARE(s.opened.size(), opened ? 2 : 0);
    }

    void tappedEntryOpensAtOnceAndSelectionClears()
    {
        VersionService::install(service, {entry("80000014", "https://a/"), entry("80000020", "https://b/")});
        Screen s;
        s.ver.checkVersion(false);
        QVERIFY(s.waitForResult());
        s.ver.openVersion(1);
        QCOMPARE(s.opened, QList<QUrl>{QUrl("https://b/")});
        QCOMPARE(s.ver.selectedIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.ver.selectedIndex(), -1, 5000);
        s.ver.openVersion(7); // no such entry
        QCOMPARE(s.opened.size(), 1);
    }

    // A list row shows title and notes; null keeps what it showed.
    void rowShowsRecordAndKeepsItOnNull()
    {
        VersionEntry record;
        record.title = QStringLiteral("V0.2");
        record.memo = QStringLiteral("修正");
        VersionRow row;
        row.setRecord(&record);
        QCOMPARE(row.title(), QStringLiteral("V0.2"));
        QCOMPARE(row.notes(), QStringLiteral("修正"));
        row.setRecord(nullptr);
        QCOMPARE(row.record(), nullptr);
        QCOMPARE(row.title(), QStringLiteral("V0.2"));
        QCOMPARE(row.notes(), QStringLiteral("修正"));
    }
};

QTEST_MAIN(TestVersion)
#include "tst_version.moc"
