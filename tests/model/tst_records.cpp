/*
 * Checks the plain record types on their own, without the shared state or a store: the values a
 * default-built record holds, how it is filled from a map, and which writes announce a change.
 * Each test builds its own records on the stack, so the tests share nothing and can run in any
 * order. Where null and empty text must be told apart the tests ask isNull(), because QString's ==
 * treats the two as equal.
 */
#include "model/AppConfig.h"
#include "model/RoomModel.h"
#include "model/ChatLine.h"
#include "model/SmallRecords.h"
#include "model/UserModel.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace zavri;

// The private slots are the test cases, found through the meta-object. A slot ending in _data
// supplies the rows for the slot it is named after.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void userDefaults()
    {
        UserModel u;
        QCOMPARE(u.relation, -99);
        QCOMPARE(u.online, -99);
        QCOMPARE(u.lastMessageTime, -99.0);
        QCOMPARE(u.reconnectInterval, 9000.0);
        QCOMPARE(u.cameraTime, -1.0);
        QCOMPARE(u.ac, QStringLiteral("0"));
        QCOMPARE(u.unreadCount, 0);
        QCOMPARE(u.memberLevel, 0);
        // Texts start empty, not null.
        QVERIFY(!u.memberId.isNull() && u.memberId.isEmpty());
        QVERIFY(!u.name().isNull() && u.name().isEmpty());
        QVERIFY(u.cameraSlots.isEmpty() && u.pay3Slots.isEmpty());
        // An untouched record gives empty text; this comparison would accept null text as well.
        QCOMPARE(u.toString(), QString(""));
    }

    void roomDefaults()
    {
        RoomModel r;
        // The two ids start null while the title starts empty, so the same isNull() test means
        // different things on different fields of this record.
        QVERIFY(r.hostId.isNull());
        QVERIFY(r.roomId.isNull());
        QCOMPARE(r.maxMembers, 10000);
        QCOMPARE(r.maxVideos, 4);
        QCOMPARE(r.entryNoticeLevel, -9);
        QCOMPARE(r.videoLevel, -9);
        QCOMPARE(r.audioLevel, -9);
        QCOMPARE(r.status, 0);
        QVERIFY(!r.title().isNull() && r.title().isEmpty());
    }

    void appDefaults()
    {
        AppConfig a;
        QCOMPARE(a.versionNumber, 10000000);
        QVERIFY(a.versionTitle.isEmpty() && a.platform.isEmpty() && a.platformVersion.isEmpty() && a.productWord.isEmpty());
        QCOMPARE(a.mediaHosts.size(), 10);
        QCOMPARE(a.webApiBases.size(), 10);
        // The list is sized up front, with a null text in its first place. Its size of 10
        // therefore says nothing about how many entries have been filled.
        QVERIFY(a.webApiBases.at(0).isNull());
        QCOMPARE(a.cameraBandwidth, 15360u);
        QCOMPARE(a.microphoneCodec, QStringLiteral("SPEEX"));
        QCOMPARE(a.microphoneRate, 8);
        QCOMPARE(a.microphoneEncodeQuality, 2);
        QVERIFY(a.microphoneEchoSuppression);
        QCOMPARE(a.setupVideoWidth, 320u);
        QCOMPARE(a.setupVideoHeight, 240u);
    }

    // Announced text fields: same value -> nothing; a change -> one
    // propertyChange with the name, old and new value, after storing.
    void announcedText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("announced");
        // The announced fields are the writable properties with a change
        // signal; their names come from the record itself.
        QList<QByteArray> fields;
        // The property table is read from the class, so no object is needed. Starting at
        // propertyOffset() leaves out what QObject declares: objectName is writable and has a
        // change signal too, and would otherwise slip in as one field too many.
        const QMetaObject &meta = UserModel::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            if (p.isWritable() && p.hasNotifySignal())
                fields << p.name();
        }
        // Guards the derived list: a property that lost its setter or its signal would just drop
        // out of the rows. Adding an announced text means raising this number.
        QCOMPARE(fields.size(), 6);
        for (const QByteArray &name : fields) {
            const char *f = name.constData();
            QTest::addRow("%s same", f) << f << "abc" << "abc" << false;
            QTest::addRow("%s other", f) << f << "abc" << "abd" << true;
            // Going from empty to null counts as a change although == calls the two equal, so a
            // setter that compares with == alone would fail this row. With four rows for each of
            // six fields there are 24 in all.
            QTest::addRow("%s empty->null", f) << f << "" << QString() << true;
            QTest::addRow("%s null->null", f) << f << QString() << QString() << false;
        }
    }
    void announcedText()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, announced);
        UserModel u;
        const QByteArray name = field.toLatin1();
        // False would mean that the name is not a declared property. The starting value is set
        // before the spy exists, so its own announcement is not counted.
        QVERIFY(u.setProperty(name.constData(), before));
        if (before.isNull()) // QVariant(QString()) through setProperty keeps null
            QVERIFY(u.property(name.constData()).toString().isNull());
        QSignalSpy spy(&u, &UserModel::propertyChange);
        QString seen;
        // The connection is direct, so the lambda runs inside the setter, and reading the property
        // there shows whether the value was stored before the signal. It ends with u at the end of
        // the function, so the captured locals are not used later.
        connect(&u, &UserModel::propertyChange, this,
                [&](const QString &n) { seen = u.property(n.toLatin1().constData()).toString(); });
        u.setProperty(name.constData(), after);
        QCOMPARE(spy.size(), announced ? 1 : 0);
        if (announced) {
            QCOMPARE(spy.at(0).at(0).toString(), field);
            QCOMPARE(spy.at(0).at(1).toString(), before);
            QCOMPARE(spy.at(0).at(2).toString(), after);
            QCOMPARE(seen, after); // stored before the announcement
        }
    }

    void plainFieldsAnnounceNothing()
    {
        UserModel u;
        QSignalSpy spy(&u, &UserModel::propertyChange);
        // Both are public members written without a setter, so no signal can come from the
        // assignment. Code that depends on them has to learn of a change in another way.
        u.memberId = QStringLiteral("7");
        u.unreadCount = 3;
        QCOMPARE(spy.size(), 0);
    }

    void roomTitleAndAppLists()
    {
        RoomModel r;
        QSignalSpy spy(&r, &RoomModel::propertyChange);
        // The title starts as empty text, so setting empty text changes nothing; "Room" is the
        // first real change.
        r.setTitle(QStringLiteral(""));
        QCOMPARE(spy.size(), 0);
        r.setTitle(QStringLiteral("Room"));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("title"));

        AppConfig a;
        QSignalSpy appSpy(&a, &AppConfig::propertyChange);
        // Handing the list back to its own setter must stay silent: equal contents are no change.
        a.setCameraNames(a.cameraNames());
        QCOMPARE(appSpy.size(), 0);
        a.setCameraNames({QStringLiteral("front")});
        QCOMPARE(appSpy.size(), 1);
        QCOMPARE(appSpy.at(0).at(0).toString(), QStringLiteral("cameraNames"));
    }

    void userFromSource()
    {
        // A record built from a map does not keep the usual defaults for absent keys: texts become
        // null, even ac, which is otherwise "0", and the floating-point fields become NaN, while
        // memberLevel is 0.
        const UserModel u(QVariantMap{{QStringLiteral("NAME"), QStringLiteral("Ann")}});
        QCOMPARE(u.name(), QStringLiteral("Ann"));
        QVERIFY(u.memberId.isNull());
        QVERIFY(u.nickname().isNull());
        QVERIFY(u.ac.isNull());
        QCOMPARE(u.memberLevel, 0);
        QVERIFY(std::isnan(u.accountBalance));
        QVERIFY(std::isnan(u.reconnectInterval));
        QCOMPARE(u.relation, -99); // not copied

        // 4294967297 is 2^32 + 1, so its low 32 bits leave 1. A number given for U_ID is turned
        // into its text.
        const UserModel n(QVariantMap{{QStringLiteral("LEVEL"), 4294967297.0}, {QStringLiteral("U_ID"), 123}});
        QCOMPARE(n.memberLevel, 1); // truncated to 32 bits
        QCOMPARE(n.memberId, QStringLiteral("123"));
    }

    void sayModel()
    {
        const ChatLine s;
        QCOMPARE(s.id, 0);
        // Walks the declared properties instead of naming them, so a new text field is checked by
        // itself. The count below shows that the loop did find them.
        const QMetaObject *mo = &ChatLine::staticMetaObject;
        int texts = 0;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QVariant v = mo->property(i).readOnGadget(&s);
            if (v.metaType().id() == QMetaType::QString) {
                ++texts;
                QVERIFY2(!v.toString().isNull() && v.toString().isEmpty(), mo->property(i).name());
            }
        }
        QCOMPARE(texts, 22);

        // Copied fields whose keys are absent turn null. Fields that fromMap() leaves alone keep
        // their empty start, so the UID given here does not reach senderId.
        const ChatLine c = ChatLine::fromMap(
            QVariantMap{{QStringLiteral("SAY"), QStringLiteral("hi")}, {QStringLiteral("UID"), QStringLiteral("9")}});
        QCOMPARE(c.text, QStringLiteral("hi"));
        QVERIFY(c.senderName.isNull() && c.time.isNull() && c.fontSize.isNull());
        QVERIFY(!c.senderId.isNull() && c.senderId.isEmpty()); // not a copied field
        QVERIFY(!c.senderPhoto.isNull());
    }

    void smallRecords()
    {
        const StartupRoom c;
        // Within one default-built record some texts start null and others do not, so a test for
        // null has to suit the field.
        QVERIFY(c.roomId.isNull() && c.title.isNull() && c.name.isNull() && c.ip1.isNull());
        QVERIFY(!c.ip3.isNull() && !c.api.isNull());
        const StartupHost a;
        QCOMPARE(a.toString(), QString(""));
        const MenuEntry m;
        QVERIFY(!m.id.isNull() && m.id.isEmpty());
        const VersionEntry v;
        QCOMPARE(v.version, 0);
        const Emoticon e;
        QCOMPARE(e.id, 0u);
    }
};

// Supplies main() and runs the slots. The moc output is included below because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestRecords)
#include "tst_records.moc"
