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
    u->U_ID = id;
    u->setNAME(name.isNull() ? id : name);
    u->NU = nu;
    u->LDATE = ldate;
    return u;
}

RoomModel *room(const QString &mid, int stat = 0)
{
    auto *r = new RoomModel;
    r->MID = mid;
    r->STAT = stat;
    return r;
}

QStringList ids(UserList *list)
{
    QStringList out;
    for (int i = 0; i < list->length(); ++i)
        out << list->at(i)->U_ID;
    return out;
}

QList<SortField> conversationSort()
{
    return {{QStringLiteral("LDATE"), true}, {QStringLiteral("NU"), true}, {QStringLiteral("NAME"), true}};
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
        UserList *list = PersonLists::U3_LIST_DATA();
        auto *first = person(QStringLiteral("5"));
        QVERIFY(PersonLists::SET_U_LIST_DATA(list, first));
        auto *again = person(QStringLiteral("5"), QStringLiteral("new"));
        again->U_ID_TYPE = QStringLiteral("other type"); // the id type plays no part
        QVERIFY(!PersonLists::SET_U_LIST_DATA(list, again));
        QCOMPARE(list->length(), 1);
        QCOMPARE(list->at(0), again);
    }

    // Two records with the same U_ID (the empty one included): the first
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
        UserList *list = PersonLists::U4_LIST_DATA();
        auto *a = person(id, QStringLiteral("a"), 2);
        auto *other = person(QStringLiteral("x"));
        auto *b = person(id, QStringLiteral("b"), 5);
        list->addItem(a);
        list->addItem(other);
        list->addItem(b);

        auto *probe = person(id, QStringLiteral("probe"));
        QCOMPARE(PersonLists::GET_U_LIST_NU(list, probe), 2);
        QCOMPARE(PersonLists::GET_U_LIST_DATA(list, id), 0);

        QSignalSpy announce(AppState::getModel(), &AppState::announced);
        QCOMPARE(PersonLists::SET_U_LIST_NU(list, id, 9), 0);
        QCOMPARE(a->NU, 9);
        QCOMPARE(b->NU, 9);
        QCOMPARE(other->NU, 0);
        QCOMPARE(announce.size(), 1);
        QCOMPARE(announce.at(0).at(0).toString(), AppState::EVENT_U3_LIST_DATA);

        auto *replacement = person(id, QStringLiteral("r"));
        QVERIFY(!PersonLists::SET_U_LIST_DATA(list, replacement));
        QCOMPARE(list->at(0), replacement);
        QCOMPARE(list->at(2), b);

        QVERIFY(PersonLists::SUB_U_LIST_DATA(list, probe));
        QCOMPARE(list->length(), 2);
        QCOMPARE(list->at(1), b);
        delete probe;
    }

    void missingIds()
    {
        UserList *list = PersonLists::U3_LIST_DATA();
        list->addItem(person(QStringLiteral("1"), QString(), 4));
        UserModel stranger;
        stranger.U_ID = QStringLiteral("2");
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        QVERIFY(!PersonLists::SUB_U_LIST_DATA(list, &stranger));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(PersonLists::GET_U_LIST_NU(list, &stranger), 0);
        QCOMPARE(PersonLists::GET_U_LIST_DATA(list, QStringLiteral("2")), -1);

        QSignalSpy announce(AppState::getModel(), &AppState::announced);
        QSignalSpy refreshed(list, &QAbstractItemModel::dataChanged);
        QCOMPARE(PersonLists::SET_U_LIST_NU(list, QStringLiteral("2"), 3), 0);
        QCOMPARE(list->at(0)->NU, 4);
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
        UserList *list = PersonLists::U3_LIST_DATA();
        for (int i = 0; i < counts.size(); ++i)
            list->addItem(person(QString::number(i), QString(), counts.at(i)));
        QCOMPARE(PersonLists::GET_U_LIST_TOTAL_NU(list), total);
    }

    void sortedInsertionAndReplacement()
    {
        UserList *list = PersonLists::U3_LIST_DATA();
        list->setSort(conversationSort());
        list->addItem(person(QStringLiteral("a"), QStringLiteral("A"), 0, 100));
        list->addItem(person(QStringLiteral("b"), QStringLiteral("B"), 0, 300));
        list->addItem(person(QStringLiteral("c"), QStringLiteral("C"), 0, 200));
        QCOMPARE(ids(list), (QStringList{"b", "c", "a"}));

        // Same LDATE: NU decides; same NU too: NAME (descending).
        list->addItem(person(QStringLiteral("d"), QStringLiteral("D"), 5, 200));
        list->addItem(person(QStringLiteral("e"), QStringLiteral("E"), 5, 200));
        QCOMPARE(ids(list), (QStringList{"b", "e", "d", "c", "a"}));

        // A replacing record lands in its sorted place.
        QVERIFY(!PersonLists::SET_U_LIST_DATA(list, person(QStringLiteral("a"), QStringLiteral("A"), 0, 400)));
        QCOMPARE(ids(list), (QStringList{"a", "b", "e", "d", "c"}));

        // Counts changed in place take effect with the refresh of SET_U_LIST_NU.
        PersonLists::SET_U_LIST_NU(list, QStringLiteral("c"), 9);
        QCOMPARE(ids(list), (QStringList{"a", "b", "c", "e", "d"}));

        // A record put again in its own place stays alive and in the list.
        QPointer<UserModel> same = list->at(2);
        same->LDATE = 50;
        QVERIFY(!PersonLists::SET_U_LIST_DATA(list, same));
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
            PersonLists::SET_U_LIST_DATA(&list, person(QString::number(i % 4), QString(), i, 10.0 * (i % 3)));
        QCOMPARE(list.length(), 4);
        PersonLists::SET_U_LIST_NU(&list, QStringLiteral("2"), 50);
        PersonLists::SUB_U_LIST_DATA(&list, list.at(1));
        list.setItemAt(person(QStringLiteral("9"), QString(), 1, 99), 0);
        UserModel *doomed = list.at(1);
        delete doomed;
        QCOMPARE(list.length(), 2);
        list.removeAll();
        QCOMPARE(list.rowCount(), 0);
    }

    void recordsMovedBetweenListsSurvive()
    {
        UserList *u3 = PersonLists::U3_LIST_DATA();
        UserList *u6 = PersonLists::U6_LIST_DATA();
        QPointer<UserModel> p = person(QStringLiteral("1"));
        PersonLists::SET_U_LIST_DATA(u3, p);
        QCOMPARE(p->parent(), u3);
        // Blocking: into the block list, out of the conversation list.
        PersonLists::SET_U_LIST_DATA(u6, p);
        PersonLists::SUB_U_LIST_DATA(u3, p);
        QCoreApplication::processEvents();
        QVERIFY(p);
        QCOMPARE(p->parent(), u6);

        // Out of every list: freed on the next turn of the event loop.
        PersonLists::SUB_U_LIST_DATA(u6, p);
        QVERIFY(p);
        QTRY_VERIFY(!p);
    }

    void removedThenReaddedInSameTurnSurvives()
    {
        UserList *list = PersonLists::U4_LIST_DATA();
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
        UserList *list = PersonLists::U3_LIST_DATA();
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
        UserList *list = PersonLists::U3_LIST_DATA();
        UserModel *u = person(QStringLiteral("1"));
        list->addItem(u);
        QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
        u->setNAME(QStringLiteral("renamed"));
        QCOMPARE(changed.size(), 1);
        const int nameRole = list->roleNames().key("NAME");
        QCOMPARE(list->data(list->index(0), nameRole).toString(), QStringLiteral("renamed"));
        QCOMPARE(list->data(list->index(0), ObjectListModel::ModelDataRole).value<QObject *>(), u);
    }

    void outOfRangeOperationsChangeNothing()
    {
        UserList *list = PersonLists::U3_LIST_DATA();
        list->addItem(person(QStringLiteral("1")));
        PersonLists::REMOVE_CHAT_LIST_DATA(list, 3);
        PersonLists::REMOVE_CHAT_LIST_DATA(list, -1);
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
        EList *faces = PersonLists::FACE_DATA();
        for (quint32 id = 1; id <= 3; ++id) {
            auto *e = new Emoticon;
            e->ID = id;
            PersonLists::SET_FACE_DATA(faces, e);
        }
        auto *replacement = new Emoticon;
        replacement->ID = 2;
        PersonLists::SET_FACE_DATA(faces, replacement);
        QCOMPARE(faces->length(), 3);
        QCOMPARE(faces->at(1), replacement);
        QCOMPARE(PersonLists::GET_FACE_DATA(faces, 3), 2.0);
        QCOMPARE(PersonLists::GET_FACE_DATA(faces, 9), -1.0);

        VERList *vers = PersonLists::VER_DATA();
        auto *v1 = new VersionEntry;
        v1->VER = 80000014;
        PersonLists::SET_VER_DATA(vers, v1);
        auto *v2 = new VersionEntry;
        v2->VER = 80000014;
        PersonLists::SET_VER_DATA(vers, v2);
        QCOMPARE(vers->length(), 1);
        QCOMPARE(vers->at(0), v2);
        QCOMPARE(PersonLists::GET_VER_DATA(vers, 80000014u), 0.0);
    }

    void pageFieldsAnnounceChangesOnly()
    {
        QSignalSpy spy(PersonLists::getModel(), &PersonLists::propertyChange);
        PersonLists::setVIEW_PAGE(QStringLiteral("A_CHAT"));
        PersonLists::setVIEW_PAGE(QStringLiteral("A_CHAT"));
        QCOMPARE(spy.size(), 1);
        PersonLists::setVIEW_PAGE(QStringLiteral("U_CHAT"));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("VIEW_PAGE"));
        QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("A_CHAT"));
        QCOMPARE(spy.at(1).at(2).toString(), QStringLiteral("U_CHAT"));

        PersonLists::setVIEW_PAGE_DATA(QStringLiteral("12"));
        PersonLists::setVIEW_PAGE_DATA(QStringLiteral("12"));
        QCOMPARE(spy.size(), 3);
    }

    void logonActionDataHoldsRecordsSafely()
    {
        auto *r = new RoomModel;
        PersonLists::setLOGON_ACTION(QStringLiteral("A_CHAT"));
        PersonLists::setLOGON_ACTION_DATA(QVariant::fromValue<QObject *>(r));
        QSignalSpy spy(PersonLists::getModel(), &PersonLists::propertyChange);
        PersonLists::setLOGON_ACTION_DATA(QVariant::fromValue<QObject *>(r)); // same object
        QCOMPARE(spy.size(), 0);
        QCOMPARE(qobject_cast<RoomModel *>(PersonLists::LOGON_ACTION_DATA().value<QObject *>()), r);
        delete r;
        QVERIFY(PersonLists::LOGON_ACTION_DATA().isNull());

        // A typed record pointer is the same object as its QObject form.
        auto *u = new UserModel;
        PersonLists::setLOGON_ACTION_DATA(QVariant::fromValue(u));
        const qsizetype before = spy.size();
        PersonLists::setLOGON_ACTION_DATA(QVariant::fromValue<QObject *>(u));
        QCOMPARE(spy.size(), before);
        QCOMPARE(qobject_cast<UserModel *>(PersonLists::LOGON_ACTION_DATA().value<QObject *>()), u);
        // Text "" and null differ; a text is not an object.
        PersonLists::setLOGON_ACTION_DATA(QVariant(QString()));
        PersonLists::setLOGON_ACTION_DATA(QVariant(QString("")));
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
            PersonLists::ADD_S_DATA(s);
        }
        QCOMPARE(PersonLists::S_DATA().size(), 20);
        QCOMPARE(PersonLists::S_DATA().first()->id, 5);
        QVERIFY(firstText.isDetached());
    }

    void directoryByMid()
    {
        RoomList *dir = DirectoryRooms::A_LIST_DATA();
        auto *a = room(QStringLiteral("100"));
        DirectoryRooms::SET_A_LIST_DATA(a);
        DirectoryRooms::SET_A_LIST_DATA(room(QStringLiteral("200")));
        auto *a2 = room(QStringLiteral("100"));
        DirectoryRooms::SET_A_LIST_DATA(a2);
        QCOMPARE(dir->length(), 2);
        QCOMPARE(dir->at(0), a2);
        QCOMPARE(dir->at(1)->MID, QStringLiteral("200"));
        QCOMPARE(DirectoryRooms::GET_A_LIST_DATA(QStringLiteral("200")), 1);

        // With the directory screen's sort an arrival lands in place.
        dir->setSort({{QStringLiteral("STAT"), true}, {QStringLiteral("ONLINE"), true}, {QStringLiteral("NU"), true},
                      {QStringLiteral("TITLE"), true}});
        DirectoryRooms::SET_A_LIST_DATA(room(QStringLiteral("300"), 5));
        QCOMPARE(dir->at(0)->MID, QStringLiteral("300"));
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
        const auto r = DirectoryRooms::RETURN_DATE_DEF(quint32(1700000000 - age));
        QCOMPARE(r.UDATE_DEF, cls);
        QCOMPARE(r.TIME, text);
    }

    void videoPanels()
    {
        for (int n = 0; n < VideoPanels::length(); ++n)
            QVERIFY(!VideoPanels::_VIDEO(n));
        QCOMPARE(VideoPanels::length(), 5);
        auto *p = new Panel;
        VideoPanels::set_VIDEO(2, p);
        VideoPanels::set_VIDEO(5, p);  // outside: ignored
        VideoPanels::set_VIDEO(-1, p);
        QCOMPARE(VideoPanels::_VIDEO(2), p);
        QVERIFY(!VideoPanels::_VIDEO(5));
        QVERIFY(!VideoPanels::_VIDEO(-1));
        QCOMPARE(p->IN_NS_STAT, QStringLiteral("0"));
        QCOMPARE(p->IN_NS_PLAY_STAT, -1);
        delete p;
        QVERIFY(!VideoPanels::_VIDEO(2));
    }

    void iconsAndTheirAnnouncements()
    {
        QCOMPARE(BuiltinPictures::getModel(), BuiltinPictures::getModel());
        QVERIFY(BuiltinPictures::NO_PHOTO0() != BuiltinPictures::NO_PHOTO1());
        QCOMPARE(BuiltinPictures::noPhotoFor(QStringLiteral("0")), BuiltinPictures::NO_PHOTO0());
        QCOMPARE(BuiltinPictures::noPhotoFor(QString()), BuiltinPictures::NO_PHOTO1());
        QSignalSpy spy(BuiltinPictures::getModel(), &BuiltinPictures::propertyChange);
        BuiltinPictures::setICON_CHAT_EMOTICON(BuiltinPictures::ICON_CHAT_EMOTICON());
        QCOMPARE(spy.size(), 0);
        BuiltinPictures::setICON_CHAT_EMOTICON(BuiltinPictures::ICON_CHAT_KEYBOARD());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ICON_CHAT_EMOTICON"));
    }

    void defaultClickNeverFails()
    {
        // With or without an audio device the click returns at once.
        ClickSound::CLICK_START();
        ClickSound::CLICK_START();
        QVERIFY(ClickSound::SOUND_CHANNEL() >= 0);
    }

    void clicksOverlapAtFixedVolume()
    {
        QList<QPair<double, double>> calls;
        ClickSound::setPlayer(std::make_unique<FakeClick>(&calls));
        ClickSound::CLICK_START();
        ClickSound::CLICK_START();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(ClickSound::SOUND_CHANNEL(), 2);
        for (const auto &c : calls) {
            QCOMPARE(c.first, 0.2);
            QCOMPARE(c.second, 0.0);
        }
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
