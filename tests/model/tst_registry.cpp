/*
 * Checks the application-wide state behind the static functions of AppState, and the calendar
 * arithmetic of SecondsClock. Tests write through the static setters, read back through the
 * getters, and watch the signals of the object that getModel() returns. Since this state is shared
 * by the whole process, a new one is created before each test and the last one is destroyed at the
 * end. Creating a state also puts back the real clock, so a fixed time set by one test does not
 * reach the next.
 */
#include "model/AppConfig.h"
#include "model/SecondsClock.h"
#include "model/AppState.h"
#include "model/ObjectListModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace zavri;

namespace {

// Returns a new entry without a parent. The tests hand it to a menu and do not delete it. Each
// entry gets the same sortOrder, so that field puts none before another.
MenuEntry *menu(const QString &id, const QString &title)
{
    auto *m = new MenuEntry;
    m->id = id;
    m->title = title;
    m->sortOrder = QStringLiteral("1");
    return m;
}

// Builds the time in the machine's own zone. The expected seconds must therefore follow from the
// date and time fields alone, whatever the offset from UTC.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before every data row too, not just once for each test function.
    void init() { AppState::create(); }
    void cleanupTestCase() { AppState::destroy(); }

    void instanceAndRecords()
    {
        AppState *m = AppState::getModel();
        QVERIFY(m);
        // Two calls give the same object; the tests below rely on this when they connect through
        // one call and disconnect through another.
        QCOMPARE(AppState::getModel(), m);
        QVERIFY(AppState::user() && AppState::config() && AppState::room() && AppState::version() && AppState::loginStore());
        QCOMPARE(AppState::deferralInterval(), 50);
        QCOMPARE(AppState::systemLanguage(), QStringLiteral("zh-TW"));
        QVERIFY(AppState::user()->memberId.isEmpty());
        QCOMPARE(AppState::config()->webApiBases.size(), 10);
    }

    // A fresh state per create(): nothing from an earlier test case leaks in.
    void createStartsAfresh()
    {
        // Dirties four kinds of state: an announced value, a record's field, a keyed value and a
        // static flag. The flag is not part of any record, yet create() has to bring it back to
        // true as well.
        AppState::setAppWidth(320);
        AppState::user()->memberId = QStringLiteral("1");
        AppState::setValue(QStringLiteral("k"), 1);
        AppState::monitorNetwork = false;
        AppState::create();
        QCOMPARE(AppState::appWidth(), 0);
        QVERIFY(AppState::user()->memberId.isEmpty());
        QVERIFY(!AppState::getValue(QStringLiteral("k")).isValid());
        QVERIFY(AppState::monitorNetwork);
    }

    void setValueBeforeGetModel()
    {
        // Undoes the create() from init(), so that setValue() is called with no state in place. It
        // must cope with that, and getModel() must return an object afterwards.
        AppState::destroy();
        AppState::setValue(AppState::ConversationsChanged);
        QVERIFY(AppState::getModel());
        QVERIFY(AppState::getValue(AppState::ConversationsChanged).isNull());
    }

    void setValueListenersRunInOrderBeforeReturn()
    {
        QStringList order;
        // Both lambdas append to one list, which so records the order of the calls. Direct
        // connections run in the order they were made, and both entries must be there by the time
        // setValue() returns.
        connect(AppState::getModel(), &AppState::announced, this, [&](const QString &key) { order << QStringLiteral("a:") + key; });
        connect(AppState::getModel(), &AppState::announced, this, [&](const QString &key) { order << QStringLiteral("b:") + key; });
        AppState::setValue(AppState::ConversationsChanged, QVariant());
        QCOMPARE(order, (QStringList{QStringLiteral("a:EVENT_U3_LIST_DATA"), QStringLiteral("b:EVENT_U3_LIST_DATA")}));
        // Announced again even with the same value.
        AppState::setValue(AppState::ConversationsChanged, QVariant());
        // Two listeners and two writes make 4. Keyed values differ here from announced properties,
        // which stay silent when nothing changes.
        QCOMPARE(order.size(), 4);
        // The lambdas refer to the local list and the model outlives this function, so they are
        // cut off before the list goes. Passing null for signal and slot drops both at once.
        disconnect(AppState::getModel(), nullptr, this, nullptr);
    }

