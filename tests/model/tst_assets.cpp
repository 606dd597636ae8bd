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
        QTest::newRow("femaleNoPhoto") << BuiltinPictures::femaleNoPhoto();
        QTest::newRow("maleNoPhoto") << BuiltinPictures::maleNoPhoto();
        QTest::newRow("noRoomPhoto") << BuiltinPictures::noRoomPhoto();
        QTest::newRow("divideIcon") << BuiltinPictures::divideIcon();
        QTest::newRow("settingsIcon") << BuiltinPictures::settingsIcon();
        QTest::newRow("moreIcon") << BuiltinPictures::moreIcon();
        QTest::newRow("moreIcon2") << BuiltinPictures::moreIcon2();
        QTest::newRow("emoticonIcon") << BuiltinPictures::emoticonIcon();
        QTest::newRow("keyboardIcon") << BuiltinPictures::keyboardIcon();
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
