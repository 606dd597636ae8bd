// The shared buttons, loaded from their QML views and drawn offscreen: the
// picture must follow the C++ values.
#include "chat/comps/AppStyle.h"
#include "chat/comps/GroupButton.h"
#include "chat/comps/LabelButton.h"
#include "support/AppQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

#include <memory>

// Checks the shared buttons at two levels. Some tests use a bare GroupButton and read its getters;
// others load a view through Stage, cast the root item to its C++ class, change properties and
// compare pixels from a fresh grab. The last tests cover the icon resources and the AppStyle
// colours as QML reads them. The plugin imports come first because a statically linked QML module
// is only registered if something refers to its plugin class.
Q_IMPORT_QML_PLUGIN(Zavri_CompsPlugin)
Q_IMPORT_QML_PLUGIN(Zavri_AnimPlugin)

using zavri::GroupButton;
using zavri::LabelButton;

namespace {

// One widget in a window of its own size, drawn on demand.
struct Stage {
    // Members are destroyed in reverse order, so the item goes before the window that shows it and
    // the engine that created it. Keep the item last.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;

    // Builds a one-line QML document around the type name, so the view is resolved through the
    // module import as in a screen. On failure it prints the component errors and returns false,
    // leaving the item null; callers must check the result before using it.
    bool load(const QString &type, const QSize &size)
    {
        zavri::test::addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import Zavri.Comps\n%1 {}\n").arg(type).toUtf8(), QUrl());
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item) {
            qWarning() << component.errors();
            return false;
        }
        window.resize(size);
        // No test expects magenta, so a spot the widget leaves unpainted cannot pass as a right
        // colour.
        window.setColor(Qt::magenta);
        // This sets only the visual parent; the unique_ptr still owns the item.
        item->setParentItem(window.contentItem());
        // Item and window share one size and origin, so a pixel position in the grab is also a
        // position in the widget.
        item->setSize(size);
        window.show();
        return true;
    }
    QImage grab() { return window.grabWindow(); }
};

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// The class has no data members: each test builds its own button or Stage, so no state carries
// over between tests.
class TestButtons : public QObject {
    Q_OBJECT

private slots:
    void groupButtonDefaults()
    {
        GroupButton b;
        QCOMPARE(b.text(), QString());
        QCOMPARE(b.background(), QColor("#FFFFFF"));
        QCOMPARE(b.disabledBackground(), QColor("#BBBBBB"));
        QCOMPARE(b.selectedBackground(), QColor("#4BD663"));
        QCOMPARE(b.border(), 0u);
        // As an edge value -1 means white (see the edge colour table), so setting a border width
        // alone gives a white frame.
        QCOMPARE(b.topEdge(), -1);
        QCOMPARE(b.pictureWidth(), 32u);
        QCOMPARE(b.viewState(), QStringLiteral("default"));
        QCOMPARE(b.labelColor(), QColor("#FFFFFF"));
        QVERIFY(b.buttonMode());
    }

