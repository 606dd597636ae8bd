#include "model/BuiltinPictures.h"
#include "model/AppState.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace zavri;

class TestAssets : public QObject
{
    Q_OBJECT
private slots:
    void init() { AppState::create(); }
    void cleanupTestCase() { AppState::destroy(); }

    void picturesLoad_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("NO_PHOTO0") << BuiltinPictures::NO_PHOTO0();
        QTest::newRow("NO_PHOTO1") << BuiltinPictures::NO_PHOTO1();
        QTest::newRow("NO_PHOTO_GROUP") << BuiltinPictures::NO_PHOTO_GROUP();
        QTest::newRow("ICON_DIVIDE") << BuiltinPictures::ICON_DIVIDE();
        QTest::newRow("ICON_CHAT_CONF") << BuiltinPictures::ICON_CHAT_CONF();
        QTest::newRow("ICON_CHAT_MORE") << BuiltinPictures::ICON_CHAT_MORE();
        QTest::newRow("ICON_CHAT_MORE2") << BuiltinPictures::ICON_CHAT_MORE2();
        QTest::newRow("ICON_CHAT_EMOTICON") << BuiltinPictures::ICON_CHAT_EMOTICON();
        QTest::newRow("ICON_CHAT_KEYBOARD") << BuiltinPictures::ICON_CHAT_KEYBOARD();
    }
    void picturesLoad()
    {
        QFETCH(QUrl, url);
        QCOMPARE(url.scheme(), QStringLiteral("qrc"));
        const QString path = QLatin1Char(':') + url.path();
        QImage a(path);
        QImage b(path);
        QVERIFY2(!a.isNull(), qPrintable(path));
        QCOMPARE(a, b);
        a.fill(Qt::black); // two independent pictures
        QVERIFY(a != b);
    }

    void clickSoundIsAWave()
    {
        QFile f(QStringLiteral(":/zavri/model/sound/click.wav"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(12);
        QVERIFY(head.startsWith("RIFF"));
        QCOMPARE(head.mid(8, 4), QByteArray("WAVE"));
    }
};

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