    void announcedStatics()
    {
        QSignalSpy spy(AppState::getModel(), &AppState::propertyChange);
        QSignalSpy wSpy(AppState::getModel(), &AppState::appWidthChanged);
        // The width is 0 after create(), so this is no change.
        AppState::setAppWidth(0);
        QCOMPARE(spy.size(), 0);
        AppState::setAppWidth(480);
        QCOMPARE(spy.size(), 1);
        // One change sends two signals: the general one with name, old and new value, and the
        // width's own.
        QCOMPARE(wSpy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("appWidth"));
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
        QCOMPARE(spy.at(0).at(2).toInt(), 480);
        AppState::setAppWidth(480);
        QCOMPARE(spy.size(), 1);
        // This is already the starting language, so the count stays at 1 until "en" is set.
        AppState::setSystemLanguage(QStringLiteral("zh-TW"));
        QCOMPARE(spy.size(), 1);
        AppState::setSystemLanguage(QStringLiteral("en"));
        QCOMPARE(spy.size(), 2);
    }

    void slotListsFilledAtStart()
    {
        const UserModel *u = AppState::user();
        QCOMPARE(u->cameraSlots.size(), 51);
        QCOMPARE(u->microphoneSlots.size(), 51);
        QCOMPARE(u->videoSlots.size(), 5);
        QCOMPARE(u->audioSlots.size(), 5);
        QCOMPARE(u->paySlots.size(), 26);
        QCOMPARE(u->pay3Slots.size(), 4);
        // Taking pointers keeps the four lists from being copied into the initializer list. The
        // slots hold their status and view mode as text, not as numbers.
        for (const auto *list : {&u->cameraSlots, &u->videoSlots, &u->paySlots, &u->pay3Slots}) {
            for (const PublishSlot &p : *list) {
                QCOMPARE(p.status, QStringLiteral("-9"));
                QCOMPARE(p.viewMode, QStringLiteral("1"));
            }
        }
        QCOMPARE(u->paySlots.at(3).payType, QStringLiteral("1"));
        // A fresh user record (not the registry's) has empty slot lists.
        QVERIFY(UserModel().cameraSlots.isEmpty());
    }

    void publishModelFromData()
    {
        // The same rule as for a user record built from a map: a missing text is null and a
        // missing number is NaN, not the -9 and other defaults of the lists above.
        const PublishSlot p(QVariantMap{{QStringLiteral("STAT"), QStringLiteral("1")}});
        QCOMPARE(p.status, QStringLiteral("1"));
        QVERIFY(p.name.isNull()); // absent differs from the empty text
        QVERIFY(std::isnan(p.seconds1));
    }

    void userMenu()
    {
        MenuList *list = AppState::visitorMenu();
        auto *a = menu(QStringLiteral("A"), QStringLiteral("first"));
        auto *b = menu(QStringLiteral("B"), QStringLiteral("b"));
        auto *a2 = menu(QStringLiteral("A"), QStringLiteral("duplicate"));
        AppState::putVisitorMenuEntry(a);
        AppState::putVisitorMenuEntry(b);
        // addItem() appends without looking at the id, while putVisitorMenuEntry() looks for one
        // first. This is how the list comes to hold "A" twice.
        list->addItem(a2); // two entries with the same id
        QCOMPARE(list->length(), 3);

        auto *update = menu(QStringLiteral("A"), QStringLiteral("updated"));
        update->eventName = QStringLiteral("UP_PAY");
        // The fields are copied into the first entry with this id and the passed object does not
        // join the list, so pointers to the old entry stay good.
        AppState::putVisitorMenuEntry(update);
        QCOMPARE(list->length(), 3);
        QCOMPARE(list->at(0), a); // same entry object, new fields
        QCOMPARE(a->title, QStringLiteral("updated"));
        QCOMPARE(a->eventName, QStringLiteral("UP_PAY"));
        QCOMPARE(a2->title, QStringLiteral("duplicate")); // only the first
    }