    void edgeColourIsLow24Bits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("shown");
        // As 32 bits -1 is 0xFFFFFFFF, whose low 24 bits are 0xFFFFFF.
        QTest::newRow("-1 is white") << -1 << QColor("#FFFFFF") << true;
        QTest::newRow("0 hides") << 0 << QColor("#000000") << false;
        QTest::newRow("plain rgb") << 0x394353 << QColor("#394353") << true;
        // 0x7F00AEDC keeps 0x00AEDC; the 0x7F on top must not end up as alpha or change the
        // colour.
        QTest::newRow("high byte dropped") << int(0x7F00AEDC) << QColor("#00AEDC") << true;
    }
    void edgeColourIsLow24Bits()
    {
        QFETCH(int, value);
        QFETCH(QColor, colour);
        QFETCH(bool, shown);
        QCOMPARE(GroupButton::edgeColor(value), colour);
        QCOMPARE(GroupButton::show(value), shown);
    }

    void groupButtonPointerHooks()
    {
        GroupButton b;
        QSignalSpy colour(&b, &GroupButton::labelColorChanged);
        b.pointerEntered();
        QCOMPARE(b.viewState(), QStringLiteral("over"));
        QCOMPARE(b.labelColor(), QColor("#000000"));
        b.pointerLeft();
        QCOMPARE(b.viewState(), QStringLiteral("default"));
        // One change from white to black on entering and one back on leaving. The count is read
        // before the selected colour is set below, which could add to it.
        QCOMPARE(colour.count(), 2);

        b.setSelectedTextColor(QColor("#123456"));
        b.setViewState(QStringLiteral("selected"));
        QCOMPARE(b.labelColor(), QColor("#123456"));
        b.pointerPressed(); // a selected button keeps its state
        QCOMPARE(b.viewState(), QStringLiteral("selected"));

        b.setViewState(QStringLiteral("disabled"));
        // A disabled button must ignore the pointer, or hovering would bring it back to life.
        b.pointerEntered();
        QCOMPARE(b.viewState(), QStringLiteral("disabled"));
        QVERIFY(!b.buttonMode());
        b.setViewState(QStringLiteral("default"));
        b.pointerReleased();
        QVERIFY(b.buttonMode());
    }

    void groupButtonFrameFollowsBorderValues()
    {
        Stage stage;
        QVERIFY(stage.load(QStringLiteral("GroupButtonView"), QSize(100, 40)));
        auto *b = qobject_cast<GroupButton *>(stage.item.get());
        QVERIFY(b);
        b->setBackground(QColor("#394353"));
        // Hover and pressed colours differ from the face, so drawing the wrong state shows up in
        // the pixel checks.
        b->setHoverBackground(QColor("#FF0000"));
        b->setPressedBackground(QColor("#00FF00"));
        b->setPicture(QStringLiteral("x.png"));
        b->setText(QStringLiteral("帳號修改"));

        QImage image = stage.grab();
        QCOMPARE(at(image, 0, 30), QColor("#394353")); // no frame at border 0
        QCOMPARE(at(image, 50, 38), QColor("#394353")); // face, not over/down colours

        b->setBorder(1);
        image = stage.grab();
        // In a 100 by 40 widget the outermost pixels are x 0 and 99, y 0 and 39. All four sides
        // are white, while x 1 is face again, so the frame is one pixel thick and lies inside the
        // widget.
        QCOMPARE(at(image, 0, 30), QColor("#FFFFFF"));
        QCOMPARE(at(image, 99, 30), QColor("#FFFFFF"));
        QCOMPARE(at(image, 50, 0), QColor("#FFFFFF"));
        QCOMPARE(at(image, 50, 39), QColor("#FFFFFF"));
        QCOMPARE(at(image, 1, 30), QColor("#394353"));

        // Zero hides this side only: the face shows through at x 0 and the right side stays white.
        b->setLeftEdge(0);
        image = stage.grab();
        QCOMPARE(at(image, 0, 30), QColor("#394353"));
        QCOMPARE(at(image, 99, 30), QColor("#FFFFFF"));

        // The text is drawn near the top, 3 below the edge, in white.
        bool white = false;
        // The search starts at y 3, clear of the white top frame at y 0, so a match must come from
        // the content. It scans an area because antialiased glyph edges are not pure white.
        for (int y = 3; y < 25 && !white; ++y)
            for (int x = 30; x < 70 && !white; ++x)
                white = at(image, x, y) == QColor("#FFFFFF");
        QVERIFY(white);
    }

    void groupButtonClickReachesOwner()
    {
        Stage stage;
        QVERIFY(stage.load(QStringLiteral("GroupButtonView"), QSize(100, 40)));
        // The string form finds the signal at run time, since the pointer's static type,
        // QQuickItem, does not declare it.
        QSignalSpy clicked(stage.item.get(), SIGNAL(clicked()));
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(50, 20));
        QTRY_COMPARE(clicked.count(), 1);
    }

    void hbuttonLabelDefaultsAndLiveChanges()
    {
        Stage stage;
        QVERIFY(stage.load(QStringLiteral("LabelButtonView"), QSize(120, 45)));
        auto *b = qobject_cast<LabelButton *>(stage.item.get());
        QVERIFY(b);
        QCOMPARE(b->fontSize(), 15);
        QImage image = stage.grab();
        QCOMPARE(at(image, 0, 20), QColor("#858993"));
        QCOMPARE(at(image, 119, 20), QColor("#858993"));
        QCOMPARE(at(image, 60, 0), QColor("#858993"));
        QCOMPARE(at(image, 1, 20), QColor("#0000FF"));
        QCOMPARE(at(image, 60, 22), QColor("#0000FF")); // no text

        b->setChromeColor(QColor("#394353"));
        b->setLabel(QStringLiteral("確定送出"));
        image = stage.grab();
        QCOMPARE(at(image, 1, 20), QColor("#394353"));
        bool found = false;
        // The search is recursive and goes by property name, so it does not depend on the type or
        // depth of the text item. Items without a text property give an empty string and do not
        // match.
        for (QQuickItem *child : stage.item->findChildren<QQuickItem *>()) {
            if (child->property("text").toString() == QStringLiteral("確定送出"))
                found = true;
        }
        QVERIFY(found);
        bool whiteText = false;
        for (int x = 20; x < 100 && !whiteText; ++x)
            for (int y = 10; y < 35 && !whiteText; ++y)
                whiteText = at(image, x, y) == QColor("#FFFFFF");
        QVERIFY(whiteText);
    }

    // The icons screens place are in the resources and draw at their view size.
    void iconsRender_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        for (const char *name : {"back-32", "close-32", "up-32", "down-32"})
            QTest::newRow(name) << QStringLiteral(":/zavri/icons/%1.svg").arg(QLatin1String(name)) << 32;
        for (const char *name : {"female-chosen-16", "female-16", "male-chosen-16", "male-16"})
            QTest::newRow(name) << QStringLiteral(":/zavri/icons/sex/%1.svg").arg(QLatin1String(name)) << 16;
    }
    void iconsRender()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        // The size in the icon's name must equal its view box, for example 0, 0, 32, 32 for
        // back-32.
        QCOMPARE(renderer.viewBox(), QRect(0, 0, size, size));
    }

    // The style singleton as a screen's QML sees it: the colours the screens
    // drew before they shared them.
    void styleFromQml_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("background") << "backgroundColor" << QColor("#000000");
        QTest::newRow("page") << "pageColor" << QColor("#666666");
        QTest::newRow("row separator") << "rowSeparatorColor" << QColor("#AD829E");
        QTest::newRow("button") << "buttonColor" << QColor("#394353");
        QTest::newRow("active button") << "activeButtonColor" << QColor("#707C8D");
    }
    void styleFromQml()
    {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        // Declared before the object so that it outlives it.
        QQmlEngine engine;
        zavri::test::addAppQmlImportPath(engine);
        QQmlComponent component(&engine);
        component.setData(
            QStringLiteral("import QtQuick\nimport Zavri.Comps\nQtObject { property color c: AppStyle.%1 }\n")
                .arg(name)
                .toUtf8(),
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("c").value<QColor>(), expected);
    }
};

// A QQuickWindow needs a GUI application object, which this main creates.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
