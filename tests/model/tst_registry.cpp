#include "model/AppModel.h"
#include "model/MY_CLASS.h"
#include "model/Model.h"
#include "model/ObjectListModel.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace zavri;

namespace {

MENUModel *menu(const QString &id, const QString &title)
{
    auto *m = new MENUModel;
    m->ID = id;
    m->TITLE = title;
    m->SORT = QStringLiteral("1");
    return m;
}

QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init() { Model::create(); }
    void cleanupTestCase() { Model::destroy(); }

    void instanceAndRecords()
    {
        Model *m = Model::getModel();
        QVERIFY(m);
        QCOMPARE(Model::getModel(), m);
        QVERIFY(Model::USER() && Model::APP() && Model::ROOM() && Model::VER() && Model::USER_DAO());
        QCOMPARE(Model::DELAY_TIME(), 50);
        QCOMPARE(Model::SYS_LANG(), QStringLiteral("zh-TW"));
        QVERIFY(Model::USER()->U_ID.isEmpty());
        QCOMPARE(Model::APP()->PHP_URL.size(), 10);
    }

    // A fresh state per create(): nothing from an earlier test case leaks in.
    void createStartsAfresh()
    {
        Model::setW(320);
        Model::USER()->U_ID = QStringLiteral("1");
        Model::setValue(QStringLiteral("k"), 1);
        Model::MONITOR_NET = false;
        Model::create();
        QCOMPARE(Model::W(), 0);
        QVERIFY(Model::USER()->U_ID.isEmpty());
        QVERIFY(!Model::getValue(QStringLiteral("k")).isValid());
        QVERIFY(Model::MONITOR_NET);
    }

    void setValueBeforeGetModel()
    {
        Model::destroy();
        Model::setValue(Model::EVENT_U3_LIST_DATA);
        QVERIFY(Model::getModel());
        QVERIFY(Model::getValue(Model::EVENT_U3_LIST_DATA).isNull());
    }

    void setValueListenersRunInOrderBeforeReturn()
    {
        QStringList order;
        connect(Model::getModel(), &Model::announced, this, [&](const QString &key) { order << QStringLiteral("a:") + key; });
        connect(Model::getModel(), &Model::announced, this, [&](const QString &key) { order << QStringLiteral("b:") + key; });
        Model::setValue(Model::EVENT_U3_LIST_DATA, QVariant());
        QCOMPARE(order, (QStringList{QStringLiteral("a:EVENT_U3_LIST_DATA"), QStringLiteral("b:EVENT_U3_LIST_DATA")}));
        // Announced again even with the same value.
        Model::setValue(Model::EVENT_U3_LIST_DATA, QVariant());
        QCOMPARE(order.size(), 4);
        disconnect(Model::getModel(), nullptr, this, nullptr);
    }

    void announcedStatics()
    {
        QSignalSpy spy(Model::getModel(), &Model::propertyChange);
        QSignalSpy wSpy(Model::getModel(), &Model::WChanged);
        Model::setW(0);
        QCOMPARE(spy.size(), 0);
        Model::setW(480);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(wSpy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("W"));
        QCOMPARE(spy.at(0).at(1).toInt(), 0);
        QCOMPARE(spy.at(0).at(2).toInt(), 480);
        Model::setW(480);
        QCOMPARE(spy.size(), 1);
        Model::setSYS_LANG(QStringLiteral("zh-TW"));
        QCOMPARE(spy.size(), 1);
        Model::setSYS_LANG(QStringLiteral("en"));
        QCOMPARE(spy.size(), 2);
    }

    void slotListsFilledAtStart()
    {
        const UserModel *u = Model::USER();
        QCOMPARE(u->CAM_SHOW.size(), 51);
        QCOMPARE(u->MIC_SHOW.size(), 51);
        QCOMPARE(u->VIDEO_SHOW.size(), 5);
        QCOMPARE(u->AUDIO_SHOW.size(), 5);
        QCOMPARE(u->PAY_SHOW.size(), 26);
        QCOMPARE(u->PAY_SHOW3.size(), 4);
        for (const auto *list : {&u->CAM_SHOW, &u->VIDEO_SHOW, &u->PAY_SHOW, &u->PAY_SHOW3}) {
            for (const PUBLISH_MODEL &p : *list) {
                QCOMPARE(p.STAT, QStringLiteral("-9"));
                QCOMPARE(p.VIEW, QStringLiteral("1"));
            }
        }
        QCOMPARE(u->PAY_SHOW.at(3).TYPE_PAY, QStringLiteral("1"));
        // A fresh user record (not the registry's) has empty slot lists.
        QVERIFY(UserModel().CAM_SHOW.isEmpty());
    }