    void memberMenuReplaces()
    {
        MenuList *list = AppState::memberMenu();
        auto *a = menu(QStringLiteral("A"), QStringLiteral("a"));
        auto *b = menu(QStringLiteral("B"), QStringLiteral("b"));
        AppState::putMemberMenuEntry(a);
        AppState::putMemberMenuEntry(b);
        auto *b2 = menu(QStringLiteral("B"), QStringLiteral("b2"));
        // Here the object itself is exchanged: b2 takes the place of b at index 1. A pointer to b
        // kept from before no longer names an entry of the list, unlike in the visitor menu.
        AppState::putMemberMenuEntry(b2);
        QCOMPARE(list->length(), 2);
        QCOMPARE(list->at(1), b2);
        AppState::removeMemberMenuEntry(5); // outside: nothing
        QCOMPARE(list->length(), 2);
        // Removal goes by index, not by id, and later entries move up: b2 goes from 1 to 0.
        AppState::removeMemberMenuEntry(0);
        QCOMPARE(list->at(0), b2);
    }

    void calendarSeconds_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<double>("expected");
        // The day of the month is counted in full, from 1, so the first day of 2006 gives one day,
        // 86400, and not 0.
        QTest::newRow("2006-01-01 00:00") << local(2006, 1, 1, 0, 0, 0) << 86400.0;
        QTest::newRow("ms fraction") << local(2006, 1, 1, 0, 0, 1, 250) << 86401.25;
        // The sum spells out the scale: 365 days for each year since 2006, 31 days for each month
        // gone by, then the day and the time. March 2007 has one year and two months behind it.
        QTest::newRow("2007-03-02 10:11:12") << local(2007, 3, 2, 10, 11, 12)
                                              << (31536000.0 + 2 * 2678400.0 + 2 * 86400.0 + 36000 + 660 + 12);
    }
    void calendarSeconds()
    {
        QFETCH(QDateTime, at);
        QFETCH(double, expected);
        // The time is captured by value, since the clock keeps the function after this slot has
        // returned.
        SecondsClock::setClock([at] { return at; });
        QCOMPARE(SecondsClock::calendarSeconds(), expected);
    }

    void calendarSecondsSteps_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("step");
        QTest::newRow("end of January") << local(2015, 1, 31, 23, 59, 59) << local(2015, 2, 1, 0, 0, 0) << 1.0;
        // Every month takes 31 days on this scale, so leaving February 28 skips three of them: 3 *
        // 86400 + 1 = 259201. January has 31 days and steps by 1.
        QTest::newRow("end of February") << local(2015, 2, 28, 23, 59, 59) << local(2015, 3, 1, 0, 0, 0) << 259201.0;
        // 372 calendar days of December's end against 366 of the next New Year.
        QTest::newRow("end of year") << local(2015, 12, 31, 23, 59, 59) << local(2016, 1, 1, 0, 0, 0) << -604799.0;
    }
    void calendarSecondsSteps()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, step);
        SecondsClock::setClock([from] { return from; });
        const double a = SecondsClock::calendarSeconds();
        SecondsClock::setClock([to] { return to; });
        // At New Year the step is (366 - 372) * 86400 - 86399 = -604799. The value runs backwards
        // there, so it cannot put times in order across a change of year.
        QCOMPARE(SecondsClock::calendarSeconds() - a, step);
    }

    void clockResetByCreate()
    {
        SecondsClock::setClock([] { return local(2006, 1, 1, 0, 0, 0); });
        AppState::create();
        // The fixed clock would give 86400, far below this bound. The first day of 2007 already
        // gives 366 days, so a present-day time passes.
        QVERIFY(SecondsClock::calendarSeconds() > 86400.0 * 365);
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
