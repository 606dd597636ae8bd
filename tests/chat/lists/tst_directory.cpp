// The room directory: its order, and how a choice enters a room through the
// room page host (a recording fake here; the real host is tested with the
// room screen).

#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/DirectoryRootPort.h"
#include "chat/comps/RoomHostPort.h"
#include "model/ClickSound.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/RoomModel.h"

#include <QtTest>

using namespace zavri;

namespace {

class FakeHost : public RoomHostPort {
public:
    int views = 0;
    QStringList calls; // "openRoomInNewScreen <mid>", "openRoomInLastScreen <mid>"
    int roomViewCount() const override { return views; }
    void openRoomInNewScreen(RoomModel *room) override
    {
        calls << QStringLiteral("openRoomInNewScreen ") + room->roomId;
        ++views;
    }
    void openRoomInLastScreen(RoomModel *room) override { calls << QStringLiteral("openRoomInLastScreen ") + room->roomId; }
};

class FakeRoot : public DirectoryRootPort {
public:
    FakeHost host;
    QStringList pages;
    // Host calls and page requests in one sequence.
    QStringList all() const { return host.calls; }
    void showPage(Page page, const QString &) override
    {
        pages << pageName(page);
        host.calls << QStringLiteral("PAGE ") + pageName(page);
    }
    RoomHostPort *roomHost() const override { return const_cast<FakeHost *>(&host); }
};

class CountingClick : public ClickPlayer {
public:
    int *count;
    explicit CountingClick(int *c) : count(c) {}
    int play(double, double) override
    {
        ++*count;
        return 0;
    }
};

RoomModel *room(const QString &mid, int stat, int online, int nu, const QString &title)
{
    auto *r = new RoomModel;
    r->roomId = mid;
    r->hostId = mid;
    r->status = stat;
    r->online = online;
    r->memberCount = nu;
    r->setTitle(title);
    return r;
}

QStringList order()
{
    QStringList mids;
    RoomList *rooms = DirectoryRooms::rooms();
    for (int i = 0; i < rooms->length(); ++i)
        mids << rooms->at(i)->roomId;
    return mids;
}

} // namespace

class TestDirectory : public QObject {
    Q_OBJECT

private slots:
    void init() { AppState::create(); }
    void cleanup()
    {
        AppState::destroy();
        ObjectListModel::flushOrphans();
    }

    // STAT, then ONLINE, then NU, then TITLE, all descending; rooms there
    // before the screen was complete are ordered too.
    void order_data()
    {
        QTest::addColumn<QList<QStringList>>("rooms"); // mid, stat, online, nu, title
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stat beats counts")
            << QList<QStringList>{{"a", "0", "1", "900", "Z"}, {"b", "1", "0", "0", "A"}} << QStringList{"b", "a"};
        QTest::newRow("online then nu")
            << QList<QStringList>{{"a", "1", "0", "50", "A"}, {"b", "1", "1", "1", "A"}, {"c", "1", "1", "7", "A"}}
            << QStringList{"c", "b", "a"};
        QTest::newRow("nu is a number") << QList<QStringList>{{"a", "0", "0", "9", "A"}, {"b", "0", "0", "10", "A"}}
                                        << QStringList{"b", "a"};
        QTest::newRow("title descending") << QList<QStringList>{{"a", "0", "0", "0", "Apple"},
                                                                {"b", "0", "0", "0", "Cherry"},
                                                                {"c", "0", "0", "0", "Banana"}}
                                          << QStringList{"b", "c", "a"};
    }
    void order()
    {
        QFETCH(QList<QStringList>, rooms);
        QFETCH(QStringList, expected);
        // Half before the screen orders the registry, half after.
        const qsizetype before = rooms.size() / 2;
        for (qsizetype i = 0; i < before; ++i) {
            const QStringList &r = rooms.at(i);
            DirectoryRooms::putRoom(room(r[0], r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4]));
        }
        RoomDirectoryScreen screen;
        screen.sortDirectory();
        for (qsizetype i = before; i < rooms.size(); ++i) {
            const QStringList &r = rooms.at(i);
            DirectoryRooms::putRoom(room(r[0], r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4]));
        }
        QCOMPARE(::order(), expected);
    }

    // A room pushed again moves to the place its new values give it.
    void replacementMoves()
    {
        RoomDirectoryScreen screen;
        screen.sortDirectory();
        DirectoryRooms::putRoom(room("a", 0, 0, 5, "A"));
        DirectoryRooms::putRoom(room("b", 0, 0, 3, "B"));
        DirectoryRooms::putRoom(room("c", 0, 0, 1, "C"));
        QCOMPARE(::order(), (QStringList{"a", "b", "c"}));
        DirectoryRooms::putRoom(room("c", 2, 0, 0, "C"));
        QCOMPARE(::order(), (QStringList{"c", "a", "b"}));
        QCOMPARE(DirectoryRooms::rooms()->length(), 3);
    }

    // The first choice switches the page and has the host make the view a
    // delay later; later choices re-use the view at once. Each plays the
    // click, and the selection clears within the delay.
    void choices()
    {
        int clicks = 0;
        ClickSound::setPlayer(std::make_unique<CountingClick>(&clicks));
        RoomDirectoryScreen screen;
        FakeRoot root;
        screen.setRootView(&root);
        screen.sortDirectory();
        DirectoryRooms::putRoom(room("1001", 1, 0, 0, "A"));
        DirectoryRooms::putRoom(room("1002", 0, 0, 0, "B"));

        screen.setSelectedIndex(1);
        screen.tapRoom(1);
        QCOMPARE(clicks, 1);
        QCOMPARE(root.all(), QStringList{"PAGE A_CHAT"});
        QTRY_COMPARE(root.all(), (QStringList{"PAGE A_CHAT", "openRoomInNewScreen 1002"}));
        QCOMPARE(screen.selectedIndex(), -1);

        root.host.calls.clear();
        screen.setSelectedIndex(0);
        screen.tapRoom(0);
        QCOMPARE(root.all(), (QStringList{"openRoomInLastScreen 1001", "PAGE A_CHAT"}));
        QTRY_COMPARE(screen.selectedIndex(), -1);

        // The same room again enters it again.
        root.host.calls.clear();
        screen.tapRoom(0);
        QCOMPARE(root.all(), (QStringList{"openRoomInLastScreen 1001", "PAGE A_CHAT"}));

        // No choice or a stale index: nothing.
        root.host.calls.clear();
        screen.chooseRoom(-1);
        screen.chooseRoom(7);
        QTest::qWait(100);
        QVERIFY(root.all().isEmpty());
    }

    // A visitor enters exactly like a member: the directory checks nothing.
    void visitorEnters()
    {
        RoomDirectoryScreen screen;
        FakeRoot root;
        root.host.views = 1;
        screen.setRootView(&root);
        DirectoryRooms::putRoom(room("1001", 0, 0, 0, "A"));
        QVERIFY(AppState::user()->memberId.isEmpty());
        screen.chooseRoom(0);
        QCOMPARE(root.all(), (QStringList{"openRoomInLastScreen 1001", "PAGE A_CHAT"}));
    }
};

QTEST_MAIN(TestDirectory)
#include "tst_directory.moc"
