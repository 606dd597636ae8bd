// The member menu and its rows: the entries a member and a visitor see, in
// their order and with their texts; the header following the signed-in
// member; what a tap on each entry does (through a recording root view and
// a recording browser opener); and how a row draws each kind of entry.
#include "AccountFixture.h"

#include "chat/account/MemberMenuRow.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/comps/WebAddressOpener.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace zavri;
using zavri::test::FakeAccountRoot;

namespace {

// Replaces the last step of opening an address, so no browser starts. An address refused before
// that step leaves the list empty, which is how photoOpensOnlyWebAddresses tells the two cases
// apart.
struct RecordingOpener : WebAddressOpener {
    QStringList opened;
    void openChecked(const QUrl &url) override { opened << url.toString(); }
};

// "id|type|sortOrder|title|icon|description|eventName" of each shown entry.
QStringList rows(const MemberMenuScreen &menu)
{
    // One string per row lets a test compare order, texts and events in a single step, and a
    // failure shows the whole row. Empty fields keep their place, so a row without icon,
    // description and event ends in three bars.
    QStringList out;
    for (const MenuEntry *e : menu.shownEntries())
        out << QStringList{e->id, e->type, e->sortOrder, e->title, e->icon, e->description, e->eventName}.join('|');
    return out;
}

// Writes the member straight into the shared AppState user, with no login involved. Call it before
// enter(), which builds the rows from these values. A test that skips it gets the visitor list,
// because the member id stays empty.
void signIn(const QString &id, const QString &name, const QString &sex, const QString &photo, double points)
{
    UserModel *user = AppState::user();
    user->memberId = id;
    user->setName(name);
    user->setSex(sex);
    user->photo = photo;
    user->accountBalance = points;
    user->memberLevel = 1;
}

} // namespace

