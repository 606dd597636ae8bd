#include "model/ClickSound.h"
#include "model/BuiltinPictures.h"
#include "model/SecondsClock.h"
#include "model/AppState.h"
#include "model/DirectoryRooms.h"
#include "model/VideoPanels.h"
#include "model/PersonLists.h"
#include "model/RoomModel.h"
#include "model/ChatLine.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace zavri;

namespace {

UserModel *person(const QString &id, const QString &name = QString(), int nu = 0, double ldate = -99)
{
    auto *u = new UserModel;
    u->memberId = id;
    u->setName(name.isNull() ? id : name);
    u->unreadCount = nu;
    u->lastMessageTime = ldate;
    return u;
}

RoomModel *room(const QString &mid, int stat = 0)
{
    auto *r = new RoomModel;
    r->roomId = mid;
    r->status = stat;
    return r;
}

QStringList ids(UserList *list)
{
    QStringList out;
    for (int i = 0; i < list->length(); ++i)
        out << list->at(i)->memberId;
    return out;
}

QList<SortField> conversationSort()
{
    return {{QStringLiteral("lastMessageTime"), true}, {QStringLiteral("unreadCount"), true}, {QStringLiteral("name"), true}};
}

class FakeClick : public ClickPlayer
{
public:
    QList<QPair<double, double>> *calls;
    explicit FakeClick(QList<QPair<double, double>> *c) : calls(c) {}
    int play(double volume, double pan) override
    {
        calls->append({volume, pan});
        return int(calls->size());
    }
};

class Panel : public QObject, public VideoPanelPort
{
};

} // namespace

class TestLists : public QObject
{
    Q_OBJECT
private slots:
    void init() { AppState::create(); }
    void cleanupTestCase() { AppState::destroy(); }

    void setAppendsThenReplacesByUid()
    {
        UserList *list = PersonLists::conversations();
        auto *first = person(QStringLiteral("5"));
        QVERIFY(PersonLists::putPerson(list, first));
        auto *again = person(QStringLiteral("5"), QStringLiteral("new"));
        again->memberIdType = QStringLiteral("other type"); // the id type plays no part
        QVERIFY(!PersonLists::putPerson(list, again));
        QCOMPARE(list->length(), 1);
        QCOMPARE(list->at(0), again);
    }

