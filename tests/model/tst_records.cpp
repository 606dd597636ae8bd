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

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void userDefaults()
    {
        UserModel u;
        QCOMPARE(u.GOOD, -99);
        QCOMPARE(u.ONLINE, -99);
        QCOMPARE(u.lastMessageTime, -99.0);
        QCOMPARE(u.RTIME, 9000.0);
        QCOMPARE(u.cameraTime, -1.0);
        QCOMPARE(u.AC, QStringLiteral("0"));
        QCOMPARE(u.NU, 0);
        QCOMPARE(u.LEVEL, 0);
        // Texts start empty, not null.
        QVERIFY(!u.memberId.isNull() && u.memberId.isEmpty());
        QVERIFY(!u.NAME().isNull() && u.NAME().isEmpty());
        QVERIFY(u.cameraSlots.isEmpty() && u.pay3Slots.isEmpty());
        QCOMPARE(u.toString(), QString(""));
    }

    void roomDefaults()
    {
        RoomModel r;
        QVERIFY(r.AID.isNull());
        QVERIFY(r.MID.isNull());
        QCOMPARE(r.MAX_NUMBER, 10000);
        QCOMPARE(r.maxVideos, 4);
        QCOMPARE(r.entryNoticeLevel, -9);
        QCOMPARE(r.videoLevel, -9);
        QCOMPARE(r.audioLevel, -9);
        QCOMPARE(r.STAT, 0);
        QVERIFY(!r.TITLE().isNull() && r.TITLE().isEmpty());
    }

    void appDefaults()
    {
        AppConfig a;
        QCOMPARE(a.versionNumber, 10000000);
        QVERIFY(a.versionTitle.isEmpty() && a.platform.isEmpty() && a.platformVersion.isEmpty() && a.productWord.isEmpty());
        QCOMPARE(a.mediaHosts.size(), 10);
        QCOMPARE(a.webApiBases.size(), 10);
        QVERIFY(a.webApiBases.at(0).isNull());
        QCOMPARE(a.cameraBandwidth, 15360u);
        QCOMPARE(a.microphoneCodec, QStringLiteral("SPEEX"));
        QCOMPARE(a.microphoneRate, 8);
        QCOMPARE(a.microphoneEncodeQuality, 2);
        QVERIFY(a.microphoneEchoSuppression);
        QCOMPARE(a.SETUP_VIDEO_W, 320u);
        QCOMPARE(a.SETUP_VIDEO_H, 240u);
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
        const QMetaObject &meta = UserModel::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            if (p.isWritable() && p.hasNotifySignal())
                fields << p.name();
        }
        QCOMPARE(fields.size(), 6);
        for (const QByteArray &name : fields) {
            const char *f = name.constData();
            QTest::addRow("%s same", f) << f << "abc" << "abc" << false;
            QTest::addRow("%s other", f) << f << "abc" << "abd" << true;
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
        QVERIFY(u.setProperty(name.constData(), before));
        if (before.isNull()) // QVariant(QString()) through setProperty keeps null
            QVERIFY(u.property(name.constData()).toString().isNull());
        QSignalSpy spy(&u, &UserModel::propertyChange);
        QString seen;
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
        u.memberId = QStringLiteral("7");
        u.NU = 3;
        QCOMPARE(spy.size(), 0);
    }

    void roomTitleAndAppLists()
    {
        RoomModel r;
        QSignalSpy spy(&r, &RoomModel::propertyChange);
        r.setTITLE(QStringLiteral(""));
        QCOMPARE(spy.size(), 0);
        r.setTITLE(QStringLiteral("Room"));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("TITLE"));

        AppConfig a;
        QSignalSpy appSpy(&a, &AppConfig::propertyChange);
        a.setCameraNames(a.cameraNames());
        QCOMPARE(appSpy.size(), 0);
        a.setCameraNames({QStringLiteral("front")});
        QCOMPARE(appSpy.size(), 1);
        QCOMPARE(appSpy.at(0).at(0).toString(), QStringLiteral("cameraNames"));
    }

    void userFromSource()
    {
        const UserModel u(QVariantMap{{QStringLiteral("NAME"), QStringLiteral("Ann")}});
        QCOMPARE(u.NAME(), QStringLiteral("Ann"));
        QVERIFY(u.memberId.isNull());
        QVERIFY(u.nickname().isNull());
        QVERIFY(u.AC.isNull());
        QCOMPARE(u.LEVEL, 0);
        QVERIFY(std::isnan(u.UP2_AC));
        QVERIFY(std::isnan(u.RTIME));
        QCOMPARE(u.GOOD, -99); // not copied

        const UserModel n(QVariantMap{{QStringLiteral("LEVEL"), 4294967297.0}, {QStringLiteral("U_ID"), 123}});
        QCOMPARE(n.LEVEL, 1); // truncated to 32 bits
        QCOMPARE(n.memberId, QStringLiteral("123"));
    }

    void sayModel()
    {
        const ChatLine s;
        QCOMPARE(s.id, 0);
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

        const ChatLine c = ChatLine::fromMap(
            QVariantMap{{QStringLiteral("SAY"), QStringLiteral("hi")}, {QStringLiteral("UID"), QStringLiteral("9")}});
        QCOMPARE(c.text, QStringLiteral("hi"));
        QVERIFY(c.senderName.isNull() && c.time.isNull() && c.fontSize.isNull());
        QVERIFY(!c.senderId.isNull() && c.senderId.isEmpty()); // not a copied field
        QVERIFY(!c.senderPhoto.isNull());
    }

    void smallRecords()
    {
        const CHAT_ROOMModel c;
        QVERIFY(c.MID.isNull() && c.TITLE.isNull() && c.NAME.isNull() && c.IP1.isNull());
        QVERIFY(!c.IP3.isNull() && !c.API.isNull());
        const AModel a;
        QCOMPARE(a.toString(), QString(""));
        const MenuEntry m;
        QVERIFY(!m.ID.isNull() && m.ID.isEmpty());
        const VersionEntry v;
        QCOMPARE(v.VER, 0);
        const Emoticon e;
        QCOMPARE(e.ID, 0u);
    }
};

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
