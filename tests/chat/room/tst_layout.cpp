// The room page and the directory as the app builds them from QML: the host
// makes its view from the view's QML file, the view completes after its room
// entry, and the layout follows the view's heights and widths.

#include "room_world.h"

#include "chat/lists/RoomDirectoryRow.h"
#include "support/AppQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Drives two QML pages, the room page and the room directory, in a 320 x 480 window and compares
// the resulting item geometry and text with fixed numbers. For each test, init() builds a world,
// an engine and a window, make() creates one page in that window, and cleanup() takes them down
// again. The tests reach inside the page by object name, so the names in the QML files are part of
// what is checked. The plugin imports link the static QML modules into the test program.
Q_IMPORT_QML_PLUGIN(Zavri_RoomPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_ListsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace roomview;

class TestLayout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RoomViewWorld> w;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;

    // The visual parent set here does not own the item: the caller does, and both tests hold it in
    // a unique_ptr that ends before cleanup() runs. A component that fails to load or whose root
    // is no QQuickItem gives null.
    QQuickItem *make(const char *url)
    {
        QQmlComponent component(engine.get(), QUrl(QString::fromLatin1(url)));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errorString();
            return nullptr;
        }
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(320, 480));
        return item;
    }
    // Searches the whole QObject tree below in, not just direct children, and gives null when no
    // object has both the name and the type.
    template<class T> static T *named(QObject *in, const char *name)
    {
        return in->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        // Turns a warning that mentions one of the application's own QML files, such as a binding
        // error, into a test failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Zavri/")));
        w = std::make_unique<RoomViewWorld>();
        QVERIFY(w->start());
        engine = std::make_unique<QQmlEngine>();
        zavri::test::addAppQmlImportPath(*engine);
        window = std::make_unique<QQuickWindow>();
        window->resize(320, 480);
        window->show();
    }
    void cleanup()
    {
        // The engine goes last, so that it outlives whatever was made through it.
        window.reset();
        w.reset();
        engine.reset();
    }

    void roomPage()
    {
        RoomViewWorld::signInAmy();
        std::unique_ptr<QQuickItem> item(make("qrc:/qt/qml/Zavri/Room/RoomPageView.qml"));
        auto *host = qobject_cast<RoomPage *>(item.get());
        QVERIFY(host);
        host->setRootView(w->root.get());
        host->openRoomInNewScreen(DirectoryRooms::rooms()->at(RoomViewWorld::indexOf(QStringLiteral("1001"))));
        QCOMPARE(host->roomViewCount(), 1);
        RoomScreen *v = host->roomScreens().first();
        // Checked without returning to the event loop: the view must be complete by the time the
        // open call returns.
        QVERIFY(v->initDone());
        QCOMPARE(v->parentItem(), host->container());
        QVERIFY(host->container() != host);
        // The chat state arrives later, through events, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(v->currentState(), RoomScreen::State::Chat, 15000);

        auto *say = named<QQuickItem>(v, "messageInput");
        QVERIFY(say);
        QCOMPARE(say->width(), 320.0 - 90);
        QCOMPARE(named<QQuickItem>(v, "chatArea")->height(), double(v->sizes()->chatAreaHeight()));
        // Pins the number itself, as the line before would also pass if item and sizes were wrong
        // together.
        QCOMPARE(v->sizes()->chatAreaHeight(), 350);
        QCOMPARE(named<QQuickItem>(v, "inputArea")->height(), 45.0);
        QVERIFY(named<QQuickItem>(v, "titleArea")->isVisible());
        QVERIFY(!named<QQuickItem>(v, "loadingBar")->isVisible());
        QCOMPARE(named<QQuickItem>(v, "membersTab")->property("text").toString(), v->tabs()->membersTabText());

        // Typing goes through the field into the view; the field stops at 200.
        say->setProperty("text", QString(250, QLatin1Char('a')));
        QCOMPARE(say->property("text").toString().size(), 200);

        // A wider application widens the input field at once.
        AppState::setAppWidth(400);
        // The page item is still 320 wide, so the 310 here can only come from the application's
        // width.
        QCOMPARE(say->width(), 400.0 - 90);
        AppState::setAppWidth(320);

        v->showMembersTab();
        QVERIFY(named<QQuickItem>(v, "memberPane")->isVisible());
        QVERIFY(!named<QQuickItem>(v, "inputArea")->isVisible());
        QCOMPARE(named<QQuickItem>(v, "memberPane")->height(), 355.0);
    }

    void directory()
    {
        std::unique_ptr<QQuickItem> item(make("qrc:/qt/qml/Zavri/Lists/RoomDirectoryScreenView.qml"));
        auto *dir = qobject_cast<RoomDirectoryScreen *>(item.get());
        QVERIFY(dir);
        auto *list = named<QQuickItem>(dir, "roomList");
        QVERIFY(list);
        QCOMPARE(list->y(), 46.0);
        QCOMPARE(list->height(), 480.0 - 46);
        // Counts the model's entries; the row items may not exist yet, so they get their own wait
        // below.
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // Rows draw what the registry holds, in its order.
        auto rows = [list] {
            QList<RoomDirectoryRow *> found;
            // A list's content item can hold other children than rows, and their order need not be
            // the order on screen, hence the cast and the sort by y.
            auto *content = list->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *child : content->childItems())
                if (auto *row = qobject_cast<RoomDirectoryRow *>(child))
                    found << row;
            std::sort(found.begin(), found.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
            return found;
        };
        // Calls the lambda afresh on each try, so rows created meanwhile are found.
        QTRY_COMPARE(rows().size(), 2);
        // Sorted: the room with the greater STAT first.
        QCOMPARE(rows().at(0)->titleText(), QStringLiteral("午後咖啡"));
        QCOMPARE(rows().at(1)->titleText(), QStringLiteral("夜貓子"));
        QCOMPARE(rows().at(0)->height(), 52.0);
        QCOMPARE(rows().at(1)->y(), 53.0); // one unit between rows
        QCOMPARE(rows().at(0)->baseWidth(), 320);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