    // Two records with the same memberId (the empty one included): the first
    // matches for replace, remove and read; the count goes to both.
    void firstMatchRules_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("member id") << QStringLiteral("7");
        QTest::newRow("empty id") << QString("");
    }
    void firstMatchRules()
    {
        QFETCH(QString, id);
        UserList *list = PersonLists::friends();
        auto *a = person(id, QStringLiteral("a"), 2);
        auto *other = person(QStringLiteral("x"));
        auto *b = person(id, QStringLiteral("b"), 5);
        list->addItem(a);
        list->addItem(other);
        list->addItem(b);

        auto *probe = person(id, QStringLiteral("probe"));
        QCOMPARE(PersonLists::unreadCount(list, probe), 2);
        QCOMPARE(PersonLists::indexOfPerson(list, id), 0);

        QSignalSpy announce(AppState::getModel(), &AppState::announced);
        QCOMPARE(PersonLists::setUnreadCount(list, id, 9), 0);
        QCOMPARE(a->unreadCount, 9);
        QCOMPARE(b->unreadCount, 9);
        QCOMPARE(other->unreadCount, 0);
        QCOMPARE(announce.size(), 1);
        QCOMPARE(announce.at(0).at(0).toString(), AppState::ConversationsChanged);

        auto *replacement = person(id, QStringLiteral("r"));
        QVERIFY(!PersonLists::putPerson(list, replacement));
        QCOMPARE(list->at(0), replacement);
        QCOMPARE(list->at(2), b);

        QVERIFY(PersonLists::removePerson(list, probe));
        QCOMPARE(list->length(), 2);
        QCOMPARE(list->at(1), b);
        delete probe;
    }

    void missingIds()
    {
        UserList *list = PersonLists::conversations();
        list->addItem(person(QStringLiteral("1"), QString(), 4));
        UserModel stranger;
        stranger.memberId = QStringLiteral("2");
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        QVERIFY(!PersonLists::removePerson(list, &stranger));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(PersonLists::unreadCount(list, &stranger), 0);
        QCOMPARE(PersonLists::indexOfPerson(list, QStringLiteral("2")), -1);

        QSignalSpy announce(AppState::getModel(), &AppState::announced);
        QSignalSpy refreshed(list, &QAbstractItemModel::dataChanged);
        QCOMPARE(PersonLists::setUnreadCount(list, QStringLiteral("2"), 3), 0);
        QCOMPARE(list->at(0)->unreadCount, 4);
        QCOMPARE(announce.size(), 1);
        QVERIFY(refreshed.size() >= 1);
    }

    void totals_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("total");
        QTest::newRow("empty") << QList<int>{} << 0;
        QTest::newRow("mixed") << QList<int>{3, 0, -1, 120} << 123;
        QTest::newRow("negative only") << QList<int>{-5, -1} << 0;
    }
    void totals()
    {
        QFETCH(QList<int>, counts);
        QFETCH(int, total);
        UserList *list = PersonLists::conversations();
        for (int i = 0; i < counts.size(); ++i)
            list->addItem(person(QString::number(i), QString(), counts.at(i)));
        QCOMPARE(PersonLists::totalUnreadCount(list), total);
    }

    void sortedInsertionAndReplacement()
    {
        UserList *list = PersonLists::conversations();
        list->setSort(conversationSort());
        list->addItem(person(QStringLiteral("a"), QStringLiteral("A"), 0, 100));
        list->addItem(person(QStringLiteral("b"), QStringLiteral("B"), 0, 300));
        list->addItem(person(QStringLiteral("c"), QStringLiteral("C"), 0, 200));
        QCOMPARE(ids(list), (QStringList{"b", "c", "a"}));

        // Same lastMessageTime: unreadCount decides; same unreadCount too: name (descending).
        list->addItem(person(QStringLiteral("d"), QStringLiteral("D"), 5, 200));
        list->addItem(person(QStringLiteral("e"), QStringLiteral("E"), 5, 200));
        QCOMPARE(ids(list), (QStringList{"b", "e", "d", "c", "a"}));

        // A replacing record lands in its sorted place.
        QVERIFY(!PersonLists::putPerson(list, person(QStringLiteral("a"), QStringLiteral("A"), 0, 400)));
        QCOMPARE(ids(list), (QStringList{"a", "b", "e", "d", "c"}));

        // Counts changed in place take effect with the refresh of setUnreadCount.
        PersonLists::setUnreadCount(list, QStringLiteral("c"), 9);
        QCOMPARE(ids(list), (QStringList{"a", "b", "c", "e", "d"}));

        // A record put again in its own place stays alive and in the list.
        QPointer<UserModel> same = list->at(2);
        same->lastMessageTime = 50;
        QVERIFY(!PersonLists::putPerson(list, same));
        QCoreApplication::processEvents();
        QVERIFY(same);
        QCOMPARE(ids(list), (QStringList{"a", "b", "e", "d", "c"}));
    }

    // The views' contract (row signals matching the contents) holds through
    // every kind of change, sorted and unsorted.
    void viewContractHolds_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("unsorted") << false;
        QTest::newRow("sorted") << true;
    }
    void viewContractHolds()
    {
        QFETCH(bool, sorted);
        UserList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        if (sorted)
            list.setSort(conversationSort());
        for (int i = 0; i < 6; ++i)
            PersonLists::putPerson(&list, person(QString::number(i % 4), QString(), i, 10.0 * (i % 3)));
        QCOMPARE(list.length(), 4);
        PersonLists::setUnreadCount(&list, QStringLiteral("2"), 50);
        PersonLists::removePerson(&list, list.at(1));
        list.setItemAt(person(QStringLiteral("9"), QString(), 1, 99), 0);
        UserModel *doomed = list.at(1);
        delete doomed;
        QCOMPARE(list.length(), 2);
        list.removeAll();
        QCOMPARE(list.rowCount(), 0);
    }

    void recordsMovedBetweenListsSurvive()
    {
        UserList *u3 = PersonLists::conversations();
        UserList *u6 = PersonLists::blockList();
        QPointer<UserModel> p = person(QStringLiteral("1"));
        PersonLists::putPerson(u3, p);
        QCOMPARE(p->parent(), u3);
        // Blocking: into the block list, out of the conversation list.
        PersonLists::putPerson(u6, p);
        PersonLists::removePerson(u3, p);
        QCoreApplication::processEvents();
        QVERIFY(p);
        QCOMPARE(p->parent(), u6);

        // Out of every list: freed on the next turn of the event loop.
        PersonLists::removePerson(u6, p);
        QVERIFY(p);
        QTRY_VERIFY(!p);
    }

    void removedThenReaddedInSameTurnSurvives()
    {
        UserList *list = PersonLists::friends();
        QPointer<UserModel> p = person(QStringLiteral("1"));
        list->addItem(p);
        list->removeAll();
        list->addItem(p);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(p);
        QCOMPARE(list->length(), 1);
    }

    void destroyedRecordLeavesLists()
    {
        UserList *list = PersonLists::conversations();
        UserModel *owned = person(QStringLiteral("1"));
        QObject owner;
        owned->setParent(&owner); // owned elsewhere: the list does not adopt it
        list->addItem(owned);
        QCOMPARE(owned->parent(), &owner);
        delete owned;
        QCOMPARE(list->length(), 0);
    }

    void rowsFollowAnnouncedFields()
    {
        UserList *list = PersonLists::conversations();
        UserModel *u = person(QStringLiteral("1"));
        list->addItem(u);
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        u->setName(QStringLiteral("renamed"));
        QCOMPARE(changed.size(), 1);
        const int nameRole = list->roleNames().key("name");
        QCOMPARE(list->data(list->index(0), nameRole).toString(), QStringLiteral("renamed"));
        QCOMPARE(list->data(list->index(0), ObjectListModel::ModelDataRole).value<QObject *>(), u);
    }

    void outOfRangeOperationsChangeNothing()
    {
        UserList *list = PersonLists::conversations();
        list->addItem(person(QStringLiteral("1")));
        PersonLists::removeEntryAt(list, 3);
        PersonLists::removeEntryAt(list, -1);
        QCOMPARE(list->length(), 1);
        QVERIFY(!list->getItemAt(4));
        // A record of another kind never enters a person list.
        RoomModel stray;
        static_cast<ObjectListModel *>(list)->addItem(&stray);
        static_cast<ObjectListModel *>(list)->setItemAt(&stray, 0);
        QCOMPARE(list->length(), 1);
        QVERIFY(list->at(0) != static_cast<QObject *>(&stray));
    }

    void faceAndVersionEntries()
    {
        EmoticonList *faces = PersonLists::emoticons();
        for (quint32 id = 1; id <= 3; ++id) {
            auto *e = new Emoticon;
            e->id = id;
            PersonLists::putEmoticon(faces, e);
        }
        auto *replacement = new Emoticon;
        replacement->id = 2;
        PersonLists::putEmoticon(faces, replacement);
        QCOMPARE(faces->length(), 3);
        QCOMPARE(faces->at(1), replacement);
        QCOMPARE(PersonLists::indexOfEmoticon(faces, 3), 2.0);
        QCOMPARE(PersonLists::indexOfEmoticon(faces, 9), -1.0);

        VersionList *vers = PersonLists::versions();
        auto *v1 = new VersionEntry;
        v1->version = 80000014;
        PersonLists::putVersionEntry(vers, v1);
        auto *v2 = new VersionEntry;
        v2->version = 80000014;
        PersonLists::putVersionEntry(vers, v2);
        QCOMPARE(vers->length(), 1);
        QCOMPARE(vers->at(0), v2);
        QCOMPARE(PersonLists::indexOfVersionEntry(vers, 80000014u), 0.0);
    }

    void pageFieldsAnnounceChangesOnly()
    {
        QSignalSpy spy(PersonLists::getModel(), &PersonLists::propertyChange);
        PersonLists::setCurrentPage(QStringLiteral("A_CHAT"));
        PersonLists::setCurrentPage(QStringLiteral("A_CHAT"));
        QCOMPARE(spy.size(), 1);
        PersonLists::setCurrentPage(QStringLiteral("U_CHAT"));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("currentPage"));
        QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("A_CHAT"));
        QCOMPARE(spy.at(1).at(2).toString(), QStringLiteral("U_CHAT"));

        PersonLists::setCurrentPageData(QStringLiteral("12"));
        PersonLists::setCurrentPageData(QStringLiteral("12"));
        QCOMPARE(spy.size(), 3);
    }

    void logonActionDataHoldsRecordsSafely()
    {
        auto *r = new RoomModel;
        PersonLists::setAfterLoginPage(QStringLiteral("A_CHAT"));
        PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(r));
        QSignalSpy spy(PersonLists::getModel(), &PersonLists::propertyChange);
        PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(r)); // same object
        QCOMPARE(spy.size(), 0);
        QCOMPARE(qobject_cast<RoomModel *>(PersonLists::afterLoginData().value<QObject *>()), r);
        delete r;
        QVERIFY(PersonLists::afterLoginData().isNull());

        // A typed record pointer is the same object as its QObject form.
        auto *u = new UserModel;
        PersonLists::setAfterLoginData(QVariant::fromValue(u));
        const qsizetype before = spy.size();
        PersonLists::setAfterLoginData(QVariant::fromValue<QObject *>(u));
        QCOMPARE(spy.size(), before);
        QCOMPARE(qobject_cast<UserModel *>(PersonLists::afterLoginData().value<QObject *>()), u);
        // Text "" and null differ; a text is not an object.
        PersonLists::setAfterLoginData(QVariant(QString()));
        PersonLists::setAfterLoginData(QVariant(QString("")));
        QCOMPARE(spy.size(), before + 2);
        delete u;
    }

    void recentMessagesKeepTwenty()
    {
        // The first line's text is shared with this probe until the line is
        // deleted, which leaves the probe the text's only holder.
        QString firstText = QStringLiteral("first line %1").arg(0);
        for (int i = 0; i < 25; ++i) {
            auto *s = new ChatLine;
            s->id = i;
            if (i == 0)
                s->text = firstText;
            PersonLists::addRecentMessage(s);
        }
        QCOMPARE(PersonLists::recentMessages().size(), 20);
        QCOMPARE(PersonLists::recentMessages().first()->id, 5);
        QVERIFY(firstText.isDetached());
    }

    void directoryByMid()
    {
        RoomList *dir = DirectoryRooms::rooms();
        auto *a = room(QStringLiteral("100"));
        DirectoryRooms::putRoom(a);
        DirectoryRooms::putRoom(room(QStringLiteral("200")));
        auto *a2 = room(QStringLiteral("100"));
        DirectoryRooms::putRoom(a2);
        QCOMPARE(dir->length(), 2);
        QCOMPARE(dir->at(0), a2);
        QCOMPARE(dir->at(1)->roomId, QStringLiteral("200"));
        QCOMPARE(DirectoryRooms::indexOfRoom(QStringLiteral("200")), 1);

        // With the directory screen's sort an arrival lands in place.
        dir->setSort({{QStringLiteral("status"), true}, {QStringLiteral("online"), true}, {QStringLiteral("memberCount"), true},
                      {QStringLiteral("title"), true}});
        DirectoryRooms::putRoom(room(QStringLiteral("300"), 5));
        QCOMPARE(dir->at(0)->roomId, QStringLiteral("300"));
    }

    void ageTexts_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<int>("cls");
        QTest::addColumn<QString>("text");
        const QList<std::tuple<qint64, int, QString>> rows = {
            {0, 1, "0 秒前"},         {59, 1, "59 秒前"},       {60, 1, "1 分前"},
            {179, 1, "2 分前"},       {180, 2, "3 分前"},       {599, 2, "9 分前"},
            {600, 3, "10 分前"},      {1799, 3, "29 分前"},     {1800, 4, "30 分前"},
            {3599, 4, "59 分前"},     {3600, 5, "1 小時前"},    {7199, 5, "1 小時前"},
            {7200, 6, "2 小時前"},    {14399, 6, "3 小時前"},   {14400, 10, "4 小時前"},
            {86399, 10, "23 小時前"}, {86400, 10, "昨天"},      {172800, 10, "昨天"},
            {172801, 10, "前天"},     {259201, 10, "3 天前"},   {1209600, 10, "13 天前"},
            {1209601, 10, "2 週前"},  {6652800, 10, "10 週前"}, {6652801, 10, "2 月前"},
            {31535999, 10, "12 月前"}, {31536000, 10, "1 年前"},
        };
        for (const auto &[age, cls, text] : rows)
            QTest::addRow("%lld", age) << age << cls << text;
    }
    void ageTexts()
    {
        QFETCH(qint64, age);
        QFETCH(int, cls);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        SecondsClock::setClock([now] { return now; });
        const auto r = DirectoryRooms::ageOf(quint32(1700000000 - age));
        QCOMPARE(r.ageClass, cls);
        QCOMPARE(r.text, text);
    }

    void videoPanels()
    {
        for (int n = 0; n < VideoPanels::length(); ++n)
            QVERIFY(!VideoPanels::panel(n));
        QCOMPARE(VideoPanels::length(), 5);
        auto *p = new Panel;
        VideoPanels::setPanel(2, p);
        VideoPanels::setPanel(5, p);  // outside: ignored
        VideoPanels::setPanel(-1, p);
        QCOMPARE(VideoPanels::panel(2), p);
        QVERIFY(!VideoPanels::panel(5));
        QVERIFY(!VideoPanels::panel(-1));
        QCOMPARE(p->streamState, QStringLiteral("0"));
        QCOMPARE(p->receiving, -1);
        delete p;
        QVERIFY(!VideoPanels::panel(2));
    }

    void iconsAndTheirAnnouncements()
    {
        QCOMPARE(BuiltinPictures::getModel(), BuiltinPictures::getModel());
        QVERIFY(BuiltinPictures::femaleNoPhoto() != BuiltinPictures::maleNoPhoto());
        QCOMPARE(BuiltinPictures::noPhotoFor(QStringLiteral("0")), BuiltinPictures::femaleNoPhoto());
        QCOMPARE(BuiltinPictures::noPhotoFor(QString()), BuiltinPictures::maleNoPhoto());
        QSignalSpy spy(BuiltinPictures::getModel(), &BuiltinPictures::propertyChange);
        BuiltinPictures::setEmoticonIcon(BuiltinPictures::emoticonIcon());
        QCOMPARE(spy.size(), 0);
        BuiltinPictures::setEmoticonIcon(BuiltinPictures::keyboardIcon());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("emoticonIcon"));
    }

    void defaultClickNeverFails()
    {
        // With or without an audio device the click returns at once.
        ClickSound::playClick();
        ClickSound::playClick();
        QVERIFY(ClickSound::lastChannel() >= 0);
    }

    void soundModuleMakesAPlayer()
    {
        // The default player's sound comes from a module loaded on the first
        // click; the build puts it where the loader finds it.
        std::unique_ptr<ClickPlayer> player(ClickSound::loadModulePlayer());
        QVERIFY(player);
        QVERIFY(player->play(ClickSound::ClickVolume, ClickSound::ClickPan) >= 0);
    }

    void clicksOverlapAtFixedVolume()
    {
        QList<QPair<double, double>> calls;
        ClickSound::setPlayer(std::make_unique<FakeClick>(&calls));
        ClickSound::playClick();
        ClickSound::playClick();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(ClickSound::lastChannel(), 2);
        for (const auto &c : calls) {
            QCOMPARE(c.first, 0.2);
            QCOMPARE(c.second, 0.0);
        }
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
