// Fetching and decoding of animation and picture files: allowed addresses,
// passive formats only, one fetch per key, size cap and the failure road.
#include "platform/anim/AnimationLoader.h"
#include "support/ContentHost.h"
#include "support/TestWebService.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace zavri;
using zavri::test::ContentHost;
using zavri::test::TestWebService;

namespace {
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class AnimationLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_web.start()); }
    void init() { m_web.clearRequests(); }

    void allowedAddresses_data();
    void allowedAddresses();
    void decodeFormats_data();
    void decodeFormats();
    void loadsOncePerKey();
    void failureDropsTheKey_data();
    void failureDropsTheKey();
    void refusedAddressFetchesNothing();

private:
    QString url(const QString &path) const { return m_web.baseUrl() + path; }
    TestWebService m_web;
};

void AnimationLoaderTest::allowedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("http") << "http://127.0.0.1:1/mood/001.swf" << true;
    QTest::newRow("https") << "https://example.org/p.png" << true;
    QTest::newRow("upper case scheme") << "HTTP://example.org/p.png" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://example.org/p.png" << false;
    QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    QTest::newRow("qrc") << "qrc:/zavri/x.png" << false;
    QTest::newRow("relative") << "/mood/001.swf" << false;
    QTest::newRow("no host") << "http:///x.png" << false;
    QTest::newRow("empty") << "" << false;
}

void AnimationLoaderTest::allowedAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(AnimationLoader::isAllowedUrl(QUrl(url)), allowed);
}

void AnimationLoaderTest::decodeFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("frames");
    QTest::newRow("animated gif") << ContentHost::animatedGif("x", 6, 32) << 6;
    QTest::newRow("still png") << png(8, 8) << 1;
    QTest::newRow("svg is not passive") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>") << 0;
    QTest::newRow("compiled movie, not a picture") << QByteArray("FWS\x0A\x00\x00\x00\x00", 8) << 0;
    QTest::newRow("text") << QByteArray("hello, this is not a picture") << 0;
    QTest::newRow("truncated gif") << ContentHost::animatedGif("x").left(20) << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void AnimationLoaderTest::decodeFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, frames);
    const AnimationPtr anim = AnimationLoader::decode(bytes);
    if (frames == 0) {
        QVERIFY(!anim);
        return;
    }
    QVERIFY(anim);
    QCOMPARE(anim->frames.size(), frames);
    QCOMPARE(anim->delaysMs.size(), frames);
    QCOMPARE(anim->animated(), frames > 1);
    if (frames > 1)
        QCOMPARE(anim->delaysMs.first(), 100);
}

void AnimationLoaderTest::loadsOncePerKey()
{
    m_web.setReply("/mood/005.swf", ContentHost::animatedGif("005.swf"));
    AnimationLoader loader;
    QSignalSpy loaded(&loader, &AnimationLoader::loaded);
    QVERIFY(loader.request("005.swf", QUrl(url("/mood/005.swf"))));
    QVERIFY(loader.request("005.swf", QUrl(url("/mood/005.swf"))));
    QCOMPARE(loader.state("005.swf"), AnimationLoader::State::Loading);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
    QCOMPARE(loader.state("005.swf"), AnimationLoader::State::Loaded);
    QVERIFY(loader.request("005.swf", QUrl(url("/mood/005.swf"))));
    QCOMPARE(loader.fetchCount(), 1);
    QCOMPARE(m_web.requests("/mood/005.swf").size(), 1);
    QVERIFY(loader.animation("005.swf")->animated());
    QCOMPARE(loaded.first().value(0).toString(), QStringLiteral("005.swf"));
}

void AnimationLoaderTest::failureDropsTheKey_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("cap");
    QTest::newRow("missing file") << QByteArray("not found") << 404 << AnimationLoader::DefaultMaxBytes;
    QTest::newRow("undecodable") << QByteArray("<html>oops</html>") << 200 << AnimationLoader::DefaultMaxBytes;
    QTest::newRow("over the size cap") << ContentHost::animatedGif("big", 8, 64) << 200 << qint64(1000);
    QTest::newRow("server error") << ContentHost::animatedGif("x") << 500 << AnimationLoader::DefaultMaxBytes;
}

void AnimationLoaderTest::failureDropsTheKey()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(qint64, cap);
    m_web.setReply("/mood/007.swf", body, status);
    AnimationLoader loader;
    loader.setMaxBytes(cap);
    QSignalSpy loaded(&loader, &AnimationLoader::loaded);
    QSignalSpy failed(&loader, &AnimationLoader::failed);
    QVERIFY(loader.request("007.swf", QUrl(url("/mood/007.swf"))));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(loader.state("007.swf"), AnimationLoader::State::None);
    QVERIFY(!loader.animation("007.swf"));

    // A later request fetches again and succeeds once the file is there.
    m_web.setReply("/mood/007.swf", ContentHost::animatedGif("007.swf"));
    loader.setMaxBytes(AnimationLoader::DefaultMaxBytes);
    QVERIFY(loader.request("007.swf", QUrl(url("/mood/007.swf"))));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
    QCOMPARE(loader.fetchCount(), 2);
    QCOMPARE(m_web.requests("/mood/007.swf").size(), 2);
}

void AnimationLoaderTest::refusedAddressFetchesNothing()
{
    AnimationLoader loader;
    QSignalSpy failed(&loader, &AnimationLoader::failed);
    QVERIFY(!loader.request("k", QUrl("file:///etc/hostname")));
    QVERIFY(!loader.request("k", QUrl("javascript:alert(1)")));
    QCOMPARE(loader.state("k"), AnimationLoader::State::None);
    QCOMPARE(loader.fetchCount(), 0);
    QCOMPARE(failed.count(), 0);
}

QTEST_MAIN(AnimationLoaderTest)
#include "tst_animationloader.moc"
