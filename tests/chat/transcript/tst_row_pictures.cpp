// The sender photo and the animation panel of a transcript row as drawn: both
// show nothing until their picture is there (no default picture, no
// placeholder), and neither warns when bound before its row's values exist.
#include "model/AppState.h"
#include "support/AppQml.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Zavri_TranscriptPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using namespace zavri;

class RowPicturesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Shows the item on white and returns its picture, or a null image.
    QImage drawn(const QString &item)
    {
        QQuickView view;
        zavri::test::addAppQmlImportPath(*view.engine());
        view.setColor(Qt::white);
        view.setSource(QUrl(QStringLiteral("data:text/plain,")
                            + QUrl::toPercentEncoding(QStringLiteral("import QtQuick\nimport Zavri.Transcript\n") + item)));
        if (view.status() != QQuickView::Ready) {
            qWarning() << view.errors();
            return {};
        }
        view.resize(60, 60);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return {};
        QTest::qWait(200); // a picture that would show has loaded by now
        return view.grabWindow().convertToFormat(QImage::Format_RGB32);
    }
    static bool allWhite(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppState::create(StoreOptions{m_dir.path(), m_dir.path(), false, 0});
    }
    // Any warning (the QML engine's too) fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }
    void cleanupTestCase() { AppState::destroy(); }

    void emptyUntilReady_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("photo loading")
            << QStringLiteral("SenderPhoto { row: ({photoKey: \"k\", photoReady: false}) }");
        QTest::newRow("photo row without values") << QStringLiteral("SenderPhoto { row: ({}) }");
        QTest::newRow("photo without row") << QStringLiteral("SenderPhoto {}");
        QTest::newRow("animation loading")
            << QStringLiteral("AnimationPanel { key: \"k\"; ready: false }");
    }
    void emptyUntilReady()
    {
        QFETCH(QString, item);
        const QImage image = drawn(item);
        QVERIFY(!image.isNull());
        QVERIFY(allWhite(image));
    }
};

QTEST_MAIN(RowPicturesTest)
#include "tst_row_pictures.moc"