    void publishModelFromData()
    {
        const PUBLISH_MODEL p(QVariantMap{{QStringLiteral("STAT"), QStringLiteral("1")}});
        QCOMPARE(p.STAT, QStringLiteral("1"));
        QVERIFY(p.NAME.isNull()); // absent differs from the empty text
        QVERIFY(std::isnan(p.SEC1));
    }

    void userMenu()
    {
        MENUList *list = Model::MAIN_MENU_USER_DATA();
        auto *a = menu(QStringLiteral("A"), QStringLiteral("first"));
        auto *b = menu(QStringLiteral("B"), QStringLiteral("b"));
        auto *a2 = menu(QStringLiteral("A"), QStringLiteral("duplicate"));
        Model::SET_MAIN_MENU_USER_DATA(a);
        Model::SET_MAIN_MENU_USER_DATA(b);
        list->addItem(a2); // two entries with the same ID
        QCOMPARE(list->length(), 3);

        auto *update = menu(QStringLiteral("A"), QStringLiteral("updated"));
        update->EVENT = QStringLiteral("UP_PAY");
        Model::SET_MAIN_MENU_USER_DATA(update);
        QCOMPARE(list->length(), 3);
        QCOMPARE(list->at(0), a); // same entry object, new fields
        QCOMPARE(a->TITLE, QStringLiteral("updated"));
        QCOMPARE(a->EVENT, QStringLiteral("UP_PAY"));
        QCOMPARE(a2->TITLE, QStringLiteral("duplicate")); // only the first
    }

    void memberMenuReplaces()
    {
        MENUList *list = Model::MAIN_MENU_MEMBER_DATA();
        auto *a = menu(QStringLiteral("A"), QStringLiteral("a"));
        auto *b = menu(QStringLiteral("B"), QStringLiteral("b"));
        Model::SET_MAIN_MENU_MEMBER_DATA(a);
        Model::SET_MAIN_MENU_MEMBER_DATA(b);
        auto *b2 = menu(QStringLiteral("B"), QStringLiteral("b2"));
        Model::SET_MAIN_MENU_MEMBER_DATA(b2);
        QCOMPARE(list->length(), 2);
        QCOMPARE(list->at(1), b2);
        Model::REMOVE_MAIN_MENU_MEMBER_DATA(5); // outside: nothing
        QCOMPARE(list->length(), 2);
        Model::REMOVE_MAIN_MENU_MEMBER_DATA(0);
        QCOMPARE(list->at(0), b2);
    }

    void returnSec_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<double>("expected");
        QTest::newRow("2006-01-01 00:00") << local(2006, 1, 1, 0, 0, 0) << 86400.0;
        QTest::newRow("ms fraction") << local(2006, 1, 1, 0, 0, 1, 250) << 86401.25;
        QTest::newRow("2007-03-02 10:11:12") << local(2007, 3, 2, 10, 11, 12)
                                              << (31536000.0 + 2 * 2678400.0 + 2 * 86400.0 + 36000 + 660 + 12);
    }
    void returnSec()
    {
        QFETCH(QDateTime, at);
        QFETCH(double, expected);
        MY_CLASS::setClock([at] { return at; });
        QCOMPARE(MY_CLASS::RETURN_SEC(), expected);
    }

    void returnSecSteps_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("step");
        QTest::newRow("end of January") << local(2015, 1, 31, 23, 59, 59) << local(2015, 2, 1, 0, 0, 0) << 1.0;
        QTest::newRow("end of February") << local(2015, 2, 28, 23, 59, 59) << local(2015, 3, 1, 0, 0, 0) << 259201.0;
        // 372 calendar days of December's end against 366 of the next New Year.
        QTest::newRow("end of year") << local(2015, 12, 31, 23, 59, 59) << local(2016, 1, 1, 0, 0, 0) << -604799.0;
    }
    void returnSecSteps()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, step);
        MY_CLASS::setClock([from] { return from; });
        const double a = MY_CLASS::RETURN_SEC();
        MY_CLASS::setClock([to] { return to; });
        QCOMPARE(MY_CLASS::RETURN_SEC() - a, step);
    }

    void clockResetByCreate()
    {
        MY_CLASS::setClock([] { return local(2006, 1, 1, 0, 0, 0); });
        Model::create();
        QVERIFY(MY_CLASS::RETURN_SEC() > 86400.0 * 365);
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