// Each test gets fresh registries and a new menu. It prepares the user and the configuration,
// calls enter() to build the rows, and then reads shownEntries or calls select(). What a tap
// causes is read from root.calls or opener.opened. The row tests at the end use MemberMenuRow
// alone, without the menu.
class TestMemberMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    FakeAccountRoot root;
    RecordingOpener opener;
    std::unique_ptr<MemberMenuScreen> menu;

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Must come before the configuration and the menu below, since both rely on the registries
        // that AppState hands out.
        test::freshRegistries(*dir, QStringLiteral("http://127.0.0.1:1"));
        // The platform decides whether a visitor sees the EXIT row, so it is fixed here and
        // visitorList overrides it.
        AppState::config()->platform = QStringLiteral("ios");
        AppState::config()->webUrl = QStringLiteral("https://www.example.test/?FID=10000");
        root.calls.clear();
        opener.opened.clear();
        menu = std::make_unique<MemberMenuScreen>();
        menu->setRootView(&root);
        menu->setWebOpener(&opener);
    }
    void cleanup()
    {
        // The menu goes before AppState, which holds the list and the user it shows.
        menu.reset();
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    void memberSeesNineRowsInOrder()
    {
        signIn(QStringLiteral("10001"), QStringLiteral("小美"), QStringLiteral("0"), QString(), 120);
        menu->enter();
        // The rows follow their sort order, 100 to 601. Rows with equal numbers, such as the three
        // with 202, must keep the order given here. Type 2 marks the two section titles, and the
        // account row builds its number from the member id, 10001 becoming LV10001.
        const QStringList expected{
            "USER|1|100|小美|assets/ZAVRI/viewerF_135.gif|剩餘點數:120點|UP_UPDATE",
            "MEMBER|2|200|會員|||UP",
            "UP_PHOTO|4|202|修改照片|assets/menu/edit_photo.png||UP_PHOTO",
            "ACCOUNT|4|202|帳號資料|assets/menu/edit.png|編號 LV10001|UP_UPDATE",
            "UP_MPASSWORD|4|202|修改密碼|assets/menu/password.png||UP_MPASSWORD",
            "UP_LOGOUT|3|513|登出帳號|assets/menu/logout.png||UP_LOGOUT",
            "U6_LIST|3|513|黑名單|assets/menu/block.png||U6_LIST",
            "TOOL|2|600|其他|||",
            "VER|3|601|確認新版本|assets/menu/info.png||VER",
        };
        QCOMPARE(rows(*menu), expected);
        QVERIFY(menu->showsMemberList());
        QCOMPARE(menu->currentIndex(), -1);

        // Entered again with changed values: the same nine rows, the header
        // and the account row rewritten, never doubled.
        signIn(QStringLiteral("10002"), QStringLiteral("阿明"), QStringLiteral("1"),
               QStringLiteral("http://127.0.0.1/p.jpg"), 100.5);
        // Entering twice in a row would show rows being appended again instead of rewritten.
        menu->enter();
        menu->enter();
        const QStringList again = rows(*menu);
        QCOMPARE(again.size(), 9);
        // The balance keeps its fraction, and the member's own photo replaces the default picture.
        QCOMPARE(again.at(0), QStringLiteral("USER|1|100|阿明|http://127.0.0.1/p.jpg|剩餘點數:100.5點|UP_UPDATE"));
        QCOMPARE(again.at(3), QStringLiteral("ACCOUNT|4|202|帳號資料|assets/menu/edit.png|編號 LV10002|UP_UPDATE"));
        // The list held by AppState is counted too, so doubled rows cannot hide behind a correct
        // shownEntries.
        QCOMPARE(AppState::memberMenu()->length(), 9);
    }

    void headerPictureAndBalance_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("description");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Only the sex "0" gives the female picture. An empty or odd value such as "x" falls back
        // to the male one.
        QTest::newRow("female default") << "" << "0" << 0.0 << "assets/ZAVRI/viewerF_135.gif" << "剩餘點數:0點";
        QTest::newRow("male default") << "" << "1" << 7.25 << "assets/ZAVRI/viewerM_135.gif" << "剩餘點數:7.25點";
        // Balances are written as JavaScript writes numbers: 0.0 without a fraction, very large
        // values with an exponent, and NaN by name.
        QTest::newRow("no sex") << "" << "" << 1e21 << "assets/ZAVRI/viewerM_135.gif" << "剩餘點數:1e+21點";
        // The sum is not exactly 0.3 in binary, and all digits needed to read the same double back
        // must appear.
        QTest::newRow("odd sex") << "" << "x" << 0.1 + 0.2 << "assets/ZAVRI/viewerM_135.gif"
                                 << "剩餘點數:0.30000000000000004點";
        // An own photo wins over the default picture, even though the sex is "0".
        QTest::newRow("own photo") << "http://h/a.png" << "0" << nan << "http://h/a.png" << "剩餘點數:NaN點";
        QTest::newRow("negative") << "" << "0" << -3.0 << "assets/ZAVRI/viewerF_135.gif" << "剩餘點數:-3點";
    }
    void headerPictureAndBalance()
    {
        QFETCH(QString, photo);
        QFETCH(QString, sex);
        QFETCH(double, points);
        QFETCH(QString, icon);
        QFETCH(QString, description);
        signIn(QStringLiteral("10001"), QStringLiteral("小美"), sex, photo, points);
        menu->enter();
        const MenuEntry *header = menu->shownEntries().first();
        QCOMPARE(header->icon, icon);
        QCOMPARE(header->description, description);
    }

    void visitorList_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("ios") << "ios" << QStringList{"USER", "OTHER", "REG", "LOGIN", "INFO"};
        // Any platform other than ios is meant to get EXIT, placed before INFO; android stands for
        // them here.
        QTest::newRow("other") << "android" << QStringList{"USER", "OTHER", "REG", "LOGIN", "EXIT", "INFO"};
    }
    void visitorList()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, ids);
        // Set before enter(), which chooses the rows. Nobody is signed in, so the visitor list is
        // built.
        AppState::config()->platform = platform;
        menu->enter();
        QVERIFY(!menu->showsMemberList());
        QStringList shown;
        for (const MenuEntry *e : menu->shownEntries())
            shown << e->id;
        QCOMPARE(shown, ids);
        // On the first entry the header has a fixed name, a zero balance and no event.
        QCOMPARE(rows(*menu).first(), QStringLiteral("USER|1|100|訪客|assets/menu/ICON_MAN.png|點數:0點|"));
        // A later entry rewrites the header only.
        AppState::user()->setName(QStringLiteral("路人"));
        menu->enter();
        // On the second entry the name comes from the user, icon and description are empty, and
        // the header now carries UP_PAY.
        QCOMPARE(rows(*menu).first(), QStringLiteral("USER|1|100|路人|||UP_PAY"));
        QCOMPARE(menu->shownEntries().size(), ids.size());
    }

    void taps_data()
    {
        // The row is named by id and not by position. calls lists what must reach the root view,
        // as page name and text, and opened lists what must reach the browser.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("header") << "USER" << QStringList{"PAGE UP_UPDATE|會員帳號"} << QStringList{};
        QTest::newRow("account") << "ACCOUNT" << QStringList{"PAGE UP_UPDATE|會員帳號"} << QStringList{};
        QTest::newRow("password") << "UP_MPASSWORD" << QStringList{"PAGE UP_MPASSWORD|會員帳號"} << QStringList{};
        QTest::newRow("photo opens the site") << "UP_PHOTO" << QStringList{}
                                              << QStringList{"https://www.example.test/?FID=10000"};
        QTest::newRow("logout") << "UP_LOGOUT" << QStringList{"LOGOUT"} << QStringList{};
        QTest::newRow("block list") << "U6_LIST" << QStringList{"PAGE U6_LIST|閒聊清單"} << QStringList{};
        QTest::newRow("version") << "VER" << QStringList{"VERSION CHECK"} << QStringList{};
        // This section title does carry an event name, UP, but a tap on it still calls nothing.
        QTest::newRow("section 會員") << "MEMBER" << QStringList{} << QStringList{};
        QTest::newRow("section 其他") << "TOOL" << QStringList{} << QStringList{};
    }
    void taps()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, opened);
        signIn(QStringLiteral("10001"), QStringLiteral("小美"), QStringLiteral("0"), QString(), 1);
        menu->enter();
        // Stays at -1 if the id is not in the list, which fails the test before anything is
        // tapped.
        int index = -1;
        for (int i = 0; i < menu->shownEntries().size(); ++i)
            if (menu->shownEntries().at(i)->id == id)
                index = i;
        QVERIFY(index >= 0);
        // Past the deselection that follows every entry.
        if (id == QLatin1String("TOOL"))
            QTest::qWait(700);
        menu->select(index);
        QCOMPARE(root.calls, calls);
        QCOMPARE(opener.opened, opened);
        // The tapped row is selected at once, even when it has no action.
        QCOMPARE(menu->currentIndex(), index);
        // A row with an action is deselected after a while; one without stays.
        if (id == QLatin1String("TOOL")) {
            // Staying selected can only be shown by waiting long enough for a deselection to have
            // happened. The 700 ms wait above keeps the one that follows enter() from being
            // mistaken for it.
            QTest::qWait(1700);
            QCOMPARE(menu->currentIndex(), index);
        } else {
            // Polled, so the test ends as soon as the row is deselected and does not depend on the
            // exact delay.
            QTRY_COMPARE_WITH_TIMEOUT(menu->currentIndex(), -1, 5000);
        }
    }

    // The site's address is configuration; anything but a web address is
    // not handed to the system.
    void photoOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.example.test/?FID=10000" << true;
        QTest::newRow("http") << "http://www.example.test/?FID=10000" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void photoOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        AppState::config()->webUrl = address;
        signIn(QStringLiteral("10001"), QStringLiteral("小美"), QStringLiteral("0"), QString(), 1);
        menu->enter();
        // Position 2 is the UP_PHOTO row, as fixed by memberSeesNineRowsInOrder.
        menu->select(2); // 修改照片
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        // Holds for refused addresses as well: the tap must not fall back to a page of the root
        // view.
        QVERIFY(root.calls.isEmpty());
    }

    void tapsOutsideTheListDoNothing()
    {
        // Nobody is signed in and the platform is ios, so the list has five rows and 99 lies well
        // past its end.
        menu->enter();
        menu->select(-1);
        menu->select(99);
        QCOMPARE(menu->currentIndex(), -1);
        QVERIFY(root.calls.isEmpty());
    }

    void rowDrawsEachKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("height");
        // The type alone decides whether a description may show: types 1 and 4 show it, types 2
        // and 3 hide it. A picture needs both a type that allows one and an icon.
        QTest::newRow("header") << "1" << "assets/menu/ICON_MAN.png" << true << true << "ITEM" << 46;
        QTest::newRow("section ignores its icon") << "2" << "assets/menu/info.png" << false << false << "TITLE" << 26;
        QTest::newRow("entry hides its description") << "3" << "assets/menu/info.png" << true << false << "ITEM"
                                                     << 46;
        QTest::newRow("entry with description") << "4" << "" << false << true << "ITEM" << 46;
        // A type outside 1 to 4 is not an error. The row shrinks to 14 and shows neither picture
        // nor description.
        QTest::newRow("unknown type: empty line") << "9" << "assets/menu/info.png" << false << false << "ITEM"
                                                  << 14;
    }
    void rowDrawsEachKind()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(bool, picture);
        QFETCH(bool, description);
        QFETCH(QString, state);
        QFETCH(int, height);
        MenuEntry entry;
        entry.type = type;
        // The markup is there to show that titleText returns the tags unchanged.
        entry.title = QStringLiteral("<b>標題</b>");
        entry.icon = icon;
        entry.description = QStringLiteral("說明");
        MemberMenuRow row;
        row.setEntry(&entry);
        QCOMPARE(row.showsPicture(), picture);
        QCOMPARE(row.showsDescription(), description);
        // A hidden description must also read as empty, although the entry still has its text.
        QCOMPARE(row.descriptionText(), description ? QStringLiteral("說明") : QString());
        QCOMPARE(row.rowState(), state);
        QCOMPARE(row.rowHeight(), height);
        QCOMPARE(row.titleText(), QStringLiteral("<b>標題</b>"));
        // The section title is the only kind with the small font; the unknown type keeps 20 as
        // well.
        QCOMPARE(row.titleFontSize(), type == QLatin1String("2") ? 13 : 20);

        // Handing it an ordinary entry resets the section look; a null entry
        // leaves the row as it is.
        MenuEntry plain;
        plain.type = QStringLiteral("3");
        plain.title = QStringLiteral("一般");
        row.setEntry(&plain);
        QCOMPARE(row.rowState(), QStringLiteral("ITEM"));
        QCOMPARE(row.paddingTop(), 7);
        QCOMPARE(row.paddingBottom(), 5);
        // The title of the previous entry must survive the null.
        row.setEntry(nullptr);
        QCOMPARE(row.titleText(), QStringLiteral("一般"));
    }

    void rowPictureSources_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("source");
        // Paths under assets/ become built-in resources: the prefix is replaced by
        // qrc:/zavri/account/ and the ending by .svg, so menu/block.png turns into menu/block.svg.
        QTest::newRow("menu art") << "assets/menu/block.png" << "qrc:/zavri/account/menu/block.svg";
        QTest::newRow("default picture") << "assets/ZAVRI/viewerF_135.gif" << "qrc:/zavri/account/ZAVRI/viewerF_135.svg";
        // Addresses with http or https are passed on unchanged, ending included.
        QTest::newRow("web photo") << "http://127.0.0.1/p-35x35.jpg" << "http://127.0.0.1/p-35x35.jpg";
        QTest::newRow("https photo") << "https://h.test/a.png" << "https://h.test/a.png";
        QTest::newRow("local file") << "file:///etc/passwd" << "";
        // The assets/ prefix is not enough: a path with .. in it yields an empty source, just as
        // the file and javascript schemes do.
        QTest::newRow("climbing out") << "assets/../../secret.png" << "";
        QTest::newRow("other scheme") << "javascript:x" << "";
    }
    void rowPictureSources()
    {
        QFETCH(QString, icon);
        QFETCH(QString, source);
        // Called on the class itself, so the mapping is tested without a row or an entry.
        QCOMPARE(MemberMenuRow::pictureFor(icon), source);
    }
};

QTEST_MAIN(TestMemberMenu)
#include "tst_membermenu.moc"
